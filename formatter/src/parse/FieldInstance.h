// FieldInstance: one field cut out of the bytes of a flat input message.
//
// The flat message parse makes one instance per field definition and calls
// extract() with a position that advances through the message. A field is
// made of up to three items, in an order given by its field type:
//
//   1 data            2 tag, data          3 tag, length, data
//   4 length, data    5 repeat count       6 literal
//   7 length, tag, data                    8 regular expression
//
// Each item ends by its terminator kind: 0 its length (0: the rest),
// 1 a delimiter, 2 exactly its length, 3 white space, 4 at least its length
// then a delimiter, 5 at least its length then white space. Endian integer
// items always take 2 or 4 bytes. The value and tag point into the message;
// their text forms are made on first request and kept.
//
// Nothing is ever read outside [position, end): every length, whether stored
// in the definition or read from the message, is checked against the bytes
// that are there.
#ifndef ZQ_FORMATTER_SRC_PARSE_FIELDINSTANCE_H_
#define ZQ_FORMATTER_SRC_PARSE_FIELDINSTANCE_H_

#include <cstddef>
#include <cstdint>
#include <memory>

class BlockArena;
class DataType;
class FieldInstance;
class InputFieldDef;
struct SearchCount;

// Receives each field that was extracted successfully (the parse trace).
class ParsedFieldWriter {
 public:
  virtual ~ParsedFieldWriter() = default;
  // 1 when written; 0 after raising the reason, which fails the field.
  virtual int writeParsedField(const FieldInstance& field) = 0;
};

class FieldInstance {
 public:
  explicit FieldInstance(const InputFieldDef* definition) : definition_(definition) {}

  FieldInstance(const FieldInstance&) = delete;
  FieldInstance& operator=(const FieldInstance&) = delete;
  // Moved only into a message's room for its fields, which never grows
  // once a parse has put instances in it (the tree points at them).
  FieldInstance(FieldInstance&&) noexcept = default;
  FieldInstance& operator=(FieldInstance&&) noexcept = default;

  // Extracts the field from [position, end); messageStart is the first byte
  // of the whole input message (for the value offset). On success the
  // position stands after the field and 1 is returned; on failure the
  // position is left where it was and 0 is returned. The parse counts the
  // field as found only when the result, success() and resultCode() are
  // 1, 1 and 0. The writer, when given, is shown every extracted field.
  // Searches add the bytes they look at to the count, when given.
  int extract(const char* messageStart, const char*& position, const char* end, ParsedFieldWriter* writer = nullptr,
              SearchCount* searches = nullptr);

  // The length of the item that starts at the position, or a negative code
  // (raised with its text); separatorLength receives the number of
  // terminator bytes that follow the item.
  int extractItem(const char* position, int length, int typeId, int termKind, int delimLength, const char* delim,
                  const char* end, int& separatorLength, SearchCount* searches = nullptr) const;

  // The value as text ("Ascii String"), NUL-terminated; null when the type
  // cannot express it.
  const char* getAsciiValue();
  int getAsciiLength();
  // The value text, when it is the value's bytes as they stand (a text or
  // numeric text field) and at most `longest` long, copied into the arena, where it
  // lives as long as the arena's objects; null when the text is made by
  // conversion, is longer or there is none.
  const char* plainTextIn(BlockArena& arena, int longest) const;
  // The tag as text; null when the field has no tag or its tag type is not
  // a simple type.
  const char* getTagAscii();
  int getTagAsciiLength();

  // Writes the field (name and value text) to standard error.
  void dump(int level, const char* title, int showIndex, int index);

  // Frees the text forms made so far; they are made again on request.
  void dropTexts() { texts_.reset(); }

  // Makes the value absent; returns the success flag.
  int clearValue();

  const InputFieldDef* definition() const { return definition_; }
  int success() const { return success_ ? 1 : 0; }
  int resultCode() const { return resultCode_; }
  const char* tag() const { return tag_; }
  int tagLength() const { return tagLength_; }
  const char* value() const { return value_; }
  int valueLength() const { return valueLength_; }
  const char* start() const { return start_; }
  int consumed() const { return consumed_; }
  int valueOffset() const { return valueOffset_; }

 private:
  // One item of the field: the attributes of the definition that describe it.
  struct Item {
    int typeId;
    int length;
    int termKind;
    int delimLength;
    const char* delim;
  };
  Item dataItem() const;
  Item tagItem() const;
  Item lengthItem() const;

  int extractAt(const char*& p, const char* end, Item item, int& itemLength, SearchCount* searches);
  int delimiterItem(const char* p, const char* from, int delimLength, const char* delim, const char* end,
                    int& separator, SearchCount* searches) const;
  int whiteSpaceItem(const char* p, const char* from, const char* end, int& separator, SearchCount* searches) const;

  int runSteps(const char*& p, const char* end, SearchCount* searches);
  int dataStep(const char*& p, const char* end, SearchCount* searches);
  int dataItemStep(const char*& p, const char* end, SearchCount* searches);
  int tagStep(const char*& p, const char* end, SearchCount* searches);
  int lengthStep(const char*& p, const char* end, int& lengthValue, SearchCount* searches);
  int dataByLength(const char*& p, const char* end, int lengthValue);
  int literalField(const char*& p, const char* end);
  int patternField(const char*& p, const char* end);
  int literalAt(const char* p, const char* end, const char* literal, int length, int raiseMismatch);
  int terminatorAfter(const char*& p, const char* end, int termKind, int delimLength, const char* delim,
                      int delimiterMayEnd);
  bool validValue() const;
  int checkValue(const char*& p);
  int fail(int code);

  void makeValueText();
  // The length of the value text when it is the value's bytes as they
  // stand (a text or numeric text field); -1 when it is made by conversion
  // or there is none.
  int plainTextLength() const;
  // Writes that text of that length, NUL-terminated.
  void writePlainText(char* to, int length) const;
  // The value text of a text or numeric text field: its bytes as they stand.
  void copyValueText();
  void toInternalForm(const DataType& type, char*& text, int& length);
  void makeTagText();

  // The text forms, made on first request and kept. Most instances are
  // never asked for them, so they live apart from the instance. A short
  // value text is kept inside, which spares the commonest read, a short
  // text field, a second allocation.
  struct Texts {
    static constexpr int kShortValueSize = 32;
    // A thread keeps the texts it drops for the next it makes: reading
    // every field of message after message makes and drops one per field,
    // more than the allocator's own small caches hold.
    static void* operator new(std::size_t size);
    static void operator delete(void* block);
    Texts() = default;
    Texts(const Texts&) = delete;
    Texts& operator=(const Texts&) = delete;
    ~Texts() {
      dropValue();
      delete[] tag;
    }
    void dropValue() {
      if (value != shortValue) delete[] value;
      value = nullptr;
      valueLength = 0;
    }
    char* value = nullptr;
    char* tag = nullptr;
    int valueLength = 0;
    int tagLength = 0;
    bool valueMade = false;
    bool tagMade = false;
    char shortValue[kShortValueSize];
  };
  Texts& texts();

  // Pointers, then numbers, then the small ones: a long message holds one
  // instance per field found, so every byte of padding counts. Result codes
  // are the formatter's (-9 to 1099) and fit in 16 bits.
  const InputFieldDef* definition_;
  const char* tag_ = nullptr;
  const char* value_ = nullptr;
  const char* start_ = nullptr;
  std::unique_ptr<Texts> texts_;
  int tagLength_ = 0;
  int valueLength_ = 0;
  int consumed_ = 0;
  int valueOffset_ = 0;
  int16_t resultCode_ = 0;
  bool success_ = true;
};

// Reads a decimal integer as the length items and repeat counts are read:
// leading white space, an optional sign, then digits up to the first other
// character; no digits read as 0. Values beyond 32 bits are held at the
// nearest 32-bit limit.
int readDecimalInteger(const char* text);

#endif  // ZQ_FORMATTER_SRC_PARSE_FIELDINSTANCE_H_
