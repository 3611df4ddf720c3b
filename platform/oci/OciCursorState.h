// The server side of an open cursor: its parsed statement, the callers'
// bind and define buffers, and the moves between those buffers and the
// statement's values on execute and fetch.
#ifndef ZQ_PLATFORM_OCI_OCICURSORSTATE_H_
#define ZQ_PLATFORM_OCI_OCICURSORSTATE_H_

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbserver/DbStatement.h"
#include "platform/dbserver/DbStatus.h"
#include "platform/oci/OciValueCodec.h"

struct OciLogonState;

// Element i of a caller's array: width bytes after element i-1, its
// companions one after the other.
inline OciElement elementAt(const OciElement& first, uint32_t i) {
  OciElement element = first;
  element.value = static_cast<char*>(first.value) + static_cast<size_t>(i) * static_cast<size_t>(first.width);
  if (first.indicator != nullptr) element.indicator = first.indicator + i;
  if (first.length != nullptr) element.length = first.length + i;
  if (first.returnCode != nullptr) element.returnCode = first.returnCode + i;
  return element;
}

// A caller's bind: element i of an array lies width bytes after element i-1.
struct OciBind {
  bool set = false;
  // Whether the statement reads the bind's value and writes one back: its
  // placeholder's directions, noted when it is bound so that an execute
  // need not ask the statement for each placeholder again.
  bool read = false;
  bool written = false;
  OciElement first;
  bool isArray = false;
  uint32_t maxElements = 0;
  uint32_t* currentElements = nullptr;

  OciElement element(uint32_t i) const { return elementAt(first, i); }
};

struct OciDefine {
  bool set = false;
  OciElement first;

  OciElement element(uint32_t row) const { return elementAt(first, row); }
};

struct OciCursorState {
  OciLogonState* logon = nullptr;  // null once the logon has ended
  std::unique_ptr<zqdb::DbStatement> statement;
  std::string statementText;         // the text statement was parsed from
  zqdb::DbStatus deferredError;      // a deferred parse's fault, reported by the next execute
  std::vector<OciBind> binds;        // by placeholder
  std::vector<OciDefine> defines;    // by select-list position - 1
  uint32_t rowsFetched = 0;
  size_t nextBind = 0;  // where the next bind's name is looked for first
  // The binds' values as the statement last ran with them, and the row
  // fetched last: made again in place on every execute and fetch, so that
  // their texts keep their buffers. The engine reads bound texts where
  // they lie until the next execute.
  std::vector<zqdb::DbBindValue> values;
  std::vector<zqdb::DbValue> row;

  zqdb::DbStatus parse(std::string_view text, bool deferred);
  // Lets go of the statement; it goes back to the session, which keeps it
  // for the next parse of the same text (a caller alternating a few
  // statements or routine calls on one cursor parses each of them again and
  // again) while it still fits the schema and routines.
  void releaseStatement();
  zqdb::DbStatus bind(std::string_view name, const OciBind& bind);
  zqdb::DbStatus define(int position, const OciDefine& define);
  zqdb::DbStatus execute(uint32_t* rowsProcessed);
  // Fetches up to rows rows into the defines (row i into element i);
  // *fetched tells how many came.
  zqdb::DbStatus fetch(uint32_t rows, uint32_t* fetched);
  zqdb::DbStatus describe(int position, zqdb::DbColumn* column) const;

 private:
  zqdb::DbStatus readBinds();
  zqdb::DbStatus writeBinds() const;
  zqdb::DbStatus writeRow(uint32_t element) const;
  zqdb::DbStatus usable() const;
};

#endif  // ZQ_PLATFORM_OCI_OCICURSORSTATE_H_
