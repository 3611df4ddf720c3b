#include "testtool/gui/Latin1Entry.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <string_view>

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
  char16_t all = 0;
  for (char16_t code : std::u16string_view(shown.utf16(), static_cast<size_t>(shown.size()))) all |= code;
  if (all < 0x100) {
    QByteArray latin1 = shown.toLatin1();
    bytes.append(latin1.constData(), static_cast<size_t>(latin1.size()));
    return 0;
  }
  int outside = 0;
  for (qsizetype i = 0; i < shown.size(); ++i) {
    char16_t code = shown[i].unicode();
    if (code < 0x100 || (nulShown != 0 && code == nulShown)) {
      bytes += code == nulShown ? '\0' : static_cast<char>(code);
      continue;
    }
    bytes += '?';
    ++outside;
    if (QChar::isHighSurrogate(code) && i + 1 < shown.size() && shown[i + 1].isLowSurrogate()) ++i;
  }
  return outside;
}

void Latin1Entry::tell(int count, bool typed) const {
  if (count > 0) say_(QString::fromStdString(NotLatin1(count, typed)));
}

bool Latin1Entry::refuses(const QKeyEvent* event) const {
  int outside = outsideLatin1(event->text());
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
  QInputMethodEvent taken(event->preeditString(), event->attributes());
  taken.setCommitString(kept, event->replacementStart(), event->replacementLength());
  take(&taken);
  tell(outside, true);
}
