// DebugEventSink: an application object that receives the formatter's
// debug events instead of a text stream.
//
// Each operation is called with the writer of the category (see
// DebugWriter::category) after the formatter has set on it what the event
// is about; the object reads what it needs through the writer and returns
// 1, or 0 to make the formatter stop what it was building. The object must
// outlive the writers made for it (until ParseDebugger::debugOff).
#ifndef ZQ_FORMATTER_SRC_DEBUG_DEBUGEVENTSINK_H_
#define ZQ_FORMATTER_SRC_DEBUG_DEBUGEVENTSINK_H_

class DebugWriter;

class DebugEventSink {
 public:
  virtual int onFormat(DebugWriter& writer) = 0;
  virtual int onComponent(DebugWriter& writer) = 0;
  virtual int onField(DebugWriter& writer) = 0;
  virtual int onCollection(DebugWriter& writer) = 0;
  virtual int onControl(DebugWriter& writer) = 0;

 protected:
  // The formatter never deletes a sink.
  ~DebugEventSink() = default;
};

#endif  // ZQ_FORMATTER_SRC_DEBUG_DEBUGEVENTSINK_H_
