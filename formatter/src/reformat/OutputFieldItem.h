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
  OutputFieldItem(OutputFieldDef* definition, FieldInstance* instance, FieldInstanceTree* tree, DbmsSession* session,
                  UserExitRegistry* exits, int occurrence);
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
  // Inline: a message resets an item for every field it builds.
  void reset(OutputFieldDef* definition, FieldInstance* instance, FieldInstanceTree* tree, DbmsSession* session,
             UserExitRegistry* exits, int occurrence) {
    tree_ = tree;
    definition_ = definition;
    session_ = session;
    exits_ = exits;
    instance_ = instance;
    occurrence_ = occurrence;
    if (ownedDefinition_ != nullptr) dropOwnedDefinition();
    viewed_ = nullptr;
    value_.clear();
    preConversion_.clear();
    preConversionViewed_ = nullptr;
    converted_.clear();
    preConversionInValue_ = false;
    convertedInValue_ = false;
    ranControlObjects_ = false;
    totalLength_ = 0;
    resultLength_ = 0;
    printedLength_ = -1;
  }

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
    const std::string_view bytes = current();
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
  int occurrence() const { return occurrence_; }
  // The value's bytes, followed by a NUL.
  const char* value() const { return ownValue().data(); }
  int valueLength() const { return static_cast<int>(current().size()); }
  // The value before its conversion to the output data type; null when the
  // field had no value to convert.
  const char* preConversion() const { return textOrNull(preConversionInValue_ ? ownValue() : ownPreConversion()); }
  int preConversionLength() const {
    if (preConversionInValue_) return static_cast<int>(current().size());
    return preConversionViewed_ != nullptr ? preConversionViewedLength_ : static_cast<int>(preConversion_.size());
  }
  // The converted value; null when nothing was converted.
  const char* converted() const { return textOrNull(convertedInValue_ ? ownValue() : converted_); }
  int convertedLength() const { return static_cast<int>(convertedInValue_ ? current().size() : converted_.size()); }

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
  // The value as it stands: the bytes it views, or its own.
  std::string_view current() const {
    return viewed_ != nullptr ? std::string_view(viewed_, static_cast<size_t>(viewedLength_))
                              : std::string_view(value_);
  }
  // The value becomes a view of the bytes (none for null or a length below
  // 1), which outlive the item: the input's text or the field's literal.
  void view(const char* bytes, int length);
  // The value becomes a copy of the bytes.
  void setValue(const char* bytes, int length);
  void clearValue() { setValue(nullptr, 0); }
  // The value as bytes of its own, copied from the bytes it views the first
  // time they are asked for or are about to change.
  const std::string& ownValue() const;
  // Likewise the value before conversion.
  const std::string& ownPreConversion() const;
  void setPreConversion(std::string_view bytes) {
    preConversionViewed_ = nullptr;
    preConversion_.assign(bytes);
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
  static const char* textOrNull(const std::string& part) { return part.empty() ? nullptr : part.data(); }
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
  // the value views those bytes, and is copied into value_ only when it
  // changes or a caller asks for it (which a const item may do).
  mutable std::string value_;
  mutable const char* viewed_ = nullptr;
  int viewedLength_ = 0;
  mutable std::string preConversion_;
  // The value before conversion, while it views the bytes the value viewed
  // before a control or padding changed it.
  mutable const char* preConversionViewed_ = nullptr;
  int preConversionViewedLength_ = 0;
  std::string converted_;
  // Made only for a field that has a tag or length part: most fields have
  // neither, and their items stay small.
  std::unique_ptr<Parts> parts_;
  // A text value is its own value before conversion until it changes: most
  // output fields keep their text as mapped, and need no second copy.
  bool preConversionInValue_ = false;
  // Likewise the converted value of numeric text without a decimal point,
  // which conversion leaves as it is.
  bool convertedInValue_ = false;
  bool ranControlObjects_ = false;
  int occurrence_;
  int totalLength_ = 0;
  int resultLength_ = 0;
  // The value length the length part shows, less the bytes that fix
  // controls added; -1 until a value is mapped.
  int printedLength_ = -1;
};

#endif  // ZQ_FORMATTER_SRC_REFORMAT_OUTPUTFIELDITEM_H_
