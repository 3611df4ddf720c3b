// The format-definition store's interface: the write side of the format
// definition tables, for management clients. Obtain a store with
// createFMgrDb and destroy it with deleteFMgrDb. Every status is 1 on
// success and 0 on failure, getErrorCode then says why. Nothing commits:
// every change belongs to the caller's transaction.
//
// The order of the operations is the store's slot order; keep it.
#ifndef ZQ_FORMATTER_FMGR_ZQFMGRDBABS_H_
#define ZQ_FORMATTER_FMGR_ZQFMGRDBABS_H_

// Included by bare name from this folder, so that the installed copy finds
// its neighbours the same way.
#include "FMgrRecords.h"
#include "ZQFMgrDbBase.h"

// Gives management clients one abstract type for creating, extending, reading and deleting format
// definitions, while the statements belong to a derived store. createFMgrDb makes a ZQFMgrDbOra
// and hands it out as a ZQFMgrDbAbs pointer. Apart from getDataTypeId, the operations return a
// status and leave the reason of a failure in the inherited lastError_, which getErrorCode and
// getErrorText read. Lists are walked through state kept in the store: a first call selects the
// rows and the next calls step on from there, so the first call has to come before the next ones.
class ZQFMgrDbAbs : public ZQFMgrDbBase {
 public:
  using ZQFMgrDbBase::ZQFMgrDbBase;
  ~ZQFMgrDbAbs() override = default;

  // The text of the last error; the database errors' text lives in one
  // process-wide buffer that the next such text replaces.
  const char* getErrorText() override;
  // A 0 status can come with code 0: ZQFMgrDbOra::readByMode answers so when a walk has passed its
  // last row. A reading loop therefore runs until the status is 0 and then looks at the code to
  // tell the end of the list from an error.
  int32_t getErrorCode() override { return lastError_; }

  // The statuses are nodiscard because nothing rolls back by itself: a caller that overlooks a 0
  // here could commit a definition of which only some rows were written.
  [[nodiscard]] virtual FMgrStatus createFormat(FormatInfo* format, FlatFormatInfo* flat) = 0;
  [[nodiscard]] virtual FMgrStatus createField(FldInfo* field) = 0;
  [[nodiscard]] virtual FMgrStatus createLiteral(LiteralInfo* literal) = 0;
  [[nodiscard]] virtual FMgrStatus createInputControl(ParseControlInfo* control) = 0;
  [[nodiscard]] virtual FMgrStatus createNameValues(NameValueInfo* values) = 0;
  [[nodiscard]] virtual FMgrStatus createUserType(UserTypeInfo* type) = 0;
  [[nodiscard]] virtual FMgrStatus createOutMstrCntl(OutMstrCntl32Info* control) = 0;
  [[nodiscard]] virtual FMgrStatus addComponent(const char* formatName, ComponentInfo* component) = 0;
  // Takes the place from the caller, where addComponent leaves it to the store. A new operation
  // put here, or anywhere before the end, would shift the slots after it, and clients built
  // against the old order would then call the wrong operation.
  [[nodiscard]] virtual FMgrStatus addComponentAt(const char* formatName, int32_t position,
                                                  ComponentInfo* component) = 0;
  [[nodiscard]] virtual FMgrStatus addInputField(const char* formatName, InputFmtFldInfo* field) = 0;
  [[nodiscard]] virtual FMgrStatus addInputFieldAt(const char* formatName, int32_t position,
                                                   InputFmtFldInfo* field) = 0;
  [[nodiscard]] virtual FMgrStatus addOutputField(const char* formatName, OutFmtFldInfo* field) = 0;
  [[nodiscard]] virtual FMgrStatus addOutputFieldAt(const char* formatName, int32_t position, OutFmtFldInfo* field) = 0;
  [[nodiscard]] virtual FMgrStatus addMathExpLine(const char* masterName, MathExpLineInfo* line) = 0;
  [[nodiscard]] virtual FMgrStatus addMathExpLineAt(const char* masterName, int32_t position,
                                                    MathExpLineInfo* line) = 0;
  [[nodiscard]] virtual FMgrStatus addSubstitution(const char* masterName, SubstitutionInfo* pair) = 0;
  [[nodiscard]] virtual FMgrStatus addSubstitutionAt(const char* masterName, int32_t position,
                                                     SubstitutionInfo* pair) = 0;
  // In ZQFMgrDbOra the name and format are required, while flat may be null when only the format's
  // own row is wanted. A compound format succeeds too and gets a default FlatFormatInfo. A name
  // that matches no row fails with kFMgrNoData.
  [[nodiscard]] virtual FMgrStatus readFormat(const char* name, FormatInfo* format, FlatFormatInfo* flat) = 0;
  [[nodiscard]] virtual FMgrStatus readFirstFormat(FormatInfo* format, FlatFormatInfo* flat) = 0;
  [[nodiscard]] virtual FMgrStatus readNextFormat(FormatInfo* format, FlatFormatInfo* flat) = 0;
  // The format is named only in this call. readNextComponent has no name, so it can only go on
  // with what the store kept from here; the input field, output field, substitution and math line
  // pairs below have the same shape.
  [[nodiscard]] virtual FMgrStatus readFirstComponent(const char* formatName, ComponentInfo* component) = 0;
  [[nodiscard]] virtual FMgrStatus readNextComponent(ComponentInfo* component) = 0;
  [[nodiscard]] virtual FMgrStatus readFirstInputField(const char* formatName, InputFmtFldInfo* field) = 0;
  [[nodiscard]] virtual FMgrStatus readNextInputField(InputFmtFldInfo* field) = 0;
  [[nodiscard]] virtual FMgrStatus readFirstOutputField(const char* formatName, OutFmtFldInfo* field) = 0;
  [[nodiscard]] virtual FMgrStatus readNextOutputField(OutFmtFldInfo* field) = 0;
  [[nodiscard]] virtual FMgrStatus readLiteral(const char* name, LiteralInfo* literal) = 0;
  [[nodiscard]] virtual FMgrStatus readFirstLiteral(LiteralInfo* literal) = 0;
  [[nodiscard]] virtual FMgrStatus readNextLiteral(LiteralInfo* literal) = 0;
  [[nodiscard]] virtual FMgrStatus readField(const char* name, FldInfo* field) = 0;
  [[nodiscard]] virtual FMgrStatus readFirstField(FldInfo* field) = 0;
  [[nodiscard]] virtual FMgrStatus readNextField(FldInfo* field) = 0;
  [[nodiscard]] virtual FMgrStatus readInputControl(const char* name, ParseControlInfo* control) = 0;
  [[nodiscard]] virtual FMgrStatus readFirstInputControl(ParseControlInfo* control) = 0;
  [[nodiscard]] virtual FMgrStatus readNextInputControl(ParseControlInfo* control) = 0;
  [[nodiscard]] virtual FMgrStatus readUserType(const char* name, UserTypeInfo* type) = 0;
  [[nodiscard]] virtual FMgrStatus readFirstUserType(UserTypeInfo* type) = 0;
  [[nodiscard]] virtual FMgrStatus readNextUserType(UserTypeInfo* type) = 0;
  [[nodiscard]] virtual FMgrStatus readDataTypeName(int16_t id, char* buffer, int* size) = 0;
  // Returns the id itself, so unlike its neighbours a result of 1 here is a data type and not a
  // success.
  virtual int16_t getDataTypeId(const char* name) = 0;
  [[nodiscard]] virtual FMgrStatus readOutMstrCntl(const char* name, OutMstrCntl32Info* control) = 0;
  [[nodiscard]] virtual FMgrStatus readFirstOutMstrCntl(OutMstrCntl32Info* control) = 0;
  [[nodiscard]] virtual FMgrStatus readNextOutMstrCntl(OutMstrCntl32Info* control) = 0;
  [[nodiscard]] virtual FMgrStatus readFirstSubstitution(const char* masterName, SubstitutionInfo* pair) = 0;
  [[nodiscard]] virtual FMgrStatus readNextSubstitution(SubstitutionInfo* pair) = 0;
  [[nodiscard]] virtual FMgrStatus readFirstMathExpLine(const char* masterName, MathExpLineInfo* line) = 0;
  [[nodiscard]] virtual FMgrStatus readNextMathExpLine(MathExpLineInfo* line) = 0;
  [[nodiscard]] virtual FMgrStatus deleteFormat(const char* name) = 0;
  [[nodiscard]] virtual FMgrStatus deleteOutputMaster(const char* name) = 0;
  [[nodiscard]] virtual FMgrStatus deleteInputControl(const char* name) = 0;
  [[nodiscard]] virtual FMgrStatus deleteField(const char* name) = 0;
  [[nodiscard]] virtual FMgrStatus deleteDelimiter(const char* name) = 0;
  [[nodiscard]] virtual FMgrStatus deleteLiteral(const char* name) = 0;
  [[nodiscard]] virtual FMgrStatus deleteSubstitute(const char* name) = 0;
  [[nodiscard]] virtual FMgrStatus deleteFix(const char* name) = 0;
  [[nodiscard]] virtual FMgrStatus deleteDefault(const char* name) = 0;
  [[nodiscard]] virtual FMgrStatus deleteLength(const char* name) = 0;
  [[nodiscard]] virtual FMgrStatus deleteSubstring(const char* name) = 0;
  [[nodiscard]] virtual FMgrStatus deleteUserExit(const char* name) = 0;
  [[nodiscard]] virtual FMgrStatus deleteMathExp(const char* name) = 0;
  [[nodiscard]] virtual FMgrStatus deleteTrim(const char* name) = 0;
  [[nodiscard]] virtual FMgrStatus deleteCollection(const char* name) = 0;
  [[nodiscard]] virtual FMgrStatus deleteNameValues(NameValueInfo* values) = 0;
  [[nodiscard]] virtual FMgrStatus deleteUserType(const char* name) = 0;
  // Takes the OutMstrCntlInfo record, while createOutMstrCntl above takes OutMstrCntl32Info. The
  // two are different types for an output master, and ZQFMgrDbOra declares convertMaster32 to get
  // from this one to the other.
  [[nodiscard]] virtual FMgrStatus createOutputMaster(OutMstrCntlInfo* master) = 0;
  [[nodiscard]] virtual FMgrStatus createSubstitute(SubstituteCntlInfo* control) = 0;
  [[nodiscard]] virtual FMgrStatus addSubstitutePair(SubstituteCntlInfo* control) = 0;
  [[nodiscard]] virtual FMgrStatus createTrim(TrimCntlInfo* control) = 0;
  [[nodiscard]] virtual FMgrStatus createUserExit(ExitCntlInfo* control) = 0;
  [[nodiscard]] virtual FMgrStatus createMathExp(MathExpCntlInfo* control) = 0;
  [[nodiscard]] virtual FMgrStatus addMathExpSeq(const char* controlName, MathExpSeqInfo* line) = 0;
  [[nodiscard]] virtual FMgrStatus createFix(FixCntlInfo* control) = 0;
  [[nodiscard]] virtual FMgrStatus createDefault(DefaultCntlInfo* control) = 0;
  [[nodiscard]] virtual FMgrStatus createLength(LengthCntlInfo* control) = 0;
  [[nodiscard]] virtual FMgrStatus createSubstring(SubstringCntlInfo* control) = 0;
  [[nodiscard]] virtual FMgrStatus createCollection(CollectionCntlInfo* collection) = 0;
  [[nodiscard]] virtual FMgrStatus addCollectionItem(const char* collectionName, int32_t position,
                                                     CollItemInfo* item) = 0;
  [[nodiscard]] virtual FMgrStatus createLiteralValue(LiteralValueInfo* literal) = 0;
  [[nodiscard]] virtual FMgrStatus makeDefaultControlName(int32_t type, char* name) = 0;
  // The modes are those of ZQFMgrDbOra::readByMode: 0 reads by name, 1 reads the first row of the
  // list and 2 the next one. Any other mode, or 2 without a list started by 1, is
  // kFMgrInconsistentArgs. There is no name parameter, so for mode 0 the name has to come in the
  // record.
  [[nodiscard]] virtual FMgrStatus readOutputMaster(int32_t mode, OutMstrCntlInfo* master) = 0;
  [[nodiscard]] virtual FMgrStatus readSubstitute(int32_t mode, SubstituteCntlInfo* control, int32_t* furtherPairs) = 0;
  // Has neither a mode nor a separate name, so it depends on an earlier readSubstitute for its
  // place in the pairs.
  [[nodiscard]] virtual FMgrStatus readSubstitutePair(SubstituteCntlInfo* control) = 0;
  [[nodiscard]] virtual FMgrStatus readTrim(int32_t mode, TrimCntlInfo* control) = 0;
  [[nodiscard]] virtual FMgrStatus readUserExit(int32_t mode, ExitCntlInfo* control) = 0;
  [[nodiscard]] virtual FMgrStatus readMathExp(int32_t mode, MathExpCntlInfo* control) = 0;
  [[nodiscard]] virtual FMgrStatus readMathExpSeq(const char* controlName, int32_t mode, MathExpSeqInfo* line) = 0;
  [[nodiscard]] virtual FMgrStatus readFix(int32_t mode, FixCntlInfo* control) = 0;
  [[nodiscard]] virtual FMgrStatus readDefault(int32_t mode, DefaultCntlInfo* control) = 0;
  [[nodiscard]] virtual FMgrStatus readLength(int32_t mode, LengthCntlInfo* control) = 0;
  [[nodiscard]] virtual FMgrStatus readSubstring(int32_t mode, SubstringCntlInfo* control) = 0;
  [[nodiscard]] virtual FMgrStatus readCase(int32_t mode, CaseCntlInfo* control) = 0;
  [[nodiscard]] virtual FMgrStatus readJustify(int32_t mode, JustifyCntlInfo* control) = 0;
  [[nodiscard]] virtual FMgrStatus readCollection(int32_t mode, CollectionCntlInfo* collection) = 0;
  // The collection name matters when the list is started. A step in mode 2 of readByMode runs no
  // query, so another name given there does not switch to another collection.
  [[nodiscard]] virtual FMgrStatus readCollectionItem(const char* collectionName, int32_t mode, CollItemInfo* item) = 0;
  [[nodiscard]] virtual FMgrStatus readLiteralValue(int32_t mode, LiteralValueInfo* literal) = 0;
  [[nodiscard]] virtual FMgrStatus addCustomDateTime(const char* pattern) = 0;
  // The buffer's size is not passed. ZQFMgrDbOra holds a pattern in kFMgrNameSize bytes, so offer
  // at least that many.
  [[nodiscard]] virtual FMgrStatus readDateTimeFormat(int32_t mode, uint16_t kind, char* pattern) = 0;
  // The answer is in *flag; the status only tells whether the check could be made. Read the flag
  // after a status of 1, as a 0 status does not mean that there is no cycle.
  [[nodiscard]] virtual FMgrStatus formatHasCycle(const char* formatName, uint16_t* flag) = 0;
  [[nodiscard]] virtual FMgrStatus collectionHasCycle(const char* collectionName, uint16_t* flag) = 0;
};

// A new store on the session, or null for a null session.
[[nodiscard]] ZQFMgrDbAbs* createFMgrDb(DbmsSession* session);
// Destroys a store; null is ignored.
void deleteFMgrDb(ZQFMgrDbAbs* store);

#endif  // ZQ_FORMATTER_FMGR_ZQFMGRDBABS_H_
