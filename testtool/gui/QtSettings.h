// QtSettings: the tool's settings in a QSettings file. A key path
// "SOFTWARE\Pelvar\Vantivo\Settings\Test Format" becomes the group
// "SOFTWARE/Pelvar/Vantivo/Settings/Test Format".
#ifndef ZQ_TESTTOOL_GUI_QTSETTINGS_H_
#define ZQ_TESTTOOL_GUI_QTSETTINGS_H_

#include <QSettings>

#include "testtool/core/SettingsStore.h"

class QtSettings : public SettingsStore {
 public:
  QtSettings() : settings_("Pelvar", "Vantivo") {}
  // A settings file of its own, for tests.
  explicit QtSettings(const QString& file) : settings_(file, QSettings::IniFormat) {}

  bool openKey(const std::string& key) override;
  std::optional<std::string> value(const std::string& key, const std::string& name) override;
  bool setValue(const std::string& key, const std::string& name, const std::string& value) override;

 private:
  QSettings settings_;
};

#endif  // ZQ_TESTTOOL_GUI_QTSETTINGS_H_
