#include "formatter/src/parse/CompoundInputMessage.h"

#include <algorithm>
#include <cstdio>

#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/base/FormatterErrorMessages.h"
#include "formatter/src/model/CompoundInputFormat.h"
#include "formatter/src/model/FlatFormatAttributes.h"
#include "formatter/src/model/FlatInputFormat.h"
#include "formatter/src/model/FormatComponent.h"
#include "formatter/src/parse/FieldCursor.h"
#include "formatter/src/parse/FieldInstance.h"
#include "formatter/src/parse/FieldMessage.h"
#include "formatter/src/parse/FieldTreeNode.h"
#include "formatter/src/parse/InputCompoundAlternative.h"
#include "formatter/src/parse/InputCompoundOrdinal.h"
#include "formatter/src/parse/InputCompoundTagged.h"
#include "formatter/src/parse/OrderedFieldMessage.h"
#include "formatter/src/parse/TagPositions.h"
#include "formatter/src/parse/UnorderedFieldMessage.h"
#include "schema/ids/TerminatorIds.h"
#include "tools/error/ZQAlert.h"

namespace {

// The component's literal as far as the record holds it.
int heldLiteralLength(const FormatComponent& component) {
  return std::clamp(component.literalLength, 0, FormatComponent::kLiteralSize);
}

std::unique_ptr<FieldMessage> createFlat(Format* format) {
  if (format->isCompound()) return nullptr;
  auto* flat = static_cast<FlatInputFormat*>(format);
  switch (flat->attributes().decompositionId) {
    case FlatFormatAttributes::kOrdered:
      return std::make_unique<OrderedFieldMessage>(flat);
    case FlatFormatAttributes::kUnordered:
      return std::make_unique<UnorderedFieldMessage>(flat);
    default:
      return nullptr;
  }
}

std::unique_ptr<InputMessage> createCompound(Format* format, int depth, ParseAllowance* allowance) {
  if (!format->isCompound()) return nullptr;
  auto* compound = static_cast<CompoundInputFormat*>(format);
  switch (compound->compoundKind()) {
    case CompoundParts::kOrdinal:
      return std::make_unique<InputCompoundOrdinal>(compound, depth, allowance);
    case CompoundParts::kTagged:
      return std::make_unique<InputCompoundTagged>(compound, depth, allowance);
    case CompoundParts::kAlternative:
      return std::make_unique<InputCompoundAlternative>(compound, depth, allowance);
    default:
      return nullptr;
  }
}

// What the allocator adds to each block it hands out.
constexpr long long kBlockOverhead = 16;
// A node's entries in the field tree's tables by node id (the node and its
// value text), with room for the tables to double.
constexpr long long kNodeEntries = 2 * (sizeof(FieldTreeNode*) + sizeof(const char*));
constexpr long long kGroupMemory = sizeof(FieldTreeGroup) + kNodeEntries;
// A leaf is also listed under its field id.
constexpr long long kLeafMemory = sizeof(FieldTreeLeaf) + kNodeEntries + 2 * sizeof(int);
// A child's place in its parent's list, which doubles as it grows: counted
// with each child, so that the list's growth is paid as the children come,
// not all at once when a long list doubles.
constexpr long long kChildSlotMemory = 2 * sizeof(InputMessage*);

// The message object of a compound format's kind, in its block.
long long compoundObjectMemory(CompoundInputFormat& format) {
  switch (format.compoundKind()) {
    case CompoundParts::kOrdinal:
      return sizeof(InputCompoundOrdinal) + kBlockOverhead;
    case CompoundParts::kTagged:
      return sizeof(InputCompoundTagged) + kBlockOverhead;
    case CompoundParts::kAlternative:
      return sizeof(InputCompoundAlternative) + kBlockOverhead;
    default:
      return 0;
  }
}

// The message object of a flat format's decomposition with its room for one
// field instance per definition (and, unordered, one found flag each), and
// a leaf in the field tree for each.
long long flatMemory(FlatInputFormat& format) {
  const long long fields = format.fields().count();
  long long memory = fields * kLeafMemory;
  if (fields > 0) memory += fields * static_cast<long long>(sizeof(FieldInstance)) + kBlockOverhead;
  switch (format.attributes().decompositionId) {
    case FlatFormatAttributes::kOrdered:
      return memory + sizeof(OrderedFieldMessage) + kBlockOverhead;
    case FlatFormatAttributes::kUnordered:
      return memory + sizeof(UnorderedFieldMessage) + kBlockOverhead +
             (fields > 0 ? fields * static_cast<long long>(sizeof(int)) + kBlockOverhead : 0);
    default:
      return memory;
  }
}

}  // namespace

long long CompoundInputMessage::keptMemory(int compoundInd, Format* format) {
  const long long memory = kGroupMemory + kChildSlotMemory;
  if (format == nullptr || (compoundInd != 0) != (format->isCompound() != 0)) return memory;
  if (compoundInd != 0) return memory + compoundObjectMemory(*static_cast<CompoundInputFormat*>(format));
  return memory + flatMemory(*static_cast<FlatInputFormat*>(format));
}

CompoundInputMessage::CompoundInputMessage(CompoundInputFormat* format, int depth, ParseAllowance* allowance)
    : InputMessage(format),
      compoundFormat_(format),
      depth_(depth),
      ownsAllowance_(allowance == nullptr),
      allowance_(allowance == nullptr ? new ParseAllowance() : allowance),
      children_(kInitialChildCapacity, PointerList<InputMessage>::kDoubled, 1) {}

CompoundInputMessage::~CompoundInputMessage() {
  // The children share the allowance: they go first.
  children_.clear();
  if (ownsAllowance_) delete allowance_;
}

std::unique_ptr<InputMessage> CompoundInputMessage::create(int compoundInd, Format* format, int depth,
                                                           ParseAllowance* allowance) {
  if (format == nullptr || compoundInd < 0 || compoundInd > CompoundParts::kAlternative) return nullptr;
  if (compoundInd != 0) return createCompound(format, depth, allowance);
  std::unique_ptr<FieldMessage> flat = createFlat(format);
  if (flat != nullptr && allowance != nullptr) flat->countSearchesIn(allowance->searches());
  return flat;
}

template <class... Args>
CompoundInputMessage::Outcome CompoundInputMessage::stop(int code, const Args&... args) {
  abort(code);
  FormatterErrorManager::raise(code, args...);
  return kAbort;
}

std::unique_ptr<InputMessage> CompoundInputMessage::createInputMessage(const FormatComponent& component,
                                                                       Format* format) {
  if (!allowance_->take(ParseAllowance::kTries, 1) ||
      !allowance_->take(ParseAllowance::kKept, keptMemory(component.compoundInd, format))) {
    allowanceSpent();
    return nullptr;
  }
  std::unique_ptr<InputMessage> child = create(component.compoundInd, format, depth_ + 1, allowance_);
  if (child == nullptr) errorCode_ = kNoMessage;
  return child;
}

// ---- The input-message operations ---------------------------------------

void CompoundInputMessage::addToTree(FieldCursor& cursor) {
  cursor.openGroup(format_->name(), repeatInstance_);
  for (int i = 0; i < children_.count(); ++i) children_.at(i)->addToTree(cursor);
  cursor.closeGroup();
}

const InputFieldDef* CompoundInputMessage::firstFieldDefinition() const {
  return children_.count() > 0 ? children_.at(0)->firstFieldDefinition() : nullptr;
}

void CompoundInputMessage::dump(int indent, int hasIndex, int index) {
  dumpIndent(indent);
  dumpTitle("CompoundInputMessage", hasIndex, index);
  dumpIndent(indent);
  std::fprintf(stderr, "Name: %s\n", format_->name());
  for (int i = 0; i < children_.count(); ++i) children_.at(i)->dump(indent + 1, 1, i);
}

FieldInstance* CompoundInputMessage::findField(int fieldId) const { return findChildField(fieldId); }

FieldInstance* CompoundInputMessage::findChildField(int fieldId) const {
  for (int i = 0; i < children_.count(); ++i) {
    FieldInstance* instance = children_.at(i)->findField(fieldId);
    if (instance != nullptr) return instance;
  }
  return nullptr;
}

int CompoundInputMessage::buildAbsent() {
  FormatComponentArray& components = compoundFormat_->components();
  for (int i = 0; i < components.count(); ++i) {
    const FormatComponent& component = *components.at(i);
    // A format that holds itself would build absent copies of itself
    // without end; below the nesting limit the absent content stops.
    if (component.compoundInd != 0 && depth_ + 1 > kMaxDepth) continue;
    std::unique_ptr<InputMessage> child = createInputMessage(component, compoundFormat_->componentFormat(i));
    if (child == nullptr && errorCode_ == kFmtParseLoop) return 0;
    if (child == nullptr) continue;
    if (!child->buildAbsent()) return 0;
    if (component.repeatInd && marksAbsentRepeats()) child->markRepeatInstance();
    adopt(std::move(child));
  }
  return 1;
}

void CompoundInputMessage::clearForReuse() {
  InputMessage::clearForReuse();
  children_.clear();
}

CompoundInputMessage::Outcome CompoundInputMessage::loopFound() {
  errorCode_ = kFmtParseLoop;
  return kAbort;
}

int CompoundInputMessage::stopped() {
  // A top-level parse that ran out of its allowance keeps nothing of what
  // it built.
  if (ownsAllowance_ && errorCode_ == kFmtParseLoop) children_.clear();
  return 0;
}

CompoundInputMessage::ParseScope CompoundInputMessage::startParse(const char* from, const char* end) {
  if (!ownsAllowance_) return ParseScope(nullptr);
  allowance_->start(from, end);
  return ParseScope(allowance_);
}

int CompoundInputMessage::withinScanAllowance() {
  if (allowance_->takeSearched()) return 1;
  allowanceSpent();
  return 0;
}

CompoundInputMessage::Outcome CompoundInputMessage::allowanceSpent() {
  const ParseAllowance::Kind kind = allowance_->spent();
  ZQAlert::alert(formatterErrorSkeleton(kFmtParseLoop), "Formatter",
                 "parse of format %s stopped: allowance of %s spent (%lld for a message of %lld bytes, %lld reached)",
                 format_->name(), ParseAllowance::name(kind), allowance_->allowed(kind), allowance_->messageBytes(),
                 allowance_->reached());
  return stop(kFmtParseLoop, format_->name());
}

int CompoundInputMessage::adopt(std::unique_ptr<InputMessage> child) {
  if (!children_.append(child.get())) return 0;
  child.release();
  return 1;
}

// ---- The component loop --------------------------------------------------

CompoundInputMessage::Outcome CompoundInputMessage::abort(int code) {
  FormatterErrorManager::clearCurrent();
  errorCode_ = code;
  return kAbort;
}

CompoundInputMessage::Outcome CompoundInputMessage::noMessage(const Rules& rules) {
  if (!rules.positioned) return stop(kFmtCorruptDefinition);
  // The component fails with code 9; the fault is still raised, so that a
  // tagged parse that fails by it says why.
  FormatterErrorManager::clearCurrent();
  FormatterErrorManager::raise(kFmtCorruptDefinition);
  return kFailed;
}

int CompoundInputMessage::parseComponents(const Rules& rules, const char* messageStart, const char*& cursor,
                                          const char* end, TagPositions* tags, int& tagIndex) {
  start_ = cursor;
  length_ = 0;
  Walk walk{messageStart, end, cursor, tags, tagIndex, 1, 0};
  Outcome outcome = rules.firstMatchWins ? kFailed : kGoOn;
  FormatComponentArray& components = compoundFormat_->components();
  for (int i = 0; i < components.count(); ++i) {
    if (rules.firstMatchWins) {
      walk.position = cursor;
      walk.tagIndex = tagIndex;
    }
    if (!rules.positioned) {
      if (walk.countKnown && walk.count <= 0) break;
      walk.countKnown = 0;
    }
    int instances = 0;
    Outcome component = parseInstances(rules, walk, i, instances);
    if (component == kAbort) return stopped();
    if (rules.firstMatchWins) {
      if (instances > 0) {
        outcome = kGoOn;
        break;
      }
      continue;
    }
    if (instances == 0) component = addAbsent(rules, walk, i);
    if (component == kAbort) return stopped();
    if (component == kFailed) {
      outcome = kFailed;
      break;
    }
  }
  if (outcome != kGoOn) {
    start_ = nullptr;
    return 0;
  }
  cursor = walk.position;
  tagIndex = walk.tagIndex;
  length_ = static_cast<int>(walk.position - start_);
  return 1;
}

CompoundInputMessage::Outcome CompoundInputMessage::parseInstances(const Rules& rules, Walk& walk, int i,
                                                                   int& instances) {
  const FormatComponent& component = *compoundFormat_->components().at(i);
  Format* format = compoundFormat_->componentFormat(i);
  int remaining = walk.count;
  int first = 1;
  for (;;) {
    const int mandatory = !component.repeatInd || instances == 0 ? 1 : 0;
    if (component.compoundInd != 0 && depth_ + 1 > kMaxDepth) return stop(kFmtParseLoop, format_->name());
    const ParseAllowance::KeptState keptBefore = allowance_->keptState();
    std::unique_ptr<InputMessage> child = createInputMessage(component, format);
    if (child == nullptr && errorCode_ == kFmtParseLoop) return kAbort;
    if (child == nullptr) return noMessage(rules);
    if (component.repeatInd) child->markRepeatInstance();
    const char* before = walk.position;
    const int indexBefore = walk.tagIndex;
    const int ok = parseChild(rules, walk, *child, mandatory);
    if (!withinScanAllowance()) return kAbort;
    if (!ok) {
      walk.position = before;
      walk.tagIndex = indexBefore;
      // A loop found below ends the whole parse: trying the next
      // alternative would only meet it again.
      if (child->errorCode() == kFmtParseLoop) return loopFound();
      // The child and all it made are deleted.
      const int childCode = child->errorCode();
      child.reset();
      if (!allowance_->dropBackTo(keptBefore)) return allowanceSpent();
      if (rules.readsCounts) errorCode_ = childCode;
      return kGoOn;
    }
    ++instances;
    allowance_->reach(walk.position);
    InputMessage* parsed = child.get();
    if (!adopt(std::move(child))) return abort(kNoMessage);
    if (rules.readsCounts && parsed->countFieldIndex() != -1) {
      walk.count = static_cast<FieldMessage*>(parsed)->fieldValueAsInteger(parsed->countFieldIndex());
      walk.countKnown = 1;
    }
    if (!component.repeatInd) return kGoOn;
    const Outcome next = nextRepeat(rules, walk, component, first, remaining);
    if (next != kGoOn) return next == kAbort ? kAbort : kGoOn;
    if (walk.position == before && walk.tagIndex == indexBefore) return endEmptyRepeat(walk, component);
  }
}

CompoundInputMessage::Outcome CompoundInputMessage::endEmptyRepeat(const Walk& walk, const FormatComponent& component) {
  if (walk.countKnown) return kGoOn;
  return stop(kFmtParseLoop, component.formatName);
}

int CompoundInputMessage::parseChild(const Rules& rules, Walk& walk, InputMessage& child, int mandatory) {
  if (!rules.positioned) return child.parse(walk.messageStart, walk.position, walk.end, mandatory);
  if (child.kind() == kCompound) {
    return child.parseAt(walk.messageStart, walk.position, walk.end, *walk.tags, walk.tagIndex);
  }
  // A flat part ends where the next tag stands; without a next tag (or when
  // the position has passed it) no bytes are left to it.
  const int next = walk.tagIndex + 1;
  const bool hasNext = walk.tags->has(next);
  const char* limit = hasNext ? (*walk.tags)[next] : walk.position;
  if (limit < walk.position) limit = walk.position;
  const int parsed = child.parse(walk.messageStart, walk.position, limit, 0);
  if (parsed && hasNext && walk.position == (*walk.tags)[next]) walk.tagIndex = next;
  return parsed;
}

CompoundInputMessage::Outcome CompoundInputMessage::nextRepeat(const Rules& rules, Walk& walk,
                                                               const FormatComponent& component, int& first,
                                                               int& remaining) {
  if (component.repeatFieldId != 0 && first) {
    FieldInstance* countField = findChildField(component.repeatFieldId);
    if (countField == nullptr) return stop(kFmtRepeatCountMissing);
    const char* text = countField->getAsciiValue();
    walk.count = text != nullptr ? readDecimalInteger(text) : 0;
    walk.countKnown = 1;
    first = 0;
    remaining = walk.count;
  } else if (component.repeatFieldId == 0) {
    // The later instances of a run counted by a field keep that field's
    // count: the next component is checked against it.
    walk.count = component.repeatCount;
    if (walk.count != 0 && first) {
      walk.countKnown = 1;
      first = 0;
      remaining = walk.count;
    }
  }
  // A count that has run out, or that was 0 or less to begin with, ends the
  // run: the instance already parsed is the last.
  if (walk.countKnown) return --remaining <= 0 ? kFailed : kGoOn;
  if (component.repeatTermId == kTermNone) return kGoOn;
  if (!rules.positioned && !roomForTerminator(walk, component)) return kAbort;
  int consumed = 0;
  if (!InputMessage::matchTerminator(walk.position, walk.end, component.repeatTermId, component.literal,
                                     heldLiteralLength(component), consumed)) {
    return kGoOn;
  }
  walk.position += consumed;
  return kFailed;
}

int CompoundInputMessage::roomForTerminator(const Walk& walk, const FormatComponent& component) {
  const int length = heldLiteralLength(component);
  if (walk.end - walk.position >= length) return 1;
  stop(kFmtRepeatTerminatorMissing, ErrorBytes(component.literal, length), component.formatName);
  return 0;
}

CompoundInputMessage::Outcome CompoundInputMessage::addAbsent(const Rules& rules, Walk& walk, int i) {
  const FormatComponent& component = *compoundFormat_->components().at(i);
  if (!component.optionalInd) return kFailed;  // the child's error stands
  std::unique_ptr<InputMessage> child = createInputMessage(component, compoundFormat_->componentFormat(i));
  if (child == nullptr && errorCode_ == kFmtParseLoop) return kAbort;
  if (child == nullptr) return noMessage(rules);
  if (!child->buildAbsent()) return loopFound();
  if (!rules.positioned && component.repeatInd) child->markRepeatInstance();
  if (!adopt(std::move(child))) return abort(kNoMessage);
  if (rules.positioned || (component.repeatTermId != kTermDelimiter && component.repeatTermId != kTermFixedLength))
    return kGoOn;
  if (!roomForTerminator(walk, component)) return kAbort;
  int consumed = 0;
  if (InputMessage::matchTerminator(walk.position, walk.end, component.repeatTermId, component.literal,
                                    heldLiteralLength(component), consumed)) {
    walk.position += consumed;
  }
  return kGoOn;
}
