// The two byte tables between EBCDIC and text. Letters, digits, the space and
// most punctuation follow code page 037; the square brackets, '^' and '|' are
// written as 4A, 4F, 5F and 6A.
#ifndef ZQ_FORMATTER_SRC_TYPES_EBCDICTABLES_H_
#define ZQ_FORMATTER_SRC_TYPES_EBCDICTABLES_H_

char ebcdicToAscii(char c);
char asciiToEbcdic(char c);

// A new buffer of one mapped byte per input byte and a terminating NUL.
int translateBytes(const char* data, int length, char (*map)(char), char*& out, int& outLength);

#endif  // ZQ_FORMATTER_SRC_TYPES_EBCDICTABLES_H_
