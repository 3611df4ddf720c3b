// ViewOrOwnedText: a text that views bytes someone else keeps (an input
// message's text, a definition's literal) until it needs bytes of its own.
// Most values the engine maps are such bytes as they are; a view costs no
// copy, and the copy is made only when the text is changed in place or a
// caller asks for it NUL-ended. The viewed bytes must outlive the view.
// The owned room is kept when the text is cleared or made a view, so a
// text used message after message allocates only when it grows.
#ifndef ZQ_FORMATTER_SRC_BASE_VIEWOROWNEDTEXT_H_
#define ZQ_FORMATTER_SRC_BASE_VIEWOROWNEDTEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

class ViewOrOwnedText {
 public:
  // The text views the bytes; null or a length below 1 makes it empty.
  void view(const char* bytes, int length) {
    if (bytes == nullptr || length <= 0) return clear();
    viewed_ = bytes;
    viewedLength_ = length;
  }
  // The text views what `other` views, or copies what it owns.
  void viewOrCopy(const ViewOrOwnedText& other) {
    if (other.viewed_ != nullptr)
      view(other.viewed_, other.viewedLength_);
    else
      assign(other.owned_);
  }
  // The text becomes a copy of the bytes.
  void assign(std::string_view bytes) {
    viewed_ = nullptr;
    owned_.assign(bytes);
  }
  void assign(const char* bytes, int length) {
    if (bytes == nullptr || length <= 0) return clear();
    assign(std::string_view(bytes, static_cast<std::size_t>(length)));
  }
  void clear() {
    viewed_ = nullptr;
    owned_.clear();
  }
  // Keeps the first `length` bytes (at most the text's length).
  void truncate(int length) {
    if (viewed_ != nullptr)
      viewedLength_ = length < viewedLength_ ? length : viewedLength_;
    else if (static_cast<std::size_t>(length) < owned_.size())
      owned_.resize(static_cast<std::size_t>(length));
  }

  std::string_view text() const {
    return viewed_ != nullptr ? std::string_view(viewed_, static_cast<std::size_t>(viewedLength_))
                              : std::string_view(owned_);
  }
  int size() const { return viewed_ != nullptr ? viewedLength_ : static_cast<int>(owned_.size()); }
  bool empty() const { return size() == 0; }

  // The bytes as the text's own, copied from what it views first: for a
  // change in place.
  std::string& own() {
    makeOwn();
    return owned_;
  }
  // The text's own room, for a caller that replaces the bytes whole: what
  // it viewed is dropped without a copy.
  std::string& replaceWhole() {
    viewed_ = nullptr;
    return owned_;
  }
  // The bytes followed by a NUL; null when the text is empty. Viewed bytes
  // are not NUL-ended: they are copied the first time this is asked. The
  // bytes stay the same, so the copy is not a change a reader can see.
  const char* cStringOrNull() const {
    makeOwn();
    return owned_.empty() ? nullptr : owned_.c_str();
  }
  // Likewise, but "" rather than null for an empty text.
  const char* cString() const {
    makeOwn();
    return owned_.c_str();
  }

 private:
  void makeOwn() const {
    if (viewed_ == nullptr) return;
    owned_.assign(viewed_, static_cast<std::size_t>(viewedLength_));
    viewed_ = nullptr;
  }

  // The NUL-ended copy is made on demand by the const readers above; these
  // two members are all it changes.
  mutable std::string owned_;
  mutable const char* viewed_ = nullptr;
  int viewedLength_ = 0;
};

#endif  // ZQ_FORMATTER_SRC_BASE_VIEWOROWNEDTEXT_H_
