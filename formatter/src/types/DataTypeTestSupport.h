// Shared set-up of the data type tests: a current error object and the type
// objects kept alive for the test's duration.
#ifndef ZQ_FORMATTER_SRC_TYPES_DATATYPETESTSUPPORT_H_
#define ZQ_FORMATTER_SRC_TYPES_DATATYPETESTSUPPORT_H_

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "formatter/src/base/FormatterError.h"
#include "formatter/src/base/FormatterErrorManager.h"
#include "formatter/src/types/DataType.h"
#include "formatter/src/types/DataTypeRegistry.h"

class DataTypeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("ZQ_ALERT", "OFF", 1);
    FormatterErrorManager::makeCurrent(error_);
    retainDataTypes();
  }
  void TearDown() override { releaseDataTypes(); }

  static DataType* type(int id) {
    DataType* out = nullptr;
    getDataType(id, out);
    return out;
  }

  // The result of a conversion operation as bytes, or nothing when it failed;
  // also checks the terminating NUL.
  template <typename Call>
  static std::optional<std::string> result(Call call) {
    char* out = nullptr;
    int outLength = -1;
    int ok = call(out, outLength);
    if (!ok) {
      EXPECT_EQ(out, nullptr);
      return std::nullopt;
    }
    std::string bytes(out, outLength);
    EXPECT_EQ(out[outLength], '\0');
    delete[] out;
    return bytes;
  }

  // The text form of a value of the type (the hub's conversion).
  static std::optional<std::string> toText(int id, const std::string& bytes, int decimalPlaces = 0) {
    return result([&](char*& out, int& outLength) {
      return conversionHub()->convertFrom(id, bytes.data(), static_cast<int>(bytes.size()), out, outLength,
                                          decimalPlaces, 0, 0);
    });
  }
  // The value of the type written from text.
  static std::optional<std::string> fromText(int id, const std::string& text) {
    return result([&](char*& out, int& outLength) {
      return type(id)->fromAsciiString(text.data(), static_cast<int>(text.size()), out, outLength, 0);
    });
  }
  int32_t errorNumber() const { return error_.number(); }
  std::string errorText() const { return error_.text(); }
  void clearError() { FormatterErrorManager::clearCurrent(); }

  FormatterError error_;
};

#endif  // ZQ_FORMATTER_SRC_TYPES_DATATYPETESTSUPPORT_H_
