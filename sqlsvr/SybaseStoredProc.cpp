/*
 * Runs a stored procedure as one language batch on the session's command handle. execute() clears
 * the previous outcome, checks that the call can be written, sends the text built by batchText()
 * and lets a Results reader collect rows, outputs and status into the same call object. Values are
 * matched by position alone, so the argument order in the batch and the order in which
 * readParameters() gathers the outputs must stay the same.
 */
#include "sqlsvr/SybaseStoredProc.h"

#include <cctype>
#include <memory>
#include <vector>

#include "sqlapi/DbmsSession.h"
#include "sqlsvr/CtlUtil.h"
#include "sqlsvr/SybaseResults.h"
#include "sqlsvr/SybaseSession.h"

namespace {

// A procedure name: identifiers joined by dots.
bool isProcedureName(const char* name) {
  // atStart is true at the beginning of each dot-separated part, where a digit or another dot is
  // refused: "dbo.GET_1" passes, while "1abc", "a..b", "a." and the empty name fail. The name goes
  // into the batch unquoted, so this check keeps blanks and punctuation out of it.
  bool atStart = true;
  for (const char* c = name; *c != '\0'; ++c) {
    bool letter = std::isalpha(static_cast<unsigned char>(*c)) || *c == '_';
    if (atStart ? !letter : !(letter || std::isdigit(static_cast<unsigned char>(*c)) || *c == '.')) return false;
    atStart = *c == '.';
  }
  return !atStart;
}

}  // namespace

// The procedure's outputs and the end of its command.
class SybaseStoredProc::Results : public SybaseResults {
 public:
  Results(CtCommand* command, SybaseStoredProc& call, DbmsSession* session)
      : SybaseResults(command, call), call_(call), session_(session) {}

 protected:
  void record(const char* file, int line) override { session_->setError(file, line); }

  // The outputs in argument order are the parameters 1, 2, ...; each is
  // bound into the caller's buffer (a text of `size` characters with room
  // for its NUL, as the argument's owner provides).
  void readParameters() override {
    CS_INT count = 0;
    ctlColumnCount(command(), &count);
    if (count < 0) return fail(__FILE__, __LINE__);
    if (count == 0) return;
    // The server numbers only the outputs: with the arguments in, out, out, items 1 and 2 are the
    // arguments at index 1 and 2, not 0 and 1.
    std::vector<SybaseSpArg*> outputs;
    for (int i = 0; i < call_.argCount(); ++i) {
      if (call_.arg(i)->isOutput()) outputs.push_back(call_.arg(i));
    }
    std::vector<bool> bound(outputs.size(), false);
    for (size_t k = 0; k < outputs.size(); ++k) {
      CS_INT item = static_cast<CS_INT>(k + 1);
      SybaseSpArg* output = outputs[k];
      // The capacity is taken before setReturned() receives the server's length, so the bind below
      // is limited by the caller's buffer.
      int capacity = output->size();
      CS_INT length = ctlColumnLength(command(), item);
      output->setReturned(length, output->nullIndicator());
      // An item without a length stays unbound and keeps the length just recorded; the second loop
      // skips it.
      if (length <= 0) continue;
      *output->copiedLength() = 0;
      *output->indicator() = 0;
      if (!bind(output, item, capacity)) return fail(__FILE__, __LINE__);
      bound[k] = true;
    }
    // The fetch is what fills the bound buffers, lengths and indicators, so finish() has to wait
    // for it.
    if (!fetchToEnd(__FILE__, __LINE__)) return;
    for (size_t k = 0; k < outputs.size(); ++k) {
      if (bound[k]) finish(outputs[k]);
    }
  }

  void commandDone() override {
    SybaseSession* session = sessionOfCommand(command());
    if (session != nullptr && !session->externalHandle() && session->hasMessages()) record(__FILE__, __LINE__);
  }

 private:
  bool bind(SybaseSpArg* output, CS_INT item, int capacity) {
    CtDataFormat format{};
    format.count = 1;
    void* buffer = output->value();
    switch (output->type()) {
      case kSpArgInteger:
        *static_cast<int*>(buffer) = -1;
        format.datatype = CS_INT_TYPE;
        format.maxlength = sizeof(int);
        break;
      case kSpArgText:
        format.datatype = kCtlTrimmedChar;
        format.format = CS_FMT_NULLTERM;
        // The length counts the terminator too, so a text of 32 characters binds 33 bytes.
        format.maxlength = capacity + 1;
        break;
      case kSpArgBinary:
        format.datatype = CS_BINARY_TYPE;
        format.maxlength = capacity;
        break;
      case kSpArgDate:
        format.datatype = CS_DATETIME_TYPE;
        format.maxlength = sizeof(CtDateTime);
        // A date is fetched in binary form into a side buffer; finish() turns it into digits in
        // value().
        buffer = output->dateBuffer();
        break;
      default:
        return false;
    }
    // This refuses a binary argument of size 0 but lets a text of size 0 through, as its one byte
    // still holds the terminator.
    if (format.maxlength < 1) return false;
    return ct_bind(command(), item, &format, buffer, output->copiedLength(), output->indicator()) == CS_SUCCEED;
  }

  void finish(SybaseSpArg* output) {
    // Client-Library reports a NULL with a negative indicator; a positive one means truncation and
    // counts as a value here.
    bool null = *output->indicator() < 0;
    output->setReturned(*output->copiedLength(), null ? 1 : 0);
    if (output->type() == kSpArgDate && !null && *output->copiedLength() > 0) {
      writeDateDigits(command(), CS_DATETIME_TYPE, output->dateBuffer(), static_cast<char*>(output->value()));
    }
  }

  SybaseStoredProc& call_;
  DbmsSession* session_;
};

SybaseStoredProc::SybaseStoredProc(const char* name, int argCount) : StoredProcImpl(name) {
  if (argCount >= 1) {
    std::vector<std::unique_ptr<SpArg>> created;
    for (int i = 0; i < argCount; ++i) created.push_back(std::make_unique<SybaseSpArg>());
    args().attach(std::move(created));
  }
}

std::string SybaseStoredProc::batchText() const {
  std::string text;
  // All declarations come before the execute, because the outputs are passed to it as variables
  // under their argument names.
  for (int i = 0; i < argCount(); ++i) text += arg(i)->declarationText();
  text += "\nexecute ";
  text += name() != nullptr ? name() : "";
  text += " ";
  for (int i = 0; i < argCount(); ++i) {
    if (arg(i)->isOutput()) {
      text.append(" @").append(arg(i)->name()).append(" OUTPUT");
    } else {
      text += arg(i)->valueText();
    }
    text += i + 1 < argCount() ? ", \n" : "\n";
  }
  return text;
}

int SybaseStoredProc::execute(DbmsSession* session) {
  // The old outcome goes before any check, so a call refused below does not show the rows or
  // status of an earlier run.
  result().clear();
  setRowsProcessed(-1);
  clearReturnValue();
  if (session == nullptr) return kSQLobjNullSession;
  auto* command = static_cast<CtCommand*>(session->handle());
  if (command == nullptr) return kSQLobjNotLoggedOn;
  session->clearErrors();
  if (refuseUnwritableCall(session)) return kSQLobjEmptyStatement;
  if (!isProcedureName(name())) {
    session->setError("-5", "Stored procedure name is not an identifier", "StoredProc", __FILE__, __LINE__, 0);
    return kSQLobjEmptyStatement;
  }
  std::string text = batchText();
  if (ct_command(command, CS_LANG_CMD, text.c_str(), static_cast<CS_INT>(text.size()), CS_UNUSED) != CS_SUCCEED) {
    return kSQLobjDbmsError;
  }
  if (ctlSend(command) != CS_SUCCEED) {
    session->setError(__FILE__, __LINE__);
    return kSQLobjDbmsError;
  }
  return Results(command, *this, session).readAll(0);
}
