// ZQFOutCtrlUserExit: sets a field's value to the result of an exit routine
// of the user-exit library, named in the control's settings.
//
// The routine is taken from the formatter's UserExitRegistry, or looked up
// once through the library's DllZQGetUserExitFuncPtrs and registered. Its
// long, double or bytes become the value, converted to the field's data
// type; the exit's clean-up routine runs after each call that succeeded
// with one of those results. The whole call runs on the caller's thread.
#ifndef ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLUSEREXIT_H_
#define ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLUSEREXIT_H_

#include "formatter/src/controls/OutputControl.h"
#include "userexit/ZQUserExit.h"

class DbmsSession;

class ZQFOutCtrlUserExit : public ZQFControlCollectionPart {
 public:
  static constexpr int kExitNameSize = 512;

  ZQFOutCtrlUserExit(int controlId, const char* name, const char* exitName);
  // Reads the settings of the control id.
  ZQFOutCtrlUserExit(DbmsSession* session, int controlId);

  // 1 on failure, with the reason raised.
  int apply(ControlValue& input, ControlValue& output) override;
  const char* className() const override { return "ZQFOutCtrlUserExit"; }
  int producesData() const override { return 1; }
  void dump(std::ostream& stream, int indent) const override;

  // The function that looks exits up: the user-exit library's own unless
  // another was set (null restores it). Lets a program use another build
  // of the library that it loaded itself.
  static void setLibraryLookup(ZQUserExitLookup lookup);

 private:
  char exitName_[kExitNameSize] = {};
};

#endif  // ZQ_FORMATTER_SRC_CONTROLS_ZQFOUTCTRLUSEREXIT_H_
