/*
 * Fills the description of one exit call; the pointers are stored as given, and the name is cut to
 * fit.
 */
#include "formatter/src/controls/ZQParsedFields.h"

#include <cstdio>

ZQParsedFields::ZQParsedFields(FieldInstanceTree* fieldTree, FieldInstance* inputField, OutputFieldItem* outputItem,
                               const char* exitName)
    : fieldTree_(fieldTree), outputItem_(outputItem), inputField_(inputField) {
  std::snprintf(exitName_, sizeof(exitName_), "%s", exitName != nullptr ? exitName : "");
}
