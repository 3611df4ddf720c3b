/*
 * Turns the rule manager's calls into calls by 32-bit handle, with texts copied into the caller's
 * strings. A manager is put in the shared handle table by create, joined by connect to a session
 * from that same table, and then looked up anew on each call through on() or textOf(). A handle
 * that names no manager gives 0, the same value as a failure. After disconnect the handle can be
 * connected again; release ends it.
 */
#include "testtool/control/GavrinMgrs.h"

#include <memory>

#include "rules/rmgr/api/ZQMgrRule.h"
#include "testtool/core/ControlEntry.h"

namespace {

struct RuleManagerObject : LibraryObject<HandleKind::kRuleManager> {
  ZQMgrRule manager;
};

// Runs `call` on the manager behind the handle; an unknown handle, or one
// of another kind, fails like a call on no manager.
template <class Call>
int on(const HandleTable& handles, int32_t handle, Call call) {
  RuleManagerObject* object = handles.find<RuleManagerObject>(handle);
  return object == nullptr ? 0 : call(object->manager);
}

// A text getter's result: the manager hands out a new text, released here
// once copied; a failed getter leaves the text empty.
template <class Get>
int textOf(const HandleTable& handles, int32_t handle, std::string& out, Get get) {
  // Cleared before the lookup, so that an unknown handle also leaves an empty text and not what
  // the caller had in it.
  out.clear();
  return on(handles, handle, [&](ZQMgrRule& manager) {
    char* text = nullptr;
    int result = get(manager, text);
    if (text != nullptr) out = text;
    // The copy above has to come first, since the buffer must not be read after this call.
    ZQMgrRuleFree(text);
    return result;
  });
}

}  // namespace

void GavrinMgrs::create(int32_t& manager) { manager = handles_.add(std::make_unique<RuleManagerObject>()); }

int GavrinMgrs::connect(int32_t manager, int32_t session) {
  // Looked up by kind and used through the base class, so this control needs no definition of the
  // session's own type. Without a session the manager is not called at all.
  HandleObject* opened = handles_.find(session, HandleKind::kSession);
  if (opened == nullptr) return 0;
  return on(handles_, manager, [&](ZQMgrRule& m) { return m.connect(opened->dbmsSession()); });
}

// The handle stays: the page reconnects the same manager to recache it.
void GavrinMgrs::disconnect(int32_t manager) {
  // The 1 is there because on() wants an int from its call; it is dropped here.
  on(handles_, manager, [](ZQMgrRule& m) {
    m.disconnect();
    return 1;
  });
}

void GavrinMgrs::release(int32_t manager) { handles_.remove<RuleManagerObject>(manager); }

int GavrinMgrs::getError(int32_t manager, int32_t& code, std::string& text) {
  // Both outputs are set before the lookup, so an unknown handle gives code 0 and an empty text.
  code = 0;
  text.clear();
  return on(handles_, manager, [&](ZQMgrRule& m) {
    int found = 0;
    const char* message = nullptr;
    int result = m.getError(found, message);
    code = found;
    // Copied but not freed, unlike the texts that go through textOf().
    if (message != nullptr) text = message;
    return result;
  });
}

int GavrinMgrs::getRule(int32_t manager, const std::string& appGroup, const std::string& msgType,
                        const std::string& ruleName, int32_t reload) {
  return on(handles_, manager,
            [&](ZQMgrRule& m) { return m.getRule(appGroup.c_str(), msgType.c_str(), ruleName.c_str(), reload); });
}

int GavrinMgrs::readExpression(int32_t manager, const std::string& appGroup, const std::string& msgType,
                               const std::string& ruleName, std::string& expression) {
  return textOf(handles_, manager, expression, [&](ZQMgrRule& m, char*& text) {
    return m.readExpression(appGroup.c_str(), msgType.c_str(), ruleName.c_str(), text);
  });
}

int GavrinMgrs::getSubscriptionCount(int32_t manager) {
  // An unknown handle gives 0 too, so a count of 0 does not prove that there is a manager.
  return on(handles_, manager, [](ZQMgrRule& m) { return m.getSubscriptionCount(); });
}

int GavrinMgrs::getActionCount(int32_t manager, int32_t subscription) {
  return on(handles_, manager, [&](ZQMgrRule& m) { return m.getActionCount(subscription); });
}

int GavrinMgrs::getOptionCount(int32_t manager, int32_t subscription, int32_t action) {
  return on(handles_, manager, [&](ZQMgrRule& m) { return m.getOptionCount(subscription, action); });
}

int GavrinMgrs::getSubscription(int32_t manager, int32_t subscription, std::string& text, const std::string& format) {
  return textOf(handles_, manager, text,
                [&](ZQMgrRule& m, char*& out) { return m.getSubscription(subscription, out, format.c_str()); });
}

int GavrinMgrs::getAction(int32_t manager, int32_t subscription, int32_t action, std::string& text,
                          const std::string& format) {
  return textOf(handles_, manager, text,
                [&](ZQMgrRule& m, char*& out) { return m.getAction(subscription, action, out, format.c_str()); });
}

int GavrinMgrs::getOption(int32_t manager, int32_t subscription, int32_t action, int32_t option, std::string& text,
                          const std::string& format) {
  return textOf(handles_, manager, text, [&](ZQMgrRule& m, char*& out) {
    return m.getOption(subscription, action, option, out, format.c_str());
  });
}

// C linkage gives the function a plain name to be looked up by, and default visibility exports it
// even from a library that hides its symbols. The caller owns the new control; the table must not
// be null and must outlive it.
extern "C" __attribute__((visibility("default"))) ZQMgrs* ZQCreateMgrsControl(HandleTable* handles) {
  return new GavrinMgrs(*handles);
}
