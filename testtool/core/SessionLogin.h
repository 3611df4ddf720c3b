// The login: the sessions every page works on, opened once while the main
// window is made.
//
// ConnectSessions asks the object-library control what its build offers
// (which queue-session kinds, which kind of database naming), fills the
// login dialog with the last login from the settings, opens a queue session
// and a database session with what the user typed, writes the texts back
// (never the password or the queue session name) and creates the one
// formatter the pages share. What the main window must do about it (quit,
// drop the "Load Q" tab, the status-bar texts) comes back in LoginOutcome.
#ifndef ZQ_TESTTOOL_CORE_SESSIONLOGIN_H_
#define ZQ_TESTTOOL_CORE_SESSIONLOGIN_H_

#include <array>
#include <cstdint>
#include <string>

class Prompt;
class SettingsStore;
class ZQObjs;

// The process-wide handles that every page uses; 0 until made.
struct SessionHandles {
  int32_t queueSession = 0;
  int32_t dbSession = 0;
  int32_t formatter = 0;
  // 1: queue session opened like the database session; 2: opened by session
  // name; 3: no queue session; 0 before the login.
  int sessionKind = 0;
};

// The answers of the object library's build, in the order they are asked.
struct LoginCapabilities {
  bool queueKind1 = false;
  bool queueKind2 = false;
  bool queueKind3 = false;
  bool vandbKind2 = false;  // driver and qualifier, UNIX or MVS
  bool vandbKind1 = false;  // the database is the server
  bool vandbKind3 = false;

  static LoginCapabilities Ask(ZQObjs& objs);
};

// The record the login dialog fills; what OK hands back.
struct FormLoginFDXStruct {
  static constexpr int kUnixChosen = 'U';
  static constexpr int kMvsChosen = 'M';

  std::string userId;
  std::string password;
  std::string server;
  std::string database;
  std::string sessionName = "<Session Name>";
  int unixValue = 1;
  int mvsValue = 0;
};

// The labels of the login dialog's user and password boxes.
inline constexpr const char* kUserIdLabel = "User Id";
inline constexpr const char* kPasswordLabel = "Password";

// How the login dialog looks for a build's answers.
struct LoginLayout {
  std::string serverLabel = "Server";
  std::string databaseLabel = "Database";
  bool databaseEnabled = true;  // also whether it is in the tab order
  bool databaseUpperCase = false;
  bool platformChoiceVisible = false;  // the UNIX and MVS buttons, UNIX checked
  bool sessionNameVisible = false;     // "Queue Session Name" and its field
  bool focusPassword = false;          // the user id is already known

  static LoginLayout For(const LoginCapabilities& capabilities, const FormLoginFDXStruct& record);
  // Choosing UNIX or MVS on the driver/qualifier form: the qualifier is
  // typed for MVS only.
  static bool DatabaseEnabledFor(bool mvsChosen) { return mvsChosen; }
};

// The login dialog: shows the record and, on OK, returns true with the
// record filled from the fields; false for Cancel (the record untouched).
class LoginDialogRunner {
 public:
  virtual ~LoginDialogRunner() = default;
  virtual bool run(const LoginCapabilities& capabilities, FormLoginFDXStruct& record) = 0;
};

struct LoginOutcome {
  bool cancelled = false;
  bool quit = false;                       // the program ends when control returns to its loop
  bool dropLoadQ = false;                  // no queue session: the "Load Q" page goes
  std::array<std::string, 3> statusParts;  // empty after a cancel
};

LoginOutcome ConnectSessions(ZQObjs& objs, SettingsStore& settings, Prompt& prompt, LoginDialogRunner& dialog,
                             SessionHandles& handles);

#endif  // ZQ_TESTTOOL_CORE_SESSIONLOGIN_H_
