#ifndef ZQ_TOOLS_MISC_STRFUNCS_H_
#define ZQ_TOOLS_MISC_STRFUNCS_H_

// Trim, pad and compare fixed character buffers such as database column
// values and keys. Every text argument may be null.

// Replaces the white space at the end of the first `length` characters of
// `text` by NUL bytes and returns the length that remains (0 for null).
int strTrimRight(char* text, int length);

// Pads the NUL-terminated `text` with blanks to `width` characters, or to
// `size` - 1 when the buffer of `size` bytes cannot hold `width`; never
// shortens it. Returns 1 when `width` fits the buffer, else 0 (0 for null).
int strPadRight(char* text, int width, int size);

// Three-way comparison ignoring letter case. A null text sorts below any
// text; the same pointer (also two nulls) compares equal.
int strCompareNoCase(const char* a, const char* b);

// Three-way byte comparison (unsigned) giving -1, 0 or 1; nulls as above.
int strCompare(const char* a, const char* b);

#endif  // ZQ_TOOLS_MISC_STRFUNCS_H_
