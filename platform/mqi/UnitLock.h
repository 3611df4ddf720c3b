// The mark that a connection's unit of work still has a live holder.
//
// Each connection holds an exclusive lock on a file of its own, named by its
// unit's token, in the folder beside the manager's file (the manager's path
// with ".units" added). The kernel lets go of the lock when the holding
// process ends, however it ends, and no other process can come to hold it:
// unlike a process id, which the system hands out again, the lock cannot
// make a killed holder look alive, nor a process in another process-id
// namespace look dead.
//
// A process that forks keeps the lock in the child as well: a unit is then
// taken for live until both have ended.
#ifndef ZQ_PLATFORM_MQI_UNITLOCK_H_
#define ZQ_PLATFORM_MQI_UNITLOCK_H_

#include <string>
#include <vector>

namespace zqmq {

class UnitLock {
 public:
  UnitLock() = default;
  ~UnitLock();  // removes the file, then lets go of the lock
  UnitLock(const UnitLock&) = delete;
  UnitLock& operator=(const UnitLock&) = delete;

  // The folder of the lock files of a manager's units.
  static std::string folderOf(const std::string& managerPath);

  // Makes and locks token's file in folder (making the folder, readable by
  // its owner only, when missing); false when that cannot be done.
  bool hold(const std::string& folder, const std::string& token);
  // Gives the held file token's name, keeping the lock: from then on the
  // lock marks token's unit, and the unit it marked has no holder. A rename
  // needs no room on the disk. False, and the lock marks the old unit
  // still, when the file cannot be renamed.
  bool passTo(const std::string& folder, const std::string& token);

  // True while a live connection holds token's lock. A token that is not of
  // the form tokens are made in names no file and has no holder.
  static bool isHeld(const std::string& folder, const std::string& token);
  // The tokens of the lock files in folder, held or not.
  static std::vector<std::string> tokensIn(const std::string& folder);
  // Removes the file of a token whose holder has ended.
  static void removeAbandoned(const std::string& folder, const std::string& token);

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace zqmq

#endif  // ZQ_PLATFORM_MQI_UNITLOCK_H_
