// Where a text of UTF-8 letters may be cut to fit a buffer of fixed size: a
// cut falls between letters, never between the bytes of one, so what is
// kept stays a text the reader's system can show.
#ifndef ZQ_TOOLS_MISC_UTF8CUT_H_
#define ZQ_TOOLS_MISC_UTF8CUT_H_

#include <cstddef>
#include <string_view>

// The length of the longest start of `text` of at most `most` bytes that
// ends between letters: the whole text when it fits; else `most`, moved back
// to the lead byte of a letter the cut would split. A byte that is no part
// of a letter of several bytes counts as a letter of its own, so a text that
// is not UTF-8 is cut at `most`.
size_t Utf8CutLength(std::string_view text, size_t most);

#endif  // ZQ_TOOLS_MISC_UTF8CUT_H_
