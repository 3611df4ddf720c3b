#include "testtool/core/QueueLoad.h"

#include <cstdlib>

#include "testtool/core/ErrorReport.h"
#include "testtool/core/MessageInput.h"
#include "testtool/core/Prompt.h"
#include "testtool/core/SessionLogin.h"
#include "testtool/core/ZQObjs.h"

namespace {

constexpr const char* kLoadQueueBox = "textb_loadQueue";

}  // namespace

QueueLoad::~QueueLoad() { releaseDestination(); }

void QueueLoad::releaseDestination() {
  if (destination_ != 0) objs_.queueDisconnect(destination_);
  destination_ = 0;
}

QueueLoad::Result QueueLoad::run() {
  if (!input_.messageLoaded && !input_.getMessage()) return Result::kNoMessage;
  if (!load()) return Result::kFailed;
  input_.messageLoaded = false;
  return Result::kLoaded;
}

void QueueLoad::sourceChanged() {
  if (input_.sourceType() == kSourceScreen) loadEntire = false;
}

std::string QueueLoad::entireCaption() const {
  return input_.sourceType() == kSourceFile ? "Load Entire File" : "Load Entire Queue";
}

bool QueueLoad::entireEnabled() const { return input_.sourceType() != kSourceScreen; }

void QueueLoad::loadQueueFieldLeft() {
  if (loadQueueField != destinationName_) releaseDestination();
  destinationName_ = loadQueueField;
}

void QueueLoad::sectionArrowPressed() { releaseDestination(); }

bool QueueLoad::load() {
  input_.appGroup = input_.appGroupField;
  input_.msgType = input_.msgTypeField;
  if (loadQueueField.empty()) return input_.refuse(kLoadQueueBox, "You must specify a destination queue.");
  if (loadsIntoItself()) {
    return input_.refuse(kLoadQueueBox, "The Load Queue [" + loadQueueField + "] is the input queue, section " +
                                            queueSectionField +
                                            ".\nLoading the entire queue into itself would never end: choose "
                                            "another Load Queue or Load Fixed Count.");
  }
  if (!takeGroupAndType() || !openDestination()) return false;
  if (!input_.appGroup.empty() && !setOption(kAppGroupOption, "OPT_APP_GROUP", input_.appGroup)) return false;
  if (!input_.msgType.empty() && !setOption(kMsgTypeOption, kMsgTypeOption, input_.msgType)) return false;
  return putMessages();
}

// Every message put to the queue it is read from makes one more to read.
bool QueueLoad::loadsIntoItself() const {
  return loadEntire && input_.sourceType() == kSourceQueue && input_.nameField == loadQueueField &&
         std::atoi(input_.options.inputSection.c_str()) == std::atoi(queueSectionField.c_str());
}

// Queue input takes both from the options of the message shown when the
// load starts, and every message of the load goes with them. Other input
// may go without them once the user agrees.
bool QueueLoad::takeGroupAndType() {
  if (input_.sourceType() == kSourceQueue) {
    input_.takeGroupAndType(false);
    return true;
  }
  // No sends the user to the box left empty.
  auto goOn = [this](const char* box, const char* question) {
    if (prompt_.warning(question)) return true;
    input_.fieldAtFault = box;
    return false;
  };
  if (input_.appGroup.empty() &&
      !goOn(kAppGroupBox,
            "You have not specified an Application Group.\nDo you want to continue with the load operation?")) {
    return false;
  }
  return !input_.msgType.empty() ||
         goOn(kMsgTypeBox, "You have not specified a Message Type.  Do you\nwant to continue with the load operation?");
}

// A destination whose connect failed keeps its handle: the next load tries
// it again only after its name or section changed.
bool QueueLoad::openDestination() {
  if (destination_ != 0) return true;
  objs_.queueCreate(destination_);
  if (objs_.queueConnect(destination_, handles_.queueSession, loadQueueField, std::atoi(queueSectionField.c_str()))) {
    return true;
  }
  prompt_.error(QueueErrorReport(objs_, destination_, "Could not connect to queue", loadQueueField) +
                ConnectFailureReason(loadQueueField, std::atoi(queueSectionField.c_str())));
  return false;
}

bool QueueLoad::setOption(const char* option, const char* shownName, const std::string& value) {
  if (objs_.queueSetOpt(destination_, option, value)) return true;
  prompt_.error(QueueErrorReport(objs_, destination_, kSetOptionFailed, shownName));
  return false;
}

bool QueueLoad::putMessages() {
  int32_t session = handles_.queueSession;
  int done = 0;
  committed_ = 0;
  pending_ = 0;
  // Typed input has no end: it is always loaded a fixed count of times.
  bool entire = loadEntire && input_.sourceType() != kSourceScreen;
  bool cancelled = false;
  while (entire || done < messageCount) {
    if (++pending_ == 1) objs_.dbmsBeginXact(session);
    if (!objs_.queuePut(destination_, input_.message().bytes())) {
      objs_.dbmsRollbackXact(session);
      prompt_.error(QueueErrorReport(objs_, destination_, "Could not put message to queue", loadQueueField));
      return false;
    }
    ++done;
    if (pending_ == commitInterval && !commit(done)) return false;
    if (!entire && done >= messageCount) break;
    if (onProgress && !onProgress(done)) {
      cancelled = true;
      break;
    }
    // The end of the input ends the load; a failed read stops it.
    if (!input_.getMessage(false)) break;
  }
  if (pending_ != 0 && !commit(done)) return false;
  if (cancelled) {
    stopped("The load was cancelled.");
    return false;
  }
  if (!input_.readFailure().empty()) {
    stopped(input_.readFailure());
    return false;
  }
  prompt_.information("Success!",
                      "Successfully put " + std::to_string(done) + " message(s) to queue " + loadQueueField + ".");
  return true;
}

// A unit of work that does not commit is rolled back; the load stops there.
bool QueueLoad::commit(int done) {
  pending_ = 0;
  if (objs_.dbmsCommitXact(handles_.queueSession)) {
    committed_ = done;
    return true;
  }
  objs_.dbmsRollbackXact(handles_.queueSession);
  stopped("Could not commit the messages put to queue [" + loadQueueField + "].");
  return false;
}

void QueueLoad::stopped(const std::string& cause) {
  prompt_.error(cause + "\n\nThe load stopped: " + std::to_string(committed_) + " message(s) were put to queue " +
                loadQueueField + " and committed.");
}
