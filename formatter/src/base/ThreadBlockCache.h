// ThreadBlockCache: memory blocks a thread gave back, kept for the next
// blocks it asks for, and freed when the thread ends.
//
// The formatter makes and drops the same kinds of block over and over: a
// text object for each field read, message after message; the large rows
// and definition arrays of each format load. Taking them from the
// allocator every time costs more than the work they hold, so a thread
// keeps what it gives back on a shelf of its own and hands it out again.
// The shelf decides what is kept and which block a request gets; the cache
// gives every shelf the same lifetime:
//
//   - the shelf is a plain thread-local value (all zero is empty), so
//     reaching it costs no first-use check on every block;
//   - the first block kept makes the thread's owner, whose end, when the
//     thread ends, frees every block on the shelf;
//   - a block given back after that (by an object destroyed later in the
//     thread's end, or at process exit) is freed at once.
//
// A shelf is a trivial type with
//
//   void* take(std::size_t bytes, std::size_t& capacity);
//       a kept block of at least `bytes` bytes, taken off the shelf, its
//       size in `capacity`; null when none fits.
//   void* keep(void* block, std::size_t capacity);
//       puts the block on the shelf: the block to free instead (the one
//       given, when there is no room for it, or one kept before), or null.
//   void* drain();
//       a kept block, taken off the shelf; null when it is empty.
//
// Each user names the cache by a shelf type of its own source file's
// unnamed namespace: the cache's thread-local values are then the file's
// own, reached directly rather than looked up through the dynamic loader.
//
//   namespace { struct TextShelf { ... }; using TextCache = ThreadBlockCache<TextShelf>; }
//   void* block = TextCache::take(size, capacity);
//   TextCache::give(block, capacity);
#ifndef ZQ_FORMATTER_SRC_BASE_THREADBLOCKCACHE_H_
#define ZQ_FORMATTER_SRC_BASE_THREADBLOCKCACHE_H_

#include <cstddef>
#include <new>
#include <type_traits>

template <class Shelf>
class ThreadBlockCache {
  static_assert(std::is_trivial_v<Shelf>, "the shelf must be a plain thread-local value");

 public:
  // A kept block of at least `bytes` bytes, its size in `capacity`; null
  // when the shelf holds none that fits: the caller allocates one.
  static void* take(std::size_t bytes, std::size_t& capacity) { return state_.shelf.take(bytes, capacity); }

  // Gives back a block of that capacity, allocated by ::operator new: kept
  // when the shelf takes it, else freed.
  static void give(void* block, std::size_t capacity) {
    if (block == nullptr) return;
    if (state_.freed) return ::operator delete(block);
    if (!state_.owned) owner_.touch();
    if (void* unkept = state_.shelf.keep(block, capacity)) ::operator delete(unkept);
  }

 private:
  struct State {
    Shelf shelf;
    // Set once the thread has made its owner.
    bool owned;
    // Set once the owner has freed the shelf while the thread ends.
    bool freed;
  };

  class Owner {
   public:
    Owner() { state_.owned = true; }
    ~Owner() {
      while (void* block = state_.shelf.drain()) ::operator delete(block);
      state_.freed = true;
    }
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;
    // Reaching the owner makes it, the first time in a thread.
    void touch() {}
  };

  static thread_local State state_;
  static thread_local Owner owner_;
};

template <class Shelf>
thread_local typename ThreadBlockCache<Shelf>::State ThreadBlockCache<Shelf>::state_{};

template <class Shelf>
thread_local typename ThreadBlockCache<Shelf>::Owner ThreadBlockCache<Shelf>::owner_;

#endif  // ZQ_FORMATTER_SRC_BASE_THREADBLOCKCACHE_H_
