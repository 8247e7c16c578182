/*
 * Parses and formats the wire texts of date-times, bytes, UUIDs and big integers, and builds the
 * path in a DecodeError. Malformed text raises a DecodeError that names the problem but not the
 * place; callers add the place while the error travels outwards. Date-time text is read by a
 * parser that moves one position through the text and checks field ranges once the whole text is
 * consumed. Formatting writes digits into a buffer supplied by the caller, with no terminator.
 */
#include "dzr/protocol/values.hpp"

#include <array>
#include <charconv>
#include <ctime>

namespace dzr {

namespace {

using namespace std::chrono;

// Times a thousand this is 8.64e18, still below the int64 maximum of about 9.22e18, so
// dateTimeFromMillis can convert to microseconds without overflow.
constexpr std::int64_t kMaxMillis = 8'640'000'000'000'000;  // ±100,000,000 days around 1970

[[noreturn]] void invalidDateTime(std::string_view text) {
  throw DecodeError("Invalid date format " + std::string(text));
}

// Parses ISO-8601 texts such as "2025-03-14", "2025-03-14T12:30", "20250314 123000,5",
// "2025-03-14T12:30:00.123456Z", "2025-03-14T12:30:00+01:00".
class DateTimeParser {
 public:
  explicit DateTimeParser(std::string_view text) : text_(text) {}

  // Each separator is optional on its own, so 20250314 and 2025-03-14 read alike. Minutes and
  // seconds may be left out, but a fraction is accepted just after seconds.
  DateTime parse() {
    int year = readYear();
    optional('-');
    unsigned month = digits(2);
    optional('-');
    unsigned day = digits(2);
    unsigned hour = 0, minute = 0, second = 0, micros = 0;
    bool hasZone = false;
    int offsetMinutes = 0;
    if (!atEnd()) {
      if (!optional('T') && !optional(' ')) fail();
      hour = digits(2);
      // Looks ahead without moving, so that 12:30 and 1230 go on to minutes while 12Z and 12+01:00
      // go on to the zone.
      if (peekDigitAfterOptional(':')) {
        optional(':');
        minute = digits(2);
        if (peekDigitAfterOptional(':')) {
          optional(':');
          second = digits(2);
          if (optional('.') || optional(',')) micros = fraction();
        }
      }
      optional(' ');
      if (optional('Z') || optional('z')) {
        hasZone = true;
      } else if (!atEnd()) {
        int sign = optional('-') ? -1 : (optional('+') ? 1 : 0);
        if (sign == 0) fail();
        unsigned offsetHour = digits(2);
        unsigned offsetMinute = 0;
        if (peekDigitAfterOptional(':')) {
          optional(':');
          offsetMinute = digits(2);
        }
        if (offsetHour > 23 || offsetMinute > 59) fail();
        hasZone = true;
        // The sign covers hours and minutes together: -05:30 gives -330.
        offsetMinutes = sign * static_cast<int>(offsetHour * 60 + offsetMinute);
      }
    }
    if (!atEnd()) fail();

    year_month_day ymd{std::chrono::year{year}, std::chrono::month{month}, std::chrono::day{day}};
    // digits() guarantees digits, not ranges. ymd.ok() also knows month lengths, so 2025-02-30
    // fails here; a second of 60 is refused too.
    if (!ymd.ok() || hour > 23 || minute > 59 || second > 59) fail();

    // The text is local to its offset, so the offset is subtracted: 01:00+01:00 becomes 00:00 UTC,
    // and 01:00-05:00 becomes 06:00 UTC.
    if (hasZone) {
      return sys_days{ymd} + hours{hour} + minutes{minute} + seconds{second} +
             microseconds{micros} - minutes{offsetMinutes};
    }
    return fromLocal(year, month, day, hour, minute, second, micros);
  }

 private:
  DateTime fromLocal(int year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                     unsigned second, unsigned micros) {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = static_cast<int>(month) - 1;
    fields.tm_mday = static_cast<int>(day);
    fields.tm_hour = static_cast<int>(hour);
    fields.tm_min = static_cast<int>(minute);
    fields.tm_sec = static_cast<int>(second);
    // A negative value lets mktime decide whether daylight saving time applies on that date.
    fields.tm_isdst = -1;
    std::time_t t = std::mktime(&fields);
    if (t == static_cast<std::time_t>(-1) && fields.tm_year != 69) fail();
    return DateTime{seconds{t}} + microseconds{micros};
  }

  // Four digits without a sign, six with one, which matches what formatDateTimeTo writes for years
  // outside 0 to 9999.
  int readYear() {
    int sign = 1;
    std::size_t width = 4;
    if (optional('-')) {
      sign = -1;
      width = 6;
    } else if (optional('+')) {
      width = 6;
    }
    return sign * static_cast<int>(digits(width));
  }

  // Scales to microseconds: .5 gives 500000. Digits after the sixth are consumed but dropped, not
  // rounded, so .1234567 gives 123456. A point or comma with no digit after it fails.
  unsigned fraction() {
    unsigned micros = 0;
    std::size_t count = 0;
    while (!atEnd() && isDigit(text_[pos_])) {
      if (count < 6) micros = micros * 10 + static_cast<unsigned>(text_[pos_] - '0');
      ++count;
      ++pos_;
    }
    if (count == 0) fail();
    for (; count < 6; ++count) micros *= 10;
    return micros;
  }

  // Reads exactly count digits and moves pos_ once all of them are valid. The largest count used
  // is 6, so value can't overflow.
  unsigned digits(std::size_t count) {
    if (pos_ + count > text_.size()) fail();
    unsigned value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      char c = text_[pos_ + i];
      if (!isDigit(c)) fail();
      value = value * 10 + static_cast<unsigned>(c - '0');
    }
    pos_ += count;
    return value;
  }

  bool optional(char c) {
    if (!atEnd() && text_[pos_] == c) {
      ++pos_;
      return true;
    }
    return false;
  }

  bool peekDigitAfterOptional(char separator) const {
    std::size_t at = pos_;
    if (at < text_.size() && text_[at] == separator) ++at;
    return at < text_.size() && isDigit(text_[at]);
  }

  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  bool atEnd() const { return pos_ == text_.size(); }
  [[noreturn]] void fail() const { invalidDateTime(text_); }

  std::string_view text_;
  std::size_t pos_ = 0;
};

// Fills from the right and pads with zeros: 7 at width 3 gives 007. The value must not be
// negative, and digits beyond the width are lost.
char* writeDigits(char* out, std::int64_t value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return out + width;
}

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Built at compile time. Characters outside the alphabet keep -1, and so does =, which makes
// padding in the middle of a text invalid.
constexpr std::array<std::int8_t, 256> makeBase64Lookup() {
  std::array<std::int8_t, 256> table{};
  for (auto& entry : table) entry = -1;
  for (std::size_t i = 0; i < kBase64Alphabet.size(); ++i) {
    table[static_cast<unsigned char>(kBase64Alphabet[i])] = static_cast<std::int8_t>(i);
  }
  return table;
}
constexpr auto kBase64Lookup = makeBase64Lookup();

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Errors gather their path from the inside out. A dot is needed just between two names: booking
// before zaal gives booking.zaal, booking before [3] gives booking[3].
void DecodeError::prependField(std::string_view name) {
  if (path_.empty() || path_.front() == '[') {
    path_.insert(0, name);
  } else {
    path_.insert(0, std::string(name) + ".");
  }
}

void DecodeError::prependIndex(std::size_t index) {
  std::string segment(1, '[');
  segment.append(std::to_string(index));
  segment.push_back(']');
  // [3] before booking.zaal gives [3].booking.zaal, while [0] before [1] gives [0][1].
  if (!path_.empty() && path_.front() != '[') segment.push_back('.');
  path_.insert(0, segment);
}

// The fields aren't checked, so the caller must pass a real calendar date.
DateTime makeDateTime(int year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                      unsigned second, unsigned microsecond) {
  return sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}} +
         hours{hour} + minutes{minute} + seconds{second} + microseconds{microsecond};
}

DateTime dateTimeFromMillis(std::int64_t millis) {
  if (millis > kMaxMillis || millis < -kMaxMillis) {
    throw DecodeError("Date-time out of range: " + std::to_string(millis));
  }
  return DateTime{milliseconds{millis}};
}

std::size_t formatDateTimeTo(DateTime value, char* out) {
  // Rounding down rather than towards zero keeps micros non-negative before 1970, as writeDigits
  // requires. One microsecond before 1970 falls on 1969-12-31 with 86399999999 left, which prints
  // as 23:59:59.999999.
  const sys_days day = floor<days>(value);
  const year_month_day ymd{day};
  const std::int64_t micros = (value - day).count();
  const int year = static_cast<int>(ymd.year());

  char* p = out;
  if (year >= 0 && year <= 9999) {
    p = writeDigits(p, year, 4);
  } else {
    *p++ = year < 0 ? '-' : '+';
    p = writeDigits(p, year < 0 ? -year : year, 6);
  }
  *p++ = '-';
  p = writeDigits(p, static_cast<unsigned>(ymd.month()), 2);
  *p++ = '-';
  p = writeDigits(p, static_cast<unsigned>(ymd.day()), 2);
  *p++ = 'T';
  p = writeDigits(p, micros / 3'600'000'000, 2);
  *p++ = ':';
  p = writeDigits(p, micros / 60'000'000 % 60, 2);
  *p++ = ':';
  p = writeDigits(p, micros / 1'000'000 % 60, 2);
  *p++ = '.';
  p = writeDigits(p, micros / 1000 % 1000, 3);
  // 5000 microseconds end in .005Z, 5001 in .005001Z.
  if (micros % 1000 != 0) p = writeDigits(p, micros % 1000, 3);
  *p++ = 'Z';
  return static_cast<std::size_t>(p - out);
}

std::string formatDateTime(DateTime value) {
  // The longest text has a signed six-digit year and six fraction digits, 30 characters in all, so
  // 32 are enough.
  char buffer[32];
  return std::string(buffer, formatDateTimeTo(value, buffer));
}

DateTime parseDateTime(std::string_view text) {
  return DateTimeParser(text).parse();
}

std::string encodeBase64(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Three bytes become four groups of six bits: "hi!" is 0x686921, split into 26, 6, 36 and 33,
  // which gives aGkh.
  for (; i + 2 < bytes.size(); i += 3) {
    const std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
    out.push_back(kBase64Alphabet[(n >> 18) & 63]);
    out.push_back(kBase64Alphabet[(n >> 12) & 63]);
    out.push_back(kBase64Alphabet[(n >> 6) & 63]);
    out.push_back(kBase64Alphabet[n & 63]);
  }
  const std::size_t rest = bytes.size() - i;
  // One leftover byte gives two characters and two =, two bytes give three and one =: "hi" becomes
  // aGk=.
  if (rest > 0) {
    std::uint32_t n = bytes[i] << 16;
    if (rest == 2) n |= bytes[i + 1] << 8;
    out.push_back(kBase64Alphabet[(n >> 18) & 63]);
    out.push_back(kBase64Alphabet[(n >> 12) & 63]);
    out.push_back(rest == 2 ? kBase64Alphabet[(n >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::vector<std::uint8_t> decodeBase64(std::string_view text) {
  // Stops at lengths that leave one character over, so aA== loses both signs, whereas A=== shrinks
  // to A and is refused below.
  while (!text.empty() && text.back() == '=' && text.size() % 4 != 1) {
    text.remove_suffix(1);
  }
  // A single leftover character carries six bits, too few for a byte.
  if (text.size() % 4 == 1) throw DecodeError("Invalid Base64 length");
  std::vector<std::uint8_t> out;
  out.reserve(text.size() * 3 / 4);
  std::uint32_t buffer = 0;
  int bits = 0;
  for (char c : text) {
    const std::int8_t v = kBase64Lookup[static_cast<unsigned char>(c)];
    if (v < 0) throw DecodeError("Invalid Base64 character");
    buffer = (buffer << 6) | static_cast<std::uint32_t>(v);
    bits += 6;
    // At most one byte is complete after each character. For aGk the counter runs 6, 12 to 4, 10
    // to 2; the two bits left at the end are dropped. Older bits in buffer simply shift out at the
    // top.
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
    }
  }
  return out;
}

// The fixed length of 36 keeps text[i + 1] in range, and since the groups between dashes have even
// lengths, a pair never straddles a dash. Upper-case digits are accepted; formatUuid writes lower
// case.
Uuid parseUuid(std::string_view text) {
  Uuid out{};
  if (text.size() != 36) throw DecodeError("Invalid UUID " + std::string(text));
  std::size_t byte = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i] != '-') throw DecodeError("Invalid UUID " + std::string(text));
      ++i;
      continue;
    }
    const int high = hexValue(text[i]);
    const int low = hexValue(text[i + 1]);
    if (high < 0 || low < 0) throw DecodeError("Invalid UUID " + std::string(text));
    out.data[byte++] = static_cast<std::uint8_t>(high * 16 + low);
    i += 2;
  }
  return out;
}

std::string formatUuid(const Uuid& value) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(36);
  for (std::size_t i = 0; i < 16; ++i) {
    // These byte indexes give the groups of 4, 2, 2, 2 and 6 bytes.
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(kHex[value.data[i] >> 4]);
    out.push_back(kHex[value.data[i] & 15]);
  }
  return out;
}

// The text is kept as it came, leading zeros included, and BigInt compares text, so 007 and 7 are
// not equal. A lone minus sign fails as empty.
BigInt parseBigInt(std::string_view text) {
  std::string_view digits = text;
  if (!digits.empty() && digits.front() == '-') digits.remove_prefix(1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
    throw DecodeError("Invalid big integer " + std::string(text));
  }
  return BigInt{std::string(text)};
}

}  // namespace dzr
