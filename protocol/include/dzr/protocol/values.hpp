#pragma once
// Value types that travel on the wire besides numbers, texts and booleans, and their text forms.

#include <chrono>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <boost/uuid/uuid.hpp>

namespace dzr {

/// A point in time in UTC with microsecond precision.
using DateTime = std::chrono::sys_time<std::chrono::microseconds>;
using Duration = std::chrono::microseconds;
using Uuid = boost::uuids::uuid;

struct ByteData {
  std::vector<std::uint8_t> bytes;
  bool operator==(const ByteData&) const = default;
};

struct Uri {
  std::string text;
  bool operator==(const Uri&) const = default;
};

/// An integer of any size, kept as its decimal text.
struct BigInt {
  std::string digits;
  bool operator==(const BigInt&) const = default;
};

/// A value could not be read from JSON. what() is the message; path() tells where in the
/// document it happened (for logs), e.g. "[3].booking.zaal".
class DecodeError : public std::runtime_error {
 public:
  explicit DecodeError(const std::string& message) : std::runtime_error(message) {}
  const std::string& path() const { return path_; }
  void prependField(std::string_view name);
  void prependIndex(std::size_t index);

 private:
  std::string path_;
};

/// A value could not be written as JSON.
class EncodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// A UTC date-time from its calendar fields.
DateTime makeDateTime(int year, unsigned month, unsigned day, unsigned hour = 0,
                      unsigned minute = 0, unsigned second = 0, unsigned microsecond = 0);
DateTime dateTimeFromMillis(std::int64_t millisSinceEpoch);

/// "2025-03-14T00:00:00.000Z"; three more digits only when there are microseconds.
std::string formatDateTime(DateTime value);
/// The same text written into out (at least 32 bytes); returns its length.
std::size_t formatDateTimeTo(DateTime value, char* out);
/// ISO-8601 with "Z", with an offset, or without a zone (then local time). Throws DecodeError.
DateTime parseDateTime(std::string_view text);

std::string encodeBase64(std::span<const std::uint8_t> bytes);
/// Standard alphabet, padding optional. Throws DecodeError.
std::vector<std::uint8_t> decodeBase64(std::string_view text);

/// Canonical 8-4-4-4-12 form only. Throws DecodeError.
Uuid parseUuid(std::string_view text);
std::string formatUuid(const Uuid& value);

/// Optional minus sign and decimal digits. Throws DecodeError.
BigInt parseBigInt(std::string_view text);

}  // namespace dzr
