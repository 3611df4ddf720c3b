// ZQFOutControlCollection: an ordered list of output controls applied to a
// field's value one after another.
//
// Every output field definition holds one unnamed collection (control id
// 0), loaded with the field's control id; a stored control of type 11 is a
// named collection nested in another. The collection does not own its
// controls: they belong to the LoadedControlRegistry (or, for collections
// built in memory, to the caller).
//
// When a control fails, apply stops there and writes the failure trail into
// the output value, walking back from the last control to the first: one
// line per control, "+" repeated by the nesting depth, the class name, "->"
// and the control name, the failing one marked " <<===== ERROR".
#ifndef ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCONTROLCOLLECTION_H_
#define ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCONTROLCOLLECTION_H_

#include "formatter/src/controls/OutputControl.h"
#include "schema/ids/ControlTypeIds.h"
#include "tools/templates/ZQLinkList.h"

class DbmsSession;

class ZQFOutControlCollection : public ZQFControlCollectionPart {
 public:
  // Control types of the stored controls.
  enum ControlType {
    kSubstitute = kControlSubstitute,
    kFix = kControlFix,
    kDefault = kControlDefault,
    kLength = kControlLength,
    kSubstring = kControlSubstring,
    kCase = kControlCase,
    kUserExit = kControlUserExit,
    kMathExpression = kControlMathExp,
    kJustify = kControlJustify,
    kCollection = kControlCollection,
    kTrim = kControlTrim,
  };

  // An empty collection; a control id of 0 makes the unnamed collection of
  // a field, any other a named one built in memory (see setLoaded).
  ZQFOutControlCollection();
  explicit ZQFOutControlCollection(int controlId);
  // A nested collection read from the database: its items, in stored
  // order, each created (or taken from the registry) in turn. It is loaded
  // only when every item could be added.
  ZQFOutControlCollection(DbmsSession* session, int controlId);
  // Both copies refer to the same controls.
  ZQFOutControlCollection(const ZQFOutControlCollection& other);
  ZQFOutControlCollection& operator=(const ZQFOutControlCollection& other);
  ~ZQFOutControlCollection() override;

  // 0 when every control succeeded, 2 when one failed (trail written).
  int apply(ControlValue& input, ControlValue& output) override;
  // "ZQFOutControlCollection" for a named collection, "" for a field's.
  const char* className() const override;
  int producesData() const override { return producesData_; }
  // The collection's own lines, then each control indented by 2 more.
  void dump(std::ostream& stream, int indent) const override;

  // Loads the unnamed collection of a field with the field's control id:
  // 0 on success, else the non-zero result of resolveControl or 1.
  int load(DbmsSession* session, int controlId);

  // Resolves a control id: 0 already loaded (appended here), 1 the type is
  // known (out), 2 appending failed, 3 the descriptions could not be read,
  // 4 the database holds none, 6 the id has no type, 8 its type is 0.
  int resolveControl(DbmsSession* session, int controlId, int& controlType);

  // Creates (or takes from the registry) the control of the id and type and
  // appends it: 0, or non-zero when it cannot be made or appended.
  int addItem(DbmsSession* session, int controlId, int controlType);

  // Appends a control built by the caller (not owned); 1, or 0 when the
  // list could not grow.
  int append(ZQFControlCollectionPart* control);
  int count() const { return static_cast<int>(controls_.entries()); }
  // The collection's control when it holds only a case control, else null:
  // the output mapping changes the case of such a field's value itself,
  // without the control values that apply works on.
  const ZQFOutCtrlCase* onlyCase() const {
    const ZQLinkNode* node = controls_.head();
    if (node == nullptr || node->next != nullptr) return nullptr;
    return static_cast<const ZQFControlCollectionPart*>(node->item)->asCase();
  }

  // Marks a named collection built in memory as loaded, with its name.
  void setLoaded(const char* name);

 private:
  // Lines of the failure trail for every control, the failing one marked.
  void writeTrail(ControlValue& output, const ZQFControlCollectionPart* failing) const;

  int producesData_ = 0;
  ZQLinkList controls_;
};

// The nesting counter of nested collection loads: at most 1001 collections
// can be built inside one another below a field's collection.
constexpr int kMaxCollectionNesting = 1000;

#endif  // ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCONTROLCOLLECTION_H_
