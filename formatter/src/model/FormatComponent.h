// FormatComponent: one component of a compound format, as loaded, plus the
// controlling-field cache that the output side fills while it reformats.
//
// A repeating output component is driven by a controlling input field: a
// cursor of the formatter's field cursor stack walks the instances of that
// field, one occurrence of the component per instance. A component that does
// not repeat borrows the controlling field of its nearest enclosing component.
#ifndef ZQ_FORMATTER_SRC_MODEL_FORMATCOMPONENT_H_
#define ZQ_FORMATTER_SRC_MODEL_FORMATCOMPONENT_H_

class FieldCursorStack;
class Format;

class FormatComponent {
 public:
  static constexpr int kLiteralSize = 127;
  static constexpr int kNameSize = 33;
  static constexpr int kAlternative = 3;  // compoundInd of an alternative format

  FormatComponent() = default;
  FormatComponent(const FormatComponent&) = delete;
  FormatComponent& operator=(const FormatComponent&) = delete;

  // Stores one loaded row; the literal is cut to 127 bytes, the name to 32
  // characters.
  void set(int componentFormatId, int compoundInd, int optionalInd, int repeatInd, int repeatTermId, int repeatCount,
           int literalLength, const char* literal, const char* formatName, int repeatFieldId);

  // The cursor that controls this component, inherited from the enclosing
  // components unless the component repeats; -1 when there is none.
  int getControllingIterator();
  void resetControllingField();
  // Makes the field (walked by the cursor; a new cursor of the stack when
  // -1) control this component and, unless it repeats, its enclosing ones.
  // Alternative components and components already controlled are left alone.
  int setControllingField(FieldCursorStack& cursors, int fieldId, int cursor);
  // Moves the cursor to the next instance of the controlling field: after
  // its own position when referenceCursor is -1, else the next one inside
  // the repeat group of the reference cursor. 0 when found, else -1.
  int positionOnControllingField(FieldCursorStack& cursors, int referenceCursor, int cursor) const;

  int componentFormatId = 0;
  int compoundInd = 0;  // 0 flat, 1 ordinal, 2 tagged, 3 alternative
  int optionalInd = 0;
  int repeatInd = 0;
  int repeatTermId = 0;  // kTermDelimiter: the literal follows the repeats
  int repeatCount = 0;
  int literalLength = 0;
  int repeatFieldId = 0;
  int controllingIterator = -1;
  int controllingFieldId = -1;
  char literal[kLiteralSize] = {};
  char formatName[kNameSize] = {};
  FormatComponent* parentComponent = nullptr;  // not owned
  Format* componentFormat = nullptr;           // not owned
};

#endif  // ZQ_FORMATTER_SRC_MODEL_FORMATCOMPONENT_H_
