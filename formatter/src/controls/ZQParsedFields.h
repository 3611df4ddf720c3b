// ZQParsedFields: what an exit routine is told about the field it computes.
// Built for one exit call and gone after it; it owns nothing.
#ifndef ZQ_FORMATTER_SRC_CONTROLS_ZQPARSEDFIELDS_H_
#define ZQ_FORMATTER_SRC_CONTROLS_ZQPARSEDFIELDS_H_

class FieldInstance;
class FieldInstanceTree;
class OutputFieldItem;

class ZQParsedFields {
 public:
  static constexpr int kExitNameSize = 36;

  // The exit name is copied (at most 35 characters).
  ZQParsedFields(FieldInstanceTree* fieldTree, FieldInstance* inputField, OutputFieldItem* outputItem,
                 const char* exitName);
  ZQParsedFields(const ZQParsedFields&) = delete;
  ZQParsedFields& operator=(const ZQParsedFields&) = delete;

  FieldInstanceTree* fieldTree() const { return fieldTree_; }
  OutputFieldItem* outputItem() const { return outputItem_; }
  FieldInstance* inputField() const { return inputField_; }
  const char* exitName() const { return exitName_; }

 private:
  FieldInstanceTree* fieldTree_;  // the parsed input message
  OutputFieldItem* outputItem_;   // the field being built
  FieldInstance* inputField_;     // its input instance, or null
  char exitName_[kExitNameSize];
};

#endif  // ZQ_FORMATTER_SRC_CONTROLS_ZQPARSEDFIELDS_H_
