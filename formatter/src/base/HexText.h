// Stored literals (tags, delimiters, compare values, control values) are kept
// in the format-definition tables as text of hexadecimal digit pairs, high
// nibble first, beside a column holding their length in bytes.
#ifndef ZQ_FORMATTER_SRC_BASE_HEXTEXT_H_
#define ZQ_FORMATTER_SRC_BASE_HEXTEXT_H_

// Decodes n bytes of the hexadecimal text into out; digits decode alike in
// either case. n = 0 writes a single 0 byte, a negative n writes nothing.
// The stored length n is not trusted: decoding stops after outSize bytes, at
// the end of the text's textLength characters and at the first character
// that is not a hexadecimal digit (a NUL included). Bytes of out beyond the
// decoded ones are left as they were: callers clear their buffers first.
void hexToBytes(const char* text, int textLength, char* out, int outSize, int n);

#endif  // ZQ_FORMATTER_SRC_BASE_HEXTEXT_H_
