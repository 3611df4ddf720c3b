#include "formatter/src/Formatter.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <string>

#include "formatter/src/InputMessageCopy.h"
#include "formatter/src/OutMsgGroup.h"
#include "formatter/src/ParsedMessage.h"
#include "formatter/src/RuleEngine.h"
#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/debug/ParseDebugger.h"
#include "formatter/src/model/CompoundInputFormat.h"
#include "formatter/src/model/CompoundOutputFormat.h"
#include "formatter/src/model/FlatInputFormat.h"
#include "formatter/src/model/FormatContainer.h"
#include "formatter/src/parse/CompoundInputMessage.h"
#include "formatter/src/parse/FieldCursor.h"
#include "formatter/src/parse/FieldCursorStack.h"
#include "formatter/src/parse/UserTypeValidation.h"
#include "formatter/src/reformat/FlatOutputMessage.h"
#include "formatter/src/reformat/OutputCompoundAlternative.h"
#include "formatter/src/reformat/OutputCompoundOrdinal.h"
#include "formatter/src/reformat/OutputFormatBinding.h"

namespace {

// How many message copies, and of what size at most, a formatter keeps
// for the messages after a reset.
constexpr std::size_t kSpareInputs = Formatter::kListCapacity;
constexpr std::size_t kSpareInputBytes = 64 * 1024;
// How many recycled output groups a formatter keeps.
constexpr std::size_t kSpareGroups = Formatter::kListCapacity;

}  // namespace

Formatter::Formatter(DbmsSession* session, FormatterHolder* owner, ZQFunctionKeyPairCollection* callbacks)
    : callbacks_(callbacks),
      owner_(owner),
      inputFormats_(std::make_unique<FormatContainer>(session)),
      outputFormats_(std::make_unique<FormatContainer>(session)),
      session_(session),
      error_(std::make_unique<ReformatErrorKeeper>()),
      cursors_(std::make_unique<FieldCursorStack>(&tree_)) {
  inputs_.reserve(kListCapacity);
  groups_.reserve(kListCapacity);
  parsed_.reserve(kListCapacity);
  ownCursor_ = cursors_->addCursor();
  if (session == nullptr) {
    makeCurrent();
    FormatterErrorManager::raise(kFmtNullSession);
  }
}

Formatter::~Formatter() {
  reset();
  // Kept messages point at their formats: they go before the caches.
  groups_.clear();
  spareMessages_.clear();
  cursors_.reset();
  inputFormats_.reset();
  outputFormats_.reset();
  DestroyRuleEngine(rules_);
  error_.reset();
}

// Inline: every call of the engine starts here.
inline void Formatter::makeCurrent() { FormatterErrorManager::makeCurrent(*error_); }

void Formatter::addInputMessage(const char* formatName, const char* data, int length) {
  makeCurrent();
  if (length < 0) return FormatterErrorManager::raise(kFmtNegativeLength, length);
  if (formatName == nullptr) return FormatterErrorManager::raise(kFmtNullInputFormatName);
  if (data == nullptr) return FormatterErrorManager::raise(kFmtNullInputBuffer);
  if (parsedFlag_) reset();
  inputs_.next().assign(formatName, data, length);
}

int Formatter::preloadFormat(const char* name, int isInput) {
  makeCurrent();
  if (name == nullptr) {
    FormatterErrorManager::raise(isInput ? kFmtNullInputFormatName : kFmtNullOutputFormatName);
    return 0;
  }
  FormatContainer& cache = isInput ? *inputFormats_ : *outputFormats_;
  if (cache.getOrLoad(this, name, isInput ? 1 : 0) == nullptr) {
    FormatterErrorManager::raise(kFmtFormatNotLoaded, name);
    return 0;
  }
  return 1;
}

// ---- Parse -----------------------------------------------------------------

int Formatter::parse() {
  makeCurrent();
  if (inputs_.empty()) {
    FormatterErrorManager::raise(kFmtNoInputMessage);
    return 0;
  }
  failureCode_ = 0;
  failingIndex_ = -1;
  int result = 1;
  for (std::size_t i = 0; result && i < inputs_.count(); ++i) result = parseMessage(static_cast<int>(i));
  tree_.finishBuild();
  parsedFlag_ = 1;
  // Warnings raised on the way (trials that did not fit) are not the
  // caller's concern once every message parsed.
  if (result) {
    FormatterErrorManager::clearCurrent();
    result = validateParsedFields();
  }
  return result;
}

int Formatter::validateParsedFields() {
  if (!validation_ || callbacks_ == nullptr) return 1;
  UserTypeValidation validation(tree_, session_, callbacks_);
  if (validation.validateUserTypes()) return 1;
  failureCode_ = tree_.validationResult();
  FormatterErrorManager::raise(tree_.validationResult(), tree_.validationName());
  return 0;
}

int Formatter::announceMessage(const InputFormat& format, const InputMessage& message) const {
  ParseDebugWriter* writer = parseDebugger().parseWriter();
  if (writer == nullptr) return 1;
  int order = 0;
  if (format.isCompound()) {
    order = static_cast<const CompoundInputFormat&>(format).compoundKind();
  } else if (format.flatAttributes() != nullptr) {
    order = format.flatAttributes()->decompositionId;
  }
  writer->setFormat(format.name(), message.kind(), order);
  return ParseDebugger::emitFormat(writer) || FormatterErrorManager::currentNumber() != kFmtBadStream;
}

void Formatter::fail(int code, int index) {
  failureCode_ = code;
  failingIndex_ = index;
}

int Formatter::parseMessage(int i) {
  const InputMessageCopy& input = inputs_[static_cast<std::size_t>(i)];
  auto* format = static_cast<InputFormat*>(inputFormats_->getOrLoad(this, input.formatName(), 1));
  if (format == nullptr) {
    fail(kFmtInputFormatNotInDb, i);
    FormatterErrorManager::raise(kFmtInputFormatNotInDb, input.formatName());
    return 0;
  }
  std::unique_ptr<InputMessage> message = makeMessage(format);
  if (message == nullptr) {
    fail(kFmtCorruptDefinition, i);
    FormatterErrorManager::raise(kFmtCorruptDefinition);
    return 0;
  }
  if (!announceMessage(*format, *message)) {
    fail(kFmtBadStream, i);
    return 0;
  }
  // Each message has bytes of its own, so a position in it says nothing of
  // the positions reached in the message before: the loop guard of every
  // format starts afresh.
  for (int f = 0; f < inputFormats_->count(); ++f) {
    static_cast<InputFormat*>(inputFormats_->get(f))->resetProgress();
  }
  const char* start = input.data();
  const char* end = start + input.length();
  const char* position = start;
  int parsed = 0;
  {
    // The error of every part tried and not found is raised, most of them
    // to be dropped with the try: their alert lines are held, and the one
    // of the error that stands is written once the message has failed.
    const FormatterErrorManager::HeldAlerts held(parseDebugger().parseWriter() == nullptr);
    parsed = message->parse(start, position, end, 1);
  }
  if (!parsed || position != end) FormatterErrorManager::writeHeldAlert();
  ParseDebugger::closeEntry(parseDebugger().parseWriter());
  FieldCursor context(&tree_);
  message->addToTree(context);
  int result = 1;
  if (parsed && position != end) {
    const int left = static_cast<int>(end - position);
    FormatterErrorManager::raise(kFmtTrailingBytes, left, ErrorBytes(position, left));
    fail(kFmtTrailingBytes, i);
    result = 0;
  } else if (!parsed) {
    fail(message->errorCode(), i);
    result = 0;
  }
  addParsedMessage(std::move(message));
  return result;
}

std::unique_ptr<InputMessage> Formatter::makeMessage(InputFormat* format) {
  std::unique_ptr<InputMessage> kept = spareMessages_.take(format);
  if (kept != nullptr) return kept;
  const int kind = format->isCompound() ? static_cast<CompoundInputFormat*>(format)->compoundKind() : 0;
  return CompoundInputMessage::create(kind, format, 0);
}

void Formatter::addParsedMessage(std::unique_ptr<InputMessage> message) {
  std::unique_ptr<ParsedMessage>& handle = parsed_.next();
  if (handle == nullptr) handle = std::make_unique<ParsedMessage>(nullptr);
  handle->hold(std::move(message));
}

ParsedMessage* Formatter::getParsedMsg(int i) const {
  if (i < 0 || i >= getParsedMsgCount()) return nullptr;
  return parsed_[static_cast<std::size_t>(i)].get();
}

// ---- Output groups ---------------------------------------------------------

namespace {

using GroupList = std::span<const std::unique_ptr<OutMsgGroup>>;

// The first group of that name, active or not; null when none.
OutMsgGroup* findGroup(const GroupList& groups, const char* name, bool activeOnly) {
  for (const std::unique_ptr<OutMsgGroup>& handle : groups) {
    OutputMessageGroup* group = handle->group();
    if (activeOnly && !group->active()) continue;
    if (std::strcmp(group->name(), name) == 0) return handle.get();
  }
  return nullptr;
}

// The top-level message for the output format; null for a compound kind
// that cannot be built.
std::unique_ptr<OutputMessage> makeOutputMessage(OutputFormat* format) {
  if (!format->isCompound()) return std::make_unique<FlatOutputMessage>(format, 0);
  switch (static_cast<CompoundOutputFormat*>(format)->compoundKind()) {
    case CompoundParts::kOrdinal:
      return std::make_unique<OutputCompoundOrdinal>(format);
    case CompoundParts::kAlternative:
      return std::make_unique<OutputCompoundAlternative>(format);
    default:
      return nullptr;
  }
}

}  // namespace

void Formatter::addOutputFormat(const char* name) {
  makeCurrent();
  if (name == nullptr) return FormatterErrorManager::raise(kFmtNullOutputFormatName);
  OutMsgGroup* group = findGroup(liveGroups(), name, false);
  if (group != nullptr) return group->group()->setActive(1);
  // A recycled group of the name becomes the next live one; else a new one.
  for (std::size_t i = 0; i < groups_.spareCount(); ++i) {
    if (std::strcmp(groups_.spare(i)->group()->name(), name) == 0) {
      groups_.reviveSpare(i);
      return;
    }
  }
  std::unique_ptr<OutMsgGroup> made(new (std::nothrow) OutMsgGroup(name));
  if (made != nullptr) groups_.addKeepingSpares(std::move(made));
}

void Formatter::removeOutputFormat(const char* name) {
  makeCurrent();
  if (name == nullptr) return FormatterErrorManager::raise(kFmtNullOutputFormatName);
  OutMsgGroup* group = findGroup(liveGroups(), name, false);
  if (group == nullptr) return FormatterErrorManager::raise(kFmtOutputFormatNotFound, name);
  group->group()->setActive(0);
}

int Formatter::activeGroupCount() const {
  int count = 0;
  for (const std::unique_ptr<OutMsgGroup>& group : liveGroups()) count += group->group()->active() ? 1 : 0;
  return count;
}

int Formatter::getOutMsgCount() {
  makeCurrent();
  return activeGroupCount();
}

OutMsgGroup* Formatter::getOutMsgGroup(const char* name) {
  makeCurrent();
  return name != nullptr ? findGroup(liveGroups(), name, true) : nullptr;
}

int Formatter::getOutMsgGroupMsgCount(const OutMsgGroup* group) {
  return group != nullptr ? group->group()->bufferCount() : 0;
}

int Formatter::getOutMsgGroupMsg(const OutMsgGroup* group, int i, const char*& data, int& length) {
  const OutputBuffer* buffer = group != nullptr ? group->group()->bufferAt(i) : nullptr;
  if (buffer == nullptr || buffer->data() == nullptr) return 0;
  data = buffer->data();
  length = buffer->length();
  return 1;
}

// ---- Reformat --------------------------------------------------------------

int Formatter::reformat() {
  makeCurrent();
  // The rules engine is made here, but only fields under run-time control
  // need it: their mapping reports kFmtRulesNotCreated when there is none.
  if (rules_ == nullptr) rules_ = CreateRuleEngine(session_, 1, nullptr);
  if (!parsedFlag_ && !parse()) return 0;
  if (activeGroupCount() == 0) {
    FormatterErrorManager::raise(kFmtNoOutputFormat);
    return 0;
  }
  int result = 1;
  error_->start();
  for (std::size_t i = 0; i < groups_.count(); ++i) {
    if (!groups_[i]->group()->active() || reformatGroup(static_cast<int>(i), result)) continue;
    result = 0;
    error_->remember();
  }
  rulesEvaluated_ = 0;
  parsedFlag_ = 1;
  if (result)
    FormatterErrorManager::clearCurrent();
  else
    error_->restore();
  return result;
}

int Formatter::reformatGroup(int i, int resultSoFar) {
  OutMsgGroup* handle = groups_[static_cast<std::size_t>(i)].get();
  OutputMessageGroup* group = handle->group();
  auto* format = static_cast<OutputFormat*>(outputFormats_->getOrLoad(this, group->name(), 0));
  if (format == nullptr) {
    fail(kFmtOutputFormatNotInDb, i);
    FormatterErrorManager::raise(kFmtOutputFormatNotInDb, group->name());
    return 0;
  }
  // A flat format at the top has no components, and nothing to repeat
  // that a controlling field would drive: there is nothing to bind.
  if (format->isCompound()) {
    if (!resultSoFar) return 0;
    resetComponents(format);
    bindComponents(this, format, nullptr);
  }
  // A group recycled by a reset has the message and buffer of its format's
  // last reformat, emptied: the new one is built in their memory, in place.
  if (OutputMessage* kept = group->spareMessage(format)) {
    if (kept->buildAndSerialise(this, handle, &tree_, group->spareBuffer()) == 0) {
      group->emptySpare();
      return 0;
    }
    group->useSpare();
    return 1;
  }
  std::unique_ptr<OutputMessage> message = makeOutputMessage(format);
  if (message == nullptr) {
    fail(kFmtCorruptDefinition, i);
    FormatterErrorManager::raise(kFmtCorruptDefinition);
    return 0;
  }
  std::unique_ptr<OutputBuffer> buffer(new (std::nothrow) OutputBuffer());
  if (buffer == nullptr) {
    FormatterErrorManager::raise(kFmtNoMemory);
    return 0;
  }
  if (message->buildAndSerialise(this, handle, &tree_, *buffer) == 0) return 0;
  group->addBuffer(buffer.release());
  group->addMessage(message.release());
  return 1;
}

// ---- Run-time control of output fields -------------------------------------

namespace {

constexpr const char* kControlAction = "OutputFormatControl";

const char* textOrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

void Formatter::adoptRuleEngine(VRule* engine) {
  if (engine == rules_) return;
  DestroyRuleEngine(rules_);
  rules_ = engine;
}

int Formatter::evaluateOutputControlRules() {
  if (rules_ == nullptr) {
    FormatterErrorManager::raise(kFmtRulesNotCreated);
    return 1;
  }
  // The three names carry over from one subscription, and one input
  // message, to the next.
  std::string fieldName;
  std::string controlName;
  std::string formatName;
  for (const InputMessageCopy& input : inputs_) {
    if (!rules_->eval(input.formatName(), owner_, 1)) {
      FormatterErrorManager::raise(kFmtRulesError, RulesErrorText(rules_->getErrorNo()));
      return 1;
    }
    while (const SUBSCRIPTION* subscription = rules_->getSubscription()) {
      if (std::strcmp(textOrEmpty(subscription->actionName), kControlAction) != 0) {
        FormatterErrorManager::raise(kFmtRulesActionMissing);
        return 1;
      }
      while (const OPTIONPAIR* option = rules_->getOpt()) {
        const char* name = textOrEmpty(option->optionName);
        if (std::strcmp(name, "FIELD_NAME") == 0)
          fieldName = textOrEmpty(option->optionValue);
        else if (std::strcmp(name, "FORMAT_CONTROL") == 0)
          controlName = textOrEmpty(option->optionValue);
        else if (std::strcmp(name, "OUTPUT_FORMAT") == 0)
          formatName = textOrEmpty(option->optionValue);
      }
      if (fieldName.empty() || controlName.empty() || formatName.empty()) {
        FormatterErrorManager::raise(kFmtRulesOptionMissing);
        return 1;
      }
      recordPair(formatName.c_str(), fieldName.c_str(), controlName.c_str());
    }
  }
  return checkPairs();
}

void Formatter::recordPair(const char* formatName, const char* fieldName, const char* controlName) {
  OutMsgGroup* group = findGroup(liveGroups(), formatName, true);
  if (group != nullptr) group->group()->addPair(fieldName, controlName);
}

int Formatter::checkPairs() {
  for (const std::unique_ptr<OutMsgGroup>& handle : liveGroups()) {
    OutputMessageGroup* group = handle->group();
    if (!group->active()) continue;
    group->sortPairs();
    for (int i = 1; i < group->pairCount(); ++i) {
      const char* field = group->pairName(i);
      const char* first = textOrEmpty(group->pairValue(i - 1));
      const char* second = textOrEmpty(group->pairValue(i));
      if (std::strcmp(group->pairName(i - 1), field) == 0 && std::strcmp(first, second) != 0) {
        FormatterErrorManager::raise(kFmtRulesControlsConflict, field, first, second);
        return 1;
      }
    }
  }
  return 0;
}

// ---- Parsed fields ---------------------------------------------------------

const char* Formatter::getFieldAscii(const char* fieldName, int n) {
  makeCurrent();
  const char* text = parsedFlag_ ? tree_.getFieldAscii(fieldName, n) : nullptr;
  if (text == nullptr) FormatterErrorManager::raise(kFmtFieldNotFound, fieldName);
  return text;
}

const char* Formatter::getFieldAscii(int domainId, int n) {
  makeCurrent();
  const char* text = parsedFlag_ ? tree_.getFieldAscii(domainId, n) : nullptr;
  if (text == nullptr) FormatterErrorManager::raise(kFmtDomainFieldNotFound, domainId);
  return text;
}

const char* Formatter::getFieldAsciiByTag(const char* tag, int n) {
  makeCurrent();
  return parsedFlag_ ? tree_.getFieldAsciiByTag(tag, n) : nullptr;
}

const InputFormat* Formatter::parsedFlatFormat() const {
  if (!parsedFlag_ || parsed_.count() != 1) return nullptr;
  const InputMessage* message = parsed_[0]->message();
  const InputFormat* format = message != nullptr ? message->format() : nullptr;
  return format != nullptr && !format->isCompound() ? format : nullptr;
}

uint64_t Formatter::nextSerial() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

// ---- Session and reset -----------------------------------------------------

void Formatter::resetDbmsSession(DbmsSession* session) {
  makeCurrent();
  session_ = session;
}

int Formatter::debugOn(int categories, int verboseLevel, DebugEventSink* target) {
  return parseDebugger().debugOn(categories, verboseLevel, target);
}

int Formatter::debugOn(int categories, int verboseLevel, std::ostream& stream) {
  return parseDebugger().debugOn(categories, verboseLevel, stream);
}

void Formatter::debugOff() { parseDebugger().debugOff(); }

// Inline: reset() runs it for every message.
inline void Formatter::keepInputCopies() {
  for (InputMessageCopy& copy : inputs_) copy.shrinkTo(kSpareInputBytes);
  inputs_.retireAll();
  inputs_.truncate(kSpareInputs);
}

void Formatter::reset() {
  keepInputCopies();
  // The groups asked for since the last reset are recycled where they
  // stand (the spares were when they became spares); no more than
  // kSpareGroups are kept.
  for (const std::unique_ptr<OutMsgGroup>& group : groups_) group->group()->recycle();
  groups_.retireAll();
  groups_.truncate(kSpareGroups);
  // The tree points into the parsed messages: it goes first. Its nodes
  // are kept for the next messages, parsed in the same message objects.
  tree_.clearKeepingNodes();
  for (const std::unique_ptr<ParsedMessage>& handle : parsed_) spareMessages_.keep(handle->release());
  parsed_.retireAll();
  parsed_.truncate(kListCapacity);
  cursors_->resetAll();
  parsedFlag_ = 0;
}

void Formatter::dropSpares() {
  inputs_.dropSpares();
  spareMessages_.clear();
  groups_.dropSpares();
  parsed_.dropSpares();
}
