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

class ZQFMgrDbAbs : public ZQFMgrDbBase {
 public:
  using ZQFMgrDbBase::ZQFMgrDbBase;
  ~ZQFMgrDbAbs() override = default;

  // The text of the last error; the database errors' text lives in one
  // process-wide buffer that the next such text replaces.
  const char* getErrorText() override;
  int32_t getErrorCode() override { return lastError_; }

  virtual FMgrStatus createFormat(FormatInfo* format, FlatFormatInfo* flat) = 0;
  virtual FMgrStatus createField(FldInfo* field) = 0;
  virtual FMgrStatus createLiteral(LiteralInfo* literal) = 0;
  virtual FMgrStatus createInputControl(ParseControlInfo* control) = 0;
  virtual FMgrStatus createNameValues(NameValueInfo* values) = 0;
  virtual FMgrStatus createUserType(UserTypeInfo* type) = 0;
  virtual FMgrStatus createOutMstrCntl(OutMstrCntl32Info* control) = 0;
  virtual FMgrStatus addComponent(const char* formatName, ComponentInfo* component) = 0;
  virtual FMgrStatus addComponentAt(const char* formatName, int32_t position, ComponentInfo* component) = 0;
  virtual FMgrStatus addInputField(const char* formatName, InputFmtFldInfo* field) = 0;
  virtual FMgrStatus addInputFieldAt(const char* formatName, int32_t position, InputFmtFldInfo* field) = 0;
  virtual FMgrStatus addOutputField(const char* formatName, OutFmtFldInfo* field) = 0;
  virtual FMgrStatus addOutputFieldAt(const char* formatName, int32_t position, OutFmtFldInfo* field) = 0;
  virtual FMgrStatus addMathExpLine(const char* masterName, MathExpLineInfo* line) = 0;
  virtual FMgrStatus addMathExpLineAt(const char* masterName, int32_t position, MathExpLineInfo* line) = 0;
  virtual FMgrStatus addSubstitution(const char* masterName, SubstitutionInfo* pair) = 0;
  virtual FMgrStatus addSubstitutionAt(const char* masterName, int32_t position, SubstitutionInfo* pair) = 0;
  virtual FMgrStatus readFormat(const char* name, FormatInfo* format, FlatFormatInfo* flat) = 0;
  virtual FMgrStatus readFirstFormat(FormatInfo* format, FlatFormatInfo* flat) = 0;
  virtual FMgrStatus readNextFormat(FormatInfo* format, FlatFormatInfo* flat) = 0;
  virtual FMgrStatus readFirstComponent(const char* formatName, ComponentInfo* component) = 0;
  virtual FMgrStatus readNextComponent(ComponentInfo* component) = 0;
  virtual FMgrStatus readFirstInputField(const char* formatName, InputFmtFldInfo* field) = 0;
  virtual FMgrStatus readNextInputField(InputFmtFldInfo* field) = 0;
  virtual FMgrStatus readFirstOutputField(const char* formatName, OutFmtFldInfo* field) = 0;
  virtual FMgrStatus readNextOutputField(OutFmtFldInfo* field) = 0;
  virtual FMgrStatus readLiteral(const char* name, LiteralInfo* literal) = 0;
  virtual FMgrStatus readFirstLiteral(LiteralInfo* literal) = 0;
  virtual FMgrStatus readNextLiteral(LiteralInfo* literal) = 0;
  virtual FMgrStatus readField(const char* name, FldInfo* field) = 0;
  virtual FMgrStatus readFirstField(FldInfo* field) = 0;
  virtual FMgrStatus readNextField(FldInfo* field) = 0;
  virtual FMgrStatus readInputControl(const char* name, ParseControlInfo* control) = 0;
  virtual FMgrStatus readFirstInputControl(ParseControlInfo* control) = 0;
  virtual FMgrStatus readNextInputControl(ParseControlInfo* control) = 0;
  virtual FMgrStatus readUserType(const char* name, UserTypeInfo* type) = 0;
  virtual FMgrStatus readFirstUserType(UserTypeInfo* type) = 0;
  virtual FMgrStatus readNextUserType(UserTypeInfo* type) = 0;
  virtual FMgrStatus readDataTypeName(int16_t id, char* buffer, int* size) = 0;
  virtual int16_t getDataTypeId(const char* name) = 0;
  virtual FMgrStatus readOutMstrCntl(const char* name, OutMstrCntl32Info* control) = 0;
  virtual FMgrStatus readFirstOutMstrCntl(OutMstrCntl32Info* control) = 0;
  virtual FMgrStatus readNextOutMstrCntl(OutMstrCntl32Info* control) = 0;
  virtual FMgrStatus readFirstSubstitution(const char* masterName, SubstitutionInfo* pair) = 0;
  virtual FMgrStatus readNextSubstitution(SubstitutionInfo* pair) = 0;
  virtual FMgrStatus readFirstMathExpLine(const char* masterName, MathExpLineInfo* line) = 0;
  virtual FMgrStatus readNextMathExpLine(MathExpLineInfo* line) = 0;
  virtual FMgrStatus deleteFormat(const char* name) = 0;
  virtual FMgrStatus deleteOutputMaster(const char* name) = 0;
  virtual FMgrStatus deleteInputControl(const char* name) = 0;
  virtual FMgrStatus deleteField(const char* name) = 0;
  virtual FMgrStatus deleteDelimiter(const char* name) = 0;
  virtual FMgrStatus deleteLiteral(const char* name) = 0;
  virtual FMgrStatus deleteSubstitute(const char* name) = 0;
  virtual FMgrStatus deleteFix(const char* name) = 0;
  virtual FMgrStatus deleteDefault(const char* name) = 0;
  virtual FMgrStatus deleteLength(const char* name) = 0;
  virtual FMgrStatus deleteSubstring(const char* name) = 0;
  virtual FMgrStatus deleteUserExit(const char* name) = 0;
  virtual FMgrStatus deleteMathExp(const char* name) = 0;
  virtual FMgrStatus deleteTrim(const char* name) = 0;
  virtual FMgrStatus deleteCollection(const char* name) = 0;
  virtual FMgrStatus deleteNameValues(NameValueInfo* values) = 0;
  virtual FMgrStatus deleteUserType(const char* name) = 0;
  virtual FMgrStatus createOutputMaster(OutMstrCntlInfo* master) = 0;
  virtual FMgrStatus createSubstitute(SubstituteCntlInfo* control) = 0;
  virtual FMgrStatus addSubstitutePair(SubstituteCntlInfo* control) = 0;
  virtual FMgrStatus createTrim(TrimCntlInfo* control) = 0;
  virtual FMgrStatus createUserExit(ExitCntlInfo* control) = 0;
  virtual FMgrStatus createMathExp(MathExpCntlInfo* control) = 0;
  virtual FMgrStatus addMathExpSeq(const char* controlName, MathExpSeqInfo* line) = 0;
  virtual FMgrStatus createFix(FixCntlInfo* control) = 0;
  virtual FMgrStatus createDefault(DefaultCntlInfo* control) = 0;
  virtual FMgrStatus createLength(LengthCntlInfo* control) = 0;
  virtual FMgrStatus createSubstring(SubstringCntlInfo* control) = 0;
  virtual FMgrStatus createCollection(CollectionCntlInfo* collection) = 0;
  virtual FMgrStatus addCollectionItem(const char* collectionName, int32_t position, CollItemInfo* item) = 0;
  virtual FMgrStatus createLiteralValue(LiteralValueInfo* literal) = 0;
  virtual FMgrStatus makeDefaultControlName(int32_t type, char* name) = 0;
  virtual FMgrStatus readOutputMaster(int32_t mode, OutMstrCntlInfo* master) = 0;
  virtual FMgrStatus readSubstitute(int32_t mode, SubstituteCntlInfo* control, int32_t* furtherPairs) = 0;
  virtual FMgrStatus readSubstitutePair(SubstituteCntlInfo* control) = 0;
  virtual FMgrStatus readTrim(int32_t mode, TrimCntlInfo* control) = 0;
  virtual FMgrStatus readUserExit(int32_t mode, ExitCntlInfo* control) = 0;
  virtual FMgrStatus readMathExp(int32_t mode, MathExpCntlInfo* control) = 0;
  virtual FMgrStatus readMathExpSeq(const char* controlName, int32_t mode, MathExpSeqInfo* line) = 0;
  virtual FMgrStatus readFix(int32_t mode, FixCntlInfo* control) = 0;
  virtual FMgrStatus readDefault(int32_t mode, DefaultCntlInfo* control) = 0;
  virtual FMgrStatus readLength(int32_t mode, LengthCntlInfo* control) = 0;
  virtual FMgrStatus readSubstring(int32_t mode, SubstringCntlInfo* control) = 0;
  virtual FMgrStatus readCase(int32_t mode, CaseCntlInfo* control) = 0;
  virtual FMgrStatus readJustify(int32_t mode, JustifyCntlInfo* control) = 0;
  virtual FMgrStatus readCollection(int32_t mode, CollectionCntlInfo* collection) = 0;
  virtual FMgrStatus readCollectionItem(const char* collectionName, int32_t mode, CollItemInfo* item) = 0;
  virtual FMgrStatus readLiteralValue(int32_t mode, LiteralValueInfo* literal) = 0;
  virtual FMgrStatus addCustomDateTime(const char* pattern) = 0;
  virtual FMgrStatus readDateTimeFormat(int32_t mode, uint16_t kind, char* pattern) = 0;
  virtual FMgrStatus formatHasCycle(const char* formatName, uint16_t* flag) = 0;
  virtual FMgrStatus collectionHasCycle(const char* collectionName, uint16_t* flag) = 0;
};

// A new store on the session, or null for a null session.
ZQFMgrDbAbs* createFMgrDb(DbmsSession* session);
// Destroys a store; null is ignored.
void deleteFMgrDb(ZQFMgrDbAbs* store);

#endif  // ZQ_FORMATTER_FMGR_ZQFMGRDBABS_H_
