// LoadedControlRegistry: every output control read from the database, by
// control id, for the whole process.
//
// Controls are read once and shared by every field, format and formatter
// that names them; the registry owns them and deletes a control when its
// slot is replaced or the registry is cleared.
//
// Formatter holders keep the controls alive: retainLoadedControls when a
// holder is made, releaseLoadedControls when it goes. The controls are
// deleted only when no holder is left, so a field definition of a living
// formatter never points at a deleted control; the next load reads them
// again.
#ifndef ZQ_FORMATTER_SRC_CONTROLS_LOADEDCONTROLREGISTRY_H_
#define ZQ_FORMATTER_SRC_CONTROLS_LOADEDCONTROLREGISTRY_H_

#include <memory>
#include <vector>

class ZQFControlCollectionPart;

class LoadedControlRegistry {
 public:
  LoadedControlRegistry();
  ~LoadedControlRegistry();
  LoadedControlRegistry(const LoadedControlRegistry&) = delete;
  LoadedControlRegistry& operator=(const LoadedControlRegistry&) = delete;

  // 0 and the control when the id's slot is set; -1 (out null) otherwise.
  int lookup(int controlId, ZQFControlCollectionPart*& out) const;
  // Takes the control into the id's slot, growing the registry to id + 2
  // slots when needed and deleting a control already there. 1, or 0 (the
  // control deleted) for a negative id.
  int store(int controlId, ZQFControlCollectionPart* control);
  // Deletes every control; the slots stay.
  void clear();
  // Controls stored since the last clear.
  int count() const { return count_; }

 private:
  std::vector<std::unique_ptr<ZQFControlCollectionPart>> slots_;
  int count_ = 0;
};

// The process-wide registry.
LoadedControlRegistry& loadedControlRegistry();

// Shorthands on the process-wide registry.
int lookupLoadedControl(int controlId, ZQFControlCollectionPart*& out);
void clearLoadedControls();

// One more holder keeps the controls alive.
void retainLoadedControls();
// One holder fewer; the last one clears the registry.
void releaseLoadedControls();

#endif  // ZQ_FORMATTER_SRC_CONTROLS_LOADEDCONTROLREGISTRY_H_
