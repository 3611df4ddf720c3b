/*
 * Turns the characters a text field is given into ISO 8859-1 bytes and reports those that have
 * none. AppendLatin1 holds the one rule for what counts as outside, and the checks on typed keys
 * and composed text count through it. A class object keeps only the callback that shows the
 * report.
 */
#include "testtool/gui/Latin1Entry.h"

#include <QInputMethodEvent>
#include <QKeyEvent>

namespace {

int outsideLatin1(QStringView text) {
  std::string ignored;
  return AppendLatin1(ignored, text);
}

}  // namespace

std::string NotLatin1(int count, bool typed) {
  std::string said = std::to_string(count) + (count == 1 ? " character" : " characters") +
                     " outside ISO 8859-1 " + (count == 1 ? "was " : "were ");
  return said + (typed ? "not taken" : "put in as '?'") + ": a message holds one byte per character.";
}

int AppendLatin1(std::string& bytes, QStringView shown, char16_t nulShown) {
  // Nearly every text is ISO 8859-1 throughout: each character is narrowed
  // to its byte in one pass that also gathers whether any was wider, a loop
  // the compiler makes into vector instructions (a message field hands its
  // megabytes over through here at every Test).
  const size_t start = bytes.size();
  const auto length = static_cast<size_t>(shown.size());
  bytes.resize(start + length);
  const char16_t* codes = shown.utf16();
  char* narrowed = bytes.data() + start;
  char16_t all = 0;
  for (size_t i = 0; i < length; ++i) {
    all |= codes[i];
    narrowed[i] = static_cast<char>(codes[i]);
  }
  // The OR of all codes stays below 0x100 only if each code does. One wider character, such as
  // U+20AC, makes the narrowed bytes worthless, so they are dropped and the text is walked again.
  if (all < 0x100) return 0;
  bytes.resize(start);
  int outside = 0;
  for (qsizetype i = 0; i < shown.size(); ++i) {
    char16_t code = shown[i].unicode();
    if (code < 0x100 || (nulShown != 0 && code == nulShown)) {
      bytes += code == nulShown ? '\0' : static_cast<char>(code);
      continue;
    }
    bytes += '?';
    ++outside;
    // Skips the low half, so "A" and one emoji give "A?" and a count of 1.
    if (QChar::isHighSurrogate(code) && i + 1 < shown.size() && shown[i + 1].isLowSurrogate()) ++i;
  }
  return outside;
}

void Latin1Entry::tell(int count, bool typed) const {
  if (count > 0) say_(QString::fromStdString(NotLatin1(count, typed)));
}

bool Latin1Entry::refuses(const QKeyEvent* event) const {
  int outside = outsideLatin1(event->text());
  // A key without text, such as an arrow, counts 0 and passes.
  tell(outside, true);
  return outside > 0;
}

void Latin1Entry::compose(QInputMethodEvent* event, const std::function<void(QInputMethodEvent*)>& take) const {
  QString commit = event->commitString();
  int outside = outsideLatin1(commit);
  if (outside == 0) return take(event);
  QString kept;
  for (QChar character : commit) {
    if (character.unicode() < 0x100) kept += character;
  }
  // The replacement range is carried over, since the kept text must still replace what the input
  // method meant to replace.
  QInputMethodEvent taken(event->preeditString(), event->attributes());
  taken.setCommitString(kept, event->replacementStart(), event->replacementLength());
  take(&taken);
  tell(outside, true);
}
