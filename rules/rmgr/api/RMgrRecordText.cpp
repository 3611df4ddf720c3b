/*
 * Turns rule records into two kinds of text. The readable forms are plain concatenations, while
 * the interface records go through RecordWriter, which sets the commas between fields and adds the
 * line end in done. Both argument forms take their operand from rmgrOperand, and action and option
 * records share their first six fields through actionRowWriter. No state is kept between calls.
 */
#include "rules/rmgr/api/RMgrRecordText.h"

#include <cstdio>
#include <string_view>

#include "formatter/fmgr/FMgrText.h"
#include "rules/rmgr/records/ZQRMgrValueTypes.h"

namespace {

// A date part: "00" (or "000") for zero, else blank-padded to the width.
void appendPart(std::string& out, int value, int width) {
  // Holds the longest int, 11 characters with its sign, and the terminator. The width is a
  // minimum, so a larger value is written in full, not cut.
  char text[16];
  if (value == 0) {
    out.append(static_cast<size_t>(width), '0');
    return;
  }
  std::snprintf(text, sizeof text, "%*d", width, value);
  out += text;
}

// Builds an interface record field by field.
class RecordWriter {
 public:
  RecordWriter& text(std::string_view value) {
    separate();
    out_ += value;
    return *this;
  }
  template <size_t N>
  RecordWriter& field(const char (&value)[N]) {
    return text(fieldOf(value));
  }
  RecordWriter& number(int value) { return text(std::to_string(value)); }
  RecordWriter& date(const ZQRMgrDate& value) { return text(rmgrDateText(value)); }
  std::string done() { return out_ + "\r\n"; }

 private:
  void separate() {
    // The flag, not the length of out_, tells whether a field came before: an empty first field
    // followed by "x" must give ",x", or the later fields would move up one place.
    if (started_) out_ += ',';
    started_ = true;
  }
  std::string out_;
  bool started_ = false;
};

// The fields of a row of the action and option table, which an action's
// record and an option's record begin with.
RecordWriter actionRowWriter(const ZQRMgrActionRow& row) {
  RecordWriter writer;
  writer.date(row.changeDate)
      .number(row.changeAction)
      .field(row.actionName)
      .number(row.actionSeq)
      .field(row.optionName)
      .field(row.optionValue);
  return writer;
}

}  // namespace

// Month 3, day 7, century 20, year 5, hour 9, minute 0, second 5 and millisecond 40 give "On  3/
// 7/20 5 @  9:00: 5: 40".
std::string rmgrDateText(const ZQRMgrDate& date) {
  std::string out = "On ";
  appendPart(out, date.month, 2);
  out += '/';
  appendPart(out, date.day, 2);
  out += '/';
  appendPart(out, date.century, 2);
  appendPart(out, date.year, 2);
  out += " @ ";
  appendPart(out, date.hour, 2);
  out += ':';
  appendPart(out, date.minute, 2);
  out += ':';
  appendPart(out, date.second, 2);
  out += ':';
  appendPart(out, date.millisecond, 3);
  return out;
}

// The pointer leads into the argument itself and must not outlive it. Type 4 yields the second
// field name, type 3 the value, and an unknown type such as 0 the value too.
const char* rmgrOperand(const ZQRMgrArgument& argument) {
  return carriesSecondField(argument.operatorType) ? argument.secondFieldName : argument.value;
}

std::string rmgrArgumentText(const ZQRMgrArgument& argument, const char* symbol) {
  return fieldOf(argument.fieldName) + " " + (symbol != nullptr ? symbol : "") + " " +
         fieldText(rmgrOperand(argument), kRMgrLongSize);
}

std::string rmgrSubscriptionText(const ZQRMgrSubscription& subscription) {
  return fieldOf(subscription.subsName) + " " + (subscription.active != 0 ? " [Active] " : "[Inactive] ") +
         fieldOf(subscription.comment);
}

std::string rmgrActionText(const ZQRMgrAction& action) {
  return std::to_string(action.actionSeq) + " " + fieldOf(action.actionName);
}

std::string rmgrOptionText(const ZQRMgrOption& option) {
  return std::to_string(option.optionSeq) + " " + fieldOf(option.optionName) + " : " + fieldOf(option.optionValue);
}

// The last field repeats whichever of the two operand fields applies, so the operand stands in one
// fixed place whatever the operator type.
std::string rmgrArgumentRecord(const ZQRMgrArgument& a) {
  return RecordWriter()
      .date(a.changeDate)
      .number(a.changeAction)
      .field(a.fieldName)
      .number(a.operatorId)
      .number(a.operatorType)
      .field(a.secondFieldName)
      .field(a.value)
      .number(a.active)
      .date(a.effective)
      .date(a.expiry)
      .number(a.sequence)
      .text(fieldText(rmgrOperand(a), kRMgrLongSize))
      .done();
}

std::string rmgrSubscriptionRecord(const ZQRMgrSubscription& s) {
  return RecordWriter()
      .field(s.appGroup)
      .field(s.msgType)
      .field(s.ruleName)
      .field(s.subsName)
      .number(s.subsId)
      .date(s.changeDate)
      .number(s.changeAction)
      .number(s.active)
      .date(s.effective)
      .date(s.expiry)
      .field(s.owner)
      .field(s.comment)
      .done();
}

std::string rmgrActionRecord(const ZQRMgrAction& a) { return actionRowWriter(a).done(); }

// An option's record: its action's row, then its own position.
std::string rmgrOptionRecord(const ZQRMgrOption& o) { return actionRowWriter(o).number(o.optionSeq).done(); }
