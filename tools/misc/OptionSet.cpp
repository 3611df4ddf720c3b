#include "tools/misc/OptionSet.h"

#include <cstring>
#include <iostream>
#include <new>

#include "tools/misc/ZQADR.h"
#include "tools/misc/ZQString.h"
#include "tools/misc/ZQTagValue.h"
#include "tools/templates/ZQLinkList.h"

namespace {

const char kSeparators[] = {OptionSet::kTagEnd, OptionSet::kValueEnd, '\0'};

// A text that may stand as a tag or a value: present, not empty and free
// of the separator bytes of the text form.
bool isOptionText(const char* text) {
  return text != nullptr && *text != '\0' && std::strpbrk(text, kSeparators) == nullptr;
}

ZQTagValue* pairOf(const ZQLinkNode* node) { return static_cast<ZQTagValue*>(node->item); }

// Bytes of a tag's or value's text up to its terminator (none when absent).
size_t textLength(const ZQString& text) { return text.data() != nullptr ? std::strlen(text.data()) : 0; }

// Writes the text without its terminator; the byte after it.
char* copyText(char* out, const ZQString& text) {
  size_t n = textLength(text);
  if (n > 0) std::memcpy(out, text.data(), n);
  return out + n;
}

// Puts a tag and value of a text form in a pair (a tag it already holds is
// left alone); false when the pair cannot hold them.
bool fillPair(ZQTagValue* pair, const char* tag, size_t tagLength, const char* value, size_t valueLength) {
  if (pair->tag.length() != tagLength || std::memcmp(pair->tag.data(), tag, tagLength) != 0)
    pair->tag.assign(tag, static_cast<unsigned int>(tagLength));
  pair->value.assign(value, static_cast<unsigned int>(valueLength));
  return pair->tag.length() == tagLength && pair->value.length() == valueLength;
}

}  // namespace

OptionSet::OptionSet()
    : modified_(1),
      pairs_(new (std::nothrow) ZQLinkList),
      tagArray_(nullptr),
      text_(nullptr),
      textSize_(0),
      valid_(pairs_ != nullptr) {}

OptionSet::OptionSet(const OptionSet& other) : OptionSet() { copyPairsOf(other); }

OptionSet& OptionSet::operator=(const OptionSet& other) {
  if (&other == this) return *this;
  clear();
  copyPairsOf(other);
  return *this;
}

OptionSet::~OptionSet() {
  delete[] tagArray_;
  delete[] text_;
  deletePairs();
  delete pairs_;
}

void OptionSet::copyPairsOf(const OptionSet& other) {
  if (!valid_ || !other.valid_) return;
  for (ZQLinkNode* node = other.pairs_->head(); node != nullptr; node = node->next)
    appendPair(pairOf(node)->tag.data(), pairOf(node)->value.data());
}

void OptionSet::deletePairs() {
  if (pairs_ != nullptr) deletePairsFrom(pairs_->head());
}

void OptionSet::deletePairsFrom(ZQLinkNode* node) {
  while (node != nullptr) {
    ZQLinkNode* next = node->next;
    delete static_cast<ZQTagValue*>(pairs_->removeNode(node));
    node = next;
  }
}

template <typename Fill>
bool OptionSet::appendFilledPair(Fill fill) {
  ZQTagValue* pair = new (std::nothrow) ZQTagValue;
  if (pair == nullptr) return false;
  if (!fill(*pair) || !pairs_->append(pair)) {
    delete pair;
    return false;
  }
  return true;
}

bool OptionSet::appendPair(const char* tag, const char* value) {
  return appendFilledPair([&](ZQTagValue& pair) {
    pair.tag = tag;
    pair.value = value;
    return true;
  });
}

int OptionSet::setOpt(const char* tag, const char* value) {
  if (!valid_) return -1;
  if (!isOptionText(tag) || !isOptionText(value)) return 0;
  ZQTagValue* pair = find(tag);
  if (pair != nullptr) {
    pair->value = value;
  } else if (!appendPair(tag, value)) {
    return 0;
  }
  modified_ = 1;
  return 1;
}

const char* OptionSet::getOpt(const char* tag) const {
  if (tag == nullptr || *tag == '\0') return nullptr;
  ZQTagValue* pair = find(tag);
  return pair != nullptr ? pair->value.data() : nullptr;
}

int OptionSet::removeOpt(const char* tag) {
  ZQTagValue* pair = find(tag);
  if (pair == nullptr) return 0;
  pairs_->remove(pair);
  delete pair;
  modified_ = 1;
  return 1;
}

void OptionSet::clear() {
  if (!valid_) return;
  deletePairs();
  if (text_ != nullptr) text_[0] = '\0';
  modified_ = 1;
}

int OptionSet::count() const { return valid_ ? static_cast<int>(pairs_->entries()) : 0; }

const char** OptionSet::tagList() {
  if (!valid_) return nullptr;
  const char** tags = new (std::nothrow) const char*[pairs_->entries() + 1];
  if (tags == nullptr) return nullptr;
  const char** next = tags;
  for (ZQLinkNode* node = pairs_->head(); node != nullptr; node = node->next) *next++ = pairOf(node)->tag.data();
  *next = nullptr;
  delete[] tagArray_;
  tagArray_ = tags;
  return tagArray_;
}

ZQTagValue* OptionSet::find(const char* tag) const {
  if (!valid_ || tag == nullptr) return nullptr;
  for (ZQLinkNode* node = pairs_->head(); node != nullptr; node = node->next) {
    if (pairOf(node)->compareTag(tag) == 0) return pairOf(node);
  }
  return nullptr;
}

const char* OptionSet::toText() {
  if (!valid_ || pairs_->entries() == 0) return nullptr;
  if (!modified_ && text_ != nullptr) return text_;
  // Written straight into the kept buffer: a queue builds the text form for
  // every message it stores.
  size_t size = 1;
  for (ZQLinkNode* node = pairs_->head(); node != nullptr; node = node->next)
    size += textLength(pairOf(node)->tag) + textLength(pairOf(node)->value) + 2;
  if (size > textSize_) {
    char* text = new (std::nothrow) char[size];
    if (text == nullptr) return nullptr;
    delete[] text_;
    text_ = text;
    textSize_ = size;
  }
  char* out = text_;
  for (ZQLinkNode* node = pairs_->head(); node != nullptr; node = node->next) {
    out = copyText(out, pairOf(node)->tag);
    *out++ = kTagEnd;
    out = copyText(out, pairOf(node)->value);
    *out++ = kValueEnd;
  }
  *out = '\0';
  modified_ = 0;
  return text_;
}

int OptionSet::fromText(const char* text) {
  if (text == nullptr || !valid_) return -1;
  modified_ = 1;
  // The pairs already held are filled again in place, in order, and only
  // those left over are deleted: a queue reads the options of every message
  // it gets, and they are mostly the same tags as the last message's.
  ZQLinkNode* reuse = pairs_->head();
  int result = 1;
  const char* at = text;
  while (*at != '\0') {
    // A tag ends at 0x01 and a value at 0x02; any other end (the NUL, or
    // the other separator) is a malformed text.
    size_t tagLength = std::strcspn(at, kSeparators);
    if (at[tagLength] != kTagEnd) {
      result = -1;
      break;
    }
    const char* value = at + tagLength + 1;
    size_t valueLength = std::strcspn(value, kSeparators);
    if (value[valueLength] != kValueEnd || tagLength == 0 || valueLength == 0) {
      result = -1;
      break;
    }
    auto fill = [&](ZQTagValue& pair) { return fillPair(&pair, at, tagLength, value, valueLength); };
    if (reuse == nullptr) {
      appendFilledPair(fill);
    } else {
      ZQLinkNode* next = reuse->next;
      // A pair that cannot hold the new texts goes, as a new one would not
      // have been made.
      if (!fill(*pairOf(reuse))) delete static_cast<ZQTagValue*>(pairs_->removeNode(reuse));
      reuse = next;
    }
    at = value + valueLength + 1;
  }
  deletePairsFrom(reuse);
  return result;
}

int OptionSet::write(std::ostream& out) const {
  out << '[' << modified_ << ',' << count() << ',';
  if (valid_) {
    for (ZQLinkNode* node = pairs_->head(); node != nullptr; node = node->next) pairOf(node)->write(out);
  }
  out << ']';
  return 1;
}

int OptionSet::read(std::istream& in) {
  if (!valid_) {
    in.setstate(std::ios::failbit);
    return 0;
  }
  deletePairs();
  modified_ = 1;
  int flag = 0;
  int n = 0;
  if (!zqExpectChar(in, '[') || !(in >> flag) || !zqExpectChar(in, ',') || !(in >> n) || !zqExpectChar(in, ','))
    return 0;
  for (int i = 0; i < n; ++i) {
    if (!appendFilledPair([&](ZQTagValue& pair) { return pair.read(in) == 1; })) {
      in.setstate(std::ios::failbit);
      return 0;
    }
  }
  return zqExpectChar(in, ']') ? 1 : 0;
}

void OptionSet::print() const {
  write(std::cout);
  std::cout << std::endl;
}

int OptionSet::transfer(ZQADR& adr) {
  if (adr.direction() == ZQADR::kWriting) {
    char typeName[] = "OptionSet";
    if (!adr.transferString(typeName, sizeof typeName)) return 0;
  }
  return transferBody(adr);
}

int OptionSet::transferBody(ZQADR& adr) {
  if (!valid_) return 0;
  int n = count();
  if (adr.direction() != ZQADR::kReading) {
    if (!adr.transferInt(&n)) return 0;
    for (ZQLinkNode* node = pairs_->head(); node != nullptr; node = node->next) {
      if (!pairOf(node)->transfer(adr)) return 0;
    }
    return 1;
  }
  deletePairs();
  modified_ = 1;
  if (!adr.transferInt(&n)) return 0;
  for (int i = 0; i < n; ++i) {
    if (!appendFilledPair([&](ZQTagValue& pair) { return pair.transfer(adr) == 1; })) return 0;
  }
  return 1;
}
