// A disk that fills up when a test says so, under every database file the
// process opens while the object lives: the engine's files go through a
// layer over its own file system that, while the disk is full, refuses
// what a full disk refuses (a write that makes a file longer, a file grown
// by truncation, a shared-memory index grown past its file) and lets
// through what needs no new room (reads, writes over bytes a file already
// has, making an empty file). A write refused is the engine's "disk full",
// as on a real full disk; a shared-memory index that cannot grow is its I/O
// error, as there. A test may also hold the writes into database files (not
// their logs), as a slow disk would keep them: a checkpoint copying a log
// into its file then stops at its first write until the test lets it go.
// Connections opened before the object keep the engine's own file system.
#ifndef ZQ_TESTSUPPORT_FULLDISK_H_
#define ZQ_TESTSUPPORT_FULLDISK_H_

namespace zqtest {

class FullDisk {
 public:
  FullDisk();
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  bool ok() const { return ok_; }
  void fill();   // from now on no file may grow
  void clear();  // room again
  // From now on the file system reports bytes free (what a store's reserve
  // is held to) while the files may still grow; negative: the real figure.
  void reportFree(long long bytes);
  // How many times a file could not grow since the object was made.
  int refusals() const;
  // From now on a write into a database file waits until letWritesGo().
  void holdWrites();
  void letWritesGo();
  // Whether a write is waiting now.
  bool writeWaiting() const;

 private:
  bool ok_ = false;
};

}  // namespace zqtest

#endif  // ZQ_TESTSUPPORT_FULLDISK_H_
