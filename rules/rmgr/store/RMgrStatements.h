// The rules store's statements, each reached by its name: the text exactly
// as the rules tables' users know it, and the types of the values it takes
// in the order of its places (%d an int, %s a text, which the store escapes
// first). The compiler checks each text against its types, and each call
// of the store against them; a statement without values is sent exactly as
// it stands.
#ifndef ZQ_RULES_RMGR_STORE_RMGRSTATEMENTS_H_
#define ZQ_RULES_RMGR_STORE_RMGRSTATEMENTS_H_

#include <charconv>
#include <cstring>
#include <string>
#include <type_traits>

// A statement's text tied to the types of its values. The type list does two jobs: it is compared
// with the places in the text when the object is built, and it is the parameter list of format(),
// so a call with the wrong number of values doesn't compile. Two values of the same type can't be
// told apart, though: ints passed in the wrong order compile and address the wrong rows, so follow
// the text when calling.
template <class... Values>
struct RMgrStatementOf {
  // These are the types that %d and %s can stand for. For an empty list the fold yields true,
  // which admits statements without values.
  static_assert(((std::is_same_v<Values, int> || std::is_same_v<Values, const char*>)&&...),
                "a statement takes ints and texts");

  // Being consteval, the constructor runs in the compiler. Reaching the throw means the object is
  // no constant, so a mismatch stops the build and nothing is ever thrown at run time.
  consteval RMgrStatementOf(const char* statement) : text(statement) {
    if (!placesMatch(statement)) throw "the statement's places do not match the types of its values";
  }

  // Points at the literal and owns nothing, so the text must live as long as the statement does.
  const char* text;

  // The statement with its values in their places, as printf would write
  // them with %d and %s; the places are known to match the values.
  std::string format(Values... values) const {
    std::string out;
    // Sixteen characters per value is just an estimate to save reallocations; a longer text makes
    // the string grow.
    out.reserve(std::char_traits<char>::length(text) + 16 * sizeof...(Values));
    const char* rest = text;
    // Handles one value: copies the text up to the next place, then the value. Because out and
    // rest are captured by reference, each call goes on where the last one stopped, and the comma
    // fold below runs the calls from left to right.
    auto place = [&out, &rest](auto value) {
      // Finds a place for each value, because placesMatch has counted them and refused any other %
      // in a statement that takes values.
      const char* mark = std::strchr(rest, '%');
      out.append(rest, mark);
      if constexpr (std::is_same_v<decltype(value), int>) {
        // The longest 32-bit int, -2147483648, takes 11 characters, so the conversion can't run
        // out of room.
        char digits[16];
        out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
      } else {
        // The text goes in as it is, so quotes within it must have been escaped before. A null
        // pointer is spelled out instead of being read.
        out.append(value != nullptr ? value : "(null)");
      }
      // Both kinds of place are two characters long. The search goes on in the statement and not
      // in the output, so a % inside a value is never taken for a place.
      rest = mark + 2;
    };
    (place(values), ...);
    // Adds what follows the last place. Without values this is the whole statement, and a % in it
    // stays as written.
    out.append(rest);
    return out;
  }

 private:
  // Each %d or %s in turn against the types; a text without values may
  // hold a % of its own (a LIKE pattern), which is never formatted.
  static consteval bool placesMatch(const char* statement) {
    // One letter per type: int, int, const char* gives "dds". The closing NUL keeps the array from
    // being empty and equals no place letter.
    constexpr char wanted[] = {(std::is_same_v<Values, int> ? 'd' : 's')..., '\0'};
    int next = 0;
    for (const char* c = statement; *c != '\0'; ++c) {
      if (*c != '%') continue;
      // Steps onto the character after the %, so the loop doesn't look at it again; for a % at the
      // very end this is the closing NUL.
      char place = *++c;
      if (place == 'd' || place == 's') {
        // A surplus place meets the closing NUL of the wanted letters and fails here, before the
        // index can run past the array.
        if (wanted[next] != place) return false;
        ++next;
      } else if (sizeof...(Values) > 0 || place == '\0') {
        // With values, even %% is refused, since format() would take its first % for a place.
        // Without values the %' of a LIKE pattern passes, but a % that ends the text does not.
        return false;
      }
      if (place == '\0') break;
    }
    // Fails when the text has fewer places than there are types.
    return wanted[next] == '\0';
  }
};

// Takes no values, so the % reaches the database as the wildcard of LIKE.
inline constexpr RMgrStatementOf<> kSelectProductVersion{
    "SELECT NAME_VER FROM ZQ_PRODUCT_MSTR WHERE NAME_VER LIKE '4.0%'"};
inline constexpr RMgrStatementOf<int, int, const char*> kSelectRuleSetCounter{
    "SELECT SEQ_NUM FROM ZQR_RULESET_CNTR WHERE APP_ID = %d AND MSG_ID = %d AND ID_TYPE = '%s'"};
// A new counter row starts at 1, while the update below adds 1 to an existing row. The sum is done
// by the database, so no number read earlier is written back.
inline constexpr RMgrStatementOf<int, int, const char*> kInsertRuleSetCounter{
    "INSERT INTO ZQR_RULESET_CNTR (APP_ID, MSG_ID, ID_TYPE, CHG_ACT, SEQ_NUM) VALUES (%d, %d, '%s', 0, 1)"};
inline constexpr RMgrStatementOf<int, int, const char*> kUpdateRuleSetCounter{
    "UPDATE ZQR_RULESET_CNTR SET SEQ_NUM=SEQ_NUM + 1 WHERE APP_ID = %d AND MSG_ID = %d AND ID_TYPE = '%s'"};
inline constexpr RMgrStatementOf<int, const char*> kInsertAppGroup{
    "INSERT INTO ZQR_APP (APP_ID, APP_NAME) VALUES (%d,'%s') "};
// The id type of application groups in their counter table: a word, not a
// statement.
inline constexpr const char* kAppGroupIdType = "APP_ID";
// These counters are keyed by the id type alone, unlike the rule-set counters, which are also
// keyed by application group and message type.
inline constexpr RMgrStatementOf<const char*> kUpdateAppCounter{
    "UPDATE ZQR_APP_CNTR SET SEQ_NUM=SEQ_NUM + 1 WHERE ID_TYPE = '%s'"};
inline constexpr RMgrStatementOf<const char*> kSelectAppCounter{
    "SELECT SEQ_NUM FROM ZQR_APP_CNTR WHERE ID_TYPE = '%s'"};
inline constexpr RMgrStatementOf<const char*> kInsertAppCounter{
    "INSERT INTO ZQR_APP_CNTR (ID_TYPE, CHG_ACT, SEQ_NUM) VALUES ( '%s',0,1)"};
inline constexpr RMgrStatementOf<const char*> kSelectAppGroupId{"SELECT APP_ID FROM ZQR_APP WHERE APP_NAME = '%s'"};
inline constexpr RMgrStatementOf<int, const char*> kSelectAppGroupStamp{
    "SELECT DT_TM_CHG, CHG_ACT FROM  ZQR_APP WHERE APP_ID = %d AND APP_NAME = '%s'"};
// The new name comes first and the id second, the reverse of the stamp query above.
inline constexpr RMgrStatementOf<const char*, int> kRenameAppGroup{
    "UPDATE ZQR_APP SET APP_NAME = '%s' WHERE APP_ID = %d "};
// Has no ORDER BY, so callers can't rely on the order of the groups.
inline constexpr RMgrStatementOf<> kSelectAppGroups{"SELECT DT_TM_CHG, CHG_ACT, APP_NAME FROM ZQR_APP "};
inline constexpr RMgrStatementOf<int, int> kInsertMessageType{
    "INSERT INTO ZQR_MSG (APP_ID, MSG_ID, CHG_ACT) VALUES ( %d, %d, 0 ) "};
// A message type is named by its format: the FMT_ID found here is what the ZQR tables hold as
// MSG_ID, as the joins between the two show.
inline constexpr RMgrStatementOf<const char*> kSelectFormatId{"SELECT FMT_ID FROM ZQF_FMT WHERE  FMT_NAME = '%s' "};
inline constexpr RMgrStatementOf<int, int> kSelectMessageTypeChange{
    "SELECT CHG_ACT FROM ZQR_MSG WHERE  APP_ID = %d AND MSG_ID = %d "};
inline constexpr RMgrStatementOf<int, int> kSelectMessageTypeStamp{
    "SELECT DT_TM_CHG, CHG_ACT FROM ZQR_MSG WHERE APP_ID = %d AND MSG_ID = %d "};
// Counts format rows of the name that have at least one message type, not the message types
// themselves: a single format used by three application groups gives 1.
inline constexpr RMgrStatementOf<const char*> kCountFormatUses{
    "SELECT COUNT(FMT_NAME) FROM ZQF_FMT WHERE ZQF_FMT.FMT_NAME = '%s' AND EXISTS (SELECT ZQR_MSG.APP_ID FROM ZQR_MSG "
    "WHERE ZQR_MSG.MSG_ID = ZQF_FMT.FMT_ID)"};
inline constexpr RMgrStatementOf<int> kSelectMessageTypes{
    "SELECT APP_ID, DT_TM_CHG, CHG_ACT, FMT_NAME FROM ZQR_MSG, ZQF_FMT WHERE APP_ID = %d AND FMT_ID = MSG_ID ORDER BY "
    "APP_ID"};
// Six values for seven columns, since CHG_ACT is a fixed 0 between the rule id and the name. The
// last two ints are the argument count and the active flag, in that order.
inline constexpr RMgrStatementOf<int, int, int, const char*, int, int> kInsertRule{
    "INSERT INTO ZQR_RULE (APP_ID, MSG_ID, RULE_ID, CHG_ACT, RULE_NAME, ARG_CNT, RULE_ACTIVE)VALUES (%d, %d, %d, 0, "
    "'%s', %d, %d) "};
// Finds the subscriptions through the rule's links in ZQR_SUBN_MSTR, so it has to run before those
// links are deleted. The group and message ids are given twice, for the outer and the inner query,
// with the rule id last.
inline constexpr RMgrStatementOf<int, int, int, int, int> kDeleteRuleActions{
    "DELETE FROM ZQR_SUBN_ACT WHERE APP_ID\t\t= %d AND MSG_ID\t\t= %d AND SUBN_ID\tIN  (SELECT SUBN_ID FROM "
    "ZQR_SUBN_MSTR WHERE APP_ID = %d AND MSG_ID = %d And RULE_ID    = %d)"};
inline constexpr RMgrStatementOf<int, int, int> kDeleteRuleArguments{
    "DELETE FROM ZQR_ARG WHERE APP_ID\t\t= %d AND MSG_ID\t\t= %d AND RULE_ID\t\t\t= %d "};
inline constexpr RMgrStatementOf<int, int, int> kDeleteRuleBooleans{
    "DELETE FROM ZQR_BOOLEAN WHERE APP_ID = %d AND MSG_ID = %d AND RULE_ID = %d "};
inline constexpr RMgrStatementOf<int, int, int> kDeleteRule{
    "DELETE FROM ZQR_RULE WHERE APP_ID\t\t= %d AND MSG_ID\t\t= %d AND RULE_ID\t\t\t= %d "};
// Takes from each operation as many references as the rule has arguments on it: three arguments on
// one operation lower its count by 3, and an operation the rule doesn't use loses 0. The arguments
// must still be there when it runs; after kDeleteRuleArguments it would subtract nothing. The rule
// id is the third value, followed by group and message type again.
inline constexpr RMgrStatementOf<int, int, int, int, int> kReleaseRuleOperations{
    "UPDATE ZQR_OPERATION SET REF_CNT = REF_CNT - (SELECT COUNT(*) FROM ZQR_ARG WHERE ZQR_ARG.APP_ID = %d AND "
    "ZQR_ARG.MSG_ID = %d AND ZQR_ARG.RULE_ID = %d AND ZQR_ARG.OPERN_ID = ZQR_OPERATION.OPERN_ID) WHERE APP_ID = %d "
    "AND MSG_ID = %d"};
// Works on the whole message type, so it belongs after the counts have been lowered.
inline constexpr RMgrStatementOf<int, int> kDeleteUnusedOperations{
    "DELETE FROM ZQR_OPERATION WHERE APP_ID = %d AND MSG_ID = %d AND REF_CNT = 0 "};
// Removes the tie between one rule and one subscription; the subscription's own row in
// ZQR_SUBN_LIST stays.
inline constexpr RMgrStatementOf<int, int, int, int> kDeleteSubscriptionLink{
    "DELETE FROM ZQR_SUBN_MSTR WHERE APP_ID = %d AND MSG_ID = %d AND RULE_ID = %d AND SUBN_ID = %d "};
inline constexpr RMgrStatementOf<int, int, int> kDeleteRuleLinks{
    "DELETE FROM ZQR_SUBN_MSTR WHERE APP_ID = %d AND MSG_ID = %d AND RULE_ID = %d "};
inline constexpr RMgrStatementOf<int, int, const char*> kSelectRuleId{
    "SELECT RULE_ID FROM ZQR_RULE WHERE APP_ID = %d AND MSG_ID = %d AND RULE_NAME = '%s'"};
// RULE_ID comes first and RULE_NAME fourth here, while kSelectRule returns neither. Columns are
// read by position, so the two results need different column numbers.
inline constexpr RMgrStatementOf<int, int> kSelectRules{
    "SELECT RULE_ID, DT_TM_CHG, CHG_ACT, RULE_NAME, ARG_CNT, OR_CND, SUBR_ID, RULE_ACTIVE, RULE_EFF_DT_TM, "
    "RULE_EXPIR_DT_TM FROM ZQR_RULE WHERE APP_ID = %d AND MSG_ID = %d ORDER BY RULE_ID "};
// ARG_CNT is a stored number, not one worked out from ZQR_ARG. Adding or deleting an argument row
// has to go with a change here, or the two drift apart; kCountArguments gives the real number of
// rows.
inline constexpr RMgrStatementOf<int, int, int> kIncrementRuleArgCount{
    "UPDATE ZQR_RULE SET ARG_CNT=ARG_CNT + 1 WHERE APP_ID = %d AND MSG_ID = %d AND RULE_ID = %d "};
inline constexpr RMgrStatementOf<int, int, int> kDecrementRuleArgCount{
    "UPDATE ZQR_RULE SET ARG_CNT=ARG_CNT - 1 WHERE APP_ID = %d AND MSG_ID = %d AND RULE_ID = %d "};
inline constexpr RMgrStatementOf<int, int, int> kResetRuleArgCount{
    "UPDATE ZQR_RULE SET ARG_CNT= 0 WHERE APP_ID = %d AND MSG_ID = %d AND RULE_ID = %d "};
inline constexpr RMgrStatementOf<int, int, int> kSelectRule{
    "SELECT DT_TM_CHG, CHG_ACT,ARG_CNT,OR_CND, SUBR_ID, RULE_ACTIVE, RULE_EFF_DT_TM, RULE_EXPIR_DT_TM FROM ZQR_RULE "
    "WHERE APP_ID = %d AND MSG_ID = %d AND RULE_ID = %d"};
inline constexpr RMgrStatementOf<const char*, int, int, int, int> kUpdateRule{
    "UPDATE ZQR_RULE SET RULE_NAME = '%s', RULE_ACTIVE = %d WHERE APP_ID = %d AND MSG_ID = %d AND RULE_ID = %d"};
// An operation is a first field, an operator and a second field within one message type. Arguments
// with the same three can share the row, and REF_CNT says how many do.
inline constexpr RMgrStatementOf<int, int, const char*, int, const char*> kSelectOperation{
    "SELECT OPERN_ID, REF_CNT FROM ZQR_OPERATION WHERE APP_ID = %d AND MSG_ID = %d AND FLD_NAME1 = '%s' AND OPER_ID = "
    "%d AND FLD_NAME2 = '%s' "};
inline constexpr RMgrStatementOf<> kSelectOperators{
    "SELECT OPER_ID, OPER_SYMBOL, OPER_TYPE, SUPPORTED FROM ZQR_OPERATOR"};
// Lowers the count but leaves the row in place even at 0.
inline constexpr RMgrStatementOf<int, int, int> kDecrementOperation{
    "UPDATE ZQR_OPERATION SET REF_CNT = REF_CNT - 1 WHERE APP_ID = %d AND MSG_ID = %d AND OPERN_ID = %d "};
// Doesn't look at REF_CNT, so the caller must know that no argument refers to the operation any
// more. The argument queries join the two tables, and an argument without its operation would drop
// out of their results.
inline constexpr RMgrStatementOf<int, int, int> kDeleteOperation{
    "DELETE FROM ZQR_OPERATION WHERE APP_ID = %d AND MSG_ID = %d AND OPERN_ID = %d "};
inline constexpr RMgrStatementOf<int> kSelectOperatorType{"SELECT OPER_TYPE FROM ZQR_OPERATOR WHERE OPER_ID = %d "};
inline constexpr RMgrStatementOf<int> kSelectOperatorSymbol{"SELECT OPER_SYMBOL FROM ZQR_OPERATOR WHERE OPER_ID = %d "};
inline constexpr RMgrStatementOf<int, int, int> kIncrementOperation{
    "UPDATE ZQR_OPERATION SET REF_CNT = REF_CNT + 1 WHERE APP_ID = %d AND MSG_ID = %d AND OPERN_ID = %d "};
// The row is created with a count of 1, which already stands for the argument it is made for; an
// increment is for a further argument.
inline constexpr RMgrStatementOf<int, int, int, const char*, int, const char*> kInsertOperation{
    "INSERT INTO ZQR_OPERATION (APP_ID, MSG_ID, OPERN_ID,REF_CNT,FLD_NAME1,OPER_ID,FLD_NAME2) VALUES ( %d, %d, "
    "%d,1,'%s',%d, '%s') "};
// Group and message ids are each given twice in a row, once per table: argument 1 of rule 5 in
// group 3 and message type 8 takes 3, 3, 8, 8, 5, 1.
inline constexpr RMgrStatementOf<int, int, int, int, int, int> kSelectArgument{
    "SELECT ZQR_ARG.DT_TM_CHG, ZQR_ARG.CHG_ACT, ARG_VAL, WHOLE_NUM_PART, DECIMAL_PART, ARG_ACTIVE, ARG_EFF_DT_TM, "
    "ARG_EXPIR_DT_TM, REF_CNT, FLD_NAME1, ZQR_OPERATION.OPER_ID, FLD_NAME2, OPER_TYPE, ARG_VAL_LEN FROM ZQR_ARG, "
    "ZQR_OPERATION, ZQR_OPERATOR WHERE ZQR_ARG.APP_ID = %d AND ZQR_OPERATION.APP_ID = %d AND ZQR_ARG.MSG_ID = %d AND "
    "ZQR_OPERATION.MSG_ID = %d AND ZQR_ARG.RULE_ID = %d AND ZQR_ARG.OPERN_ID = ZQR_OPERATION.OPERN_ID AND "
    "ZQR_OPERATION.OPER_ID = ZQR_OPERATOR.OPER_ID AND ZQR_ARG.SEQ_NUM = %d "};
// The first eight columns are those of kSelectArgument. Then REF_CNT is missing and SEQ_NUM is
// added, so FLD_NAME1 is the ninth column here and the tenth there, while ARG_VAL_LEN is the
// fourteenth in both.
inline constexpr RMgrStatementOf<int, int, int, int, int> kSelectArguments{
    "SELECT ZQR_ARG.DT_TM_CHG, ZQR_ARG.CHG_ACT, ARG_VAL, WHOLE_NUM_PART, DECIMAL_PART, ARG_ACTIVE, ARG_EFF_DT_TM, "
    "ARG_EXPIR_DT_TM, FLD_NAME1, ZQR_OPERATION.OPER_ID, FLD_NAME2, OPER_TYPE, ZQR_ARG.SEQ_NUM, ARG_VAL_LEN FROM "
    "ZQR_ARG, ZQR_OPERATION, ZQR_OPERATOR WHERE ZQR_ARG.APP_ID = %d AND ZQR_OPERATION.APP_ID = %d AND ZQR_ARG.MSG_ID = "
    "%d AND ZQR_OPERATION.MSG_ID = %d AND ZQR_ARG.RULE_ID = %d AND ZQR_ARG.OPERN_ID = ZQR_OPERATION.OPERN_ID AND "
    "ZQR_OPERATION.OPER_ID = ZQR_OPERATOR.OPER_ID ORDER BY ZQR_ARG.SEQ_NUM "};
inline constexpr RMgrStatementOf<int, int, int> kCountArguments{
    "SELECT count(*) FROM ZQR_ARG WHERE ZQR_ARG.APP_ID = %d AND ZQR_ARG.MSG_ID = %d AND ZQR_ARG.RULE_ID = %d "};
inline constexpr RMgrStatementOf<int, int, int> kCountBooleans{
    "SELECT count(*) FROM ZQR_BOOLEAN WHERE APP_ID = %d AND MSG_ID = %d AND RULE_ID = %d "};
// Leaves out ARG_ACTIVE, which puts the effective date in sixth place instead of seventh, and adds
// BOOLEAN_SEQ_NUM, the number by which kSelectBoolean finds the argument's boolean row.
inline constexpr RMgrStatementOf<int, int, int, int, int, int> kSelectExpressionArgument{
    "SELECT ZQR_ARG.DT_TM_CHG, ZQR_ARG.CHG_ACT, ZQR_ARG.ARG_VAL, ZQR_ARG.WHOLE_NUM_PART, ZQR_ARG.DECIMAL_PART, "
    "ZQR_ARG.ARG_EFF_DT_TM, ZQR_ARG.ARG_EXPIR_DT_TM, ZQR_OPERATION.REF_CNT, ZQR_OPERATION.FLD_NAME1, "
    "ZQR_OPERATION.OPER_ID, ZQR_OPERATION.FLD_NAME2, ZQR_OPERATOR.OPER_TYPE, ZQR_ARG.BOOLEAN_SEQ_NUM, "
    "ZQR_ARG.ARG_VAL_LEN FROM ZQR_ARG, ZQR_OPERATION, ZQR_OPERATOR WHERE ZQR_ARG.APP_ID = %d AND ZQR_OPERATION.APP_ID "
    "= %d AND ZQR_ARG.MSG_ID = %d AND ZQR_OPERATION.MSG_ID = %d AND ZQR_ARG.RULE_ID = %d AND ZQR_ARG.OPERN_ID = "
    "ZQR_OPERATION.OPERN_ID AND ZQR_OPERATION.OPER_ID = ZQR_OPERATOR.OPER_ID AND ZQR_ARG.SEQ_NUM = %d "};
inline constexpr RMgrStatementOf<int, int, int, int> kSelectBoolean{
    "SELECT DT_TM_CHG, CHG_ACT, BOOLEAN_OPER, ARG_CNT, PARNT_SEQ_NUM FROM ZQR_BOOLEAN WHERE APP_ID = %d AND MSG_ID = "
    "%d AND RULE_ID = %d AND BOOLEAN_SEQ_NUM = %d "};
// MAX over no rows still returns one row, holding NULL. A rule without arguments therefore shows
// up as a NULL value and not as an empty result; the same goes for the other MAX queries.
inline constexpr RMgrStatementOf<int, int, int> kSelectMaxArgument{
    "SELECT MAX (SEQ_NUM) FROM ZQR_ARG WHERE APP_ID = %d AND MSG_ID = %d AND RULE_ID = %d "};
inline constexpr RMgrStatementOf<int, int, int> kSelectMaxBoolean{
    "SELECT MAX (BOOLEAN_SEQ_NUM) FROM ZQR_BOOLEAN WHERE APP_ID= %d AND MSG_ID= %d AND RULE_ID= %d "};
inline constexpr RMgrStatementOf<int, int, int, int> kSelectBooleanOperator{
    "SELECT BOOLEAN_OPER FROM ZQR_BOOLEAN WHERE APP_ID= %d AND MSG_ID= %d AND RULE_ID= %d AND BOOLEAN_SEQ_NUM= %d"};
// The whole part is a number but the decimal part a quoted text, so that 12.05 can be sent as 12
// and '05' with its zero kept. ARG_VAL_LEN must be the length of the value as given, because
// columnArgumentValue pads the trimmed ARG_VAL back to it. The last three ints are active flag,
// boolean number and length.
inline constexpr RMgrStatementOf<int, int, int, int, int, const char*, int, const char*, int, int, int> kInsertArgument{
    "INSERT INTO ZQR_ARG (APP_ID,MSG_ID,RULE_ID,SEQ_NUM,OPERN_ID,ARG_VAL, "
    "WHOLE_NUM_PART,DECIMAL_PART,ARG_ACTIVE,BOOLEAN_SEQ_NUM,ARG_VAL_LEN)VALUES (%d, %d, %d,%d,%d, '%s',%d, '%s', %d, "
    "%d, %d) "};
inline constexpr RMgrStatementOf<int, int, int, int, const char*, int, int> kInsertBoolean{
    "INSERT INTO ZQR_BOOLEAN(APP_ID,MSG_ID,RULE_ID,BOOLEAN_SEQ_NUM,BOOLEAN_OPER,ARG_CNT,PARNT_SEQ_NUM)VALUES (%d, %d, "
    "%d,%d,'%s', %d, %d) "};
// The first int is the new parent and the last one the row to change; swapped, they still compile.
inline constexpr RMgrStatementOf<int, int, int, int, int> kUpdateBooleanParent{
    "UPDATE ZQR_BOOLEAN SET PARNT_SEQ_NUM= %d WHERE APP_ID= %d AND MSG_ID= %d AND RULE_ID= %d AND BOOLEAN_SEQ_NUM= %d"};
// ARG_CNT of a boolean row is stored like that of a rule, and kUpdateArgumentBoolean doesn't touch
// it.
inline constexpr RMgrStatementOf<int, int, int, int> kIncrementBooleanArgCount{
    "UPDATE ZQR_BOOLEAN SET ARG_CNT = ARG_CNT + 1 WHERE APP_ID= %d AND MSG_ID= %d AND RULE_ID= %d AND BOOLEAN_SEQ_NUM= "
    "%d "};
inline constexpr RMgrStatementOf<int, int, int, int, int> kUpdateArgumentBoolean{
    "UPDATE ZQR_ARG SET BOOLEAN_SEQ_NUM = %d WHERE APP_ID = %d AND MSG_ID = %d AND RULE_ID = %d AND SEQ_NUM = %d "};
// Active flag and length stand next to each other here, without the boolean number that
// kInsertArgument has between them. Pointing the argument at another operation leaves both
// reference counts alone; they are changed by kDecrementOperation and kIncrementOperation.
inline constexpr RMgrStatementOf<int, const char*, int, const char*, int, int, int, int, int, int> kUpdateArgument{
    "UPDATE ZQR_ARG SET OPERN_ID = %d, ARG_VAL = '%s', WHOLE_NUM_PART = %d, DECIMAL_PART = '%s', ARG_ACTIVE = %d, "
    "ARG_VAL_LEN = %d WHERE APP_ID = %d AND MSG_ID = %d AND RULE_ID = %d AND SEQ_NUM = %d "};
// Finds the name only if the subscription is linked to the given rule; kSelectSubscriptionId finds
// it with or without a link.
inline constexpr RMgrStatementOf<int, int, const char*, int, int, int> kSelectRuleSubscriptionId{
    "SELECT ZQR_SUBN_LIST.SUBN_ID FROM ZQR_SUBN_LIST WHERE APP_ID = %d AND MSG_ID = %d AND SUBN_NAME = '%s' AND "
    "SUBN_ID IN (SELECT SUBN_ID FROM ZQR_SUBN_MSTR WHERE APP_ID = %d AND MSG_ID = %d AND RULE_ID = %d) "};
inline constexpr RMgrStatementOf<int, int, const char*> kSelectSubscriptionId{
    "SELECT ZQR_SUBN_LIST.SUBN_ID FROM ZQR_SUBN_LIST WHERE APP_ID = %d AND MSG_ID = %d AND SUBN_NAME = '%s' "};
inline constexpr RMgrStatementOf<int, int, int> kSelectRuleSubscriptions{
    "SELECT list.SUBN_ID, list.DT_TM_CHG, list.CHG_ACT, list.SUBN_NAME, list.SUBN_OWNER, list.SUBN_COMMENT, "
    "list.SUBN_ACTIVE, list.SUBN_EFF_DT_TM, list.SUBN_EXPIR_DT_TM FROM ZQR_SUBN_MSTR master, ZQR_SUBN_LIST list WHERE "
    "master.APP_ID = %d AND master.MSG_ID = %d AND master.RULE_ID = %d AND list.APP_ID = master.APP_ID AND list.MSG_ID "
    "= master.MSG_ID AND list.SUBN_ID = master.SUBN_ID ORDER BY list.SUBN_NAME "};
// Returns the same columns in the same order as the query above, so one reader can serve both. It
// reads the list table alone and so includes subscriptions that no rule links to.
inline constexpr RMgrStatementOf<int, int> kSelectSubscriptions{
    "SELECT list.SUBN_ID, list.DT_TM_CHG, list.CHG_ACT, list.SUBN_NAME, list.SUBN_OWNER, list.SUBN_COMMENT, "
    "list.SUBN_ACTIVE, list.SUBN_EFF_DT_TM, list.SUBN_EXPIR_DT_TM FROM ZQR_SUBN_LIST list WHERE list.APP_ID = %d AND "
    "list.MSG_ID = %d ORDER BY list.SUBN_NAME "};
inline constexpr RMgrStatementOf<int, int, int, int> kInsertSubscriptionLink{
    "INSERT INTO ZQR_SUBN_MSTR (APP_ID,  MSG_ID,RULE_ID, SUBN_ID) VALUES (%d,  %d,%d,%d) "};
// Creates the subscription without tying it to a rule; that takes a row from
// kInsertSubscriptionLink as well.
inline constexpr RMgrStatementOf<int, int, int, const char*, const char*, const char*, int> kInsertSubscription{
    "INSERT INTO ZQR_SUBN_LIST (APP_ID, MSG_ID, SUBN_ID, SUBN_NAME, SUBN_OWNER, SUBN_COMMENT, SUBN_ACTIVE) VALUES (%d, "
    "%d, %d, '%s', '%s', '%s', %d) "};
// Active flag and dates come before owner and comment, the other way round from the two list
// queries.
inline constexpr RMgrStatementOf<int, int, int> kSelectSubscription{
    "SELECT list.DT_TM_CHG, list.CHG_ACT, list.SUBN_ACTIVE, list.SUBN_EFF_DT_TM, list.SUBN_EXPIR_DT_TM, "
    "list.SUBN_OWNER, list.SUBN_COMMENT FROM ZQR_SUBN_LIST list WHERE list.APP_ID = %d AND list.MSG_ID = %d AND "
    "list.SUBN_ID = %d "};
// Gives no row when the subscription exists but isn't linked to the rule.
inline constexpr RMgrStatementOf<int, int, int, int> kSelectRuleSubscription{
    "SELECT list.DT_TM_CHG, list.CHG_ACT, list.SUBN_ACTIVE, list.SUBN_EFF_DT_TM, list.SUBN_EXPIR_DT_TM, "
    "list.SUBN_OWNER, list.SUBN_COMMENT FROM ZQR_SUBN_MSTR master, ZQR_SUBN_LIST list WHERE master.APP_ID = %d AND "
    "master.MSG_ID = %d AND master.RULE_ID = %d AND master.SUBN_ID = %d AND master.SUBN_ID = list.SUBN_ID AND "
    "master.MSG_ID = list.MSG_ID AND master.APP_ID = list.APP_ID "};
inline constexpr RMgrStatementOf<int, const char*, const char*, const char*, int, int, int> kUpdateSubscription{
    "UPDATE ZQR_SUBN_LIST SET SUBN_ACTIVE = %d, SUBN_NAME = '%s', SUBN_OWNER = '%s', SUBN_COMMENT = '%s' WHERE APP_ID "
    "= %d AND MSG_ID = %d AND SUBN_ID = %d "};
inline constexpr RMgrStatementOf<int, int, int> kDeleteSubscriptionActions{
    "DELETE FROM ZQR_SUBN_ACT WHERE APP_ID\t\t= %d AND MSG_ID\t\t= %d AND SUBN_ID\t= %d "};
// ZQR_SUBN_ACT holds one row per option, with the action's name and number repeated in each.
// Asking for option 1 yields each action once, and an action without an option 1 would not be
// listed.
inline constexpr RMgrStatementOf<int, int, int> kSelectActions{
    "SELECT DT_TM_CHG, CHG_ACT, ACT_NAME, OPT_NAME, OPT_VAL, ACT_SEQ_NUM FROM ZQR_SUBN_ACT WHERE APP_ID = %d AND "
    "MSG_ID = %d AND SUBN_ID = %d AND OPT_SEQ_NUM = 1 ORDER BY ACT_SEQ_NUM "};
inline constexpr RMgrStatementOf<int, int, int> kSelectMaxAction{
    "SELECT MAX (ACT_SEQ_NUM) FROM ZQR_SUBN_ACT WHERE APP_ID = %d AND MSG_ID = %d AND SUBN_ID = %d AND OPT_SEQ_NUM = "
    "1"};
inline constexpr RMgrStatementOf<int, int, int, int, int> kUpdateActionSeq{
    "UPDATE ZQR_SUBN_ACT SET ACT_SEQ_NUM = %d WHERE APP_ID = %d AND MSG_ID = %d AND SUBN_ID = %d AND ACT_SEQ_NUM = "
    "%d "};
// Both bounds are included. Moving action 4 to place 2 needs bounds 2 and 3, which turns those two
// into 3 and 4 and frees number 2.
inline constexpr RMgrStatementOf<int, int, int, int, int> kRaiseActionSeqs{
    "UPDATE ZQR_SUBN_ACT SET ACT_SEQ_NUM = ACT_SEQ_NUM + 1 WHERE APP_ID = %d AND MSG_ID = %d AND SUBN_ID = %d AND "
    "ACT_SEQ_NUM >= %d AND ACT_SEQ_NUM <= %d "};
// The opposite move: for action 2 to go to place 4, bounds 3 and 4 become 2 and 3. The moved
// action must hold a number outside the range by then, or its rows would mix with those of the
// action that arrives at 2.
inline constexpr RMgrStatementOf<int, int, int, int, int> kLowerActionSeqs{
    "UPDATE ZQR_SUBN_ACT SET ACT_SEQ_NUM = ACT_SEQ_NUM - 1 WHERE APP_ID = %d AND MSG_ID = %d AND SUBN_ID = %d AND "
    "ACT_SEQ_NUM >= %d AND ACT_SEQ_NUM <= %d "};
// Changes each option row of the action, so the repeated name stays the same in all of them.
inline constexpr RMgrStatementOf<const char*, int, int, int, int> kRenameAction{
    "UPDATE ZQR_SUBN_ACT SET ACT_NAME = '%s' WHERE APP_ID = %d AND MSG_ID = %d AND SUBN_ID = %d AND ACT_SEQ_NUM = %d "};
// Takes the number of the deleted action: with 2, actions 3 and 4 become 2 and 3. Its rows have to
// be gone first, or old and new would share number 2.
inline constexpr RMgrStatementOf<int, int, int, int> kCloseActionGap{
    "UPDATE ZQR_SUBN_ACT SET ACT_SEQ_NUM = ACT_SEQ_NUM - 1 WHERE APP_ID = %d AND MSG_ID = %d AND SUBN_ID = %d AND "
    "ACT_SEQ_NUM > %d "};
// An action exists only through its option rows. The option number is a value here, and it has to
// be 1 for the action queries to see the new action.
inline constexpr RMgrStatementOf<int, int, int, int, const char*, int, const char*, const char*> kInsertAction{
    "INSERT INTO ZQR_SUBN_ACT (APP_ID, MSG_ID,SUBN_ID, ACT_SEQ_NUM, ACT_NAME, OPT_SEQ_NUM, OPT_NAME, OPT_VAL) VALUES "
    "(%d,  %d,%d, %d, '%s', %d, '%s', '%s')"};
inline constexpr RMgrStatementOf<int, int, int, int> kSelectAction{
    "SELECT DT_TM_CHG, CHG_ACT, ACT_NAME, OPT_NAME, OPT_VAL FROM ZQR_SUBN_ACT WHERE APP_ID = %d AND MSG_ID = %d AND "
    "SUBN_ID = %d AND ACT_SEQ_NUM = %d AND OPT_SEQ_NUM = 1 "};
inline constexpr RMgrStatementOf<int, int, int, int> kSelectActionName{
    "SELECT ACT_NAME FROM ZQR_SUBN_ACT WHERE APP_ID = %d AND MSG_ID = %d AND SUBN_ID = %d AND ACT_SEQ_NUM = %d AND "
    "OPT_SEQ_NUM = 1 "};
// Searches all application groups and message types for one action and option name, and joins the
// names of group, format and subscription in place of their ids. Rows are sorted by option value
// first, so equal values stand together.
inline constexpr RMgrStatementOf<const char*, const char*> kSelectOptionUsage{
    "SELECT ZQR_SUBN_ACT.DT_TM_CHG, ZQR_SUBN_ACT.CHG_ACT, ZQR_SUBN_ACT.ACT_NAME, ZQR_SUBN_ACT.OPT_NAME, "
    "ZQR_SUBN_ACT.OPT_VAL, ZQR_SUBN_ACT.ACT_SEQ_NUM, ZQR_SUBN_ACT.OPT_SEQ_NUM, ZQR_APP.APP_NAME, ZQF_FMT.FMT_NAME, "
    "ZQR_SUBN_LIST.SUBN_NAME FROM ZQR_SUBN_ACT, ZQR_APP, ZQF_FMT, ZQR_SUBN_LIST WHERE ZQR_SUBN_ACT.ACT_NAME = '%s' AND "
    "ZQR_SUBN_ACT.OPT_NAME = '%s' AND ZQR_SUBN_ACT.APP_ID = ZQR_APP.APP_ID AND ZQR_SUBN_ACT.MSG_ID = ZQF_FMT.FMT_ID "
    "AND ZQR_SUBN_ACT.APP_ID = ZQR_SUBN_LIST.APP_ID AND ZQR_SUBN_ACT.MSG_ID = ZQR_SUBN_LIST.MSG_ID AND "
    "ZQR_SUBN_ACT.SUBN_ID = ZQR_SUBN_LIST.SUBN_ID ORDER BY ZQR_SUBN_ACT.OPT_VAL, ZQR_SUBN_ACT.ACT_SEQ_NUM, "
    "ZQR_SUBN_ACT.OPT_SEQ_NUM"};
// The number of rules that share the subscription; 0 means that no rule is linked to it.
inline constexpr RMgrStatementOf<int, int, int> kCountSubscriptionLinks{
    "SELECT count (master.RULE_ID) FROM ZQR_SUBN_MSTR master WHERE master.APP_ID = %d AND master.MSG_ID = %d AND "
    "master.SUBN_ID = %d "};
inline constexpr RMgrStatementOf<int, int, int> kSelectSubscriptionRules{
    "SELECT ZQR_RULE.RULE_NAME FROM ZQR_RULE, ZQR_SUBN_MSTR WHERE ZQR_SUBN_MSTR.APP_ID = %d AND ZQR_SUBN_MSTR.MSG_ID = "
    "%d AND ZQR_SUBN_MSTR.SUBN_ID = %d AND ZQR_SUBN_MSTR.APP_ID = ZQR_RULE.APP_ID AND ZQR_SUBN_MSTR.MSG_ID = "
    "ZQR_RULE.MSG_ID AND ZQR_SUBN_MSTR.RULE_ID = ZQR_RULE.RULE_ID ORDER BY ZQR_RULE.RULE_NAME "};
inline constexpr RMgrStatementOf<int, int, int, int> kSelectActionOptions{
    "SELECT DT_TM_CHG, CHG_ACT, ACT_NAME, OPT_NAME, OPT_VAL, ACT_SEQ_NUM, OPT_SEQ_NUM FROM ZQR_SUBN_ACT WHERE APP_ID = "
    "%d AND MSG_ID = %d AND SUBN_ID = %d AND ACT_SEQ_NUM = %d ORDER BY ACT_SEQ_NUM, OPT_SEQ_NUM"};
// The same columns as above without the action number, so the options of all actions come in one
// result, grouped by action.
inline constexpr RMgrStatementOf<int, int, int> kSelectSubscriptionOptions{
    "SELECT DT_TM_CHG, CHG_ACT, ACT_NAME, OPT_NAME, OPT_VAL, ACT_SEQ_NUM, OPT_SEQ_NUM FROM ZQR_SUBN_ACT WHERE APP_ID = "
    "%d AND MSG_ID = %d AND SUBN_ID = %d ORDER BY ACT_SEQ_NUM, OPT_SEQ_NUM"};
inline constexpr RMgrStatementOf<int, int, int, int> kSelectMaxOption{
    "SELECT MAX (OPT_SEQ_NUM) FROM ZQR_SUBN_ACT WHERE APP_ID = %d AND MSG_ID = %d AND SUBN_ID = %d AND ACT_SEQ_NUM = "
    "%d "};
inline constexpr RMgrStatementOf<int, int, int, int, int, int> kUpdateOptionSeq{
    "UPDATE ZQR_SUBN_ACT SET OPT_SEQ_NUM = %d WHERE APP_ID = %d AND MSG_ID = %d AND SUBN_ID = %d AND ACT_SEQ_NUM = %d "
    "AND OPT_SEQ_NUM = %d "};
// Works like kRaiseActionSeqs but within one action, whose number precedes the two bounds.
inline constexpr RMgrStatementOf<int, int, int, int, int, int> kRaiseOptionSeqs{
    "UPDATE ZQR_SUBN_ACT SET OPT_SEQ_NUM = OPT_SEQ_NUM + 1 WHERE APP_ID = %d AND MSG_ID = %d AND SUBN_ID = %d AND "
    "ACT_SEQ_NUM = %d AND OPT_SEQ_NUM >= %d AND OPT_SEQ_NUM <= %d "};
inline constexpr RMgrStatementOf<int, int, int, int, int, int> kLowerOptionSeqs{
    "UPDATE ZQR_SUBN_ACT SET OPT_SEQ_NUM = OPT_SEQ_NUM - 1 WHERE APP_ID = %d AND MSG_ID = %d AND SUBN_ID = %d AND "
    "ACT_SEQ_NUM = %d AND OPT_SEQ_NUM >= %d AND OPT_SEQ_NUM <= %d "};
inline constexpr RMgrStatementOf<const char*, const char*, int, int, int, int, int> kUpdateOption{
    "UPDATE ZQR_SUBN_ACT SET OPT_NAME = '%s', OPT_VAL = '%s' WHERE APP_ID = %d AND MSG_ID = %d AND SUBN_ID = %d AND "
    "ACT_SEQ_NUM = %d AND OPT_SEQ_NUM = %d "};
// With 2, option 3 becomes 2 and option 4 becomes 3. As with actions, the deleted row must be gone
// before.
inline constexpr RMgrStatementOf<int, int, int, int, int> kCloseOptionGap{
    "UPDATE ZQR_SUBN_ACT SET OPT_SEQ_NUM = OPT_SEQ_NUM - 1 WHERE APP_ID = %d AND MSG_ID = %d AND SUBN_ID = %d AND "
    "ACT_SEQ_NUM = %d AND OPT_SEQ_NUM > %d "};
// Deleting option 1 hides the whole action from the queries that ask for OPT_SEQ_NUM = 1 until
// kCloseOptionGap moves the next option down to 1.
inline constexpr RMgrStatementOf<int, int, int, int, int> kDeleteOption{
    "DELETE FROM ZQR_SUBN_ACT WHERE APP_ID = %d AND MSG_ID = %d AND SUBN_ID = %d AND ACT_SEQ_NUM = %d AND OPT_SEQ_NUM "
    "= %d "};
inline constexpr RMgrStatementOf<int, int, int, int, const char*, int, const char*, const char*> kInsertOption{
    "INSERT INTO ZQR_SUBN_ACT (APP_ID, MSG_ID, SUBN_ID, ACT_SEQ_NUM, ACT_NAME, OPT_SEQ_NUM, OPT_NAME, OPT_VAL) VALUES "
    "(%d, %d, %d, %d, '%s', %d, '%s', '%s') "};
inline constexpr RMgrStatementOf<int, int, int, int, int> kSelectOption{
    "SELECT DT_TM_CHG, CHG_ACT, ACT_NAME, OPT_NAME, OPT_VAL FROM ZQR_SUBN_ACT WHERE APP_ID = %d AND MSG_ID = %d AND "
    "SUBN_ID = %d AND ACT_SEQ_NUM = %d AND OPT_SEQ_NUM = %d "};
// The new name is the first value and the old one the second. There is no group or message type in
// the condition, so the field is renamed in the operations of all of them.
inline constexpr RMgrStatementOf<const char*, const char*> kRenameFirstField{
    "UPDATE ZQR_OPERATION SET FLD_NAME1 = '%s' WHERE FLD_NAME1 = '%s' "};
// Both statements are needed to rename a field completely, since it can stand on either side of an
// operator.
inline constexpr RMgrStatementOf<const char*, const char*> kRenameSecondField{
    "UPDATE ZQR_OPERATION SET FLD_NAME2 = '%s' WHERE FLD_NAME2 = '%s' "};
// The inner query names its own ZQR_OPERATION and doesn't depend on the outer row. The result is
// thus 0 when no operation uses the field and the number of all operations otherwise, so read it
// as no or yes. The field name is passed twice.
inline constexpr RMgrStatementOf<const char*, const char*> kCountFieldUses{
    "SELECT COUNT(OPERN_ID) FROM ZQR_OPERATION WHERE EXISTS (SELECT ZQR_OPERATION.OPERN_ID FROM ZQR_OPERATION WHERE "
    "(ZQR_OPERATION.FLD_NAME1 = '%s') OR (ZQR_OPERATION.FLD_NAME2 = '%s')) "};
// Removes the list row alone; the subscription's actions and links go by
// kDeleteSubscriptionActions and the link statements.
inline constexpr RMgrStatementOf<int, int, int> kDeleteSubscription{
    "DELETE FROM ZQR_SUBN_LIST WHERE APP_ID\t\t= %d AND MSG_ID\t\t= %d AND SUBN_ID\t= %d "};

#endif  // ZQ_RULES_RMGR_STORE_RMGRSTATEMENTS_H_
