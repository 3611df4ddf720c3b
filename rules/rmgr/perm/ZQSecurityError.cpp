/*
 * Keeps an error's code under its kind and turns codes into texts. Application and database codes
 * have a table each, and a text is found by its position alone, so the order of the entries is
 * part of the code's meaning. textOf tries the application table, then the database table, and
 * falls back to a fixed text.
 */
#include "rules/rmgr/perm/ZQSecurityError.h"

#include <iterator>

namespace {

// Texts of -5001 onwards and of -5501 onwards, in code order.
const char* const kApplicationTexts[] = {
    "Next id invalid parameters",
    "Update permission invalid parameters",
    "Get node invalid parameters",
    "Get hierarchy level invalid paramters",
    "Get hierarchy invalid parameters",
    "Add component invalid parameters",
    "Load component invalid parameters",
    "Delete component invalid parameters",
    "Load user invalid parameters",
    "Add user invalid parameters",
    "Add permission invalid parameters",
    "Load permission invalid paramters",
    "Adding permission that already exists",
    "Changing user invalid parameters",
    "Deleting permission set invalid parameters",
    "Cannot add permission if not owner",
    "No permission to read",
    "Permission list read failure",
    "No more permissions",
    "No more items",
    "No permission to update",
    "Cannot delete item if not owner",
};

const char* const kDatabaseTexts[] = {
    "Get next id insert error",
    "Get next id update error",
    "Node does not exist",
    "Hierarchy does not exist",
    "Component add failure",
    "Component load failure",
    "Delete component failure",
    "Unable to determine user",
    "Unable to find user in database",
    "Unable to find user in Kestrix",
    "Unable to add user to Kestrix",
    "Unable to add permission",
    "Unable to find permission",
    "Unable to read permission",
    "Unable to update permission",
    "User is not a valid user of the database instance",
    "Unable to change the user for the permissions",
    "Unable to delete the permission set",
    "No permissions were found",
    "Component delete failure",
};

// These catch a text added or dropped without its code, but not two texts swapped, which would
// compile and report the wrong message.
static_assert(std::size(kApplicationTexts) == kZQSecNextIdParams - kZQSecNotOwnerToDelete + 1);
static_assert(std::size(kDatabaseTexts) == kZQSecNextIdInsert - kZQSecComponentRename + 1);

// The text of `code` in a table whose first entry is `first`, or null.
template <size_t N>
const char* fromTable(const char* const (&table)[N], int first, int code) {
  // Codes count downwards, so subtracting from the first gives the position: -5001 - (-5004) = 3,
  // the fourth text. -5500 gives 499 in the application table and -1 in the database one, both out
  // of range.
  int index = first - code;
  return index >= 0 && index < static_cast<int>(N) ? table[index] : nullptr;
}

}  // namespace

// Only the field of the given kind changes, and the other keeps its earlier code; kinds other than
// database are stored as application codes.
void ZQSecurityError::set(int newKind, int code) {
  kind = newKind;
  if (newKind == kZQSecKindDatabase) {
    databaseCode = code;
  } else {
    applicationCode = code;
  }
}

const char* ZQSecurityError::textOf(int code) {
  const char* text = fromTable(kApplicationTexts, kZQSecNextIdParams, code);
  if (text == nullptr) text = fromTable(kDatabaseTexts, kZQSecNextIdInsert, code);
  return text != nullptr ? text : "Unknown error";
}
