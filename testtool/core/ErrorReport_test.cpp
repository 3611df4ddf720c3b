#include "testtool/core/ErrorReport.h"

#include "gtest/gtest.h"

namespace {

// A file's name as the system gives it (UTF-8) in the pages' ISO 8859-1
// texts: a letter of ISO 8859-1 is its byte, any other letter '?', and a
// byte that is no part of a well-formed UTF-8 letter stays as it is.
TEST(ShownFileName, ShowsEachLetterOfTheNameOnce) {
  const std::pair<std::string, std::string> names[] = {
      {"/tmp/plain.txt", "/tmp/plain.txt"},
      {"/tmp/dossier-\xc3\xa9/msgs.txt", "/tmp/dossier-\xe9/msgs.txt"},
      {"\xe2\x82\xac-\xf0\x9f\x98\x80", "?-?"},
      {"caf\xe9", "caf\xe9"},                            // not UTF-8: the bytes as given
      {"a\xc3", "a\xc3"},                                // a letter cut short at the end
      {"\xc0\xaf\xed\xa0\x80", "\xc0\xaf\xed\xa0\x80"},  // an overlong slash, half a surrogate pair
  };
  for (const auto& [name, shown] : names) EXPECT_EQ(ShownFileName(name), shown) << name;
}

// No error box ends with a line end, also where the library's text does.
TEST(ErrorReport, EndsWithTheLastWordOfTheLibrarysText) {
  EXPECT_EQ(ErrorReport("Could not reformat message.", 7, "bad field\r\n\n"),
            "Could not reformat message.\nError Code     = 7\nError Message  = bad field");
  EXPECT_EQ(FileErrorReport("Could not open the specified file", "/d\xc3\xa9/x"),
            "Could not open the specified file [/d\xe9/x]");
}

}  // namespace
