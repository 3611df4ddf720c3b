/*
 * Keeps plain pointers in registration order in one function-local static, made on first use,
 * together with the session registered last. The lookup by connection walks the list and compares
 * command handles, so it finds a session only once that has a handle.
 */
#include "sqlsvr/SessionRegistry.h"

#include <algorithm>
#include <vector>

#include "sqlsvr/CtlUtil.h"
#include "sqlsvr/SybaseSession.h"

namespace {

constexpr size_t kInitialCapacity = 20;

struct Registry {
  Registry() { sessions.reserve(kInitialCapacity); }
  std::vector<SybaseSession*> sessions;
  SybaseSession* current = nullptr;
};

Registry& registry() {
  static Registry sessions;
  return sessions;
}

}  // namespace

int registerSession(SybaseSession* session) {
  if (session == nullptr) return 0;
  registry().current = session;
  registry().sessions.push_back(session);
  return 1;
}

int unregisterSession(SybaseSession* session) {
  Registry& all = registry();
  // Cleared even when the session is not in the list; no earlier session takes its place.
  if (all.current == session) all.current = nullptr;
  auto found = std::find(all.sessions.begin(), all.sessions.end(), session);
  if (found == all.sessions.end()) return 0;
  all.sessions.erase(found);
  return 1;
}

SybaseSession* findSessionByConnection(CtConnection* connection) {
  for (SybaseSession* session : registry().sessions) {
    auto* command = static_cast<CtCommand*>(session->handle());
    if (command != nullptr && ctlCommandConnection(command) == connection) return session;
  }
  return nullptr;
}

SybaseSession* currentSession() { return registry().current; }
