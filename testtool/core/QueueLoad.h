// QueueLoad: the Load Q page's work: put the page's message on a
// destination queue, then read and put the messages that follow it from the
// page's input, up to a fixed count or to the end of the input, committing
// the queue session's unit of work after every so many puts. Every message
// goes with the page's application group and message type as queue options.
//
// The input queue and the destination share the queue session, so each
// unit of work holds the reads and the puts of its messages together. The
// destination stays connected between loads until its name or its section
// changes.
#ifndef ZQ_TESTTOOL_CORE_QUEUELOAD_H_
#define ZQ_TESTTOOL_CORE_QUEUELOAD_H_

#include <cstdint>
#include <functional>
#include <string>

class MessageInput;
class Prompt;
class ZQObjs;
struct SessionHandles;

class QueueLoad {
 public:
  QueueLoad(ZQObjs& objs, const SessionHandles& handles, Prompt& prompt, MessageInput& input)
      : objs_(objs), handles_(handles), prompt_(prompt), input_(input) {}
  ~QueueLoad();
  QueueLoad(const QueueLoad&) = delete;
  QueueLoad& operator=(const QueueLoad&) = delete;

  enum class Result { kLoaded, kNoMessage, kFailed };

  // The Load button: reads a message first when none is loaded, so the
  // first message put is the one shown; a second Load without a Read
  // starts with the next message.
  Result run();

  // The input's source type changed: typed input loads a fixed count.
  void sourceChanged();
  // The user left the destination field, or pressed an arrow of the
  // destination's section: a connected destination is let go.
  void loadQueueFieldLeft();
  void sectionArrowPressed();

  // What the page shows of its load options.
  std::string loadQueueField;
  std::string queueSectionField = "0";
  int commitInterval = 1;
  int messageCount = 1;
  bool loadEntire = true;
  std::string entireCaption() const;
  bool entireEnabled() const;
  int32_t destination() const { return destination_; }

  // Called after every message put with the number put so far; false
  // cancels the load, which then ends as a failed read ends it.
  std::function<bool(int done)> onProgress;

 private:
  bool load();
  bool takeGroupAndType();
  bool loadsIntoItself() const;
  bool openDestination();
  bool setOption(const char* option, const char* shownName, const std::string& value);
  bool putMessages();
  bool commit(int done);
  void stopped(const std::string& cause);
  void releaseDestination();

  ZQObjs& objs_;
  const SessionHandles& handles_;
  Prompt& prompt_;
  MessageInput& input_;
  int32_t destination_ = 0;
  std::string destinationName_;
  int committed_ = 0;
  int pending_ = 0;
};

#endif  // ZQ_TESTTOOL_CORE_QUEUELOAD_H_
