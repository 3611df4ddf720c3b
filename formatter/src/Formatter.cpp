#include "formatter/src/Formatter.h"

#include "formatter/src/FieldCursor.h"
#include "formatter/src/FieldCursorStack.h"
#include "formatter/src/FlatFormatAttributes.h"
#include "formatter/src/FlatInputFormat.h"
#include "formatter/src/FormatContainer.h"
#include "formatter/src/FormatterErrorManager.h"
#include "formatter/src/InputMessageCopy.h"
#include "formatter/src/OrderedFieldMessage.h"
#include "formatter/src/ParsedMessage.h"
#include "formatter/src/RuleEngine.h"
#include "formatter/src/UnorderedFieldMessage.h"

Formatter::Formatter(DbmsSession* session, FormatterHolder* owner,
                     ZQFunctionKeyPairCollection* callbacks)
    : callbacks_(callbacks),
      owner_(owner),
      inputFormats_(std::make_unique<FormatContainer>(session)),
      outputFormats_(std::make_unique<FormatContainer>(session)),
      session_(session),
      error_(std::make_unique<FormatterError>()),
      cursors_(std::make_unique<FieldCursorStack>(&tree_)) {
  inputs_.reserve(20);
  parsed_.reserve(20);
  ownCursor_ = cursors_->addCursor();
  if (session == nullptr) {
    makeCurrent();
    FormatterErrorManager::raise(1026);
  }
}

Formatter::~Formatter() {
  reset();
  cursors_.reset();
  inputFormats_.reset();
  outputFormats_.reset();
  DestroyRuleEngine(rules_);
  error_.reset();
}

void Formatter::makeCurrent() { FormatterErrorManager::makeCurrent(*error_); }

void Formatter::addInputMessage(const char* formatName, const char* data, int length) {
  makeCurrent();
  if (length < 0) return FormatterErrorManager::raise(1036, length);
  if (formatName == nullptr) return FormatterErrorManager::raise(1028);
  if (data == nullptr) return FormatterErrorManager::raise(1027);
  if (parsedFlag_) reset();
  inputs_.push_back(std::make_unique<InputMessageCopy>(formatName, data, length));
}

int Formatter::preloadFormat(const char* name, int isInput) {
  makeCurrent();
  if (name == nullptr) {
    FormatterErrorManager::raise(isInput ? 1028 : 1029);
    return 0;
  }
  FormatContainer& cache = isInput ? *inputFormats_ : *outputFormats_;
  if (cache.getOrLoad(this, name, isInput ? 1 : 0) == nullptr) {
    FormatterErrorManager::raise(1032, name);
    return 0;
  }
  return 1;
}

// ---- Parse -----------------------------------------------------------------

int Formatter::parse() {
  makeCurrent();
  if (inputs_.empty()) {
    FormatterErrorManager::raise(1041);
    return 0;
  }
  failureCode_ = 0;
  failingIndex_ = -1;
  for (int i = 0; i < inputFormats_->count(); ++i) {
    static_cast<InputFormat*>(inputFormats_->get(i))->resetProgress();
  }
  int result = 1;
  for (int i = 0; result && i < static_cast<int>(inputs_.size()); ++i) result = parseMessage(i);
  parsedFlag_ = 1;
  // Warnings raised on the way (trials that did not fit) are not the
  // caller's concern once every message parsed.
  if (result) FormatterErrorManager::clearCurrent();
  return result;
}

void Formatter::fail(int code, int index) {
  failureCode_ = code;
  failingIndex_ = index;
}

int Formatter::parseMessage(int i) {
  const InputMessageCopy& input = *inputs_[i];
  auto* format = static_cast<InputFormat*>(inputFormats_->getOrLoad(this, input.formatName(), 1));
  if (format == nullptr) {
    fail(1002, i);
    FormatterErrorManager::raise(1002, input.formatName());
    return 0;
  }
  std::unique_ptr<InputMessage> message = makeMessage(format);
  if (message == nullptr) {
    fail(1052, i);
    FormatterErrorManager::raise(1052);
    return 0;
  }
  const char* start = input.data();
  const char* end = start + input.length();
  const char* position = start;
  const int parsed = message->parse(start, position, end, 1);
  FieldCursor context(&tree_);
  message->addToTree(context);
  int result = 1;
  if (parsed && position != end) {
    const int left = static_cast<int>(end - position);
    FormatterErrorManager::raise(1003, left, ErrorBytes(position, left));
    fail(1003, i);
    result = 0;
  } else if (!parsed) {
    fail(message->errorCode(), i);
    result = 0;
  }
  addParsedMessage(std::move(message));
  return result;
}

std::unique_ptr<InputMessage> Formatter::makeMessage(InputFormat* format) const {
  const FlatFormatAttributes* flat = format->flatAttributes();
  if (flat == nullptr) return nullptr;
  auto* flatFormat = static_cast<FlatInputFormat*>(format);
  switch (flat->decompositionId) {
    case FlatFormatAttributes::kOrdered:
      return std::make_unique<OrderedFieldMessage>(flatFormat);
    case FlatFormatAttributes::kUnordered:
      return std::make_unique<UnorderedFieldMessage>(flatFormat);
    default:
      return nullptr;
  }
}

void Formatter::addParsedMessage(std::unique_ptr<InputMessage> message) {
  parsed_.push_back(std::make_unique<ParsedMessage>(std::move(message)));
}

ParsedMessage* Formatter::getParsedMsg(int i) const {
  if (i < 0 || i >= getParsedMsgCount()) return nullptr;
  return parsed_[i].get();
}

// ---- Reformat --------------------------------------------------------------

int Formatter::reformat() {
  makeCurrent();
  if (rules_ == nullptr) rules_ = CreateRuleEngine(session_, 1, nullptr);
  if (rules_ == nullptr) {
    FormatterErrorManager::raise(1011);
    return 0;
  }
  if (!parsedFlag_ && !parse()) return 0;
  // No output format can be asked for yet, so there is never an active
  // output group to build.
  FormatterErrorManager::raise(1042);
  return 0;
}

// ---- Parsed fields ---------------------------------------------------------

const char* Formatter::getFieldAscii(const char* fieldName, int n) {
  makeCurrent();
  const char* text = parsedFlag_ ? tree_.getFieldAscii(fieldName, n) : nullptr;
  if (text == nullptr) FormatterErrorManager::raise(1030, fieldName);
  return text;
}

const char* Formatter::getFieldAscii(int domainId, int n) {
  makeCurrent();
  const char* text = parsedFlag_ ? tree_.getFieldAscii(domainId, n) : nullptr;
  if (text == nullptr) FormatterErrorManager::raise(1031, domainId);
  return text;
}

const char* Formatter::getFieldAsciiByTag(const char* tag, int n) {
  makeCurrent();
  return parsedFlag_ ? tree_.getFieldAsciiByTag(tag, n) : nullptr;
}

// ---- Session and reset -----------------------------------------------------

void Formatter::resetDbmsSession(DbmsSession* session) {
  makeCurrent();
  session_ = session;
}

void Formatter::reset() {
  inputs_.clear();
  // The tree points into the parsed messages: it goes first.
  tree_.clear();
  parsed_.clear();
  cursors_->resetAll();
  parsedFlag_ = 0;
}
