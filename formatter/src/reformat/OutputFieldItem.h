// OutputFieldItem: one output field of one occurrence of a flat output
// message.
//
// The item is made with the field's definition and the input instance the
// field maps from (may be none). Its value is mapped on the first call of
// length(): the input text (or the field's fixed or computed value) is
// converted to the output data type, padded, run through the field's output
// controls, and the optional tag and length parts are rendered. write()
// then puts tag, length and value into the output buffer.
#ifndef ZQ_FORMATTER_SRC_REFORMAT_OUTPUTFIELDITEM_H_
#define ZQ_FORMATTER_SRC_REFORMAT_OUTPUTFIELDITEM_H_

#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "formatter/src/base/ViewOrOwnedText.h"
#include "schema/ids/FieldTypeIds.h"

class DataType;
class DbmsSession;
class FieldInstance;
class FieldInstanceTree;
class OutputFieldDef;
class UserExitRegistry;
class ZQFOutCtrlCase;

class OutputFieldItem {
 public:
  // Field types as the mapping treats them.
  enum FieldType {
    kFixed = kOutputFixed,
    kOperandA = kOutputOperandA,
    kOperandB = kOutputOperandB,
    kComputed = kOutputComputed,
    kConditional = kOutputConditional,
    kFlag = kOutputFlag,
    kRuleControlled = kOutputRuleControlled,
    kBooleanPresent = kOutputBooleanPresent,
    kBooleanEquals = kOutputBooleanEquals,
  };

  // Nothing is mapped yet; the definition is not owned unless it is
  // handed over with adoptDefinition.
  OutputFieldItem(OutputFieldDef* definition, FieldInstance* instance, int inputNode, FieldInstanceTree* tree,
                  DbmsSession* session, UserExitRegistry* exits, int occurrence);
  ~OutputFieldItem();

  OutputFieldItem(const OutputFieldItem&) = delete;
  OutputFieldItem& operator=(const OutputFieldItem&) = delete;
  // A message keeps its items side by side; they move only while it is
  // being built, before anything points at them.
  OutputFieldItem(OutputFieldItem&&) noexcept;
  OutputFieldItem& operator=(OutputFieldItem&&) noexcept;

  // Makes the item stand for another field as a new item would, keeping
  // the room its values have: a recycled message builds again with the
  // items of its last build.
  void reset(OutputFieldDef* definition, FieldInstance* instance, int inputNode, FieldInstanceTree* tree,
             DbmsSession* session, UserExitRegistry* exits, int occurrence);

  // The item owns its definition (one made for this item alone) from now
  // on; it must be the definition the item was made with.
  void adoptDefinition(std::unique_ptr<OutputFieldDef> definition);

  // Tag, length and value parts together. The first call maps the value;
  // a result of 0 is not kept, so asking again maps again.
  int length();
  // Writes the parts at buffer + offset; the number of bytes written.
  int write(char* buffer, int offset) const;
  // Writes the parts of an item whose length() is not 0 at `to`: inline
  // for a field that has only a value, as most have.
  void writeAt(char* to) const {
    if (parts_ != nullptr) {
      write(to, 0);
      return;
    }
    const std::string_view bytes = value_.text();
    std::memcpy(to, bytes.data(), bytes.size());
  }
  // The field's value went through its control objects when it was
  // mapped: they may have run the application's code (user exits). A lone
  // case control, which the item applies itself, does not count.
  bool ranControlObjects() const { return ranControlObjects_; }
  // Maps the same input by the same definition in the same context.
  int sameAs(const OutputFieldItem& other) const;

  const OutputFieldDef* definition() const { return definition_; }
  FieldInstance* inputInstance() const { return instance_; }
  // The node of the field instance tree the input was found at; -1
  // without input. An absent instance stands at many nodes.
  int inputNode() const { return inputNode_; }
  int occurrence() const { return occurrence_; }
  // The value's bytes, followed by a NUL.
  const char* value() const { return value_.cString(); }
  int valueLength() const { return value_.size(); }
  // The value before its conversion to the output data type; null when the
  // field had no value to convert.
  const char* preConversion() const { return preConversionText().cStringOrNull(); }
  int preConversionLength() const { return preConversionText().size(); }
  // The converted value; null when nothing was converted.
  const char* converted() const { return convertedText().cStringOrNull(); }
  int convertedLength() const { return convertedText().size(); }

 private:
  // The tag and length parts of the field's bytes.
  struct Parts {
    std::string tag;
    std::string length;
  };

  // The input's text to map from: null (and 0) when the input has no value
  // or there is no input.
  void inputText(const char*& text, int& length) const;
  // Maps the value from the input's text; the result length, 0 on failure.
  int mapValue(const char* text, int textLength);
  // Which of the values before and after conversion are the value itself,
  // kept in value_ alone until the value changes.
  enum class SameAsValue : unsigned char {
    kNeither,
    // A text value: it is its own value before conversion.
    kPreConversion,
    // Numeric text without a decimal point, which conversion leaves as it is.
    kPreConversionAndConverted,
  };
  const ViewOrOwnedText& preConversionText() const {
    return sameAsValue_ != SameAsValue::kNeither ? value_ : preConversion_;
  }
  const ViewOrOwnedText& convertedText() const {
    return sameAsValue_ == SameAsValue::kPreConversionAndConverted ? value_ : converted_;
  }
  // The value a field that neither takes its input's text as it is nor is
  // a literal starts from, by its field type; sets the value slots of types
  // 4, 5 and 8.
  void initialValue(const char* text, int textLength);
  // Checks and converts a present value of a type other than text: 1, or 0
  // after raising the reason.
  int convertValue(const char* text);
  // Checks and converts numeric text: 1, or 0 after raising the reason.
  int cutToDigits();
  // True when padding leaves the value as it is (checked before padding, as
  // most values already have their width).
  bool keepsItsWidth() const;
  // Before the value changes: the values before and after conversion, while
  // they are the value itself, get their own copies.
  void keepPreConversion();
  void pad();
  struct ControlResult {
    bool failed = false;
    bool madeData = false;
    int fixBytes = 0;
  };
  // Runs the field's output controls (it has some) over the value, which
  // becomes their result. inputData is the input text the value came from
  // (null when the field had no value of its own).
  ControlResult runControls(const char* inputData);
  // Does what running a lone case control does, on the value's own bytes:
  // no control values are made for the field.
  void changeCase(const ZQFOutCtrlCase& control);
  // A field that mapped no value: raises kFmtSubControlFailed unless it is
  // optional, a control made data, or its type needs none.
  void raiseMissingData(bool controlMadeData);
  // Renders text in a data type into the part: 1, or 0 after raising kFmtOutputConversion.
  static int render(const char* text, int length, int typeId, const char* what, std::string& part);
  bool writesNothing() const;
  void dropOwnedDefinition();
  Parts& parts();

  FieldInstanceTree* tree_;
  OutputFieldDef* definition_;
  DbmsSession* session_;
  UserExitRegistry* exits_;
  FieldInstance* instance_;
  std::unique_ptr<OutputFieldDef> ownedDefinition_;
  // A message makes an item per output field; strings keep the short
  // values most fields have inside the item, without an allocation each.
  // Most values are their input's text or the field's literal as they are:
  // the value views those bytes, and is copied only when it changes or a
  // caller asks for it. The value before conversion views the same bytes
  // when padding or a control changes a value that viewed them.
  ViewOrOwnedText value_;
  ViewOrOwnedText preConversion_;
  ViewOrOwnedText converted_;
  // Made only for a field that has a tag or length part: most fields have
  // neither, and their items stay small.
  std::unique_ptr<Parts> parts_;
  SameAsValue sameAsValue_ = SameAsValue::kNeither;
  bool ranControlObjects_ = false;
  int occurrence_;
  int inputNode_ = -1;
  int totalLength_ = 0;
  int resultLength_ = 0;
  // The value length the length part shows, less the bytes that fix
  // controls added; -1 until a value is mapped.
  int printedLength_ = -1;
};

#endif  // ZQ_FORMATTER_SRC_REFORMAT_OUTPUTFIELDITEM_H_
