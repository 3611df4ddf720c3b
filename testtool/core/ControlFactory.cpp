#include "testtool/core/ControlFactory.h"

#include <dlfcn.h>

#include <iostream>

#include "testtool/core/ControlEntry.h"

namespace {

// The object-library control handed out when the chosen one cannot be
// made: every call fails as the absent control's do, and a session's error
// says why the control is missing.
class UnavailableObjs : public ZQObjs {
 public:
  explicit UnavailableObjs(std::string why) : why_(std::move(why)) {}
  int dbmsGetErrorMsg(int32_t, std::string& text) override {
    text = why_;
    return 1;
  }

 private:
  std::string why_;
};

// The rule-manager control handed out when it cannot be made: every call
// fails as the absent control's do, and the manager's error says why.
class UnavailableMgrs : public ZQMgrs {
 public:
  explicit UnavailableMgrs(std::string why) : why_(std::move(why)) {}
  int getError(int32_t, int32_t& code, std::string& text) override {
    code = 0;
    text = why_;
    return 1;
  }

 private:
  std::string why_;
};

}  // namespace

bool IsObjectLibrary(std::string_view name) { return name == "velqor" || name == "velqor_syb"; }

std::string UnknownObjectLibrary(std::string_view name) {
  return "unknown object library '" + std::string(name) + "' (velqor or velqor_syb)";
}

std::string UnknownControl(std::string_view progId) { return "no control is known as " + std::string(progId); }

std::string ObjectLibraryFromEnvironment(const char* value, std::ostream& errors) {
  if (value == nullptr || *value == '\0') return kDefaultObjectLibrary;
  if (!IsObjectLibrary(value))
    errors << "vantivo: VANTIVO_OBJECT_LIBRARY: " << UnknownObjectLibrary(value) << std::endl;
  return value;
}

ControlFactory::ControlFactory(std::string folder, std::string objectLibrary)
    : folder_(std::move(folder)), objectLibrary_(std::move(objectLibrary)) {}

void* ControlFactory::entry(const std::string& library, const char* symbol) {
  auto found = loaded_.find(library);
  if (found != loaded_.end()) return found->second;
  std::string path = folder_ + "/" + library;
  // Local binding: the two builds of the object library export the same
  // names, and only the chosen one is ever loaded.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  void* made = handle != nullptr ? dlsym(handle, symbol) : nullptr;
  loadError_ = handle == nullptr ? dlerror() : made == nullptr ? path + " has no " + symbol : "";
  // The windows say only what failed for want of the control; why it could
  // not be loaded goes to the log, once per control library.
  if (made == nullptr) std::clog << "vantivo: control library not loaded: " << loadError_ << std::endl;
  loaded_.emplace(library, made);
  return made;
}

std::unique_ptr<ZQObjs> ControlFactory::createObjs(const std::string& progId) {
  if (progId != kObjsProgId) return std::make_unique<ZQObjs>();
  if (!IsObjectLibrary(objectLibrary_)) return std::make_unique<UnavailableObjs>(UnknownObjectLibrary(objectLibrary_));
  std::string library = objectLibrary_ == "velqor" ? "libvantivo_objs.so" : "libvantivo_objs_syb.so";
  if (auto make = reinterpret_cast<ObjsEntry>(entry(library, kObjsEntryName))) {
    return std::unique_ptr<ZQObjs>(make(&handles_));
  }
  return std::make_unique<UnavailableObjs>("control library not loaded: " + loadError_);
}

std::unique_ptr<ZQMgrs> ControlFactory::createMgrs(const std::string& progId) {
  if (progId != kMgrsProgId) return std::make_unique<UnavailableMgrs>(UnknownControl(progId));
  if (auto make = reinterpret_cast<MgrsEntry>(entry("libvantivo_mgrs.so", kMgrsEntryName))) {
    return std::unique_ptr<ZQMgrs>(make(&handles_));
  }
  return std::make_unique<UnavailableMgrs>(kNoRuleManager + loadError_);
}
