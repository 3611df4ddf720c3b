// How output controls lay a value into a field of fixed width and cut
// characters from its ends. Both work on the value being built.
#ifndef ZQ_FORMATTER_SRC_CONTROLS_CONTROLPLACEMENT_H_
#define ZQ_FORMATTER_SRC_CONTROLS_CONTROLPLACEMENT_H_

class ControlOutputValue;

// Replaces the value by a field of `width` bytes filled with `pad`, holding
// `count` bytes of the value taken from byte `start`, placed by `mode`: 1
// left, 2 right, 3 centre, 0 the default of the data type `typeId` (right
// for the numeric types 2 and 5 to 26, left for the others). The count is
// bounded by the width and by the bytes the value has from `start` on.
// A width of 0 with an alignment other than the type's default keeps the
// value's length: its blanks and pad bytes at both ends are cut and the
// rest is placed into blanks.
void placeInField(int width, unsigned char pad, int typeId, int count, int start, ControlOutputValue& value, int mode);

// Cuts bytes that are in the set (`setLength` bytes): mode 1 from the start,
// 2 from the end, 3 from both; other modes change nothing.
void trimChars(int mode, const char* set, int setLength, ControlOutputValue& value);

// Makes the value the bytes of the source type converted into the value's
// data type (through text). 1, or 0 when the conversion failed (the value
// is then unchanged).
int setConvertedValue(ControlOutputValue& value, int sourceTypeId, const char* bytes, int length);

#endif  // ZQ_FORMATTER_SRC_CONTROLS_CONTROLPLACEMENT_H_
