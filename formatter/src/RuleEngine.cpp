#include "formatter/src/RuleEngine.h"

// This library carries no rules engine yet: no engine can be created, so a
// formatter that needs run-time control of its output fields reports 1011
// ("Error creating rules engine"). The rules library replaces these three
// functions with its own.
RuleEngine* CreateRuleEngine(DbmsSession* /*session*/, int /*alertSwitch*/,
                             const char* /*alertFileName*/) {
  return nullptr;
}

void DestroyRuleEngine(RuleEngine* engine) { delete engine; }

const char* RulesErrorText(long /*code*/) { return ""; }
