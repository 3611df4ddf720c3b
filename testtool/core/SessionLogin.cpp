#include "testtool/core/SessionLogin.h"

#include <string_view>

#include "testtool/core/ErrorReport.h"
#include "testtool/core/Prompt.h"
#include "testtool/core/SettingsStore.h"
#include "testtool/core/ZQObjs.h"

namespace {

struct LoginValue {
  const char* name;
  const char* defaultText;
  const char* writeError;  // when writing it back after the login fails
};

constexpr LoginValue kServer = {"Server", "(local)", "Error setting string for Registry Key (server)"};
constexpr LoginValue kUserId = {"UserId", "KestrixUser", "Error setting string for Registry Key (userid)"};
constexpr LoginValue kDatabase = {"Database", "KestrixDB", "Error setting string for Registry Key (database)"};

constexpr const char* kKeyPath[] = {"SOFTWARE\\Pelvar", "SOFTWARE\\Pelvar\\Vantivo", kSettingsKey};

void openSettingsKeys(SettingsStore& settings, Prompt& prompt) {
  for (const char* key : kKeyPath) {
    if (!settings.openKey(key)) prompt.error("Error creating Key in Reg.");
  }
  for (const LoginValue& value : {kServer, kUserId, kDatabase}) {
    if (settings.value(kSettingsKey, value.name)) continue;
    if (!settings.setValue(kSettingsKey, value.name, value.defaultText))
      prompt.error("Error setting string for Registry Key");
  }
}

std::string storedText(SettingsStore& settings, const LoginValue& value) {
  return settings.value(kSettingsKey, value.name).value_or("");
}

int sessionKindFor(const LoginCapabilities& capabilities) {
  if (capabilities.queueKind1) return 1;
  if (capabilities.queueKind2) return 2;
  if (capabilities.queueKind3) return 3;
  return 0;
}

// The texts as the sessions take them: a server may be typed with a leading
// '@'; an MVS qualifier is upper case; where the build names databases by
// their server, the database is the server.
void normaliseLogin(const LoginCapabilities& capabilities, FormLoginFDXStruct& record) {
  if (!record.server.empty() && record.server.front() == '@') record.server.erase(0, 1);
  if (capabilities.vandbKind2 && record.mvsValue == FormLoginFDXStruct::kMvsChosen) {
    for (char& c : record.database) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
  }
  if (capabilities.vandbKind1 || (capabilities.vandbKind2 && record.unixValue == FormLoginFDXStruct::kUnixChosen)) {
    record.database = record.server;
  }
}

constexpr const char* kDbConnectFailed = "Could not connect to database.";
constexpr const char* kQueueSessionFailed = "Could not connect queue session.";

// A refused connection, with the reason the server or library gave after it
// (a reason may end its last line: the box does not). A reason names the
// server's file as the system does: it is shown as a file's name is.
std::string refused(ZQObjs& objs, int32_t session, const std::string& text) {
  std::string reason;
  objs.dbmsGetErrorMsg(session, reason);
  reason = ShownFileName(WithoutLastLineEnd(reason));
  return reason.empty() ? text : text + "\n\n" + reason;
}

// The first box of the login dialog that the log-on needs and was left
// empty, by its label; empty when none was. The session layer refuses such
// a log-on only in words of its own.
std::string emptyLoginBox(const LoginCapabilities& capabilities, const FormLoginFDXStruct& record) {
  LoginLayout layout = LoginLayout::For(capabilities, record);
  const std::pair<const std::string&, std::string_view> boxes[] = {{record.userId, kUserIdLabel},
                                                                    {record.password, kPasswordLabel},
                                                                    {record.server, layout.serverLabel},
                                                                    {record.database, layout.databaseLabel}};
  for (const auto& [text, label] : boxes) {
    if (text.empty()) return std::string(label);
  }
  return {};
}

// Connects what the session kind asks for; false when the program must end.
bool connectQueueSession(ZQObjs& objs, Prompt& prompt, const FormLoginFDXStruct& record, SessionHandles& handles,
                         LoginOutcome& outcome) {
  switch (handles.sessionKind) {
    case 1:
      if (objs.dbmsConnect(handles.queueSession, record.server, record.userId, record.password, record.database))
        return true;
      prompt.error(refused(objs, handles.queueSession, kDbConnectFailed));
      return false;
    case 2:
      // A session is looked up by its name: without one there is nothing
      // to connect, and the library would say only that it failed.
      if (record.sessionName.empty()) {
        std::string reason = kQueueSessionFailed;
        reason += "\n\nNo Queue Session Name was given.";
        prompt.error(reason);
        return false;
      }
      if (objs.dbmsConnectSession(handles.queueSession, record.sessionName, 2)) return true;
      prompt.error(refused(objs, handles.queueSession, kQueueSessionFailed));
      return false;
    case 3:
      outcome.dropLoadQ = true;
      return true;
    default:
      return true;
  }
}

void writeBack(SettingsStore& settings, Prompt& prompt, const FormLoginFDXStruct& record) {
  const std::pair<const LoginValue&, const std::string&> values[] = {
      {kServer, record.server}, {kUserId, record.userId}, {kDatabase, record.database}};
  for (const auto& [value, text] : values) {
    if (!settings.setValue(kSettingsKey, value.name, text)) prompt.error(value.writeError);
  }
}

// The server is named as its file is (the database too where it is a copy
// of the server), shown in the tool's texts.
std::array<std::string, 3> statusParts(const LoginCapabilities& capabilities, const FormLoginFDXStruct& record) {
  bool driver = capabilities.vandbKind2;
  bool databaseIsServer = record.database == record.server;
  return {std::string(driver ? "Driver:  " : "Server:  ") + ShownFileName(record.server),
          std::string(driver ? "Qualifier:  " : "Database:  ") +
              (databaseIsServer ? ShownFileName(record.database) : record.database),
          "UserID:  " + record.userId};
}

}  // namespace

LoginCapabilities LoginCapabilities::Ask(ZQObjs& objs) {
  LoginCapabilities answers;
  answers.queueKind1 = objs.queueIsValidSessionType(1);
  answers.queueKind2 = objs.queueIsValidSessionType(2);
  answers.queueKind3 = objs.queueIsValidSessionType(3);
  answers.vandbKind2 = objs.dbmsIsVandb(2);
  answers.vandbKind1 = objs.dbmsIsVandb(1);
  answers.vandbKind3 = objs.dbmsIsVandb(3);
  return answers;
}

LoginLayout LoginLayout::For(const LoginCapabilities& capabilities, const FormLoginFDXStruct& record) {
  LoginLayout layout;
  layout.databaseUpperCase = capabilities.vandbKind2;
  layout.focusPassword = !record.userId.empty();
  layout.sessionNameVisible = capabilities.queueKind2;
  if (capabilities.vandbKind1) {
    layout.databaseEnabled = false;
  } else if (capabilities.vandbKind2) {
    layout.serverLabel = "Driver";
    layout.databaseLabel = "Qualifier";
    layout.platformChoiceVisible = true;
    layout.databaseEnabled = DatabaseEnabledFor(false);
  }
  return layout;
}

LoginOutcome ConnectSessions(ZQObjs& objs, SettingsStore& settings, Prompt& prompt, LoginDialogRunner& dialog,
                             SessionHandles& handles) {
  LoginOutcome outcome;
  openSettingsKeys(settings, prompt);
  LoginCapabilities capabilities = LoginCapabilities::Ask(objs);

  FormLoginFDXStruct record;
  record.userId = storedText(settings, kUserId);
  record.server = storedText(settings, kServer);
  record.database = storedText(settings, kDatabase);
  handles.sessionKind = sessionKindFor(capabilities);

  if (!dialog.run(capabilities, record)) {
    outcome.cancelled = true;
    outcome.quit = true;
    return outcome;
  }

  // A failed connection ends the program, but only once the login is done:
  // what was typed is still written back for the next start.
  normaliseLogin(capabilities, record);
  objs.dbmsCreate(handles.queueSession);
  // A refused queue session ends the program: the database session, which
  // the same log-on would refuse again, is not tried after it.
  if (std::string box = emptyLoginBox(capabilities, record); !box.empty()) {
    std::string reason = kDbConnectFailed;
    reason += "\n\nNo " + box + " was given.";
    prompt.error(reason);
    outcome.quit = true;
  } else if (!connectQueueSession(objs, prompt, record, handles, outcome)) {
    outcome.quit = true;
  } else {
    objs.dbmsCreate(handles.dbSession);
    if (!objs.dbmsConnect(handles.dbSession, record.server, record.userId, record.password, record.database)) {
      prompt.error(refused(objs, handles.dbSession, kDbConnectFailed));
      outcome.quit = true;
    }
  }
  writeBack(settings, prompt, record);
  outcome.statusParts = statusParts(capabilities, record);
  if (handles.formatter == 0) {
    objs.formatterCreate(handles.formatter);
    objs.formatterConnect(handles.formatter, handles.dbSession);
  }
  return outcome;
}
