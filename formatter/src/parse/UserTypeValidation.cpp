/*
 * Walks the field instance tree and puts each field that names a validation routine through one
 * application callback. validateUserTypes selects the definitions, while validateUserTypeField
 * finds the callbacks and context, stores them in the definition and calls the form that fits. The
 * result code and routine name go to the tree, and a 0 from any field ends the walk.
 */
#include "formatter/src/parse/UserTypeValidation.h"

#include "formatter/src/base/FormatterErrorCodes.h"
#include "formatter/src/base/FormatterMutex.h"
#include "formatter/src/controls/ZQParsedFields.h"
#include "formatter/src/model/InputFieldDef.h"
#include "formatter/src/parse/FieldInstance.h"
#include "formatter/src/parse/FieldInstanceTree.h"
#include "formatter/src/parse/FieldTreeNode.h"
#include "formatter/src/types/UserTypeCallbacks.h"
#include "formatter/src/types/ZQFunctionKeyPairCollection.h"
#include "tools/thread/ZQMutexLocker.h"

namespace {

// The definition of a leaf whose field names a validation routine; null for
// groups and fields without one.
InputFieldDef* validatedDefinition(const FieldTreeNode* node) {
  const FieldInstance* instance = node != nullptr ? node->instance() : nullptr;
  if (instance == nullptr || instance->definition() == nullptr) return nullptr;
  const char* routine = instance->definition()->validationRoutine;
  // Only the first character decides, so a name with a leading blank counts as no routine at all.
  if (routine[0] == '\0' || routine[0] == ' ') return nullptr;
  // The definition belongs to its format; the validation cache is the one
  // part of it that changes after loading.
  return const_cast<InputFieldDef*>(instance->definition());
}

}  // namespace

int UserTypeValidation::validateUserTypes() {
  ZQParsedFields fields(&tree_, nullptr, nullptr, "");
  int result = 1;
  // highestId is itself a valid id, hence the <=. An id that yields no node is passed over by
  // validatedDefinition.
  for (int id = 0; id <= tree_.highestId(); ++id) {
    InputFieldDef* definition = validatedDefinition(tree_.node(id));
    if (definition == nullptr) continue;
    result = validateUserTypeField(definition->validationRoutine, *definition, fields);
    if (result == 0) return 0;
  }
  return result;
}

int UserTypeValidation::validateUserTypeField(const char* routineName, InputFieldDef& definition,
                                              ZQParsedFields& fields) {
  int userTypeId = 0;
  UserTypeCallbacks* callbacks = nullptr;
  void* context = nullptr;
  const char* userParmName = nullptr;
  NameValuePair* parameters = nullptr;
  definition.validationInputs(userTypeId, callbacks, context, userParmName, parameters);
  // The table is searched only when the definition had no callbacks cached.
  if (callbacks == nullptr) callbacks = findUserTypeCallbacks(callbacks_, routineName);
  if (callbacks == nullptr) {
    tree_.setValidationResult(kFmtUserTypeNoCallbacks, routineName);
    return 0;
  }
  // A null context is not remembered as an answer, so createContext runs again for the next
  // instance. The inner scope releases the mutex before it is locked again below.
  if (context == nullptr) {
    ZQMutexLocker lock(formatterMutex());
    context = callbacks->createContext(userParmName);
  }
  definition.cacheValidation(callbacks, context);

  ZQMutexLocker lock(formatterMutex());
  // The code names the form chosen, not the verdict: it is recorded even when the callback
  // accepts.
  int code;
  int result;
  if (parameters != nullptr && context != nullptr) {
    code = kFmtUserTypeParamsAndContext;
    result = callbacks->validateWithParametersAndContext(session_, &fields, parameters, context);
  } else if (parameters != nullptr) {
    code = kFmtUserTypeParams;
    result = callbacks->validateWithParameters(session_, &fields, parameters);
  } else if (context != nullptr) {
    code = kFmtUserTypeContext;
    result = callbacks->validateWithContext(session_, &fields, context);
  } else {
    code = kFmtUserTypePlain;
    result = callbacks->validate(session_, &fields);
  }
  tree_.setValidationResult(code, routineName);
  return result;
}
