// State a stored routine keeps for one session between two calls, such as
// the key a count call remembers for the fetch call that follows it.
// Each session holds its own; it ends with the session.
#ifndef ZQ_PLATFORM_DBSERVER_PACKAGESTATE_H_
#define ZQ_PLATFORM_DBSERVER_PACKAGESTATE_H_

#include <map>
#include <memory>
#include <string>

namespace zqdb {

class PackageState {
 public:
  virtual ~PackageState() = default;
};

class PackageStateStore {
 public:
  // The session's state of that package, made on first use (or when the
  // package's state is of another class).
  template <class State>
  State& get(const std::string& package) {
    std::unique_ptr<PackageState>& slot = states_[package];
    State* state = dynamic_cast<State*>(slot.get());
    if (state == nullptr) {
      auto fresh = std::make_unique<State>();
      state = fresh.get();
      slot = std::move(fresh);
    }
    return *state;
  }

  void clear() { states_.clear(); }

 private:
  std::map<std::string, std::unique_ptr<PackageState>> states_;
};

}  // namespace zqdb

#endif  // ZQ_PLATFORM_DBSERVER_PACKAGESTATE_H_
