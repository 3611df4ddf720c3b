// The current rule's parts: counts, structured getters and text getters.
#include <cstring>
#include <new>
#include <string>

#include "formatter/fmgr/FMgrText.h"
#include "rules/rmgr/api/RMgrRecordText.h"
#include "rules/rmgr/api/ZQMgrRule.h"
#include "rules/rmgr/api/ZQMgrRuleState.h"

namespace {

// A new heap copy of the text; null when memory runs out.
char* heapCopy(const std::string& text) {
  // The extra byte holds the terminating zero, which the copy takes along from c_str(). The caller
  // owns the result and releases it with ZQMgrRuleFree, as concatenate does with each item.
  char* out = new (std::nothrow) char[text.size() + 1];
  if (out != nullptr) std::memcpy(out, text.c_str(), text.size() + 1);
  return out;
}

// Bounds-checked access on which the index checks of the getters rest. For a list of two, 0 and 1
// give an element, while -1 and 2 give null. The pointer aims into the vector, so it holds only
// until that vector changes.
template <class T>
const T* at(const std::vector<T>& list, long i) {
  return i < 0 || i >= static_cast<long>(list.size()) ? nullptr : &list[static_cast<size_t>(i)];
}

// The match is exact and case-sensitive. A null form is not standard; isRecord takes it, together
// with the empty string, as a request for the plain interface record. Any other string is handed
// on as the name of an output format.
bool isStandard(const char* form) { return form != nullptr && std::strcmp(form, "_STD") == 0; }
bool isRecord(const char* form) { return form == nullptr || form[0] == '\0'; }

// The stored records of a subscription's parts; null for a bad index or a
// part that was added and not yet saved.
const ZQRMgrSubscription* storedSubscription(ZQMgrRuleState* state, long s) {
  // The result points into the cached entry, not to a copy, so it is valid only as long as that
  // entry stays in place.
  const ZQMgrSubscriptionNode* node = at(state->current->subscriptions, s);
  return node != nullptr && node->record ? &*node->record : nullptr;
}

// Resolves the indexes from the outside in, so a bad subscription index ends the lookup before its
// actions are touched. Unlike storedAction, it also returns nodes that have no stored record,
// which the option count needs.
const ZQMgrActionNode* actionNode(ZQMgrRuleState* state, long s, long a) {
  const ZQMgrSubscriptionNode* node = at(state->current->subscriptions, s);
  return node == nullptr ? nullptr : at(node->actions, a);
}

const ZQRMgrAction* storedAction(ZQMgrRuleState* state, long s, long a) {
  const ZQMgrActionNode* node = actionNode(state, s, a);
  return node != nullptr && node->record ? &*node->record : nullptr;
}

const ZQRMgrOption* storedOption(ZQMgrRuleState* state, long s, long a, long o) {
  const ZQMgrActionNode* action = actionNode(state, s, a);
  const ZQMgrOptionNode* node = action == nullptr ? nullptr : at(action->options, o);
  return node != nullptr && node->record ? &*node->record : nullptr;
}

// An operator id that the cache lacks yields an empty symbol instead of an error, so the
// argument's text is still made.
const char* symbolOf(ZQMgrRuleState* state, int operatorId) {
  auto op = state->operators.find(operatorId);
  return op == state->operators.end() ? "" : op->second.symbol;
}

}  // namespace

// The current pointer starts at the state's own empty entry, so with a state but no rule read the
// count is 0 without a null check.
int ZQMgrRule::getArgumentCount() {
  return state_ == nullptr ? 0 : static_cast<int>(state_->current->arguments.size());
}

// Without a state the outputs stay untouched; with a bad index they are cleared. On success the
// field name points into the cached argument, so the caller must not release it. Arguments have no
// separate stored record, so added ones are returned like read ones.
int ZQMgrRule::getArgument(long i, char*& field, long& operatorId, char*& operand, long& active) {
  if (state_ == nullptr) return 0;
  const ZQRMgrArgument* argument = at(state_->current->arguments, i);
  if (argument == nullptr) {
    field = operand = nullptr;
    operatorId = active = 0;
    return 0;
  }
  field = const_cast<char*>(argument->fieldName);
  operatorId = argument->operatorId;
  operand = const_cast<char*>(rmgrOperand(*argument));
  active = argument->active;
  return 1;
}

int ZQMgrRule::getSubscriptionCount() {
  return state_ == nullptr ? 0 : static_cast<int>(state_->current->subscriptions.size());
}

// The index runs over the same nodes that getSubscriptionCount counts, but a node without a stored
// record returns 0 here. A loop up to the count must therefore check each result.
int ZQMgrRule::getSubscription(long i, char*& name, char*& owner, char*& comment, long& active) {
  if (state_ == nullptr) return 0;
  const ZQRMgrSubscription* subscription = storedSubscription(state_, i);
  if (subscription == nullptr) {
    name = owner = comment = nullptr;
    active = 0;
    return 0;
  }
  name = const_cast<char*>(subscription->subsName);
  owner = const_cast<char*>(subscription->owner);
  comment = const_cast<char*>(subscription->comment);
  active = subscription->active;
  return 1;
}

// A bad index and a subscription without actions both give 0; getActions is the call that tells
// them apart.
int ZQMgrRule::getActionCount(long s) {
  if (state_ == nullptr) return 0;
  const ZQMgrSubscriptionNode* node = at(state_->current->subscriptions, s);
  return node == nullptr ? 0 : static_cast<int>(node->actions.size());
}

int ZQMgrRule::getAction(long s, long a, char*& name) {
  if (state_ == nullptr) return 0;
  const ZQRMgrAction* action = storedAction(state_, s, a);
  name = action == nullptr ? nullptr : const_cast<char*>(action->actionName);
  return action != nullptr;
}

int ZQMgrRule::getOptionCount(long s, long a) {
  if (state_ == nullptr) return 0;
  const ZQMgrActionNode* node = actionNode(state_, s, a);
  return node == nullptr ? 0 : static_cast<int>(node->options.size());
}

// With two options on an action, index 1 fills both pointers, while index 2 returns 0 and sets
// both to null.
int ZQMgrRule::getOption(long s, long a, long o, char*& name, char*& value) {
  if (state_ == nullptr) return 0;
  const ZQRMgrOption* option = storedOption(state_, s, a, o);
  if (option == nullptr) {
    name = value = nullptr;
    return 0;
  }
  name = const_cast<char*>(option->optionName);
  value = const_cast<char*>(option->optionValue);
  return 1;
}

namespace {

// The text of one record in a form: the readable text, the interface
// record, or the interface record reformatted from `inputFormat` into the
// output format that the form names.
template <class Record, class Standard, class Interface, class Format>
int recordText(const Record* record, Standard standard, Interface interfaceRecord, const char* inputFormat, char*& text,
               const char* form, Format reformat) {
  // The incoming pointer is overwritten without being released, so a caller that reuses a variable
  // must free its earlier text first.
  text = nullptr;
  if (record == nullptr) return 0;
  // A named output format also starts from the interface record, because that is the input the
  // reformatting parses.
  text = heapCopy(isStandard(form) ? standard(*record) : interfaceRecord(*record));
  if (text == nullptr) return 0;
  if (isStandard(form) || isRecord(form)) return 1;
  // When reformatting fails the result is 0, yet text still holds the interface record, so the
  // caller has to release it even then.
  return reformat(text, inputFormat, form);
}

// Every text of a list concatenated; a failing one is left out.
template <class Item>
int concatenate(long count, char*& text, Item item) {
  std::string all;
  for (long i = 0; i < count; ++i) {
    char* one = nullptr;
    // Both checks matter: a failed reformat returns 0 with a text set, and that text must not
    // enter the result.
    if (item(i, one) && one != nullptr) all += one;
    // Runs for failed items too, since those may still own a text.
    ZQMgrRuleFree(one);
  }
  // Nothing separates the items, so "1 putqueue" and "2 notify" become "1 putqueue2 notify". An
  // empty list, or one whose items all fail, gives an empty string and still returns 1.
  text = heapCopy(all);
  return text != nullptr;
}

}  // namespace

int ZQMgrRule::getArgument(long i, char*& text, const char* form) {
  if (state_ == nullptr) return 0;
  // The operator's symbol comes from the state's operator cache, hence a lambda here where the
  // other parts pass a plain function. Operator 3 on QTY with operand 10 reads "QTY INT> 10".
  auto readable = [this](const ZQRMgrArgument& a) { return rmgrArgumentText(a, symbolOf(state_, a.operatorId)); };
  return recordText(at(state_->current->arguments, i), readable, rmgrArgumentRecord, kRMgrArgumentFormat, text, form,
                    [this](char*& t, const char* in, const char* out) { return format(t, in, out); });
}

int ZQMgrRule::getArguments(char*& text, const char* form) {
  if (state_ == nullptr) return 0;
  return concatenate(getArgumentCount(), text, [&](long i, char*& one) { return getArgument(i, one, form); });
}

int ZQMgrRule::getSubscription(long i, char*& text, const char* form) {
  if (state_ == nullptr) return 0;
  return recordText(storedSubscription(state_, i), rmgrSubscriptionText, rmgrSubscriptionRecord,
                    kRMgrSubscriptionFormat, text, form,
                    [this](char*& t, const char* in, const char* out) { return format(t, in, out); });
}

int ZQMgrRule::getSubscriptions(char*& text, const char* form) {
  if (state_ == nullptr) return 0;
  return concatenate(getSubscriptionCount(), text, [&](long i, char*& one) { return getSubscription(i, one, form); });
}

int ZQMgrRule::getAction(long s, long a, char*& text, const char* form) {
  if (state_ == nullptr) return 0;
  return recordText(storedAction(state_, s, a), rmgrActionText, rmgrActionRecord, kRMgrActionFormat, text, form,
                    [this](char*& t, const char* in, const char* out) { return format(t, in, out); });
}

int ZQMgrRule::getActions(long s, char*& text, const char* form) {
  // Without the index check a bad subscription would count 0 actions and come back as a successful
  // empty text.
  if (state_ == nullptr || at(state_->current->subscriptions, s) == nullptr) return 0;
  return concatenate(getActionCount(s), text, [&](long a, char*& one) { return getAction(s, a, one, form); });
}

int ZQMgrRule::getOption(long s, long a, long o, char*& text, const char* form) {
  if (state_ == nullptr) return 0;
  return recordText(storedOption(state_, s, a, o), rmgrOptionText, rmgrOptionRecord, kRMgrOptionFormat, text, form,
                    [this](char*& t, const char* in, const char* out) { return format(t, in, out); });
}

int ZQMgrRule::getOptions(long s, long a, char*& text, const char* form) {
  // The action is looked up first for the same reason: getOptionCount gives 0 for a missing action
  // as well as for one without options.
  if (state_ == nullptr || actionNode(state_, s, a) == nullptr) return 0;
  return concatenate(getOptionCount(s, a), text, [&](long o, char*& one) { return getOption(s, a, o, one, form); });
}

// Swaps text for its reformatted version, and only on full success; each failing path returns 0
// with the old text still owned by the caller. It reads state_ unchecked, so the public getters
// test it before they get here.
int ZQMgrRule::format(char*& text, const char* inputFormat, const char* outputFormat) {
  ZQFormatter* formatter = state_->formatter.get();
  if (formatter == nullptr) return 0;
  formatter->addInputMessage(inputFormat, text, static_cast<int>(std::strlen(text)));
  formatter->addOutputFormat(outputFormat);
  // Reformatting works on the parsed message, so it is tried only after parse succeeds.
  if (!formatter->parse() || !formatter->reformat()) return 0;
  OutMsgGroup* group = nullptr;
  const char* data = nullptr;
  long length = 0;
  // A missing group or message leaves the interface record in place.
  if (!formatter->getOutMsgGroup(outputFormat, group) || group == nullptr ||
      !formatter->getOutMsgGroupMsg(group, 0, data, length) || data == nullptr || length < 0)
    return 0;
  // The output message comes with a length, so the terminator is added by hand. A length of 0 is
  // valid and gives an empty string.
  char* out = new (std::nothrow) char[static_cast<size_t>(length) + 1];
  if (out == nullptr) return 0;
  std::memcpy(out, data, static_cast<size_t>(length));
  out[length] = '\0';
  // The old text is released only now, after the allocation and the copy have succeeded.
  ZQMgrRuleFree(text);
  text = out;
  return 1;
}
