// The inside of a rule-management handle: the store and error record it
// owns, and the lists that its "first" calls fill and its "next" calls hand
// out. Only the handle's own sources include this header.
#ifndef ZQ_RULES_RMGR_HANDLE_RMGRHANDLESTATE_H_
#define ZQ_RULES_RMGR_HANDLE_RMGRHANDLESTATE_H_

#include <memory>
#include <set>
#include <string>

#include "rules/rmgr/builder/ZQRMgrOptionCursor.h"
#include "rules/rmgr/perm/ZQPermLookups.h"
#include "rules/rmgr/records/ZQRMgrError.h"
#include "rules/rmgr/store/ZQRMgrDbAbs.h"

// The rows of one list and the index of the next row to hand out. Rows are
// copied out, never handed out by address.
template <class Row>
struct RMgrRowList {
  ZQRMgrList<Row> rows;
  int cursor = 0;

  int count() const { return rows.highIndex() + 1; }
  // Row 0 into `out` after a fill; false for an empty list.
  bool first(Row* out) {
    cursor = 0;
    return next(out);
  }
  // The row at the cursor into `out`; false past the last row.
  bool next(Row* out) {
    if (cursor >= count()) return false;
    *out = rows[cursor++];
    return true;
  }
};

struct RMgrStoreDeleter {
  void operator()(ZQRMgrDbAbs* store) const { deleteDbObject(store); }
};

// Actions and options of the last subscription read; made by the first
// call that reads either.
struct RMgrActionContext {
  RMgrActionContext(ZQRMgrDbAbs* store, ZQRMgrError* error) : options(store, error) {}
  RMgrRowList<ZQRMgrAction> actions;
  ZQRMgrOptionCursor options;
};

// What the calls of one manager call have looked up already, kept from
// ZQRMgrKeepLookups to the matching ZQRMgrForgetLookups: the node name, the
// accesses found granted (a key per component and access) and the
// permission module's ids of component types and participants.
struct RMgrLookups {
  int depth = 0;
  std::string node;
  std::set<std::string> granted;
  ZQPermLookups permissionIds;
};

struct ZQRMgrHandle {
  DbmsSession* session = nullptr;  // borrowed: the caller's
  ZQRMgrError error;
  std::unique_ptr<ZQRMgrDbAbs, RMgrStoreDeleter> store;
  RMgrRowList<ZQRMgrRuleRecord> rules;
  RMgrRowList<ZQRMgrOperator> operators;
  RMgrRowList<ZQRMgrSubscription> subscriptions;
  std::unique_ptr<RMgrRowList<ZQRMgrArgument>> arguments;
  std::unique_ptr<RMgrActionContext> actionContext;
  RMgrLookups lookups;
};

#endif  // ZQ_RULES_RMGR_HANDLE_RMGRHANDLESTATE_H_
