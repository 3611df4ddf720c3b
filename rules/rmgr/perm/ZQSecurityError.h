// ZQSecurityError: the error record of the component permissions. It holds
// the kind of the last error (database or application) and one code per
// kind; the current code is the one of the current kind. Every code is
// named here beside its meaning; the texts are the record's table.
#ifndef ZQ_RULES_RMGR_PERM_ZQSECURITYERROR_H_
#define ZQ_RULES_RMGR_PERM_ZQSECURITYERROR_H_

enum ZQSecurityKind : int {
  kZQSecKindDatabase = 1,
  kZQSecKindApplication = 2,
};

enum ZQSecurityCode : int {
  // Application errors (kind 2).
  kZQSecNoError = -5000,
  kZQSecNextIdParams = -5001,           // "Next id invalid parameters"
  kZQSecUpdatePermParams = -5002,       // "Update permission invalid parameters"
  kZQSecGetNodeParams = -5003,          // "Get node invalid parameters"
  kZQSecHierarchyLevelParams = -5004,   // "Get hierarchy level invalid paramters"
  kZQSecHierarchyParams = -5005,        // "Get hierarchy invalid parameters"
  kZQSecAddComponentParams = -5006,     // "Add component invalid parameters"
  kZQSecLoadComponentParams = -5007,    // "Load component invalid parameters"
  kZQSecDeleteComponentParams = -5008,  // "Delete component invalid parameters"
  kZQSecLoadUserParams = -5009,         // "Load user invalid parameters"
  kZQSecAddUserParams = -5010,          // "Add user invalid parameters"
  kZQSecAddPermParams = -5011,          // "Add permission invalid parameters"
  kZQSecLoadPermParams = -5012,         // "Load permission invalid paramters"
  kZQSecPermExists = -5013,             // "Adding permission that already exists"
  kZQSecChangeUserParams = -5014,       // "Changing user invalid parameters"
  kZQSecDeletePermSetParams = -5015,    // "Deleting permission set invalid parameters"
  kZQSecNotOwnerToGrant = -5016,        // "Cannot add permission if not owner"
  kZQSecNoReadPermission = -5017,       // "No permission to read"
  kZQSecPermListRead = -5018,           // "Permission list read failure"
  kZQSecNoMorePermissions = -5019,      // "No more permissions"
  kZQSecNoMoreItems = -5020,            // "No more items"
  kZQSecNoUpdatePermission = -5021,     // "No permission to update"
  kZQSecNotOwnerToDelete = -5022,       // "Cannot delete item if not owner"
  // Database errors (kind 1).
  kZQSecDbNoError = -5500,
  kZQSecNextIdInsert = -5501,        // "Get next id insert error"
  kZQSecNextIdUpdate = -5502,        // "Get next id update error"
  kZQSecNoNode = -5503,              // "Node does not exist"
  kZQSecNoHierarchy = -5504,         // "Hierarchy does not exist"
  kZQSecComponentAdd = -5505,        // "Component add failure"
  kZQSecComponentLoad = -5506,       // "Component load failure"
  kZQSecComponentDelete = -5507,     // "Delete component failure"
  kZQSecUnknownUser = -5508,         // "Unable to determine user"
  kZQSecUserNotInDatabase = -5509,   // "Unable to find user in database"
  kZQSecUserNotParticipant = -5510,  // "Unable to find user in Kestrix"
  kZQSecUserAdd = -5511,             // "Unable to add user to Kestrix"
  kZQSecPermAdd = -5512,             // "Unable to add permission"
  kZQSecPermNotFound = -5513,        // "Unable to find permission"
  kZQSecPermRead = -5514,            // "Unable to read permission"
  kZQSecPermUpdate = -5515,          // "Unable to update permission"
  kZQSecInvalidDbUser = -5516,       // "User is not a valid user of the database instance"
  kZQSecChangeUser = -5517,          // "Unable to change the user for the permissions"
  kZQSecDeletePermSet = -5518,       // "Unable to delete the permission set"
  kZQSecNoPermissions = -5519,       // "No permissions were found"
  kZQSecComponentRename = -5520,     // "Component delete failure"
};

struct ZQSecurityError {
  int kind = kZQSecKindApplication;
  int databaseCode = kZQSecNoError;
  int applicationCode = kZQSecNoError;

  // Writes the kind and the code of that kind; the other code stays.
  void set(int newKind, int code);
  // A database code (-55xx) with kind 1, any other with kind 2.
  void set(int code) { set(code <= kZQSecDbNoError ? kZQSecKindDatabase : kZQSecKindApplication, code); }
  // Kind 2 with "no error".
  void clear() { set(kZQSecKindApplication, kZQSecNoError); }

  int code() const { return kind == kZQSecKindDatabase ? databaseCode : applicationCode; }
  const char* text() const { return textOf(code()); }

  // The text of a code; "Unknown error" for any code outside both tables.
  static const char* textOf(int code);
};

#endif  // ZQ_RULES_RMGR_PERM_ZQSECURITYERROR_H_
