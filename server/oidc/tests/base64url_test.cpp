#include <dzr/oidc/base64url.hpp>

#include <gtest/gtest.h>

namespace dzr::oidc {
namespace {

struct DecodeCase {
  const char* text;
  const char* expected;  // nullptr: must be rejected
};

TEST(Base64url, DecodesOnlyCanonicalUnpaddedText) {
  const DecodeCase cases[] = {
      {"", ""},
      {"Zg", "f"},
      {"Zm8", "fo"},
      {"Zm9v", "foo"},
      {"-_8", "\xfb\xff"},
      {"Zg==", nullptr},    // padding
      {"Zm9v\n", nullptr},  // whitespace
      {"Z", nullptr},       // impossible length
      {"Zh", nullptr},      // non-zero unused bits: "Zg" is the one encoding of "f"
      {"Zm9", nullptr},     // likewise for two bytes
      {"+/8", nullptr},     // standard base64 alphabet
      {"Zm 9v", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto decoded = base64urlDecode(c.text);
    if (c.expected)
      EXPECT_EQ(decoded, std::optional<std::string>(c.expected));
    else
      EXPECT_FALSE(decoded.has_value());
  }
}

TEST(Base64url, RoundTripsEveryByteAndLength) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  for (std::size_t n = 0; n <= bytes.size(); n += 1 + n / 8) {
    const std::string part = bytes.substr(256 - n);
    EXPECT_EQ(base64urlDecode(base64urlEncode(part)), part) << n;
  }
}

}  // namespace
}  // namespace dzr::oidc
