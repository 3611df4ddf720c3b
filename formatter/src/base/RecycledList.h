// RecycledList: a list whose entries outlive their use, so that a caller
// that fills and empties it message after message reuses the entries (and
// the memory they hold) instead of making them again.
//
// The first count() entries are live; the entries after them are spares:
// entries of an earlier round, kept where they stand. Every way to make an
// entry live gives the same entry whether it was a spare or new:
//
//   next()              the entry as it stands, for a caller that fills all
//                       of it (a spare or a value-initialised new one);
//   add(args...)        an entry equal to T(args...);
//   reuse(refill, ...)  a spare refilled by refill(spare, args...), which
//                       must leave it as T(args...) would be, else a new
//                       T(args...): for entries whose memory is worth more
//                       than a fresh value;
//   reviveSpare(i)      a chosen spare as it stands, for a caller that
//                       finds the spare fit to go on with (a recycled
//                       group of the same name);
//   addKeepingSpares()  a new entry, the spares kept behind it.
//
//   RecycledList<Item> items;
//   items.add(definition);     // live: 1
//   items.retireAll();         // live: 0, spares: 1
//   items.add(other);          // the spare's place, equal to Item(other)
#ifndef ZQ_FORMATTER_SRC_BASE_RECYCLEDLIST_H_
#define ZQ_FORMATTER_SRC_BASE_RECYCLEDLIST_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <utility>

template <class T>
class RecycledList {
 public:
  RecycledList() = default;
  RecycledList(const RecycledList&) = delete;
  RecycledList& operator=(const RecycledList&) = delete;
  ~RecycledList() {
    std::destroy_n(data_, size_);
    freeRoom();
  }

  // The live entries.
  std::size_t count() const { return live_; }
  bool empty() const { return live_ == 0; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T* begin() { return data_; }
  T* end() { return data_ + live_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + live_; }
  std::span<T> live() { return {data_, live_}; }
  std::span<const T> live() const { return {data_, live_}; }
  T& back() { return data_[live_ - 1]; }

  // The spares, in the order they are made live by next(), add() and
  // reuse().
  std::size_t spareCount() const { return size_ - live_; }
  T& spare(std::size_t i) { return data_[live_ + i]; }
  const T& spare(std::size_t i) const { return data_[live_ + i]; }
  // The entries there is room for without moving them.
  std::size_t capacity() const { return capacity_; }

  T& next() {
    if (live_ == size_) return makeNew();
    return data_[live_++];
  }
  template <class... Args>
  T& add(Args&&... args) {
    if (live_ == size_) return makeNew(std::forward<Args>(args)...);
    T& entry = data_[live_++];
    entry = T(std::forward<Args>(args)...);
    return entry;
  }
  template <class Refill, class... Args>
  T& reuse(Refill&& refill, Args&&... args) {
    if (live_ == size_) return makeNew(std::forward<Args>(args)...);
    T& entry = data_[live_++];
    refill(entry, std::forward<Args>(args)...);
    return entry;
  }
  // A new entry T(args...) made live while every spare is kept: for a
  // caller that chose none of them.
  template <class... Args>
  T& addKeepingSpares(Args&&... args) {
    if (size_ == capacity_) grow(size_ + 1);
    std::construct_at(data_ + size_, std::forward<Args>(args)...);
    ++size_;
    return reviveSpare(spareCount() - 1);
  }
  // Spare i, as it stands, is the next live entry; the spare it changes
  // places with keeps its own place among the spares otherwise.
  T& reviveSpare(std::size_t i) {
    if (i != 0) std::swap(data_[live_], data_[live_ + i]);
    return data_[live_++];
  }

  // Room for n entries past the live ones (spares, or new value-initialised
  // entries), for a caller that writes them there and then counts them in
  // with commit(n), checking the room once for a run of entries.
  T* room(std::size_t n) {
    if (live_ + n > size_) makeRoom(live_ + n);
    return data_ + live_;
  }
  void commit(std::size_t n) { live_ += static_cast<Size>(n); }

  // The last live entry becomes the first spare.
  void dropLast() { --live_; }
  // Every live entry becomes a spare, where it stands.
  void retireAll() { live_ = 0; }
  // Keeps no more than n entries in all, the live ones first.
  void truncate(std::size_t n) {
    if (size_ <= n) return;
    std::destroy(data_ + n, data_ + size_);
    size_ = static_cast<Size>(n);
    live_ = std::min(live_, size_);
  }
  // Drops the spares; with no live entry left the room goes too, for a
  // caller that frees what it can after running out of memory.
  void dropSpares() {
    truncate(live_);
    if (live_ == 0 && data_ != nullptr && ownsRoom_) {
      freeRoom();
      data_ = nullptr;
      capacity_ = 0;
    }
  }
  void clear() { truncate(0); }
  // Room for n entries in all: entries stay where they are while no more
  // than n are ever made.
  void reserve(std::size_t n) {
    if (n > capacity_) moveTo(n);
  }
  // Room for n entries that the caller made and keeps, for a list that
  // lives no longer than it (an object with its entries in one block): an
  // empty list without room of its own starts there, and never frees it.
  // Growing past it moves the entries into room of the list's own.
  void useRoom(T* room, std::size_t n) {
    if (data_ != nullptr || n > std::numeric_limits<Size>::max()) return;
    data_ = room;
    capacity_ = static_cast<Size>(n);
    ownsRoom_ = false;
  }

 private:
  // Three 32-bit counts and a flag beside the pointer: a message holds one
  // list, and a long message holds one message per part.
  using Size = std::uint32_t;

  template <class... Args>
  T& makeNew(Args&&... args) {
    if (size_ == capacity_) grow(size_ + 1);
    std::construct_at(data_ + size_, std::forward<Args>(args)...);
    ++size_;
    return data_[live_++];
  }
  void makeRoom(std::size_t size) {
    if (size > capacity_) grow(size);
    std::uninitialized_value_construct(data_ + size_, data_ + size);
    size_ = static_cast<Size>(size);
  }
  void grow(std::size_t needed) { moveTo(std::max(needed, 2 * static_cast<std::size_t>(capacity_))); }
  // New room for `capacity` entries, the entries moved there.
  void moveTo(std::size_t capacity) {
    if (capacity > std::numeric_limits<Size>::max()) throw std::bad_alloc();
    T* room = std::allocator<T>().allocate(capacity);
    std::uninitialized_move(data_, data_ + size_, room);
    std::destroy_n(data_, size_);
    freeRoom();
    data_ = room;
    capacity_ = static_cast<Size>(capacity);
    ownsRoom_ = true;
  }
  void freeRoom() {
    if (data_ != nullptr && ownsRoom_) std::allocator<T>().deallocate(data_, capacity_);
  }

  T* data_ = nullptr;
  Size size_ = 0;  // entries made: the live ones, then the spares
  Size live_ = 0;
  Size capacity_ = 0;
  bool ownsRoom_ = true;  // false while the entries are in room useRoom() gave
};

#endif  // ZQ_FORMATTER_SRC_BASE_RECYCLEDLIST_H_
