// Component permissions against a throw-away server with two database
// users, A (the test user) and B, each on a session of its own: the store's
// operations with their codes, and the module's checks, registration and
// permission changes as each user sees them.
#include "rules/rmgr/perm/ZQPermission.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formatter/fmgr/FMgrRow.h"
#include "rules/rmgr/RMgrTestSupport.h"
#include "rules/rmgr/perm/ZQPermDbAbs.h"
#include "schema/routines/FormatTestServer.h"
#include "sqlapi/DbmsSession.h"
#include "sqlapi/DbmsType.h"
#include "sqlobj/SQLobj.h"

namespace {

using rmgrtest::run;

// The key of a component of CUST_ROUTING / FLAT_CUST on the node ZQDB.
std::unique_ptr<ZQPermKey> keyOf(const char* type, const char* name) {
  auto key = std::make_unique<ZQPermKey>();
  key->setComponent(type, name, "FLAT_CUST", "CUST_ROUTING", "ZQDB");
  return key;
}

std::unique_ptr<ZQPermKey> ruleKey(const char* name) { return keyOf(kZQPermTypeRule, name); }

// The outcome of a check: its result, the allowed (or owner) flag and the
// error record's code.
struct Check {
  int result;
  int allowed;
  int code;
};

class PermissionTest : public rmgrtest::TwoUserTest {
 protected:
  static void commit(DbmsSession* session) { ASSERT_EQ(session->commitTransaction(""), 1); }
  // Ends both sessions' transactions, so each sees what the other committed.
  void refresh() {
    commit(a_.get());
    commit(b_.get());
  }

  // Registers a rule of the session's user and commits it.
  void registerRule(DbmsSession* session, const char* name) {
    ZQSecurityError error;
    ASSERT_EQ(ZQPermission::registerComponent(session, &error, ruleKey(name).get()), 1) << error.text();
    commit(session);
  }

  static Check canUpdate(DbmsSession* session, const char* rule) {
    ZQSecurityError error;
    int id = 0, allowed = -1;
    int result = ZQPermission::canUpdate(session, &error, ruleKey(rule).get(), id, allowed);
    return {result, allowed, error.code()};
  }
  static Check canRead(DbmsSession* session, const char* rule) {
    ZQSecurityError error;
    int id = 0, allowed = -1;
    int result = ZQPermission::canRead(session, &error, ruleKey(rule).get(), id, allowed);
    return {result, allowed, error.code()};
  }
  static Check isOwner(DbmsSession* session, const char* rule) {
    ZQSecurityError error;
    int id = 0, owner = -1;
    int result = ZQPermission::isOwner(session, &error, ruleKey(rule).get(), id, owner);
    return {result, owner, error.code()};
  }
  static int setPermission(DbmsSession* session, const char* rule, const char* attr, const char* value) {
    ZQSecurityError error;
    ZQPermRecord record = ZQPermRecord::of(attr, value);
    ZQPermission::setPermission(session, &error, ruleKey(rule).get(), &record);
    return error.code();
  }
};

void expectCheck(const Check& check, int result, int allowed, int code) {
  EXPECT_EQ(check.result, result);
  EXPECT_EQ(check.allowed, allowed);
  EXPECT_EQ(check.code, code);
}

TEST(SecurityErrorTest, KindsCodesAndTexts) {
  ZQSecurityError error;
  EXPECT_EQ(error.kind, kZQSecKindApplication);
  EXPECT_EQ(error.code(), kZQSecNoError);
  EXPECT_STREQ(error.text(), "Unknown error");

  error.set(kZQSecPermNotFound);
  EXPECT_EQ(error.kind, kZQSecKindDatabase);
  EXPECT_EQ(error.applicationCode, kZQSecNoError);
  EXPECT_STREQ(error.text(), "Unable to find permission");

  struct {
    int code;
    const char* text;
  } cases[] = {
      {-5001, "Next id invalid parameters"},
      {-5004, "Get hierarchy level invalid paramters"},
      {-5022, "Cannot delete item if not owner"},
      {-5501, "Get next id insert error"},
      {-5520, "Component delete failure"},
      {-5500, "Unknown error"},
      {-5023, "Unknown error"},
      {-5521, "Unknown error"},
      {0, "Unknown error"},
  };
  for (const auto& c : cases) EXPECT_STREQ(ZQSecurityError::textOf(c.code), c.text) << c.code;
}

TEST_F(PermissionTest, StoreDrawsIdsFromOneAndReadsTheNode) {
  ZQSecurityError error;
  std::unique_ptr<ZQPermDbAbs> store(createPermDb(a_.get(), &error));
  int id = 0;
  ASSERT_EQ(store->nextId("GRANT_ID", id), 1);
  EXPECT_EQ(id, 1);
  ASSERT_EQ(store->nextId("GRANT_ID", id), 1);
  EXPECT_EQ(id, 2);
  ASSERT_EQ(store->nextId("PARTICIPANT_ID", id), 1);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(store->nextId("", id), 0);
  EXPECT_EQ(error.code(), kZQSecNextIdParams);

  char node[33] = "";
  ASSERT_EQ(store->getNode(node), 1);
  EXPECT_STREQ(node, "ZQDB");
  ASSERT_EQ(run(a_.get(), "INSERT INTO ZQ_NODE_MSTR (ATTR_NAME, ATTR_VAL) VALUES ('ZQDatabaseName', 'TWO')"), 1);
  EXPECT_EQ(store->getNode(node), 0);
  EXPECT_EQ(error.code(), kZQSecNoNode);
  ASSERT_EQ(run(a_.get(), "DELETE FROM ZQ_NODE_MSTR"), 2);
  EXPECT_EQ(store->getNode(node), 0);
  EXPECT_EQ(error.code(), kZQSecNoNode);
}

TEST_F(PermissionTest, StoreQuotesEveryNameAndRefusesBlankKeys) {
  ZQSecurityError error;
  std::unique_ptr<ZQPermDbAbs> store(createPermDb(a_.get(), &error));
  // A name holding quotes is stored and found again as it stands.
  auto quoted = ruleKey("O'Brien's rule");
  ASSERT_EQ(ZQPermission::registerComponent(a_.get(), &error, quoted.get()), 1) << error.text();
  int id = 0;
  ASSERT_EQ(store->findComponent(ZQPermKey::kLevels, quoted.get(), id), 1);
  EXPECT_EQ(id, 1);
  // A name written to end the literal early matches nothing.
  EXPECT_EQ(store->findComponent(ZQPermKey::kLevels, ruleKey("x' OR 'a' = 'a").get(), id), 0);
  EXPECT_EQ(error.code(), kZQSecComponentLoad);
  EXPECT_EQ(store->getParticipantId("PUBLIC' OR '1' = '1", id), 0);
  EXPECT_EQ(error.code(), kZQSecUserNotInDatabase);

  EXPECT_EQ(store->addComponentRow(9, 1, 1, "    "), 0);
  EXPECT_EQ(error.code(), kZQSecAddComponentParams);
  EXPECT_EQ(ZQPermission::registerComponent(a_.get(), &error, ruleKey(" ").get()), 0);
  EXPECT_EQ(error.code(), kZQSecAddComponentParams);
  EXPECT_EQ(store->findComponent(ZQPermKey::kLevels, keyOf("Widget", "W").get(), id), 0);
  EXPECT_EQ(error.code(), kZQSecNoHierarchy);
  EXPECT_EQ(store->findComponent(3, quoted.get(), id), 0);
  EXPECT_EQ(error.code(), kZQSecLoadComponentParams);

  // Existing rows are neither added twice nor changed; missing rows are not
  // updated.
  int user = 0;
  ASSERT_EQ(store->getCurrentUserId(user), 1);
  ZQPermRecord read = ZQPermRecord::of(kZQPermRead, kZQPermDenyAll);
  EXPECT_EQ(store->addPermission(1, user, &read), 0);
  EXPECT_EQ(error.code(), kZQSecPermExists);
  ASSERT_EQ(store->readPermission(1, user, &read), 1);
  EXPECT_STREQ(read.attrValue, kZQPermGranted);
  ZQPermRecord missing = ZQPermRecord::of(kZQPermUpdate, kZQPermGranted);
  EXPECT_EQ(store->updatePermission(1, user + 1, &missing), 0);
  EXPECT_EQ(error.code(), kZQSecPermNotFound);
}

TEST_F(PermissionTest, RegistrationWritesOwnerAndPublicRows) {
  registerRule(a_.get(), "R");
  ZQSecurityError error;
  std::unique_ptr<ZQPermDbAbs> store(createPermDb(a_.get(), &error));
  std::vector<ZQPermListEntry> list;
  ASSERT_EQ(store->loadPermissions(1, list), 1);
  std::vector<std::string> texts;
  for (const auto& entry : list)
    texts.push_back(entry.participant + " " + entry.record.attrName + " " + entry.record.attrValue);
  EXPECT_EQ(texts, (std::vector<std::string>{"PUBLIC Read Granted", "PUBLIC Update DenyAll", "ZQTESTER Owner Granted",
                                             "ZQTESTER Read Granted", "ZQTESTER Update Granted"}));
  // The key rows carry the four names under their levels.
  auto loaded = ruleKey("");
  ASSERT_EQ(store->loadComponentKey(1, loaded.get()), 1);
  EXPECT_STREQ(loaded->name(1), "R");
  EXPECT_STREQ(loaded->name(4), "ZQDB");
}

TEST_F(PermissionTest, OwnerAndOtherUser) {
  registerRule(a_.get(), "R");
  expectCheck(canRead(a_.get(), "R"), 1, 1, kZQSecNoError);
  expectCheck(canUpdate(a_.get(), "R"), 1, 1, kZQSecNoError);
  expectCheck(isOwner(a_.get(), "R"), 1, 1, kZQSecNoError);

  // B reads through PUBLIC; B is no participant yet, so PUBLIC's "DenyAll"
  // leaves nobody to ask.
  expectCheck(canRead(b_.get(), "R"), 1, 1, kZQSecNoError);
  expectCheck(canUpdate(b_.get(), "R"), 0, 0, kZQSecUnknownUser);
  expectCheck(isOwner(b_.get(), "R"), 0, 0, kZQSecNotOwnerToDelete);
  EXPECT_EQ(setPermission(b_.get(), "R", kZQPermUpdate, kZQPermGranted), kZQSecNotOwnerToGrant);

  // Once B owns a rule of its own, B is a participant without a row on R.
  refresh();
  registerRule(b_.get(), "S");
  refresh();
  expectCheck(canUpdate(b_.get(), "R"), 0, 0, kZQSecPermNotFound);
  expectCheck(canUpdate(a_.get(), "S"), 0, 0, kZQSecPermNotFound);
  EXPECT_EQ(setPermission(b_.get(), "R", kZQPermUpdate, kZQPermGranted), kZQSecNotOwnerToGrant);

  // PUBLIC's "Granted" on Update, written in the tables, lets B change R
  // without owning it.
  refresh();
  ASSERT_EQ(run(a_.get(),
                "UPDATE ZQ_PERMISSION_LIST SET ATTR_VAL = 'Granted' WHERE GRANT_ID = 1 AND ATTR_NAME = "
                "'Update' AND PARTICIPANT_ID = (SELECT PARTICIPANT_ID FROM ZQ_PARTICIPANT WHERE "
                "PARTICIPANT_NAME = 'PUBLIC')"),
            1);
  refresh();
  expectCheck(canUpdate(b_.get(), "R"), 1, 1, kZQSecNoError);
  expectCheck(isOwner(b_.get(), "R"), 1, 0, kZQSecNotOwnerToDelete);

  expectCheck(canRead(b_.get(), "NEVER_REGISTERED"), 0, 0, kZQSecComponentLoad);
}

TEST_F(PermissionTest, OwnerSetsOwnReadAndUpdate) {
  registerRule(a_.get(), "R");
  struct {
    const char* attr;
    const char* value;
    int code;
  } refused[] = {
      {kZQPermOwner, kZQPermGranted, kZQSecUpdatePermParams},
      {kZQPermRead, "Maybe", kZQSecUpdatePermParams},
      {"", kZQPermGranted, kZQSecUpdatePermParams},
      {kZQPermUpdate, "", kZQSecUpdatePermParams},
  };
  for (const auto& c : refused) EXPECT_EQ(setPermission(a_.get(), "R", c.attr, c.value), c.code) << c.attr;
  EXPECT_EQ(setPermission(a_.get(), "UNKNOWN", kZQPermRead, kZQPermGranted), kZQSecComponentLoad);

  // The owner denies itself updates: PUBLIC grants none either.
  EXPECT_EQ(setPermission(a_.get(), "R", kZQPermUpdate, kZQPermDenyAll), kZQSecNoError);
  expectCheck(canUpdate(a_.get(), "R"), 1, 0, kZQSecNoUpdatePermission);
  expectCheck(isOwner(a_.get(), "R"), 0, 0, kZQSecNoUpdatePermission);
  // PUBLIC's "Granted" on Read still holds when the owner denies itself.
  EXPECT_EQ(setPermission(a_.get(), "R", kZQPermRead, kZQPermDenyAll), kZQSecNoError);
  expectCheck(canRead(a_.get(), "R"), 1, 1, kZQSecNoError);

  // A missing row of the owner is added.
  ASSERT_EQ(run(a_.get(), "DELETE FROM ZQ_PERMISSION_LIST WHERE GRANT_ID = 1 AND ATTR_NAME = 'Update'"), 2);
  EXPECT_EQ(setPermission(a_.get(), "R", kZQPermUpdate, kZQPermGranted), kZQSecNoError);
  expectCheck(canUpdate(a_.get(), "R"), 1, 1, kZQSecNoError);
}

TEST_F(PermissionTest, RenameAndDeleteComponent) {
  registerRule(a_.get(), "R");
  ZQSecurityError error;
  auto renamed = ruleKey("R2");
  ASSERT_EQ(ZQPermission::renameComponent(a_.get(), &error, ruleKey("R").get(), renamed.get()), 1) << error.text();
  expectCheck(canRead(a_.get(), "R"), 0, 0, kZQSecComponentLoad);
  expectCheck(canUpdate(a_.get(), "R2"), 1, 1, kZQSecNoError);
  EXPECT_EQ(ZQPermission::renameComponent(a_.get(), &error, ruleKey("R").get(), renamed.get()), 0);
  EXPECT_EQ(error.code(), kZQSecComponentLoad);
  EXPECT_EQ(ZQPermission::renameComponent(a_.get(), &error, renamed.get(), ruleKey(" ").get()), 0);
  EXPECT_EQ(error.code(), kZQSecAddComponentParams);

  ASSERT_EQ(ZQPermission::deleteComponent(a_.get(), &error, 1), 1) << error.text();
  expectCheck(canRead(a_.get(), "R2"), 0, 0, kZQSecComponentLoad);
  EXPECT_EQ(run(a_.get(), "SELECT GRANT_ID FROM ZQ_PERMISSION_LIST"), 0);
  EXPECT_EQ(run(a_.get(), "SELECT GRANT_ID FROM ZQ_CMPNT_GRANT"), 0);
}

TEST_F(PermissionTest, AdministrationOperations) {
  registerRule(a_.get(), "R");
  registerRule(a_.get(), "Q");
  ZQSecurityError error;
  std::unique_ptr<ZQPermDbAbs> store(createPermDb(a_.get(), &error));

  // Users are taken on only when they share the current user's first role.
  int b = 0;
  EXPECT_EQ(store->findOrAddUser(kUserB, b), 0);
  EXPECT_EQ(error.code(), kZQSecUserNotInDatabase);
  ASSERT_TRUE(server_.admin().grantRole(zqschema::FormatTestServer::kUser, "ZQ_ADMIN").ok());
  ASSERT_TRUE(server_.admin().grantRole(kUserB, "ZQ_ADMIN").ok());
  refresh();
  EXPECT_EQ(store->findOrAddUser("NOBODY", b), 0);
  EXPECT_EQ(error.code(), kZQSecUserNotInDatabase);
  ASSERT_EQ(store->findOrAddUser(kUserB, b), 1) << error.text();
  int again = 0;
  ASSERT_EQ(store->getParticipantId(kUserB, again), 1);
  EXPECT_EQ(again, b);

  int a = 0, level = 0;
  ASSERT_EQ(store->getCurrentUserId(a), 1);
  ASSERT_EQ(store->getHierarchyLevel(kZQPermTypeApplicationGroup, level), 1);
  EXPECT_EQ(level, 3);
  ZQPermRecord owner = ZQPermRecord::of(kZQPermOwner, kZQPermGranted);
  int found = 0;
  ASSERT_EQ(store->findParticipant(2, &owner, found), 1);
  EXPECT_EQ(found, a);
  std::vector<int> ids;
  ASSERT_EQ(store->findComponents(kZQPermTypeRule, a, &owner, ids), 1);
  EXPECT_EQ(ids, (std::vector<int>{1, 2}));
  EXPECT_EQ(store->findComponents(kZQPermTypeSubscription, a, &owner, ids), 0);
  EXPECT_EQ(error.code(), kZQSecNoPermissions);

  // Ownership of Q moves to B; A's remaining rows on Q go.
  ASSERT_EQ(store->changeParticipant(2, a, b), 1);
  ASSERT_EQ(store->deletePermissions(2, a), 1);
  ASSERT_EQ(store->findParticipant(2, &owner, found), 1);
  EXPECT_EQ(found, b);
  EXPECT_EQ(store->changeParticipant(2, 0, b), 0);
  EXPECT_EQ(error.code(), kZQSecChangeUserParams);

  // A group renamed in every key row.
  ASSERT_EQ(store->renameKey(kZQPermTypeApplicationGroup, "CUST_ROUTING", "ROUTING"), 1);
  int id = 0;
  auto moved = ruleKey("Q");
  moved->set(3, kZQPermTypeApplicationGroup, "ROUTING");
  ASSERT_EQ(store->findComponent(ZQPermKey::kLevels, moved.get(), id), 1);
  EXPECT_EQ(id, 2);
  EXPECT_EQ(store->renameKey("Widget", "A", "B"), 0);
  EXPECT_EQ(error.code(), kZQSecNoHierarchy);
}

}  // namespace
