// Prompt: the modal questions the tool puts to its user.
//
// The windows answer them with message boxes and file dialogs; tests answer
// them from a script, so no test runs a nested event loop.
#ifndef ZQ_TESTTOOL_CORE_PROMPT_H_
#define ZQ_TESTTOOL_CORE_PROMPT_H_

#include <string>

class Prompt {
 public:
  virtual ~Prompt() = default;
  // A failure: title "Error", the stop icon, one OK button.
  virtual void error(const std::string& text) = 0;
  // A Yes/No question with the question icon; true for Yes.
  virtual bool question(const std::string& title, const std::string& text) = 0;
  // A Yes/No warning: title "Warning", the exclamation icon; true for Yes.
  virtual bool warning(const std::string& text) = 0;
  // A report of success with the information icon and one OK button.
  virtual void information(const std::string& title, const std::string& text) = 0;
  // The file-open dialog for an existing file, its name preset; the name it
  // reports (empty after a cancel).
  virtual std::string openFileName(const std::string& title, const std::string& initialFolder,
                                   const std::string& preset) = 0;
  // The file dialog for an output file; the name it reports (empty after a
  // cancel).
  virtual std::string saveFileName(const std::string& title) = 0;
};

#endif  // ZQ_TESTTOOL_CORE_PROMPT_H_
