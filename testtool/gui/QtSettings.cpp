#include "testtool/gui/QtSettings.h"

#include "testtool/gui/Latin1.h"

namespace {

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
  return fromQt(stored.toString());
}

bool QtSettings::setValue(const std::string& key, const std::string& name, const std::string& value) {
  if (!settings_.isWritable()) return false;
  settings_.setValue(path(key, name), toQt(value));
  settings_.sync();
  return settings_.status() == QSettings::NoError;
}
