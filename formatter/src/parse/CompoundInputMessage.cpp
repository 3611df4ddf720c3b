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
#include "formatter/src/parse/FieldNodeStore.h"
#include "formatter/src/parse/FieldTreeNode.h"
#include "formatter/src/parse/InputCompoundAlternative.h"
#include "formatter/src/parse/InputCompoundOrdinal.h"
#include "formatter/src/parse/InputCompoundTagged.h"
#include "formatter/src/parse/OrderedFieldMessage.h"
#include "formatter/src/parse/TagPositions.h"
#include "formatter/src/parse/UnorderedFieldMessage.h"
#include "schema/ids/TerminatorIds.h"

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
      return FieldMessage::make<OrderedFieldMessage>(flat);
    case FlatFormatAttributes::kUnordered:
      return FieldMessage::make<UnorderedFieldMessage>(flat);
    default:
      return nullptr;
  }
}

std::unique_ptr<InputMessage> createCompound(Format* format, int depth, CompoundParse* parse) {
  if (!format->isCompound()) return nullptr;
  auto* compound = static_cast<CompoundInputFormat*>(format);
  switch (compound->compoundKind()) {
    case CompoundParts::kOrdinal:
      return std::make_unique<InputCompoundOrdinal>(compound, depth, parse);
    case CompoundParts::kTagged:
      return std::make_unique<InputCompoundTagged>(compound, depth, parse);
    case CompoundParts::kAlternative:
      return std::make_unique<InputCompoundAlternative>(compound, depth, parse);
    default:
      return nullptr;
  }
}

// What the allocator adds to each block it hands out.
constexpr long long kBlockOverhead = 16;
// A node of the field tree, in the slot of its id, in blocks that grow
// one at a time. (The value texts the reads copy by node id come after
// the parse, with the reads.)
constexpr long long kGroupMemory = FieldNodeStore::kNodeBytes;
// A leaf is also listed under its field id, in a list that grows a chunk
// at a time once it is long.
constexpr long long kLeafMemory = FieldNodeStore::kNodeBytes + sizeof(int);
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
// field instance per definition, in its block (and, unordered, one found
// flag each).
long long flatMemory(FlatInputFormat& format) {
  const long long fields = format.fields().count();
  long long memory = 0;
  if (fields > 0) memory += fields * static_cast<long long>(sizeof(FieldInstance));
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

bool kindFits(int compoundInd, const Format* format) {
  return format != nullptr && (compoundInd != 0) == (format->isCompound() != 0);
}

// The message object of the format's kind, with its room for field
// instances.
long long objectMemory(int compoundInd, Format* format) {
  if (!kindFits(compoundInd, format)) return 0;
  if (compoundInd != 0) return compoundObjectMemory(*static_cast<CompoundInputFormat*>(format));
  return flatMemory(*static_cast<FlatInputFormat*>(format));
}

// A message's own entries in the field tree: its group, and a flat
// message's leaf for each field. A compound message's children add theirs.
long long ownTreeMemory(int compoundInd, Format* format) {
  if (!kindFits(compoundInd, format) || compoundInd != 0) return kGroupMemory;
  return kGroupMemory + static_cast<FlatInputFormat*>(format)->fields().count() * kLeafMemory;
}

// What shared absent content takes in the field tree at each place: one
// sum for each definition, which a definition nested deep with several
// absent parts a level could make larger than any count.
constexpr long long kMostTreeMemory = 1LL << 60;
long long addTree(long long tree, long long more) { return std::min(kMostTreeMemory, tree + more); }

bool shareAbsent = true;
// Each thread's own: formatters of several threads parse at once.
thread_local CompoundInputMessage::Work lastWork{};

}  // namespace

long long CompoundInputMessage::keptMemory(int compoundInd, Format* format) {
  return kChildSlotMemory + objectMemory(compoundInd, format) + ownTreeMemory(compoundInd, format);
}

void CompoundInputMessage::shareAbsentContent(bool share) { shareAbsent = share; }

CompoundInputMessage::Work CompoundInputMessage::lastParseWork() { return lastWork; }

void CompoundInputMessage::recordWork(const ParseAllowance& allowance) {
  // The searches count every byte they compare, whether or not the parse
  // took them from its allowance before it ended.
  lastWork = {allowance.used(ParseAllowance::kTries), allowance.searchedBytes()};
}

CompoundInputMessage::CompoundInputMessage(CompoundInputFormat* format, int depth, CompoundParse* parse)
    : InputMessage(format),
      depth_(static_cast<std::uint8_t>(depth)),
      ownsParse_(parse == nullptr),
      parse_(parse == nullptr ? new CompoundParse() : parse) {}

CompoundInputMessage::~CompoundInputMessage() {
  // The children share the parse and list its shared parts: they go first.
  dropChildren();
  if (ownsParse_) delete parse_;
}

std::unique_ptr<InputMessage> CompoundInputMessage::create(int compoundInd, Format* format, int depth,
                                                           CompoundParse* parse) {
  if (format == nullptr || compoundInd < 0 || compoundInd > CompoundParts::kAlternative) return nullptr;
  if (compoundInd != 0) return createCompound(format, depth, parse);
  std::unique_ptr<FieldMessage> flat = createFlat(format);
  if (flat != nullptr && parse != nullptr) flat->countSearchesIn(parse->allowance.searches());
  return flat;
}

CompoundInputFormat* CompoundInputMessage::compoundFormat() const { return static_cast<CompoundInputFormat*>(format_); }

void CompoundInputMessage::dropChildren() {
  for (int i = 0; i < children_.count(); ++i) {
    InputMessage* child = children_.at(i);
    if (!child->shared()) delete child;
  }
  children_.clear();
}

template <class... Args>
CompoundInputMessage::Outcome CompoundInputMessage::stop(int code, const Args&... args) {
  abort(code);
  FormatterErrorManager::raise(code, args...);
  return kAbort;
}

std::unique_ptr<InputMessage> CompoundInputMessage::createInputMessage(const FormatComponent& component,
                                                                       Format* format) {
  ParseAllowance& allowance = parse_->allowance;
  if (!allowance.take(ParseAllowance::kTries, 1) ||
      !allowance.take(ParseAllowance::kKept, keptMemory(component.compoundInd, format))) {
    allowanceSpent();
    return nullptr;
  }
  std::unique_ptr<InputMessage> child;
  if (shareAbsent && component.compoundInd == 0) child = parse_->parts.takeSpare(format);
  if (child == nullptr) child = create(component.compoundInd, format, depth_ + 1, parse_);
  if (child == nullptr) errorCode_ = kNoMessage;
  return child;
}

void CompoundInputMessage::dropTried(std::unique_ptr<InputMessage> child) {
  if (shareAbsent) parse_->parts.park(std::move(child));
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
  long long tree = 0;
  return buildAbsentChildren(tree);
}

int CompoundInputMessage::buildAbsentChildren(long long& tree) {
  FormatComponentArray& components = compoundFormat()->components();
  for (int i = 0; i < components.count(); ++i) {
    const FormatComponent& component = *components.at(i);
    // A format that holds itself would build absent copies of itself
    // without end; below the nesting limit the absent content stops.
    if (component.compoundInd != 0 && depth_ + 1 > kMaxDepth) continue;
    const int repeat = component.repeatInd && marksAbsentRepeats() ? 1 : 0;
    const Outcome placed = placeAbsent(component, compoundFormat()->componentFormat(i), repeat, tree);
    if (placed == kAbort && errorCode_ == kFmtParseLoop) return 0;
  }
  return 1;
}

CompoundInputMessage::Outcome CompoundInputMessage::placeAbsent(const FormatComponent& component, Format* format,
                                                                int repeat, long long& tree) {
  if (shareAbsent) {
    const SharedParts::Absent* absent = sharedAbsent(component, format, repeat);
    if (absent == nullptr) return errorCode_ == kFmtParseLoop ? kAbort : kFailed;
    tree = addTree(tree, kChildSlotMemory + absent->treeMemory);
    // A shared message's children are charged with it, at each of its
    // places.
    if (!shared()) {
      ParseAllowance& allowance = parse_->allowance;
      if (!allowance.take(ParseAllowance::kTries, 1) ||
          !allowance.take(ParseAllowance::kKept, kChildSlotMemory + absent->treeMemory)) {
        allowanceSpent();
        return kAbort;
      }
    }
    if (!children_.append(absent->message)) return abort(kNoMessage);
    return kGoOn;
  }
  std::unique_ptr<InputMessage> child = createInputMessage(component, format);
  if (child == nullptr) return errorCode_ == kFmtParseLoop ? kAbort : kFailed;
  if (!child->buildAbsent()) return loopFound();
  if (repeat) child->markRepeatInstance();
  if (!adopt(std::move(child))) return abort(kNoMessage);
  return kGoOn;
}

const SharedParts::Absent* CompoundInputMessage::sharedAbsent(const FormatComponent& component, Format* format,
                                                              int repeat) {
  const int compoundInd = component.compoundInd;
  const SharedParts::Key key{format, compoundInd, compoundInd != 0 ? depth_ + 1 : 0, repeat};
  if (const SharedParts::Absent* absent = parse_->parts.absent(key)) return absent;
  // Made once for the parse, whatever later drops the child that first
  // needed it: its memory stays counted.
  ParseAllowance& allowance = parse_->allowance;
  if (!allowance.take(ParseAllowance::kTries, 1) ||
      !allowance.pin(objectMemory(compoundInd, format) + SharedParts::kEntryMemory)) {
    allowanceSpent();
    return nullptr;
  }
  std::unique_ptr<InputMessage> message = create(compoundInd, format, depth_ + 1, parse_);
  if (message == nullptr) {
    errorCode_ = kNoMessage;
    return nullptr;
  }
  // Marked before its children are placed: they are charged at its places.
  message->markShared();
  if (repeat) message->markRepeatInstance();
  long long tree = ownTreeMemory(compoundInd, format);
  const int built = compoundInd != 0 ? static_cast<CompoundInputMessage&>(*message).buildAbsentChildren(tree)
                                     : message->buildAbsent();
  if (!built) {
    loopFound();
    return nullptr;
  }
  const SharedParts::Absent* absent = parse_->parts.addAbsent(key, std::move(message), tree);
  if (absent == nullptr) errorCode_ = kNoMessage;
  return absent;
}

void CompoundInputMessage::clearForReuse() {
  InputMessage::clearForReuse();
  dropChildren();
  // The next parse makes and counts its own absent content.
  if (ownsParse_) parse_->parts.clear();
}

CompoundInputMessage::Outcome CompoundInputMessage::loopFound() {
  errorCode_ = kFmtParseLoop;
  return kAbort;
}

int CompoundInputMessage::stopped() {
  // A top-level parse that ran out of its allowance keeps nothing of what
  // it built, nor the parts it shared.
  if (ownsParse_ && errorCode_ == kFmtParseLoop) {
    dropChildren();
    parse_->parts.clear();
  }
  return 0;
}

CompoundInputMessage::ParseScope CompoundInputMessage::startParse(const char* from, const char* end) {
  if (!ownsParse_) return ParseScope(nullptr);
  parse_->allowance.start(from, end);
  return ParseScope(parse_);
}

int CompoundInputMessage::withinScanAllowance() {
  if (parse_->allowance.takeScans()) return 1;
  allowanceSpent();
  return 0;
}

CompoundInputMessage::Outcome CompoundInputMessage::allowanceSpent() {
  const ParseAllowance& allowance = parse_->allowance;
  const ParseAllowance::Kind kind = allowance.spent();
  // The caller is told which allowance ran out and how far the parse came,
  // under the code of a parse that cannot end: the same code as before,
  // a text of its own.
  char text[256];
  std::snprintf(text, sizeof text,
                "Parse of format %%s stopped: allowance of %s spent (%lld for a message of %lld bytes, %lld reached)",
                ParseAllowance::name(kind), allowance.allowed(kind), allowance.messageBytes(), allowance.reached());
  abort(kFmtParseLoop);
  FormatterErrorManager::raiseWithText(kFmtParseLoop, text, format_->name());
  return kAbort;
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
  FormatComponentArray& components = compoundFormat()->components();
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
  const FormatComponent& component = *compoundFormat()->components().at(i);
  Format* format = compoundFormat()->componentFormat(i);
  int remaining = walk.count;
  int first = 1;
  for (;;) {
    const int mandatory = !component.repeatInd || instances == 0 ? 1 : 0;
    if (component.compoundInd != 0 && depth_ + 1 > kMaxDepth) return stop(kFmtParseLoop, format_->name());
    ParseAllowance& allowance = parse_->allowance;
    const ParseAllowance::Mark before = allowance.mark();
    std::unique_ptr<InputMessage> child = createInputMessage(component, format);
    if (child == nullptr && errorCode_ == kFmtParseLoop) return kAbort;
    if (child == nullptr) return noMessage(rules);
    if (component.repeatInd) child->markRepeatInstance();
    const char* from = walk.position;
    const int indexBefore = walk.tagIndex;
    const int ok = parseChild(rules, walk, *child, mandatory);
    if (!withinScanAllowance()) return kAbort;
    if (!ok) {
      walk.position = from;
      walk.tagIndex = indexBefore;
      // A loop found below ends the whole parse: trying the next
      // alternative would only meet it again.
      if (child->errorCode() == kFmtParseLoop) return loopFound();
      // The child and all it made are deleted (or the child kept for the
      // next try).
      const int childCode = child->errorCode();
      dropTried(std::move(child));
      if (!allowance.dropBackTo(before, &component)) return allowanceSpent();
      if (rules.readsCounts) errorCode_ = childCode;
      return kGoOn;
    }
    ++instances;
    allowance.reach(walk.position);
    InputMessage* parsed = child.get();
    if (!adopt(std::move(child))) return abort(kNoMessage);
    if (rules.readsCounts && parsed->countFieldIndex() != -1) {
      walk.count = static_cast<FieldMessage*>(parsed)->fieldValueAsInteger(parsed->countFieldIndex());
      walk.countKnown = 1;
    }
    if (!component.repeatInd) return kGoOn;
    const Outcome next = nextRepeat(rules, walk, component, first, remaining);
    if (next != kGoOn) return next == kAbort ? kAbort : kGoOn;
    if (walk.position == from && walk.tagIndex == indexBefore) return endEmptyRepeat(walk, component);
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
  const FormatComponent& component = *compoundFormat()->components().at(i);
  if (!component.optionalInd) return kFailed;  // the child's error stands
  long long tree = 0;
  const Outcome placed = placeAbsent(component, compoundFormat()->componentFormat(i),
                                     !rules.positioned && component.repeatInd ? 1 : 0, tree);
  if (placed == kFailed) return noMessage(rules);
  if (placed == kAbort) return kAbort;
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
