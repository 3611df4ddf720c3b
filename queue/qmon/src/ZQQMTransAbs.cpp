/*
 * Holds one section's page statistic and turns it into a message or a debug text. init sets the
 * identity, recordAs updates the counts and last position, and the two flush methods set a reason,
 * send through the given channel and reset. The message and the debug form both take their
 * integers from integerAt, which fixes their order in one place.
 */
#include "queue/qmon/src/ZQQMTransAbs.h"

#include <cctype>
#include <iostream>

#include "queue/qmon/src/ZQQMMsg.h"
#include "queue/qmon/src/ZQQMStatisticID.h"
#include "tools/misc/ZQADR.h"

namespace {

// Reads one text of the debug form: a double-quoted text, or a bare word
// that ends before the next separator.
bool readText(std::istream& in, ZQString& text) {
  in >> std::ws;
  if (in.peek() == '"') return text.read(in) != 0;
  text.clear();
  while (in.good() && in.peek() != ',' && in.peek() != ']' && !std::isspace(in.peek())) {
    text += static_cast<char>(in.get());
  }
  // An empty bare word is a failure, so a text beginning "[," is rejected.
  return text.length() > 0;
}

}  // namespace

ZQQMTransAbs::ZQQMTransAbs()
    : myStatId("?"),
      myQueueName("?"),
      myQueueId(-1),
      myType(0),
      mySectionNum(-1),
      mySectionSize(-1),
      myOffset(-1),
      myWrap(-1),
      myDisabled(-1),
      myWarningDepth(kDefaultWarningDepth),
      myPages(0),
      myReason(0),
      myLastResult(0),
      myHasData(0) {}

ZQQMTransAbs::~ZQQMTransAbs() = default;

// The table order is the message order, so moving an entry changes what receivers read as well as
// the debug form. i must lie between 0 and 10; it is not checked.
int& ZQQMTransAbs::integerAt(int i) {
  static constexpr int ZQQMTransAbs::*kIntegers[kIntegerCount] = {
      &ZQQMTransAbs::myQueueId, &ZQQMTransAbs::myType,   &ZQQMTransAbs::mySectionNum, &ZQQMTransAbs::mySectionSize,
      &ZQQMTransAbs::myOffset,  &ZQQMTransAbs::myWrap,   &ZQQMTransAbs::myDisabled,   &ZQQMTransAbs::myWarningDepth,
      &ZQQMTransAbs::myPages,   &ZQQMTransAbs::myReason, &ZQQMTransAbs::myLastResult,
  };
  return this->*kIntegers[i];
}

int ZQQMTransAbs::init(const char* queueName, int queueId, int sectionNum, int warningDepth) {
  myStatId = ZQQMStatisticID::instance();
  myQueueName = queueName;
  myQueueId = queueId;
  mySectionNum = sectionNum;
  myWarningDepth = warningDepth;
  return 1;
}

// The position is overwritten each time while pages add up. Result codes 0, 0 and 5 in a row leave
// pages at 2 and the last result at 5. The queue id and section number stay as init set them,
// whatever the position holds.
void ZQQMTransAbs::recordAs(int type, const ZQQMPagePosition& position, int resultCode) {
  myHasData = 1;
  myType = type;
  mySectionSize = position.sectionSize;
  myOffset = position.offset;
  myWrap = position.wrap;
  myDisabled = position.disabled;
  myLastResult = resultCode;
  if (resultCode == 0) ++myPages;
}

void ZQQMTransAbs::onBegin() {}

int ZQQMTransAbs::flushCommit(ZQQMMsg& msg) {
  myReason = kReasonCommit;
  // The reason is set before this because it travels in the message. After a failed send the
  // counts stay and the next pages are added to them, so a later send covers both.
  if (send(msg) == 0) return 0;
  reset();
  return 1;
}

int ZQQMTransAbs::flushRollback(ZQQMMsg& msg) {
  myReason = kReasonRollback;
  int sent = send(msg);
  reset();
  return sent;
}

int ZQQMTransAbs::send(ZQQMMsg& msg) {
  // Nothing to send counts as success, even without a socket.
  if (myHasData == 0) return 1;
  if (!msg.hasUdp()) return 0;
  ZQADR buffer(kMessageSize);
  if (msg.prepareWrite(&buffer) == 0 || transfer(buffer) == 0) return 0;
  return msg.send(&buffer);
}

int ZQQMTransAbs::transfer(ZQADR& buffer) {
  if (buffer.direction() == ZQADR::kWriting) {
    // Get and put statistics send this same name; the type integer tells them apart. When reading,
    // the name must already have been taken from the buffer.
    ZQString className("ZQQMTransAbs");
    if (className.transfer(buffer) == 0) return 0;
  }
  return transferFields(buffer);
}

// The buffer's direction decides whether each call stores or loads a field, so one sequence serves
// both and the two cannot drift apart.
int ZQQMTransAbs::transferFields(ZQADR& buffer) {
  if (myStatId.transfer(buffer) == 0 || myQueueName.transfer(buffer) == 0) return 0;
  for (int i = 0; i < kIntegerCount; ++i) {
    if (buffer.transferInt(&integerAt(i)) == 0) return 0;
  }
  return 1;
}

// The identifier, queue name, queue id, section number and warning depth survive, so recording can
// go on without another init.
void ZQQMTransAbs::reset() {
  myHasData = 0;
  myType = 0;
  mySectionSize = -1;
  myOffset = -1;
  myWrap = -1;
  myDisabled = -1;
  myPages = 0;
  myReason = 0;
  myLastResult = 0;
}

int ZQQMTransAbs::write(std::ostream& out) const {
  out << "[";
  myStatId.write(out);
  out << ",";
  myQueueName.write(out);
  for (int i = 0; i < kIntegerCount; ++i) out << "," << integerAt(i);
  out << "]";
  return 1;
}

int ZQQMTransAbs::read(std::istream& in) {
  if (!zqExpectChar(in, '[')) return 0;
  ZQString statId;
  ZQString queueName;
  // Everything is parsed into locals and copied only after the closing bracket, so malformed input
  // leaves the statistic unchanged.
  int values[kIntegerCount];
  if (!readText(in, statId) || !zqExpectChar(in, ',') || !readText(in, queueName)) {
    // Set explicitly because readText can return false on an empty word without marking the stream
    // as failed.
    in.setstate(std::ios::failbit);
    return 0;
  }
  for (int i = 0; i < kIntegerCount; ++i) {
    if (!zqExpectChar(in, ',') || !(in >> values[i])) {
      in.setstate(std::ios::failbit);
      return 0;
    }
  }
  if (!zqExpectChar(in, ']')) return 0;
  myStatId = statId;
  myQueueName = queueName;
  for (int i = 0; i < kIntegerCount; ++i) integerAt(i) = values[i];
  return 1;
}

void ZQQMTransAbs::print() const {
  write(std::cout);
  std::cout << std::endl;
}
