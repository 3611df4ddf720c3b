/*
 * Reads rule sets from Oracle through PL/SQL functions called over OCI cursors. Each list has a
 * ListSpec, and loadList() works through it: countRows() runs the count block for the number of
 * rows and the batch size, then fetchBatch() runs the fetch block until that many rows have come
 * back. Each row is shown as a ListRow to a handler that adds it to the rule set. The fetch blocks
 * carry no ids, so the count block has to run first on the same session. oraGetAppMsg() stands
 * apart and resolves two names to ids in a single call.
 */
#include "rules/include/rulesqlora.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>

#include "formatter/src/loader/OraCursorCalls.h"
#include "formatter/src/loader/OraRowBuffer.h"
#include "platform/oci/oci.h"
#include "rules/include/RuleRows.h"
#include "rules/include/rerror.h"
#include "rules/include/rules.h"
#include "sqlapi/DbmsSession.h"
#include "tools/misc/strfuncs.h"

namespace {

// Language flag for oparse(), asking for Oracle 7 behaviour.
constexpr uint32_t kVersion7Behaviour = 2;
// Width bound for int variables and integer columns; ListRow::integer() reads back the same four
// bytes.
constexpr int kIntegerWidth = 4;
constexpr int kNameWidth = 33;  // names sent: at most 32 characters and the terminator
constexpr int kTextWidth = rule_rows::kTextSize;
constexpr int kLongTextWidth = rule_rows::kLongTextSize;

// ---- The list protocol ------------------------------------------------------

// One fetched column: external type and element width.
struct ListColumn {
  // The placeholder as it stands in the fetch block, with its colon.
  const char* name;
  int type;
  int width;
};

constexpr ListColumn integerColumn(const char* name) { return ListColumn{name, kExtInteger, kIntegerWidth}; }
// VARCHAR2 values come back without a terminator, so the returned length has to be kept and used;
// ListRow::keptText() does this.
constexpr ListColumn textColumn(const char* name, int width) { return ListColumn{name, kExtVarchar2, width}; }

// What distinguishes one list of a rule set from the others.
struct ListSpec {
  // The count block takes the ids and returns count, batch size and result code; the fetch block
  // fills the column arrays.
  const char* countBlock;
  const char* fetchBlock;
  // Passed to oparse() as its deferred-parse flag: non-zero puts the parse off until the statement
  // is executed, so a parse error then shows up at oexec().
  int deferredFetch;
  const char* applicationIdName;
  const char* messageIdName;
  // Placeholders are named per list because the blocks differ, some using :lio_ and others :lo_.
  // Oracle ignores case in them, so :lio_BatchSize matches :lio_Batchsize.
  const char* batchSizeName;
  const char* countName;
  const ListColumn* columns;
  int columnCount;
  // Kept per list, so that a refused row is reported in terms of what could not be added.
  int refusedCode;  // the result code when the rule set refuses a row
};

// The column buffers of one list, n elements each, reused for every batch.
struct ColumnBuffers {
  // The four buffers run in parallel: element i of each belongs to row i of the batch.
  OraRowBuffer values;
  OraRowBuffer indicators;
  OraRowBuffer lengths;
  OraRowBuffer returnCodes;
  // Bound by address as the current array size: set to n before a fetch, and afterwards holding
  // how many elements came back.
  uint32_t currentElements = 0;

  bool allocate(int n, int width) {
    values.allocate(n, width);
    // Two bytes per element, matching the 16-bit types through which the accessors below read
    // these buffers.
    indicators.allocate(n, 2);
    lengths.allocate(n, 2);
    returnCodes.allocate(n, 2);
    // A buffer that could not get its n rows shows it in rows(), so one test covers the four
    // allocations.
    return values.rows() == n && indicators.rows() == n && lengths.rows() == n && returnCodes.rows() == n;
  }
  int16_t* indicatorArray() const { return reinterpret_cast<int16_t*>(indicators.base()); }
  uint16_t* lengthArray() const { return reinterpret_cast<uint16_t*>(lengths.base()); }
  uint16_t* returnCodeArray() const { return reinterpret_cast<uint16_t*>(returnCodes.base()); }
};

// Row i of the current batch, read column by column.
class ListRow : public rule_rows::RuleRowReader {
 public:
  // Keeps references and copies nothing, so a row is valid only while the spec and buffers live
  // and until the next batch overwrites them.
  ListRow(const ListSpec& spec, const std::unique_ptr<ColumnBuffers[]>& buffers, int i)
      : spec_(spec), buffers_(buffers), i_(i) {}

  int columns() const override { return spec_.columnCount; }
  // A NULL reads as 0.
  long integer(int column) const override {
    int32_t value = 0;
    // Copied bytewise, so the buffer needs no particular alignment.
    std::memcpy(&value, buffers_[column].values.row(i_).base(), sizeof value);
    // OCI sets the indicator to -1 for NULL, in which case the bytes of the element mean nothing.
    return buffers_[column].indicatorArray()[i_] == -1 ? 0 : value;
  }
  // Cut to its returned length, to the smaller of size and the column's
  // width less one, then its trailing white space.
  bool text(int column, char* out, int size) const override {
    strTrimRight(out, keptText(column, out, size));
    return true;
  }
  // The bytes returned, cut as text() cuts them.
  int keptText(int column, char* out, int size) const override {
    const ColumnBuffers& buffer = buffers_[column];
    int width = spec_.columns[column].width;
    // One byte is reserved for the terminator, so size must be at least 1. With a 10-byte out and
    // a column 33 wide the limit is 9: a value of 12 bytes is cut to 9 and the terminator goes to
    // out[9].
    int limit = (size < width ? size : width) - 1;
    // The length comes from the fetch, as the buffer holds no terminator; NULL gives an empty
    // text.
    int length = buffer.indicatorArray()[i_] == -1 ? 0 : buffer.lengthArray()[i_];
    if (length > limit) length = limit;
    std::memcpy(out, buffer.values.row(i_).base(), length);
    out[length] = '\0';
    return length;
  }

 private:
  const ListSpec& spec_;
  const std::unique_ptr<ColumnBuffers[]>& buffers_;
  int i_;
};

using RowHandler = int (*)(RuleSet&, const rule_rows::RuleRowReader&);

// The count step: the list's row count (0 when a step failed), with its
// batch size and the database's result code.
int countRows(OciCursor* cursor, const ListSpec& spec, int applicationId, int messageTypeId, int* batchSize,
              int* resultCode) {
  // OCI keeps the addresses of bound variables and uses them at execution, so they must live until
  // oexec() has returned. The locals and the by-value parameters here do.
  int number = 0;
  int count = 0;
  int16_t indicators[6] = {};
  // The chain stops at the first step that fails, so the block is executed only with all its
  // variables bound.
  bool ran =
      oraParse(cursor, spec.countBlock) &&
      oraBindScalar(cursor, ":l_number", &number, kIntegerWidth, kExtInteger, &indicators[0]) &&
      oraBindScalar(cursor, spec.applicationIdName, &applicationId, kIntegerWidth, kExtInteger, &indicators[1]) &&
      oraBindScalar(cursor, spec.messageIdName, &messageTypeId, kIntegerWidth, kExtInteger, &indicators[2]) &&
      oraBindScalar(cursor, spec.batchSizeName, batchSize, kIntegerWidth, kExtInteger, &indicators[3]) &&
      oraBindScalar(cursor, spec.countName, &count, kIntegerWidth, kExtInteger, &indicators[4]) &&
      oraBindScalar(cursor, ":lio_Result_Code", resultCode, kIntegerWidth, kExtInteger, &indicators[5]) &&
      oexec(cursor) == 0;
  return ran ? count : 0;
}

// One execution of the fetch block into the column buffers; 1 when it ran
// and its function answered 0.
int fetchBatch(OciCursor* cursor, const ListSpec& spec, ColumnBuffers* buffers, int n) {
  // The previous fetch left its own lengths and element counts here. They are set back to full
  // width and n before each batch, or a short value would limit what the next one can return.
  for (int c = 0; c < spec.columnCount; ++c) {
    ColumnBuffers& buffer = buffers[c];
    for (int i = 0; i < n; ++i) {
      buffer.indicatorArray()[i] = 0;
      buffer.lengthArray()[i] = static_cast<uint16_t>(spec.columns[c].width);
    }
    buffer.currentElements = static_cast<uint32_t>(n);
  }
  // The list shares one cursor between its two blocks, so the fetch block has to be parsed after
  // the count block has run; it is parsed and bound anew for every batch.
  if (oparse(cursor, spec.fetchBlock, -1, spec.deferredFetch, kVersion7Behaviour) != 0) return 0;
  // Starts at -1 so that an answer that was never written cannot pass for the 0 that means
  // success.
  int number = -1;
  int16_t numberIndicator = 0;
  uint16_t numberLength = kIntegerWidth;
  // A maximum array size of 0 and no element count make this a plain scalar bind.
  if (obndra(cursor, ":l_number", -1, &number, kIntegerWidth, kExtInteger, -1, &numberIndicator, &numberLength, nullptr,
             0, nullptr, nullptr, -1, -1) != 0) {
    return 0;
  }
  for (int c = 0; c < spec.columnCount; ++c) {
    ColumnBuffers& buffer = buffers[c];
    // Giving a maximum of n and the address of currentElements binds the column as a PL/SQL table,
    // so one execution fills up to n rows of every column.
    if (obndra(cursor, spec.columns[c].name, -1, buffer.values.base(), spec.columns[c].width, spec.columns[c].type, -1,
               buffer.indicatorArray(), buffer.lengthArray(), buffer.returnCodeArray(), static_cast<uint32_t>(n),
               &buffer.currentElements, nullptr, -1, -1) != 0) {
      return 0;
    }
  }
  // Both must hold: the block ran, and the function inside it reported success.
  return oexec(cursor) == 0 && number == 0 ? 1 : 0;
}

// Reads a list by its count and fetch blocks and hands every row to the
// rule set (Failure: 0, with the result code as the steps left it).
int loadList(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode, RuleSet* ruleSet,
             const ListSpec& spec, const RowHandler& handle) {
  // Tested before the cursor is asked for, so a lost session gets a result code of its own.
  if (session == nullptr || !session->ok()) {
    *resultCode = kRuleDeadSession;
    return 0;
  }
  if (ruleSet == nullptr) return 0;
  OciCursor* cursor = oraSessionCursor(session);
  if (cursor == nullptr) return 0;
  int batchSize = 0;
  int count = countRows(cursor, spec, applicationId, messageTypeId, &batchSize, resultCode);
  // An empty list is reported as a failure, as is a count step that did not run. oraGetBooleans()
  // is the one reader that turns such an answer into success.
  if (count <= 0) return 0;
  // A batch size below 1 could never finish the list.
  if (batchSize < 1) return 0;
  // No more elements than there are rows, so a short list does not allocate a full batch.
  int n = count < batchSize ? count : batchSize;
  // Allocated once for the whole list and freed on each return path by the unique_ptr.
  auto buffers = std::make_unique<ColumnBuffers[]>(spec.columnCount);
  for (int c = 0; c < spec.columnCount; ++c) {
    if (!buffers[c].allocate(n, spec.columns[c].width)) return 0;
  }
  // For 250 rows in batches of 100, b runs from 1 to 3 and the last batch takes 250 - 200 = 50
  // rows; at b = 4 the test 250 > 300 ends the loop. b is a long long so that the products cannot
  // overflow an int.
  for (long long b = 1; count > (b - 1) * n; ++b) {
    if (!fetchBatch(cursor, spec, buffers.get(), n)) return 0;
    bool last = b * n >= count;
    int rows = last ? static_cast<int>(count - (b - 1) * n) : n;
    // A batch that came back short would hand on rows it never filled.
    for (int c = 0; c < spec.columnCount; ++c) {
      if (buffers[c].currentElements < static_cast<uint32_t>(rows)) return 0;
    }
    for (int i = 0; i < rows; ++i) {
      // A handler returning 0 refuses the row and ends the list. Rows added before it stay in the
      // rule set, so a new attempt has to clear it first, as RuleSetEntry::reload() does.
      if (!handle(*ruleSet, ListRow(spec, buffers, i))) {
        *resultCode = spec.refusedCode;
        return 0;
      }
    }
  }
  return 1;
}

// ---- The six lists ----------------------------------------------------------------
// Each list's columns are bound in the order of its row (RuleRows.h).

const ListColumn kRuleColumns[] = {integerColumn(":lo_R_Rule_Id"), integerColumn(":lo_R_Argument_Count"),
                                   textColumn(":lo_R_Rule_Name", kTextWidth)};
// The one list whose fetch block is parsed with the deferred flag set.
const ListSpec kRules = {
    "  BEGIN\n    :l_number := ZQR_GET_RULES.CNT_RULES(\n      :li_R_Application_Id,\n      :li_R_Message_Id,\n"
    "      :lio_Batchsize,\n      :lio_Count,\n      :lio_Result_Code);\n  END;",
    "  BEGIN    :l_number := ZQR_GET_RULES.GET_RULES(      :lo_R_Rule_Id,\n      :lo_R_Argument_Count,\n"
    "      :lo_R_Rule_Name);\n  END;",
    1,
    ":li_R_Application_Id",
    ":li_R_Message_Id",
    ":lio_BatchSize",
    ":lio_Count",
    kRuleColumns,
    rule_rows::kRuleColumnCount,
    kRuleRuleNotAdded};

// Both field names are text, while the operator between them is an id.
const ListColumn kOperationColumns[] = {integerColumn(":lo_R_Operation_Id"), textColumn(":lo_R_Field_Name", kTextWidth),
                                        integerColumn(":lo_R_Operator_Id"),
                                        textColumn(":lo_R_Field_Name2", kTextWidth)};
// The count block names its outputs :lo_Batchsize and :lo_Count, and the two names further down
// have to follow it.
const ListSpec kOperations = {
    "  BEGIN\n    :l_number := ZQR_GET_OPERNS.CNT_OPERNS(\n      :li_R_Application_Id,\n      :li_R_Message_Id,\n"
    "      :lo_Batchsize,\n      :lo_Count,\n      :lio_Result_Code);\n  END;",
    "  BEGIN\n    :l_number := ZQR_GET_OPERNS.GET_OPERNS(\n      :lo_R_Operation_Id,\n      :lo_R_Field_Name,\n"
    "      :lo_R_Operator_Id,\n      :lo_R_Field_Name2);\n  END;",
    0,
    ":li_R_Application_Id",
    ":li_R_Message_Id",
    ":lo_BatchSize",
    ":lo_Count",
    kOperationColumns,
    rule_rows::kOperationColumnCount,
    kRuleOperationNotAdded};

// A node carries its own sequence number and its parent's, so the flat rows can describe a tree.
const ListColumn kBooleanColumns[] = {integerColumn(":lo_RULE_ID"), integerColumn(":lo_BOOLEAN_SEQ_NUM"),
                                      textColumn(":lo_BOOLEAN_OPER", kTextWidth), integerColumn(":lo_ARG_CNT"),
                                      integerColumn(":lo_PARNT_SEQ_NUM")};
// The ids are called :li_APP_ID and :li_MSG_ID here, unlike in the other lists.
const ListSpec kBooleans = {
    "  BEGIN\n    :l_number := ZQR_GET_BOOLEAN.CNT_BOOLEAN(\n        :li_APP_ID,\n        :li_MSG_ID,\n"
    "        :lio_Batchsize,\n        :lio_Count,\n        :lio_Result_Code);\n  END;",
    "  BEGIN\n    :l_number := ZQR_GET_BOOLEAN.GET_BOOLEAN(\n      :lo_RULE_ID,\n      :lo_BOOLEAN_SEQ_NUM,\n"
    "      :lo_BOOLEAN_OPER,\n      :lo_ARG_CNT,\n      :lo_PARNT_SEQ_NUM);\n  END;",
    0,
    ":li_APP_ID",
    ":li_MSG_ID",
    ":lio_BatchSize",
    ":lio_Count",
    kBooleanColumns,
    rule_rows::kBooleanColumnCount,
    kRuleBooleanOperatorsNotLoaded};

// The argument value needs the long text width; the decimal part is fetched as text and the whole
// number part as an integer.
const ListColumn kArgumentColumns[] = {integerColumn(":lo_R_Rule_Id"),
                                       integerColumn(":lo_R_OperationId"),
                                       textColumn(":lo_R_Argument_Value", kLongTextWidth),
                                       integerColumn(":lo_R_Whole_Number_Part"),
                                       textColumn(":lo_R_Decimal_Part", kTextWidth),
                                       integerColumn(":lo_BOOLEAN_SEQ_NUM"),
                                       integerColumn(":lo_ARG_VAL_LEN")};
// The order of the names in the fetch block is also that of kArgumentColumns, and the row handler
// addresses columns by that position.
const ListSpec kArguments = {
    "  BEGIN\n    :l_number := ZQR_GET_ARG.CNT_ARG(\n        :li_R_Application_Id,\n        :li_R_Message_Id,\n"
    "        :lio_Batchsize,\n        :lio_Count,\n        :lio_Result_Code);\n  END;",
    "  BEGIN\n    :l_number := ZQR_GET_ARG.GET_ARG(\n      :lo_R_Rule_Id,\n      :lo_R_OperationId,\n"
    "      :lo_R_Argument_Value,\n      :lo_R_Whole_Number_Part,\n      :lo_R_Decimal_Part,\n"
    "      :lo_BOOLEAN_SEQ_NUM,\n      :lo_ARG_VAL_LEN);\n  END;",
    0,
    ":li_R_Application_Id",
    ":li_R_Message_Id",
    ":lio_BatchSize",
    ":lio_Count",
    kArgumentColumns,
    rule_rows::kArgumentColumnCount,
    kRuleArgumentNotAdded};

// The subscription name is fetched with the long text width, unlike the rule name in kRuleColumns.
const ListColumn kSubscriptionColumns[] = {integerColumn(":lo_R_Rule_Id"), integerColumn(":lo_R_Subscription_Id"),
                                           textColumn(":lo_Sub_Name", kLongTextWidth)};
// Uses :lo_ for batch size and count, as kOperations does.
const ListSpec kSubscriptions = {
    "  BEGIN\n    :l_number := ZQR_GET_SUBS.CNT_SUBS(\n      :li_R_Application_Id,\n      :li_R_Message_Id,\n"
    "      :lo_Batchsize,\n      :lo_Count,\n      :lio_Result_Code);\n  END;",
    "  BEGIN\n    :l_number := ZQR_GET_SUBS.GET_SUBS(\n      :lo_R_Rule_Id,\n      :lo_R_Subscription_Id,\n"
    "\t  :lo_Sub_Name);\n  END;",
    0,
    ":li_R_Application_Id",
    ":li_R_Message_Id",
    ":lo_BatchSize",
    ":lo_Count",
    kSubscriptionColumns,
    rule_rows::kSubscriptionColumnCount,
    kRuleRuleSubscriptionNotAdded};

// One row holds one option of an action, so an action with several options is spread over several
// rows, told apart by the option sequence.
const ListColumn kActionColumns[] = {
    integerColumn(":lo_R_Subscription_Id"),      integerColumn(":lo_R_Action_Sequence"),
    textColumn(":lo_R_Action", kTextWidth),      integerColumn(":lo_R_Option_Sequence"),
    textColumn(":lo_R_Option_Name", kTextWidth), textColumn(":lo_R_Option_Value", kTextWidth)};
// A refused row sets the same result code as in kSubscriptions, so the code alone does not tell
// which of the two lists stopped.
const ListSpec kSubscriptionActions = {
    "  BEGIN\n    :l_number := ZQR_GET_SUBACT.CNT_SUBACT(\n        :li_R_Application_Id,\n        :li_R_Message_Id,\n"
    "        :lio_Batchsize,\n        :lio_Count,\n        :lio_Result_Code);\n  END;",
    "  BEGIN\n    :l_number := ZQR_GET_SUBACT.GET_SUBACT(\n        :lo_R_Subscription_Id,\n"
    "        :lo_R_Action_Sequence,\n        :lo_R_Action,\n        :lo_R_Option_Sequence,\n"
    "        :lo_R_Option_Name,\n        :lo_R_Option_Value);\n  END;",
    0,
    ":li_R_Application_Id",
    ":li_R_Message_Id",
    ":lio_BatchSize",
    ":lio_Count",
    kActionColumns,
    rule_rows::kActionColumnCount,
    kRuleRuleSubscriptionNotAdded};

// loadList() and fetchBatch() index the column arrays up to columnCount, so a shorter array would
// be read past its end. The asserts compare sizes only; the order of the columns has to be kept by
// hand.
static_assert(std::size(kRuleColumns) == rule_rows::kRuleColumnCount);
static_assert(std::size(kOperationColumns) == rule_rows::kOperationColumnCount);
static_assert(std::size(kBooleanColumns) == rule_rows::kBooleanColumnCount);
static_assert(std::size(kArgumentColumns) == rule_rows::kArgumentColumnCount);
static_assert(std::size(kSubscriptionColumns) == rule_rows::kSubscriptionColumnCount);
static_assert(std::size(kActionColumns) == rule_rows::kActionColumnCount);

}  // namespace

// Returns 1 when the block ran, which does not mean that the names were found: that is in the
// result code, which dbGetAppMsg() tests for a negative value. Both ids are bound in place, so the
// block can read the values passed in.
int oraGetAppMsg(DbmsSession* session, const char* applicationGroup, const char* messageType, int* applicationId,
                 int* messageTypeId, int* resultCode) {
  OciCursor* cursor = oraSessionCursor(session);
  if (cursor == nullptr || applicationGroup == nullptr || messageType == nullptr) return 0;
  // Names are sent in 33-byte buffers. A longer one names nothing stored:
  // it is sent as the empty name, which the schema answers as any name it
  // does not hold.
  char group[kNameWidth] = {};
  char type[kNameWidth] = {};
  // The strict comparison leaves room for the terminator: 32 characters fit, while 33 leave the
  // zero-filled buffer empty.
  if (std::strlen(applicationGroup) < sizeof group) std::strcpy(group, applicationGroup);
  if (std::strlen(messageType) < sizeof type) std::strcpy(type, messageType);
  int number = 0;
  int16_t indicators[6] = {};
  // Names are bound as null-terminated strings, so Oracle takes the text up to the terminator and
  // not the full 33 bytes.
  return oraParse(cursor,
                  "BEGIN\n    :l_number := ZQR_GET_APP_MSG(\n      :li_R_Application_Name,\n"
                  "      :li_R_Message_Name,\n      :lio_R_Application_id,\n      :lio_R_Message_Id,\n"
                  "      :lio_Result_Code);\n  END;") &&
                 oraBindScalar(cursor, ":l_number", &number, kIntegerWidth, kExtInteger, &indicators[0]) &&
                 oraBindScalar(cursor, ":li_R_Application_Name", group, kNameWidth, kExtString, &indicators[1]) &&
                 oraBindScalar(cursor, ":li_R_Message_Name", type, kNameWidth, kExtString, &indicators[2]) &&
                 oraBindScalar(cursor, ":lio_R_Application_id", applicationId, kIntegerWidth, kExtInteger,
                               &indicators[3]) &&
                 oraBindScalar(cursor, ":lio_R_Message_Id", messageTypeId, kIntegerWidth, kExtInteger,
                               &indicators[4]) &&
                 oraBindScalar(cursor, ":lio_Result_Code", resultCode, kIntegerWidth, kExtInteger, &indicators[5]) &&
                 oexec(cursor) == 0
             ? 1
             : 0;
}

// A reader is no more than a pairing of a spec with its row handler; the two must describe the
// same columns, as the handler reads them by position.
int oraGetRules(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode, RuleSet* ruleSet) {
  return loadList(session, applicationId, messageTypeId, resultCode, ruleSet, kRules, rule_rows::addRuleRow);
}

int oraGetOperations(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode, RuleSet* ruleSet) {
  return loadList(session, applicationId, messageTypeId, resultCode, ruleSet, kOperations, rule_rows::addOperationRow);
}

int oraGetBooleans(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode, RuleSet* ruleSet) {
  // The result code is examined after a failed load, since loadList() returns 0 for an empty list
  // and for a real error alike.
  int loaded =
      loadList(session, applicationId, messageTypeId, resultCode, ruleSet, kBooleans, rule_rows::addBooleanRow);
  // A rule set without boolean nodes is answered with kRuleNoBooleanOperators and no rows.
  if (!loaded && *resultCode == kRuleNoBooleanOperators) {
    *resultCode = 0;
    return 1;
  }
  // Any other failure goes back with its result code unchanged.
  return loaded;
}

int oraGetArguments(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode, RuleSet* ruleSet) {
  return loadList(session, applicationId, messageTypeId, resultCode, ruleSet, kArguments, rule_rows::addArgumentRow);
}

int oraGetSubscriptions(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode, RuleSet* ruleSet) {
  return loadList(session, applicationId, messageTypeId, resultCode, ruleSet, kSubscriptions,
                  rule_rows::addSubscriptionRow);
}

// The rows name their subscription by id only, without the rule it belongs to.
int oraGetSubscriptionActions(DbmsSession* session, int applicationId, int messageTypeId, int* resultCode,
                              RuleSet* ruleSet) {
  return loadList(session, applicationId, messageTypeId, resultCode, ruleSet, kSubscriptionActions,
                  rule_rows::addSubscriptionActionRow);
}
