/*
 * Turns raw cell values into texts, days, times and counts, and prepares texts for storing and
 * comparing. The cell functions branch on the type the variant holds: numbers are read as Excel
 * serials, day fractions or counts, while texts are trimmed and parsed strictly. Input that does
 * not fit gives an empty optional rather than an exception, so the caller decides what a bad cell
 * means. The functions share no state and can be called in any order.
 */
#include "dzr/import/cells.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace dzr::import {

namespace {

using namespace std::chrono;

std::string_view trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

/// Digits only, at most `maxDigits`.
std::optional<int> digits(std::string_view text, std::size_t maxDigits) {
  // The length limit also guards the int: callers pass at most 9 digits, and 999999999 still fits.
  // The digit check is needed because from_chars alone would accept a leading minus.
  if (text.empty() || text.size() > maxDigits) return std::nullopt;
  if (text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

/// Splits "a-b-c" (or with "/" or ".") into three parts.
std::optional<std::array<std::string_view, 3>> threeParts(std::string_view text) {
  const auto sep = text.find_first_of("-/.");
  if (sep == std::string_view::npos) return std::nullopt;
  const char separator = text[sep];
  // The second separator must be the same as the first, so "15-12/2026" is refused. Anything
  // further stays in the third part: "1-2-3-4" ends in "3-4", which digits then rejects.
  const auto second = text.find(separator, sep + 1);
  if (second == std::string_view::npos) return std::nullopt;
  return std::array{text.substr(0, sep), text.substr(sep + 1, second - sep - 1),
                    text.substr(second + 1)};
}

std::optional<Day> makeDay(int year, int month, int day) {
  const year_month_day date{std::chrono::year(year),
                            std::chrono::month(static_cast<unsigned>(month)),
                            std::chrono::day(static_cast<unsigned>(day))};
  // ok() knows month lengths and leap years, so 31-02-2026 gives nothing instead of rolling over
  // into March.
  if (month < 1 || day < 1 || !date.ok()) return std::nullopt;
  return sys_days(date);
}

std::optional<Day> textDay(std::string_view text) {
  // A time after the date ("2026-12-15 00:00", "2026-12-15T00:00:00") is left aside.
  text = text.substr(0, text.find_first_of(" T"));
  const auto parts = threeParts(text);
  if (!parts) return std::nullopt;
  const auto& [a, b, c] = *parts;
  // The four-character part decides the order. "2026-12-15" and "15-12-2026" give the same day,
  // while "15-12-26" has no such part and is refused rather than guessed at.
  if (a.size() == 4) {  // jjjj-mm-dd
    const auto year = digits(a, 4), month = digits(b, 2), day = digits(c, 2);
    if (!year || !month || !day) return std::nullopt;
    return makeDay(*year, *month, *day);
  }
  if (c.size() == 4) {  // dd-mm-jjjj
    const auto day = digits(a, 2), month = digits(b, 2), year = digits(c, 4);
    if (!year || !month || !day) return std::nullopt;
    return makeDay(*year, *month, *day);
  }
  return std::nullopt;
}

std::optional<Day> serialDay(double serial, bool dates1904) {
  // Checked before the cast, since converting NaN or a number outside int's range is undefined
  // behaviour.
  if (!std::isfinite(serial) || serial < 0 || serial > 2958465) return std::nullopt;  // 9999-12-31
  const auto whole = static_cast<int>(std::floor(serial));
  // Here serial 0 is a real day, 1 January 1904; in the 1900 system below, 0 is refused.
  if (dates1904) return sys_days(1904y / January / 1) + days(whole);
  // Excel counts a 29 February 1900 that never was: serial 60. Before it, day 1 is 1 January
  // 1900; after it everything is one day further on.
  if (whole < 1 || whole == 60) return std::nullopt;
  // Serial 59 gives 28 February 1900 and 61 gives 1 March, so the two bases meet around the
  // missing 60. A present-day example: 46371 is 15-12-2026.
  const sys_days base =
      whole < 60 ? sys_days(1899y / December / 31) : sys_days(1899y / December / 30);
  return base + days(whole);
}

}  // namespace

// Text of nothing but spaces, tabs or line breaks counts as blank; the number 0 and a false
// boolean do not.
bool isBlank(const CellValue& value) {
  if (std::holds_alternative<Blank>(value)) return true;
  if (const auto* text = std::get_if<std::string>(&value)) return trim(*text).empty();
  return false;
}

std::string cellText(const CellValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return std::string(trim(*text));
  if (const auto* number = std::get_if<double>(&value)) {
    // The bound keeps the cast within long long. Larger or fractional numbers go through "%.15g",
    // whose 15 digits hide binary rounding: 0.1 + 0.2 reads "0.3".
    if (std::floor(*number) == *number && std::fabs(*number) < 1e15) {
      return std::to_string(static_cast<long long>(*number));
    }
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.15g", *number);
    return buffer;
  }
  if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "WAAR" : "ONWAAR";
  return {};
}

std::optional<Day> cellDay(const CellValue& value, bool dates1904) {
  if (const auto* number = std::get_if<double>(&value)) return serialDay(*number, dates1904);
  if (const auto* text = std::get_if<std::string>(&value)) return textDay(trim(*text));
  return std::nullopt;
}

std::optional<minutes> cellTime(const CellValue& value) {
  if (const auto* number = std::get_if<double>(&value)) {
    if (!std::isfinite(*number) || *number < 0) return std::nullopt;
    // Only the part after the decimal point counts: 46371.5 gives 0.5, so 720 minutes, or 12:00.
    const double fraction = *number - std::floor(*number);
    const auto total = static_cast<int>(std::lround(fraction * 24 * 60));
    // Rounding can reach a full day: 0.9999 is 1439.856 minutes and rounds to 1440. The cap makes
    // that 23:59, keeping the result within one day.
    return minutes(std::min(total, 24 * 60 - 1));
  }
  const auto* textValue = std::get_if<std::string>(&value);
  if (!textValue) return std::nullopt;
  const std::string_view text = trim(*textValue);
  const auto colon = text.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  std::string_view rest = text.substr(colon + 1);
  // Seconds are validated and then cut off, so that `rest` holds just the minutes for the check
  // below.
  if (const auto second = rest.find(':'); second != std::string_view::npos) {
    const auto seconds = digits(rest.substr(second + 1), 2);
    if (!seconds || *seconds > 59) return std::nullopt;
    rest = rest.substr(0, second);
  }
  const auto hour = digits(text.substr(0, colon), 2);
  // Minutes need both digits, hours do not: "9:05" is 09:05, but "9:5" is refused.
  const auto minute = rest.size() == 2 ? digits(rest, 2) : std::nullopt;
  if (!hour || !minute || *hour > 23 || *minute > 59) return std::nullopt;
  return hours(*hour) + minutes(*minute);
}

std::optional<std::int64_t> cellCount(const CellValue& value) {
  constexpr std::int64_t kMost = 1'000'000'000;
  if (const auto* number = std::get_if<double>(&value)) {
    // The range is tested before the cast to an integer, and fractions such as 2.5 are refused,
    // not rounded.
    if (!std::isfinite(*number) || *number < 0 || *number > kMost ||
        std::floor(*number) != *number) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(*number);
  }
  if (const auto* text = std::get_if<std::string>(&value)) {
    // Text must be bare digits after trimming: " 12 " gives 12, but "12.0", "-1" and "1.000" give
    // nothing.
    const auto count = digits(trim(*text), 9);
    if (!count) return std::nullopt;
    return *count;
  }
  return std::nullopt;
}

std::string formatDay(Day day) {
  const year_month_day date(day);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02u-%02u-%04d", static_cast<unsigned>(date.day()),
                static_cast<unsigned>(date.month()), static_cast<int>(date.year()));
  return buffer;
}

// Expects a time within one day, as cellTime returns it: 570 minutes splits into 9 and 30, so
// "09:30".
std::string formatTime(minutes time) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d", static_cast<int>(time.count() / 60),
                static_cast<int>(time.count() % 60));
  return buffer;
}

std::size_t charCount(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    // Each code point has exactly one byte that is no continuation byte: "café" is five bytes but
    // counts as 4.
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;  // not a continuation byte
  }));
}

std::string storedText(std::string_view text, std::size_t maxChars) {
  std::string out;
  out.reserve(std::min(text.size(), maxChars * 4));
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The first byte tells how long the character is. The minimum with the bytes left keeps a
    // sequence broken off at the end from being read past the text.
    const std::size_t length = std::min<std::size_t>(c >= 0xF0   ? 4
                                                     : c >= 0xE0 ? 3
                                                     : c >= 0xC0 ? 2
                                                                 : 1,
                                                     text.size() - i);
    // C0 controls but tab and line feed, DEL, and the C1 controls U+0080 to U+009F.
    const bool control =
        (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F ||
        (c == 0xC2 && length == 2 && static_cast<unsigned char>(text[i + 1]) < 0xA0);
    // Control characters are skipped without using up the limit: "a", a bell character, "bc" with
    // maxChars 2 gives "ab". The limit is checked before a whole character is appended, so the cut
    // falls between characters.
    if (!control) {
      if (chars == maxChars) break;
      out.append(text.substr(i, length));
      ++chars;
    }
    i += length;
  }
  return out;
}

// "M-nummer", "m_nummer" and "M nummer" all become "mnummer". Only A to Z are lowered; the bytes
// of other letters pass unchanged, so "É" and "é" stay different.
std::string headerKey(std::string_view header) {
  std::string key;
  for (std::size_t i = 0; i < header.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(header[i]);
    // The no-break space is two bytes in UTF-8, so both must go; dropping one would leave a stray
    // byte in the key.
    if (c == 0xC2 && i + 1 < header.size() && static_cast<unsigned char>(header[i + 1]) == 0xA0) {
      ++i;  // no-break space
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '-' || c == '_' || c == '.') {
      continue;
    }
    key += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return key;
}

}  // namespace dzr::import
