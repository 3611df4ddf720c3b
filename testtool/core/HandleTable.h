// HandleTable: the process-wide table behind the library controls' handles.
//
// A control's create methods hand out 32-bit handles for the library objects
// they make; every control instance in the process (each window holds its
// own) resolves them in this one table, so a session made through the main
// window's control serves every page. Handle 0 means "none" and is never
// handed out. The table owns its objects; removing a handle destroys its
// object, and the table destroys what is left, newest first.
#ifndef ZQ_TESTTOOL_CORE_HANDLETABLE_H_
#define ZQ_TESTTOOL_CORE_HANDLETABLE_H_

#include <cstdint>
#include <map>
#include <memory>

// What a handle stands for. Each control checks the kind before it uses an
// object, so a handle of one kind passed where another is expected fails
// like an unknown handle.
enum class HandleKind { kSession, kFormatter, kQueue, kRule, kRuleManager };

class DbmsSession;

class HandleObject {
 public:
  virtual ~HandleObject() = default;
  virtual HandleKind kind() const = 0;
  // The database session a session handle stands for; null for the other
  // kinds and before a connect. A control reaches a session that another
  // control made through this call, which runs the code of the build that
  // made it, without knowing the other control's classes.
  virtual DbmsSession* dbmsSession() { return nullptr; }
};

// The base of a control's objects of one kind; HandleTable::find<T> looks
// for T::kKind.
template <HandleKind K>
struct LibraryObject : HandleObject {
  static constexpr HandleKind kKind = K;
  HandleKind kind() const override { return K; }
};

class HandleTable {
 public:
  HandleTable() = default;
  HandleTable(const HandleTable&) = delete;
  HandleTable& operator=(const HandleTable&) = delete;
  // Newest first: objects go before the sessions they were built on.
  ~HandleTable();

  // The new handle; never 0, never one handed out before.
  int32_t add(std::unique_ptr<HandleObject> object);
  // Null for 0, an unknown handle or one of another kind.
  HandleObject* find(int32_t handle, HandleKind kind) const;
  template <class T>
  T* find(int32_t handle) const {
    return static_cast<T*>(find(handle, T::kKind));
  }
  // Destroys the object of a handle of that kind; false, and nothing
  // destroyed, for 0, an unknown handle or one of another kind.
  bool remove(int32_t handle, HandleKind kind);
  template <class T>
  bool remove(int32_t handle) {
    return remove(handle, T::kKind);
  }
  size_t size() const { return objects_.size(); }

 private:
  std::map<int32_t, std::unique_ptr<HandleObject>> objects_;
  int32_t last_ = 0;
};

#endif  // ZQ_TESTTOOL_CORE_HANDLETABLE_H_
