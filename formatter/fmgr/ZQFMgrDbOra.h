// ZQFMgrDbOra: the format-definition store on an Oracle session. Every
// operation composes its statements from fixed texts, with every text value
// escaped, and runs them one at a time on the store's statement object.
#ifndef ZQ_FORMATTER_FMGR_ZQFMGRDBORA_H_
#define ZQ_FORMATTER_FMGR_ZQFMGRDBORA_H_

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formatter/fmgr/FMgrErrors.h"
#include "formatter/fmgr/FMgrListCache.h"
#include "formatter/fmgr/ZQFMgrDbAbs.h"
#include "sqlobj/SQLobj.h"

// Carries out the store's operations as statements over one borrowed session. An operation builds
// its text, runs it through exec on sql_, decodes the rows into the caller's records, and reports
// a failure through fail or dbFailure, which set lastError_ and give the 0 to return. readByMode
// reads a list whole into a cache and hands it out one record a call, so a walk goes on even when
// other statements have used sql_ in between. Since sql_, lastError_ and the caches are shared by
// the methods without a lock, calls on one store must not overlap.
class ZQFMgrDbOra : public ZQFMgrDbAbs {
 public:
  explicit ZQFMgrDbOra(DbmsSession* session);
  ~ZQFMgrDbOra() override;

  [[nodiscard]] FMgrStatus createFormat(FormatInfo* format, FlatFormatInfo* flat) override;
  [[nodiscard]] FMgrStatus createField(FldInfo* field) override;
  [[nodiscard]] FMgrStatus createLiteral(LiteralInfo* literal) override;
  [[nodiscard]] FMgrStatus createInputControl(ParseControlInfo* control) override;
  [[nodiscard]] FMgrStatus createNameValues(NameValueInfo* values) override;
  [[nodiscard]] FMgrStatus createUserType(UserTypeInfo* type) override;
  [[nodiscard]] FMgrStatus createOutMstrCntl(OutMstrCntl32Info* control) override;
  [[nodiscard]] FMgrStatus addComponent(const char* formatName, ComponentInfo* component) override;
  [[nodiscard]] FMgrStatus addComponentAt(const char* formatName, int32_t position, ComponentInfo* component) override;
  [[nodiscard]] FMgrStatus addInputField(const char* formatName, InputFmtFldInfo* field) override;
  [[nodiscard]] FMgrStatus addInputFieldAt(const char* formatName, int32_t position, InputFmtFldInfo* field) override;
  [[nodiscard]] FMgrStatus addOutputField(const char* formatName, OutFmtFldInfo* field) override;
  [[nodiscard]] FMgrStatus addOutputFieldAt(const char* formatName, int32_t position, OutFmtFldInfo* field) override;
  [[nodiscard]] FMgrStatus addMathExpLine(const char* masterName, MathExpLineInfo* line) override;
  [[nodiscard]] FMgrStatus addMathExpLineAt(const char* masterName, int32_t position, MathExpLineInfo* line) override;
  [[nodiscard]] FMgrStatus addSubstitution(const char* masterName, SubstitutionInfo* pair) override;
  [[nodiscard]] FMgrStatus addSubstitutionAt(const char* masterName, int32_t position, SubstitutionInfo* pair) override;
  [[nodiscard]] FMgrStatus readFormat(const char* name, FormatInfo* format, FlatFormatInfo* flat) override;
  [[nodiscard]] FMgrStatus readFirstFormat(FormatInfo* format, FlatFormatInfo* flat) override;
  [[nodiscard]] FMgrStatus readNextFormat(FormatInfo* format, FlatFormatInfo* flat) override;
  [[nodiscard]] FMgrStatus readFirstComponent(const char* formatName, ComponentInfo* component) override;
  [[nodiscard]] FMgrStatus readNextComponent(ComponentInfo* component) override;
  [[nodiscard]] FMgrStatus readFirstInputField(const char* formatName, InputFmtFldInfo* field) override;
  [[nodiscard]] FMgrStatus readNextInputField(InputFmtFldInfo* field) override;
  [[nodiscard]] FMgrStatus readFirstOutputField(const char* formatName, OutFmtFldInfo* field) override;
  [[nodiscard]] FMgrStatus readNextOutputField(OutFmtFldInfo* field) override;
  [[nodiscard]] FMgrStatus readLiteral(const char* name, LiteralInfo* literal) override;
  [[nodiscard]] FMgrStatus readFirstLiteral(LiteralInfo* literal) override;
  [[nodiscard]] FMgrStatus readNextLiteral(LiteralInfo* literal) override;
  [[nodiscard]] FMgrStatus readField(const char* name, FldInfo* field) override;
  [[nodiscard]] FMgrStatus readFirstField(FldInfo* field) override;
  [[nodiscard]] FMgrStatus readNextField(FldInfo* field) override;
  [[nodiscard]] FMgrStatus readInputControl(const char* name, ParseControlInfo* control) override;
  [[nodiscard]] FMgrStatus readFirstInputControl(ParseControlInfo* control) override;
  [[nodiscard]] FMgrStatus readNextInputControl(ParseControlInfo* control) override;
  [[nodiscard]] FMgrStatus readUserType(const char* name, UserTypeInfo* type) override;
  [[nodiscard]] FMgrStatus readFirstUserType(UserTypeInfo* type) override;
  [[nodiscard]] FMgrStatus readNextUserType(UserTypeInfo* type) override;
  [[nodiscard]] FMgrStatus readDataTypeName(int16_t id, char* buffer, int* size) override;
  int16_t getDataTypeId(const char* name) override;
  [[nodiscard]] FMgrStatus readOutMstrCntl(const char* name, OutMstrCntl32Info* control) override;
  [[nodiscard]] FMgrStatus readFirstOutMstrCntl(OutMstrCntl32Info* control) override;
  [[nodiscard]] FMgrStatus readNextOutMstrCntl(OutMstrCntl32Info* control) override;
  [[nodiscard]] FMgrStatus readFirstSubstitution(const char* masterName, SubstitutionInfo* pair) override;
  [[nodiscard]] FMgrStatus readNextSubstitution(SubstitutionInfo* pair) override;
  [[nodiscard]] FMgrStatus readFirstMathExpLine(const char* masterName, MathExpLineInfo* line) override;
  [[nodiscard]] FMgrStatus readNextMathExpLine(MathExpLineInfo* line) override;
  [[nodiscard]] FMgrStatus deleteFormat(const char* name) override;
  [[nodiscard]] FMgrStatus deleteOutputMaster(const char* name) override;
  [[nodiscard]] FMgrStatus deleteInputControl(const char* name) override;
  [[nodiscard]] FMgrStatus deleteField(const char* name) override;
  [[nodiscard]] FMgrStatus deleteDelimiter(const char* name) override;
  [[nodiscard]] FMgrStatus deleteLiteral(const char* name) override;
  [[nodiscard]] FMgrStatus deleteSubstitute(const char* name) override;
  [[nodiscard]] FMgrStatus deleteFix(const char* name) override;
  [[nodiscard]] FMgrStatus deleteDefault(const char* name) override;
  [[nodiscard]] FMgrStatus deleteLength(const char* name) override;
  [[nodiscard]] FMgrStatus deleteSubstring(const char* name) override;
  [[nodiscard]] FMgrStatus deleteUserExit(const char* name) override;
  [[nodiscard]] FMgrStatus deleteMathExp(const char* name) override;
  [[nodiscard]] FMgrStatus deleteTrim(const char* name) override;
  [[nodiscard]] FMgrStatus deleteCollection(const char* name) override;
  [[nodiscard]] FMgrStatus deleteNameValues(NameValueInfo* values) override;
  [[nodiscard]] FMgrStatus deleteUserType(const char* name) override;
  [[nodiscard]] FMgrStatus createOutputMaster(OutMstrCntlInfo* master) override;
  [[nodiscard]] FMgrStatus createSubstitute(SubstituteCntlInfo* control) override;
  [[nodiscard]] FMgrStatus addSubstitutePair(SubstituteCntlInfo* control) override;
  [[nodiscard]] FMgrStatus createTrim(TrimCntlInfo* control) override;
  [[nodiscard]] FMgrStatus createUserExit(ExitCntlInfo* control) override;
  [[nodiscard]] FMgrStatus createMathExp(MathExpCntlInfo* control) override;
  [[nodiscard]] FMgrStatus addMathExpSeq(const char* controlName, MathExpSeqInfo* line) override;
  [[nodiscard]] FMgrStatus createFix(FixCntlInfo* control) override;
  [[nodiscard]] FMgrStatus createDefault(DefaultCntlInfo* control) override;
  [[nodiscard]] FMgrStatus createLength(LengthCntlInfo* control) override;
  [[nodiscard]] FMgrStatus createSubstring(SubstringCntlInfo* control) override;
  [[nodiscard]] FMgrStatus createCollection(CollectionCntlInfo* collection) override;
  [[nodiscard]] FMgrStatus addCollectionItem(const char* collectionName, int32_t position, CollItemInfo* item) override;
  [[nodiscard]] FMgrStatus createLiteralValue(LiteralValueInfo* literal) override;
  [[nodiscard]] FMgrStatus makeDefaultControlName(int32_t type, char* name) override;
  [[nodiscard]] FMgrStatus readOutputMaster(int32_t mode, OutMstrCntlInfo* master) override;
  [[nodiscard]] FMgrStatus readSubstitute(int32_t mode, SubstituteCntlInfo* control, int32_t* furtherPairs) override;
  [[nodiscard]] FMgrStatus readSubstitutePair(SubstituteCntlInfo* control) override;
  [[nodiscard]] FMgrStatus readTrim(int32_t mode, TrimCntlInfo* control) override;
  [[nodiscard]] FMgrStatus readUserExit(int32_t mode, ExitCntlInfo* control) override;
  [[nodiscard]] FMgrStatus readMathExp(int32_t mode, MathExpCntlInfo* control) override;
  [[nodiscard]] FMgrStatus readMathExpSeq(const char* controlName, int32_t mode, MathExpSeqInfo* line) override;
  [[nodiscard]] FMgrStatus readFix(int32_t mode, FixCntlInfo* control) override;
  [[nodiscard]] FMgrStatus readDefault(int32_t mode, DefaultCntlInfo* control) override;
  [[nodiscard]] FMgrStatus readLength(int32_t mode, LengthCntlInfo* control) override;
  [[nodiscard]] FMgrStatus readSubstring(int32_t mode, SubstringCntlInfo* control) override;
  [[nodiscard]] FMgrStatus readCase(int32_t mode, CaseCntlInfo* control) override;
  [[nodiscard]] FMgrStatus readJustify(int32_t mode, JustifyCntlInfo* control) override;
  [[nodiscard]] FMgrStatus readCollection(int32_t mode, CollectionCntlInfo* collection) override;
  [[nodiscard]] FMgrStatus readCollectionItem(const char* collectionName, int32_t mode, CollItemInfo* item) override;
  [[nodiscard]] FMgrStatus readLiteralValue(int32_t mode, LiteralValueInfo* literal) override;
  [[nodiscard]] FMgrStatus addCustomDateTime(const char* pattern) override;
  [[nodiscard]] FMgrStatus readDateTimeFormat(int32_t mode, uint16_t kind, char* pattern) override;
  [[nodiscard]] FMgrStatus formatHasCycle(const char* formatName, uint16_t* flag) override;
  [[nodiscard]] FMgrStatus collectionHasCycle(const char* collectionName, uint16_t* flag) override;

  // The virtuals from here to walkCollectionItems are not in ZQFMgrDbAbs, so they can be called
  // only through a ZQFMgrDbOra. Their slots follow the interface's, which stay where clients
  // expect them as long as additions are made on this side.
  [[nodiscard]] virtual FMgrStatus deleteControlDescription(uint32_t controlId);
  virtual uint32_t getCodeId(const char* codeType, const char* description);
  [[nodiscard]] virtual FMgrStatus readOutMstrCntlByMode(int32_t mode, OutMstrCntl32Info* control);
  // Returns an id and not a status, with the name passed as a writable buffer, unlike the const
  // names of the look-ups.
  virtual uint32_t createControlDescription(char* name, int32_t type);
  [[nodiscard]] virtual FMgrStatus walkFormatComponents(uint32_t formatId, uint32_t* path, int depth, uint16_t* flag);
  [[nodiscard]] virtual FMgrStatus walkCollectionItems(uint32_t controlId, uint32_t* path, int depth, uint16_t* flag);

  // Shared by the operations; public so that the rule manager's checks and
  // the tests can use the same look-ups.
  uint32_t nextId(const char* idType);
  // The look-ups by name give 0 with kFMgrNoData when the name does not match exactly one row.
  // They escape the name themselves, so pass it raw: it's goes into the statement as it''s, and
  // escaping it beforehand would double the quotes twice.
  uint32_t formatIdByName(const char* name);
  uint32_t fieldIdByName(const char* name);
  uint32_t literalIdByName(const char* name);
  uint32_t inputControlIdByName(const char* name);
  uint32_t outputControlIdByName(const char* name);
  // The name counts only together with the type: the same name stored under another control type
  // is not found.
  uint32_t controlIdByNameType(const char* name, int type);
  uint32_t literalIdFor(const char* name, const unsigned char* value, uint16_t length);
  int32_t dateTimeAttrId(int16_t dataType, char* pattern);
  [[nodiscard]] FMgrStatus dateTimeAttrText(int16_t dataType, int32_t attrId, char* pattern);
  FMgrNameValuePair* readNameValues(const char* controlName, const char* type);
  [[nodiscard]] FMgrStatus insertCode(uint32_t id, const char* codeType, const char* description);

 private:
  // A cached user type: its id, its native type's id and its routine.
  struct UserTypeRow {
    int32_t id;
    int32_t nativeId;
    // Held inside the row at a fixed size, so copying a row copies the text with it and no cached
    // row points into a statement's result.
    char routine[kFMgrNameSize];
  };
  struct NameValueRow {
    char name[kFMgrNameSize];
    char value[kFMgrNameSize];
  };
  // The array is wrapped in a struct because readByMode assigns records and appends them to a
  // list, and a bare char array can be neither assigned nor returned by value.
  struct Pattern {
    char text[kFMgrNameSize];
  };
  // A query of a mode-driven read: the mode-0 condition goes before the order.
  struct ModeQuery {
    // The three parts are joined without anything between them: mode 0 runs select + byName +
    // order, mode 1 runs select + order. The text must therefore be a complete statement with and
    // without byName.
    std::string select;
    // Has to bring its own leading blank and its where, or and when select already has a
    // condition. A value in it must be escaped before it gets here, since readByMode runs the text
    // as given.
    std::string byName;
    // Decides which row is the first in mode 1 and the order in which mode 2 steps on; it also
    // needs its own leading blank.
    std::string order;
  };
  // Fills one record from one row and returns 0 on failure. It has to set lastError_ itself in
  // that case, because readByMode passes the 0 on without a code of its own.
  template <class T>
  using Decoder = std::function<int(SQLrow*, T*)>;

  // Runs one statement on the store's statement object.
  int exec(const std::string& sql);
  // Returns 0 so that one statement both records the code and leaves the method. The same 0 serves
  // the methods that return ids, such as selectId, where it means no id. Code 0 is allowed:
  // readByMode uses fail(0) for the end of a list.
  FMgrStatus fail(int code) {
    lastError_ = code;
    return 0;
  }
  // Clears the code of an earlier failure, which would otherwise still be there for getErrorCode
  // after this call has succeeded.
  FMgrStatus succeed() {
    lastError_ = 0;
    return 1;
  }
  // Choose this when the session holds the reason: kFMgrDbError is the one code for which
  // getErrorText asks the session for its text instead of taking the text that belongs to the
  // code.
  FMgrStatus dbFailure() { return fail(kFMgrDbError); }
  // The look-up's id, or 0 with -2603 when it found a row of id 0.
  uint32_t requireId(uint32_t id);
  // The statement must select the id as its first column, as only column 0 of the single row is
  // read.
  uint32_t selectId(const std::string& sql);
  // MAX(...) + 1 of a query of one value: 1 for NULL, 0 or no row; -1 when
  // `exactlyOne` and the query did not give exactly one row.
  int nextSequence(const std::string& sql, bool exactlyOne);
  uint32_t findDefaultLiteral(const std::string& hex, uint16_t length);
  // Id of a named literal, 0 for an empty or "NONE" name; failure: 0 and
  // the look-up's error (or -2603). `ok` tells which.
  uint32_t delimiterId(const char* name, bool& ok);
  // The id of a control name for input format fields: 0 for "", "NONE", "None".
  bool optionalId(const char* name, uint32_t (ZQFMgrDbOra::*lookUp)(const char*), uint32_t& id);
  // The cache keeps a user type as ids and a routine, while callers want a UserTypeInfo, so a
  // cached row goes through this step before it is handed out.
  [[nodiscard]] FMgrStatus fillUserType(const UserTypeRow& row, UserTypeInfo* out);
  int dataTypeName(int32_t id, char* buffer, int size);
  // Description row, then the kind's rows (and, when given, its lines).
  [[nodiscard]] FMgrStatus deleteControlOfKind(const char* name, int type, const char* deleteText,
                                               const char* linesText = nullptr);
  // One entry for both kinds of graph, with formats telling whether startId is a format or a
  // collection; ids alone would not show which tables they belong to.
  [[nodiscard]] FMgrStatus hasCycle(uint32_t startId, bool formats, uint16_t* flag);
  int decodeInputControl(SQLrow* row, ParseControlInfo* out, bool listOrder);
  template <class T>
  uint32_t reuseExisting(T* control, const std::string& reuseSql);
  // The steps every control kind is created by, once its record is checked:
  // reuse an equal unnamed control when `reuseSql` (empty for none) finds
  // one, else store `literal` (null for none), the control description of
  // `type` and the kind's row that `insert` makes for the new control id and
  // the literal's id.
  template <class T>
  [[nodiscard]] FMgrStatus createControl(T* control, int type, const std::string& reuseSql, const FMgrLiteral* literal,
                                         const std::function<std::string(uint32_t id, uint32_t literalId)>& insert);
  template <class T>
  [[nodiscard]] FMgrStatus readByMode(int32_t mode, T* record, FMgrModeCache<T>& cache, const ModeQuery& query,
                                      const Decoder<T>& decode);
  // 3.2 form helpers.
  [[nodiscard]] FMgrStatus addSubControl(const char* collection, int type, const char* name);
  [[nodiscard]] FMgrStatus buildCollection32(const OutMstrCntl32Info& in, int& itemsAdded);
  [[nodiscard]] FMgrStatus convertMaster32(const OutMstrCntlInfo& master, OutMstrCntl32Info* out);
  [[nodiscard]] FMgrStatus applyItem32(const CollItemInfo& item, OutMstrCntl32Info* out, int* counts);
  // The first item of a type in the master's collection, and how many there are.
  [[nodiscard]] FMgrStatus findItems(const char* masterName, int type, char* first, int& count);
  // The one MathExp control of a master's collection; `noneCode` when it has none.
  [[nodiscard]] FMgrStatus mathExpOfMaster(const char* masterName, MathExpCntlInfo* math, int noneCode);

  // Owned by the store, unlike the session, and made for that session's dbmsType. It is the one
  // statement object of all operations, so take what you need from a result before the next exec,
  // and fetch the row again afterwards as readFormat does.
  std::unique_ptr<SQLobj> sql_;
  // A pair, so that the two records which readFirstFormat and readNextFormat fill stay together at
  // one place in the list.
  FMgrFirstNextList<std::pair<FormatInfo, FlatFormatInfo>> formats_;
  FMgrFirstNextList<ComponentInfo> components_;
  FMgrFirstNextList<InputFmtFldInfo> inputFields_;
  FMgrFirstNextList<OutFmtFldInfo> outputFields_;
  FMgrFirstNextList<LiteralInfo> literals_;
  FMgrFirstNextList<FldInfo> fields_;
  FMgrFirstNextList<ParseControlInfo> inputControls_;
  FMgrFirstNextList<NameValueRow> nameValues_;
  // Holds UserTypeRow and not the public record; see fillUserType for the way out.
  FMgrFirstNextList<UserTypeRow> userTypes_;
  // Each record kind has a cache with its own cursor, so a walk over trims can be mixed with one
  // over fixes. Two walks over the same kind share a cursor, and starting the second one ends the
  // first.
  FMgrModeCache<OutMstrCntl32Info> masters32_;
  FMgrModeCache<SubstitutionInfo> substitutions_;
  FMgrModeCache<MathExpLineInfo> mathLines_;
  FMgrModeCache<LiteralValueInfo> literalValues_;
  FMgrModeCache<OutMstrCntlInfo> outputMasters_;
  FMgrModeCache<CollectionCntlInfo> collections_;
  // Nothing here notes which collection the items came from. A walk over the items of a nested
  // collection would replace the outer list, so finish or copy the outer one first.
  FMgrModeCache<CollItemInfo> collItems_;
  FMgrModeCache<SubstituteCntlInfo> substitutes_;
  // Same record type as substitutes_ but a cache of its own: with a single one, reading the pairs
  // of a control would lose the place in the list of controls.
  FMgrModeCache<SubstituteCntlInfo> substitutePairs_;
  FMgrModeCache<TrimCntlInfo> trims_;
  FMgrModeCache<ExitCntlInfo> userExits_;
  FMgrModeCache<MathExpCntlInfo> mathExps_;
  FMgrModeCache<MathExpSeqInfo> mathExpSeqs_;
  FMgrModeCache<FixCntlInfo> fixes_;
  FMgrModeCache<DefaultCntlInfo> defaults_;
  FMgrModeCache<LengthCntlInfo> lengths_;
  FMgrModeCache<SubstringCntlInfo> substrings_;
  FMgrModeCache<CaseCntlInfo> cases_;
  FMgrModeCache<JustifyCntlInfo> justifies_;
  FMgrModeCache<Pattern> patterns_;
};

// Serves reads by name and list walks with one body. Mode 0 queries with the name condition and
// fills *record, mode 1 queries the whole list, caches it and returns its first record, and mode 2
// returns the next cached record without a query. With three rows, mode 1 gives items[0] and sets
// the cursor to 2; two calls in mode 2 give items[1] and items[2] and leave it at 4; the next call
// finds 4 > 3 and returns 0 with code 0. The definition stands in the header because every source
// that instantiates it must see it.
template <class T>
FMgrStatus ZQFMgrDbOra::readByMode(int32_t mode, T* record, FMgrModeCache<T>& cache, const ModeQuery& query,
                                   const Decoder<T>& decode) {
  if (record == nullptr) return fail(kFMgrIncompleteArgs);
  // Handled before the reset below, which would throw away the very list that this mode steps
  // through. The query and decoder arguments are not used here.
  if (mode == 2) {
    // The cursor counts from 1, so a value below 1 means that no list is open: mode 1 has to
    // succeed first.
    if (cache.cursor < 1) return fail(kFMgrInconsistentArgs);
    // The end of the list is a 0 status with code 0, not an error. The cursor stays where it is,
    // so further calls give the same answer.
    if (cache.cursor > cache.count()) return fail(0);
    *record = cache.items[cache.cursor - 1];
    ++cache.cursor;
    return succeed();
  }
  if (mode != 0 && mode != 1) return fail(kFMgrInconsistentArgs);
  // Rows are appended further down and items[0] is returned as the first, so the old list has to
  // go before the query. This holds for mode 0 as well: a read by name in the middle of a walk
  // ends it, and the walk must be started again with mode 1.
  cache.reset();
  int rows = exec(query.select + (mode == 0 ? query.byName : std::string()) + query.order);
  // An empty list is reported in mode 1 already, which also makes sure that items[0] exists below.
  if (rows < 1) return fail(kFMgrNoData);
  for (int i = 0; i < rows; ++i) {
    // A fresh, zeroed record for each row, so that members a decoder leaves out do not carry over
    // values from the row before.
    T decoded{};
    if (!decode(sql_->GetRow(i), &decoded)) {
      // Drops the rows decoded so far, so that a following mode 2 cannot walk through half a list.
      cache.reset();
      return 0;
    }
    // Record types without a marker member, such as Pattern, skip this at compile time; the same
    // template thus serves both sorts without a second version.
    if constexpr (requires { decoded.marker; }) decoded.marker = kFMgrRecordMarker;
    // Mode 0 writes straight to the caller and caches nothing. If several rows match the name,
    // each overwrites the one before and the last in the query's order remains.
    if (mode == 0)
      *record = decoded;
    else
      cache.items.push_back(decoded);
  }
  if (mode == 1) {
    *record = cache.items[0];
    // Points to the second record, as the first has just been handed out. With a single row the
    // next mode 2 call sees 2 > 1 and reports the end.
    cache.cursor = 2;
  }
  return succeed();
}

#endif  // ZQ_FORMATTER_FMGR_ZQFMGRDBORA_H_
