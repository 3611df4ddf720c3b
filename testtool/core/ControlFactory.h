// ControlFactory: makes the library controls by their ProgID texts.
//
// A control lives in a control library of its own beside the program, which
// links the library it stands for; loading it loads that library and no
// other. The object-library control comes in one control library per build
// of the object library, and the factory loads only the one chosen at start:
//
//   ZQOBJS.ZQObjsCtrl.1   libvantivo_objs.so      (build "velqor")
//                         libvantivo_objs_syb.so  (build "velqor_syb")
//   ZQMGRS.ZQMgrsCtrl.1   libvantivo_mgrs.so
//
// A control library exports one C function, named in ControlEntry.h, that
// makes a new control instance on the factory's handle table. When the
// library is missing or the ProgID unknown, the factory hands out the absent
// control (ZQObjs or ZQMgrs themselves), whose every call fails; an absent
// control gives why as its error (the object-library control as the error
// of every session, so that the log-on says it; the rule-manager control as
// every manager's, so that Test Rule says it). Control
// libraries stay loaded until the process ends: the objects behind the
// handles are made by their code.
#ifndef ZQ_TESTTOOL_CORE_CONTROLFACTORY_H_
#define ZQ_TESTTOOL_CORE_CONTROLFACTORY_H_

#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "testtool/core/HandleTable.h"
#include "testtool/core/ZQMgrs.h"
#include "testtool/core/ZQObjs.h"

inline constexpr const char* kDefaultObjectLibrary = "velqor";

// Whether `name` is a build of the object library ("velqor" or "velqor_syb").
bool IsObjectLibrary(std::string_view name);
// Why a name is refused as a build of the object library.
std::string UnknownObjectLibrary(std::string_view name);
// Why a control of an unknown ProgID was not made.
std::string UnknownControl(std::string_view progId);
// What leads why the rule-manager control library did not load: the
// error of every call of the absent rule-manager control.
inline constexpr const char* kNoRuleManager = "The rules cannot be read without the rule-manager control: ";
// The build that VANTIVO_OBJECT_LIBRARY's value names (null or empty: the
// default). A name that is no build is said on `errors` and kept: the
// log-on then fails and says the same.
std::string ObjectLibraryFromEnvironment(const char* value, std::ostream& errors);

class ControlFactory {
 public:
  // folder: where the control libraries are; objectLibrary: the build of the
  // object library to use, "velqor" or "velqor_syb".
  ControlFactory(std::string folder, std::string objectLibrary);
  ControlFactory(const ControlFactory&) = delete;
  ControlFactory& operator=(const ControlFactory&) = delete;
  virtual ~ControlFactory() = default;

  // Virtual so that tests can hand the windows controls of their own.
  virtual std::unique_ptr<ZQObjs> createObjs(const std::string& progId);
  virtual std::unique_ptr<ZQMgrs> createMgrs(const std::string& progId);

  // Why the last control library could not be loaded; empty when it could.
  const std::string& loadError() const { return loadError_; }
  HandleTable& handles() { return handles_; }

 private:
  void* entry(const std::string& library, const char* symbol);

  std::string folder_;
  std::string objectLibrary_;
  std::map<std::string, void*> loaded_;  // each control library's entry, null when not loaded
  std::string loadError_;
  HandleTable handles_;
};

#endif  // ZQ_TESTTOOL_CORE_CONTROLFACTORY_H_
