// Subscriptions, their links to rules, and the actions and options of a
// subscription in the rules store, over the rules fixture.
#include <gtest/gtest.h>

#include <string>

#include "rules/rmgr/RMgrTestSupport.h"

namespace {

using rmgrtest::keyOf;
using rmgrtest::RMgrStoreTest;
using rmgrtest::set;

// The rule may be empty: the key then stands for the subscription itself or for the whole message
// type, and not for a link to one rule.
ZQRMgrSubsKey subsKey(const char* rule, const char* name) {
  ZQRMgrSubsKey key = keyOf<ZQRMgrSubsKey>("CUST_ROUTING", "FLAT_CUST", rule);
  set(key.subsName, name);
  return key;
}

// The helpers fold a list or a result code into one value that a test can compare in a single
// line. They leave the rule name empty, since actions and options belong to the subscription and
// not to its links with rules.
class RMgrSubscriptionTest : public RMgrStoreTest {
 protected:
  // The actions of a subscription as "name@position:option=value" texts.
  std::string actions(const char* subscription) {
    ZQRMgrSubsKey key = subsKey("", subscription);
    ZQRMgrList<ZQRMgrAction> list;
    // A failed read comes back as text too, so the comparison in the test fails and prints the
    // error code.
    if (!store_->readActions(&key, &list)) return "error " + std::to_string(error_.code());
    std::string text;
    // highIndex is the last valid index and not a count, hence the <=.
    for (int i = 0; i <= list.highIndex(); ++i)
      text += std::string(list[i].actionName) + "@" + std::to_string(list[i].actionSeq) + ":" + list[i].optionName +
              "=" + list[i].optionValue + " ";
    return text;
  }

  // The options of one action as "position:option=value" texts.
  std::string options(const char* subscription, int action) {
    ZQRMgrOptionKey key = keyOf<ZQRMgrOptionKey>("CUST_ROUTING", "FLAT_CUST", "");
    set(key.subsName, subscription);
    key.actionSeq = action;
    ZQRMgrList<ZQRMgrOption> list;
    if (!store_->readOptions(&key, &list)) return "error " + std::to_string(error_.code());
    std::string text;
    for (int i = 0; i <= list.highIndex(); ++i)
      text += std::to_string(list[i].optionSeq) + ":" + list[i].optionName + "=" + list[i].optionValue + " ";
    return text;
  }

  // Returns the position the store gave the new action. Positions start at 1, so 0 can stand for a
  // failure, with the reason in error_.
  int addAction(const char* subscription, const char* action, const char* option = "", const char* value = "") {
    ZQRMgrActionKey key = keyOf<ZQRMgrActionKey>("CUST_ROUTING", "FLAT_CUST", "");
    set(key.subsName, subscription);
    set(key.actionName, action);
    set(key.optionName, option);
    ZQRMgrValue optionValue = markedRecord<ZQRMgrValue>();
    set(optionValue.value, value);
    int position = 0;
    return store_->insertAction(&key, &optionValue, &position) ? position : 0;
  }

  int addOption(const char* subscription, int action, const char* option, const char* value) {
    ZQRMgrOptionKey key = keyOf<ZQRMgrOptionKey>("CUST_ROUTING", "FLAT_CUST", "");
    set(key.subsName, subscription);
    key.actionSeq = action;
    set(key.optionName, option);
    ZQRMgrValue optionValue = markedRecord<ZQRMgrValue>();
    set(optionValue.value, value);
    return store_->insertOption(&key, &optionValue);
  }

  // ASSERT_EQ needs a void function and leaves only this helper, so after a failure here the
  // calling test runs on.
  void newSubscription(const char* name, const char* owner = "") {
    ZQRMgrSubsKey key = subsKey("", name);
    ZQRMgrNewSubs subscription = markedRecord<ZQRMgrNewSubs>();
    subscription.active = 1;
    set(subscription.owner, owner);
    ASSERT_EQ(store_->insertSubscription(&key, &subscription), 1) << error_.code();
  }
};

TEST_F(RMgrSubscriptionTest, SubscriptionsAreAddedLinkedAndGuarded) {
  newSubscription("AUDIT");
  EXPECT_EQ(query("SELECT SUBN_ID FROM ZQR_SUBN_LIST WHERE SUBN_NAME = 'AUDIT'"), 4);  // counter was 3
  // The empty owner is stored as a single blank and comes back from readSubscription as an empty
  // text.
  EXPECT_EQ(query("SELECT COUNT(*) FROM ZQR_SUBN_LIST WHERE SUBN_NAME = 'AUDIT' AND SUBN_OWNER = ' ' AND "
                  "SUBN_COMMENT = ' '"),
            1);
  ZQRMgrSubsKey key = subsKey("", "AUDIT");
  ZQRMgrNewSubs read = markedRecord<ZQRMgrNewSubs>();
  ASSERT_EQ(store_->readSubscription(&key, &read), 1) << error_.code();
  EXPECT_STREQ(read.owner, "");
  EXPECT_EQ(read.active, 1);
  EXPECT_EQ(store_->insertSubscription(&key, &read), 0);
  EXPECT_EQ(error_.code(), kRMgrSubscriptionExists);

  // Linked once to a rule; a second link and an unknown subscription fail.
  ZQRMgrSubsKey linked = subsKey("HUGE_ORDER", "AUDIT");
  ASSERT_EQ(store_->linkSubscription(&linked, &read), 1) << error_.code();
  EXPECT_EQ(store_->linkSubscription(&linked, &read), 0);
  EXPECT_EQ(error_.code(), kRMgrSubscriptionLinked);
  ZQRMgrSubsKey unknown = subsKey("HUGE_ORDER", "NOBODY");
  EXPECT_EQ(store_->linkSubscription(&unknown, &read), 0);
  EXPECT_EQ(error_.code(), kRMgrDbSubscriptionLinkInsert);

  // Listed by rule or for the whole message type, by name.
  ZQRMgrList<ZQRMgrSubscription> list;
  ZQRMgrSubsKey ofRule = subsKey("HUGE_ORDER", "");
  ASSERT_EQ(store_->readSubscriptions(&ofRule, &list), 1);
  ASSERT_EQ(list.highIndex(), 1);
  EXPECT_STREQ(list[0].subsName, "AUDIT");
  EXPECT_STREQ(list[1].subsName, "NOTIFY");
  EXPECT_STREQ(list[0].ruleName, "HUGE_ORDER");
  ZQRMgrSubsKey all = subsKey("", "");
  // The list is filled anew and not added to: index 1 held NOTIFY after the read by rule and holds
  // AUDIT now. A highIndex of 3 means four entries.
  ASSERT_EQ(store_->readSubscriptions(&all, &list), 1);
  EXPECT_EQ(list.highIndex(), 3);
  EXPECT_STREQ(list[1].subsName, "AUDIT");
  EXPECT_EQ(list[1].subsId, 4);
  ZQRMgrSubsKey none = keyOf<ZQRMgrSubsKey>("KESTRIX_FORMATTER", "FLAT_CUST", "");
  // Emptied with direct SQL so that the next read finds nothing, which the store reports as 0 with
  // an error code and not as 1 with an empty list.
  query("DELETE FROM ZQR_SUBN_LIST WHERE APP_ID = 101");
  EXPECT_EQ(store_->readSubscriptions(&none, &list), 0);
  EXPECT_EQ(error_.code(), kRMgrNoMoreSubscriptions);

  // Changing, then deleting: the links stay and keep guarding.
  ZQRMgrSubsUpdate update = markedRecord<ZQRMgrSubsUpdate>();
  set(update.subsName, "AUDIT");
  set(update.owner, "O'Hara");
  // The apostrophe must reach the table intact. The subscription was added with active 1 and the
  // test sets no active in the update, yet it reads back as 0: an update replaces the flag along
  // with the owner.
  ASSERT_EQ(store_->updateSubscription(&key, &update), 1) << error_.code();
  ASSERT_EQ(store_->readSubscription(&linked, &read), 1);
  EXPECT_STREQ(read.owner, "O'Hara");
  EXPECT_EQ(read.active, 0);
  EXPECT_EQ(store_->checkSubscriptionNotUsed(&key), 0);
  EXPECT_EQ(error_.code(), kRMgrSubscriptionUsed);
  ZQRMgrList<ZQRMgrName> rules;
  ZQRMgrSubsKey billing = subsKey("", "BILLING");
  ASSERT_EQ(store_->readSubscriptionRules(&billing, &rules), 1);
  ASSERT_EQ(rules.highIndex(), 1);
  EXPECT_STREQ(rules[0].name, "ACME_CODED");
  // Links do not stop a delete: BILLING is still tied to ACME_CODED and goes all the same, so a
  // caller that wants the guard has to ask checkSubscriptionNotUsed first. The actions go too,
  // while two ZQR_SUBN_MSTR rows with its id remain.
  ASSERT_EQ(store_->deleteSubscription(&billing), 1) << error_.code();
  EXPECT_EQ(query("SELECT COUNT(*) FROM ZQR_SUBN_MSTR WHERE APP_ID = 100 AND SUBN_ID = 1"), 2);
  EXPECT_EQ(query("SELECT COUNT(*) FROM ZQR_SUBN_ACT WHERE APP_ID = 100 AND SUBN_ID = 1"), 0);
  ZQRMgrKey rule = keyOf<ZQRMgrKey>("CUST_ROUTING", "FLAT_CUST", "HUGE_ORDER");
  ASSERT_EQ(store_->unlinkSubscription(&rule, "AUDIT"), 1) << error_.code();
  EXPECT_EQ(store_->checkSubscriptionNotUsed(&key), 1);
}

TEST_F(RMgrSubscriptionTest, ActionsAndOptionsKeepDensePositions) {
  newSubscription("AUDIT");
  EXPECT_EQ(addAction("AUDIT", "notify"), 1);
  EXPECT_EQ(addAction("AUDIT", "putqueue", "QLV_FORMAT", "MQSTR"), 2);
  EXPECT_EQ(addAction("AUDIT", "log"), 3);
  // An action added without an option still gets one option row, default=default, at position 1.
  EXPECT_EQ(actions("AUDIT"), "notify@1:default=default putqueue@2:QLV_FORMAT=MQSTR log@3:default=default ");
  EXPECT_EQ(options("AUDIT", 1), "1:default=default ");
  // Nine characters are refused as a queue format where MQSTR passed. The refused action leaves no
  // row behind: the later listing still has three actions.
  EXPECT_EQ(addAction("AUDIT", "putqueue", "QLV_FORMAT", "TOOLONGXX"), 0);
  EXPECT_EQ(error_.code(), kRMgrBadQueueFormat);

  // putqueue came with QLV_FORMAT at position 1, so these two land at 2 and 3.
  ASSERT_EQ(addOption("AUDIT", 2, "QLV_PERSIST", "PERSIST"), 1) << error_.code();
  ASSERT_EQ(addOption("AUDIT", 2, "QLV_EXPIRY", "600"), 1) << error_.code();
  // PERSIST passed just above, so it is the lower case that is refused.
  EXPECT_EQ(addOption("AUDIT", 2, "QLV_PERSIST", "persist"), 0);
  EXPECT_EQ(error_.code(), kRMgrBadQueuePersist);
  EXPECT_EQ(addOption("AUDIT", 9, "X", "Y"), 0);
  EXPECT_EQ(error_.code(), kRMgrNoActionName);
  EXPECT_EQ(options("AUDIT", 2), "1:QLV_FORMAT=MQSTR 2:QLV_PERSIST=PERSIST 3:QLV_EXPIRY=600 ");

  // Option 3 to the front; action 1 of three to the end, with its rows.
  ZQRMgrOptionKey optionKey = keyOf<ZQRMgrOptionKey>("CUST_ROUTING", "FLAT_CUST", "");
  set(optionKey.subsName, "AUDIT");
  optionKey.actionSeq = 2;
  ASSERT_EQ(store_->moveOption(&optionKey, 3, 1), 1) << error_.code();
  EXPECT_EQ(options("AUDIT", 2), "1:QLV_EXPIRY=600 2:QLV_FORMAT=MQSTR 3:QLV_PERSIST=PERSIST ");
  ZQRMgrActionKey actionKey = keyOf<ZQRMgrActionKey>("CUST_ROUTING", "FLAT_CUST", "");
  set(actionKey.subsName, "AUDIT");
  // A target of -1 stands for the end: putqueue goes from 2 to 1 and log from 3 to 2. The listing
  // shows each action with its option at position 1, so putqueue now appears with QLV_EXPIRY.
  ASSERT_EQ(store_->moveAction(&actionKey, 1, -1), 1) << error_.code();
  EXPECT_EQ(actions("AUDIT"), "putqueue@1:QLV_EXPIRY=600 log@2:default=default notify@3:default=default ");
  EXPECT_EQ(options("AUDIT", 1), "1:QLV_EXPIRY=600 2:QLV_FORMAT=MQSTR 3:QLV_PERSIST=PERSIST ");

  // Removing an option closes its gap; the last one leaves the rest; an
  // action's own row goes only when it is the action's last, and the
  // actions behind it move up.
  optionKey.actionSeq = 1;
  // Position 1 cannot go while other options follow it.
  EXPECT_EQ(store_->deleteOption(&optionKey, 1), 0);
  EXPECT_EQ(error_.code(), kRMgrBadOption);
  ASSERT_EQ(store_->deleteOption(&optionKey, 2), 1) << error_.code();
  EXPECT_EQ(options("AUDIT", 1), "1:QLV_EXPIRY=600 2:QLV_PERSIST=PERSIST ");
  ASSERT_EQ(store_->deleteOption(&optionKey, 2), 1) << error_.code();
  EXPECT_EQ(store_->deleteOption(&optionKey, 5), 0);
  EXPECT_EQ(error_.code(), kRMgrDbOptionsNotFound);
  optionKey.actionSeq = 2;
  // log has just this one row, so its position 1 may be deleted; the action vanishes with it and
  // notify moves from 3 to 2.
  ASSERT_EQ(store_->deleteOption(&optionKey, 1), 1) << error_.code();
  EXPECT_EQ(actions("AUDIT"), "putqueue@1:QLV_EXPIRY=600 notify@2:default=default ");

  ZQRMgrOptionUpdate update = markedRecord<ZQRMgrOptionUpdate>();
  set(update.optionName, "QLV_PERSIST");
  set(update.optionValue, "NO_PERSIST");
  optionKey.actionSeq = 1;
  ASSERT_EQ(store_->updateOption(&optionKey, &update, 1), 1) << error_.code();
  EXPECT_EQ(options("AUDIT", 1), "1:QLV_PERSIST=NO_PERSIST ");
  // One option is left after the deletes above, so position 2 matches no row.
  EXPECT_EQ(store_->updateOption(&optionKey, &update, 2), 0);
  EXPECT_EQ(error_.code(), kRMgrDbOptionUpdate);
  EXPECT_EQ(store_->moveAction(&actionKey, 0, 1), 0);
  EXPECT_EQ(error_.code(), kRMgrBadAction);
}

TEST_F(RMgrSubscriptionTest, OptionUsageAndRenamedActionsAcrossSubscriptions) {
  ZQRMgrList<ZQRMgrOptionKey> keys;
  ZQRMgrList<ZQRMgrOption> found;
  ASSERT_EQ(store_->readOptionUsage("putqueue", "QLV_FORMAT", &keys, &found), 1) << error_.code();
  // The two lists run in parallel: keys[i] tells where the option found[i] is used, here in three
  // places.
  ASSERT_EQ(keys.highIndex(), 2);
  EXPECT_STREQ(keys[0].appGroup, "CUST_ROUTING");
  EXPECT_STREQ(keys[0].msgType, "FLAT_CUST");
  EXPECT_STREQ(found[0].optionValue, "MQSTR");
  EXPECT_EQ(store_->readOptionUsage("putqueue", "NOTHING", &keys, &found), 0);
  EXPECT_EQ(error_.code(), kRMgrNoMoreOptions);

  ZQRMgrActionKey key = keyOf<ZQRMgrActionKey>("CUST_ROUTING", "FLAT_CUST", "");
  set(key.subsName, "BILLING");
  // The new action name travels in the appGroup field of this record.
  ZQRMgrAppKey name = markedRecord<ZQRMgrAppKey>();
  set(name.appGroup, "enqueue");
  ASSERT_EQ(store_->renameAction(&key, &name, 1), 1) << error_.code();
  EXPECT_EQ(options("BILLING", 1), "1:QLV_FORMAT=MQSTR 2:QLV_PERSIST=PERSIST ");
  EXPECT_EQ(actions("BILLING"), "enqueue@1:QLV_FORMAT=MQSTR notify@2:default=default ");
  EXPECT_EQ(store_->renameAction(&key, &name, 3), 0);
  EXPECT_EQ(error_.code(), kRMgrDbActionUpdate);
}

}  // namespace
