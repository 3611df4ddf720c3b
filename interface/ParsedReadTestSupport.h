// Test support: everything a client can read of a parse through the
// interface, as text, so that two parses of one message can be held alike.
#ifndef ZQ_INTERFACE_PARSEDREADTESTSUPPORT_H_
#define ZQ_INTERFACE_PARSEDREADTESTSUPPORT_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "interface/ZQFormatter.h"

namespace parsedread {

inline std::string textOf(const char* text, int length) {
  return text == nullptr ? "(null)" : "'" + std::string(text, static_cast<size_t>(std::max(length, 0))) + "'";
}
inline std::string textOf(const char* text) { return text == nullptr ? "(null)" : "'" + std::string(text) + "'"; }

// The message and its components depth first, as the parsed-message
// getters answer: format name and kind, then a flat message's fields (name,
// text, raw bytes and type), a compound one's components. Every answer's
// result is written too. names counts the fields met by name.
inline void appendMessage(ZQFormatter& formatter, ParsedMessage* message, int depth, std::string& out,
                          std::map<std::string, int>& names) {
  const char* format = nullptr;
  int kind = 0;
  const int informed = formatter.getParsedMsgInfo(message, format, kind);
  int count = -1;
  const int counted = formatter.getParsedMsgCompCount(message, count);
  out += std::string(static_cast<size_t>(depth) * 2, ' ') + std::to_string(informed) + " " + textOf(format) + " kind " +
         std::to_string(kind) + " count " + std::to_string(counted) + "/" + std::to_string(count) + "\n";
  for (int i = 0; i <= count; ++i) {  // one beyond the last
    if (kind == 2) {
      ParsedMessage* component = nullptr;
      const int found = formatter.getParsedMsgCompMsg(message, i, component);
      if (found && component != nullptr) {
        appendMessage(formatter, component, depth + 1, out, names);
      } else {
        out += "  no component " + std::to_string(found) + "\n";
      }
      continue;
    }
    const char* name = nullptr;
    const char* value = nullptr;
    const char* data = nullptr;
    const char* typeName = nullptr;
    int length = -1, rawLength = -1, type = -1;
    const int named = formatter.getParsedMsgFieldName(message, i, name);
    const int valued = formatter.getParsedMsgFieldAsciiValue(message, i, value, length);
    const int raw = formatter.getParsedMsgFieldRawValue(message, i, data, rawLength, type, typeName);
    out += std::string(static_cast<size_t>(depth) * 2 + 2, ' ') + std::to_string(named) + textOf(name) + " " +
           std::to_string(valued) + textOf(value, length) + " " + std::to_string(raw) + textOf(data, rawLength) + " " +
           std::to_string(type) + textOf(typeName) + "\n";
    if (named && name != nullptr) ++names[name];
  }
}

// Parses the message by the format with the formatter and reads all of it:
// the parsed
// messages; each field by name, at each of its instances and one beyond;
// each field id of fieldIds (a read by id takes the path a read by name
// takes once it has the id), at as many instances as the most a name has,
// and one beyond (where those answer a value); each tag of tags up to the
// first instance that answers none (only fields found carry a tag).
inline std::string readAll(ZQFormatter& formatter, const char* format, const std::string& message,
                           const std::vector<int>& fieldIds, const std::vector<std::string>& tags) {
  formatter.addInputMessage(format, message.data(), static_cast<int>(message.size()));
  const int parsed = formatter.parse();
  std::string out = "parse " + std::to_string(parsed) + " error " + std::to_string(formatter.getErrorNo());
  int messages = -1;
  const int counted = formatter.getParsedMsgCount(messages);
  out += " messages " + std::to_string(counted) + "/" + std::to_string(messages) + "\n";
  std::map<std::string, int> names;
  for (int m = 0; m < messages; ++m) {
    ParsedMessage* parsed = nullptr;
    if (formatter.getParsedMsg(m, parsed) && parsed != nullptr) appendMessage(formatter, parsed, 0, out, names);
  }
  int most = 0;
  for (const auto& [name, count] : names) {
    most = std::max(most, count);
    for (int n = 0; n <= count; ++n) {
      const char* value = nullptr;
      const int found = formatter.getFieldAscii(name.c_str(), n, value);
      out += name + "[" + std::to_string(n) + "] " + std::to_string(found) + textOf(value) + "\n";
    }
  }
  // Absent instances and none answer alike: only where values stand is
  // written.
  auto valuesAt = [&](const std::string& key, auto read) {
    for (int n = 0; n <= most; ++n) {
      const char* value = nullptr;
      const int found = read(n, value);
      if (!found || value != nullptr)
        out += key + "[" + std::to_string(n) + "] " + std::to_string(found) + textOf(value) + "\n";
    }
  };
  for (int id : fieldIds) {
    valuesAt("id " + std::to_string(id),
             [&](int n, const char*& value) { return formatter.getFieldAscii(id, n, value); });
  }
  for (const std::string& tag : tags) {
    for (int n = 0;; ++n) {
      const char* value = nullptr;
      const int found = formatter.getFieldAsciiByTag(tag.c_str(), n, value);
      out += "tag " + tag + "[" + std::to_string(n) + "] " + std::to_string(found) + textOf(value) + "\n";
      if (!found || value == nullptr) break;
    }
  }
  return out;
}

// Reformats the message into the output format and reads what a client
// reads of it: the result, the error, and each output message's bytes.
inline std::string reformatAll(DbmsSession* session, const char* format, const std::string& message,
                               const char* output) {
  ZQFormatter formatter(session);
  formatter.addInputMessage(format, message.data(), static_cast<int>(message.size()));
  formatter.addOutputFormat(output);
  const int reformatted = formatter.reformat();
  const char* error = nullptr;
  formatter.getErrorMsg(error);
  std::string out = "reformat " + std::to_string(reformatted) + " error " + std::to_string(formatter.getErrorNo()) +
                    " " + textOf(error) + "\n";
  OutMsgGroup* group = nullptr;
  int count = -1;
  const int grouped = formatter.getOutMsgGroup(output, group);
  const int counted = grouped ? formatter.getOutMsgGroupMsgCount(group, count) : 0;
  out +=
      "group " + std::to_string(grouped) + " messages " + std::to_string(counted) + "/" + std::to_string(count) + "\n";
  for (int i = 0; i < count; ++i) {
    const char* data = nullptr;
    long length = -1;
    const int read = formatter.getOutMsgGroupMsg(group, i, data, length);
    out += std::to_string(read) + textOf(data, static_cast<int>(length)) + "\n";
  }
  return out;
}

}  // namespace parsedread

#endif  // ZQ_INTERFACE_PARSEDREADTESTSUPPORT_H_
