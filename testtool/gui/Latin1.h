// The tool's texts are 8-bit ISO 8859-1 (the display modes render into it);
// the windows show them as such.
#ifndef ZQ_TESTTOOL_GUI_LATIN1_H_
#define ZQ_TESTTOOL_GUI_LATIN1_H_

#include <QFile>
#include <QString>
#include <string>

// Up to the first NUL byte, as a text field shows a raw message.
inline QString toQt(const std::string& text) { return QString::fromLatin1(text.c_str()); }
// Characters outside ISO 8859-1 become '?'.
inline std::string fromQt(const QString& text) { return text.toLatin1().toStdString(); }

// A file's name as the system names files: the locale's encoding.
inline std::string FileNameBytes(const QString& name) { return QFile::encodeName(name).toStdString(); }

#endif  // ZQ_TESTTOOL_GUI_LATIN1_H_
