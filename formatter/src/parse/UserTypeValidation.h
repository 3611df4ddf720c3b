// UserTypeValidation: hands the parsed fields of user-defined data types to
// the application's validation callbacks.
//
// A field takes part when its definition names a validation routine (not
// empty and not starting with a blank). The routine name is looked up among
// the application's callbacks once per definition; the callbacks found, and
// the context they make for the definition's user parameter, are cached in
// the definition. The outcome of the last step (a code and the routine
// name) is left in the field instance tree, where the formatter reads it to
// report a failure:
//
//   kFmtUserTypeNoCallbacks: no callbacks registered under the routine name;
//   kFmtUserTypeParamsAndContext (validateWithParametersAndContext),
//   kFmtUserTypeParams (validateWithParameters), kFmtUserTypeContext
//   (validateWithContext), kFmtUserTypePlain (validate): the callback that
//   was called (whether it accepted the field or not).
#ifndef ZQ_FORMATTER_SRC_PARSE_USERTYPEVALIDATION_H_
#define ZQ_FORMATTER_SRC_PARSE_USERTYPEVALIDATION_H_

class DbmsSession;
class FieldInstanceTree;
class InputFieldDef;
class ZQFunctionKeyPairCollection;
class ZQParsedFields;

class UserTypeValidation {
 public:
  UserTypeValidation(FieldInstanceTree& tree, DbmsSession* session, const ZQFunctionKeyPairCollection* callbacks)
      : tree_(tree), session_(session), callbacks_(callbacks) {}

  // Validates every leaf of the tree in node order, absent and used fields
  // included, once per instance. The first rejected field ends the run with
  // 0; otherwise the last callback's result (1 when no field took part).
  int validateUserTypes();
  // Validates one field by the routine name: the callback's result, or 0
  // when no callbacks are registered under the name.
  int validateUserTypeField(const char* routineName, InputFieldDef& definition, ZQParsedFields& fields);

 private:
  FieldInstanceTree& tree_;
  DbmsSession* session_;                          // not owned
  const ZQFunctionKeyPairCollection* callbacks_;  // not owned
};

#endif  // ZQ_FORMATTER_SRC_PARSE_USERTYPEVALIDATION_H_
