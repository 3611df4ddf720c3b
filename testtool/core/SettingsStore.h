// SettingsStore: where the tool keeps what it remembers between runs.
//
// Keys are paths with backslashes under the current user's settings
// ("SOFTWARE\Pelvar\Vantivo\Settings", and one sub-key per page); each key
// holds named string values. The program keeps them in a QSettings file;
// tests keep them in memory.
#ifndef ZQ_TESTTOOL_CORE_SETTINGSSTORE_H_
#define ZQ_TESTTOOL_CORE_SETTINGSSTORE_H_

#include <optional>
#include <string>

inline constexpr const char* kSettingsKey = "SOFTWARE\\Pelvar\\Vantivo\\Settings";

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  // Opens the key, creating it when missing; false when it can be neither.
  virtual bool openKey(const std::string& key) = 0;
  // Nothing when the value does not exist.
  virtual std::optional<std::string> value(const std::string& key, const std::string& name) = 0;
  // False when the value could not be written.
  virtual bool setValue(const std::string& key, const std::string& name, const std::string& value) = 0;
};

// The key of a page's own settings ("Test Format", "Load Q", ...).
inline std::string PageSettingsKey(const std::string& page) { return std::string(kSettingsKey) + "\\" + page; }

#endif  // ZQ_TESTTOOL_CORE_SETTINGSSTORE_H_
