/*
 * Tests that kept messages come back emptied, as the same object and only for the format object
 * they were parsed with, and that the number kept is bounded. Each test parses small
 * comma-delimited messages, hands them to keep() and looks at what take() or count() then gives.
 */
#include "formatter/src/parse/SpareMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "formatter/src/model/FormatTestSupport.h"
#include "formatter/src/parse/OrderedFieldMessage.h"
#include "schema/ids/TerminatorIds.h"

namespace {

const FlatShape kTwoCommas{.fields = {{.dataTerm = kTermDelimiter, .dataDelim = ",", .name = "F1"},
                                      {.dataTerm = kTermDelimiter, .dataDelim = ",", .name = "F2"}}};

std::unique_ptr<InputMessage> parsedMessage(FlatInputFormat* format, const std::string& bytes) {
  auto message = std::make_unique<OrderedFieldMessage>(format);
  const char* position = bytes.data();
  message->parse(bytes.data(), position, bytes.data() + bytes.size(), 1);
  return message;
}

TEST(SpareMessagesTest, AKeptMessageIsEmptiedAndGoesOnlyToItsOwnFormat) {
  CurrentErrorScope error;
  auto format = makeFlatFormat(kTwoCommas, "FLAT");
  // The same definition loaded again is another format object.
  auto again = makeFlatFormat(kTwoCommas, "FLAT");
  SpareMessages spares;
  std::unique_ptr<InputMessage> message = parsedMessage(format.get(), "a,b,");
  ASSERT_EQ(2, static_cast<FieldMessage&>(*message).fieldCount());
  InputMessage* kept = message.get();
  spares.keep(std::move(message));
  // A take that finds no match removes nothing, so the message is still there for its own format
  // below.
  EXPECT_EQ(nullptr, spares.take(again.get()));
  std::unique_ptr<InputMessage> taken = spares.take(format.get());
  ASSERT_EQ(kept, taken.get());
  EXPECT_EQ(0, static_cast<FieldMessage&>(*taken).fieldCount());
  EXPECT_EQ(0, taken->length());
  EXPECT_EQ(nullptr, taken->start());
  // The take above moved the message out, so none is left.
  EXPECT_EQ(nullptr, spares.take(format.get()));

  // A failed parse leaves its error and failed field behind; kept, they go.
  message = parsedMessage(format.get(), "a,");
  // Only one comma is present, so F1 is complete but F2 lacks its delimiter and the parse fails.
  ASSERT_NE(0, message->errorCode());
  spares.keep(std::move(message));
  taken = spares.take(format.get());
  EXPECT_EQ(0, taken->errorCode());
  EXPECT_EQ(-1, taken->failedFieldIndex());
}

TEST(SpareMessagesTest, KeepsABoundedNumber) {
  CurrentErrorScope error;
  auto format = makeFlatFormat(kTwoCommas);
  SpareMessages spares;
  // Offers 23 messages: the first 20 fill the room and the last three are deleted on arrival.
  for (std::size_t i = 0; i < SpareMessages::kMaxKept + 3; ++i) spares.keep(parsedMessage(format.get(), "a,b,"));
  EXPECT_EQ(SpareMessages::kMaxKept, spares.count());
  spares.keep(nullptr);
  EXPECT_EQ(SpareMessages::kMaxKept, spares.count());
  spares.clear();
  EXPECT_EQ(0U, spares.count());
}

}  // namespace
