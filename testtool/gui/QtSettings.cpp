#include "testtool/gui/QtSettings.h"

#include "testtool/gui/Latin1.h"

namespace {

// The values that hold a file's name (a page's last input file, the last
// server) are kept as the name's letters, in the locale's encoding as the
// system names files; every other value is a text of ISO 8859-1.
bool holdsFileName(const std::string& name) { return name == "FilePath" || name == "Server"; }

QString path(const std::string& key, const std::string& name) {
  QString group = toQt(key).replace('\\', '/');
  return name.empty() ? group : group + "/" + toQt(name);
}

}  // namespace

// QSettings makes groups as values are written; a key "opens" when the
// settings can be written at all.
bool QtSettings::openKey(const std::string&) { return settings_.isWritable(); }

std::optional<std::string> QtSettings::value(const std::string& key, const std::string& name) {
  QVariant stored = settings_.value(path(key, name));
  if (!stored.isValid()) return std::nullopt;
  return holdsFileName(name) ? FileNameBytes(stored.toString()) : fromQt(stored.toString());
}

bool QtSettings::setValue(const std::string& key, const std::string& name, const std::string& value) {
  if (!settings_.isWritable()) return false;
  QByteArray bytes(value.data(), static_cast<qsizetype>(value.size()));
  settings_.setValue(path(key, name), holdsFileName(name) ? QFile::decodeName(bytes) : QString::fromLatin1(bytes));
  settings_.sync();
  return settings_.status() == QSettings::NoError;
}
