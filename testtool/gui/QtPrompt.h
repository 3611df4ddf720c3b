// QtPrompt: the tool's questions as message boxes and file dialogs.
#ifndef ZQ_TESTTOOL_GUI_QTPROMPT_H_
#define ZQ_TESTTOOL_GUI_QTPROMPT_H_

#include <QWidget>

#include "testtool/core/Prompt.h"

// Each call returns only once the user has answered, so callers can use the result at once.
class QtPrompt : public Prompt {
 public:
  explicit QtPrompt(QWidget* parent = nullptr) : parent_(parent) {}
  // Later boxes open over this widget; with null they have no parent window.
  void setParent(QWidget* parent) { parent_ = parent; }

  void error(const std::string& text) override;
  bool question(const std::string& title, const std::string& text) override;
  bool warning(const std::string& text) override;
  void information(const std::string& title, const std::string& text) override;
  // initialFolder counts only when preset is empty.
  std::string openFileName(const std::string& title, const std::string& initialFolder,
                           const std::string& preset) override;
  std::string saveFileName(const std::string& title) override;

 private:
  // Not owned: it must outlive its use here or be replaced by setParent().
  QWidget* parent_;
};

#endif  // ZQ_TESTTOOL_GUI_QTPROMPT_H_
