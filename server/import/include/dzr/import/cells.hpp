// The values of a list's cells as the venue's exports write them: dates as Excel serial
// numbers or as "dd-mm-jjjj" / "jjjj-mm-dd", times as fractions of a day or "uu:mm", counts,
// and texts.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "dzr/import/workbook.hpp"

namespace dzr::import {

using Day = std::chrono::sys_days;

/// The cell as text: texts trimmed, whole numbers without decimals ("12345", not "12345.0").
std::string cellText(const CellValue& value);
bool isBlank(const CellValue& value);

/// A calendar day: a serial number in the 1900 system (with Excel's phantom 29 February 1900)
/// or the 1904 system, or a text "dd-mm-jjjj" or "jjjj-mm-dd" (also with "/" or "."). Nothing
/// when it is no real day.
std::optional<Day> cellDay(const CellValue& value, bool dates1904 = false);
/// A time of day: a fraction of a day (the date part of a date-time is ignored) or a text
/// "uu:mm" or "uu:mm:ss", rounded to the minute. Nothing when it is no time of day.
std::optional<std::chrono::minutes> cellTime(const CellValue& value);
/// A whole number of at least zero. Nothing otherwise.
std::optional<std::int64_t> cellCount(const CellValue& value);

/// "15-12-2026", as the lists and their error lines write a day.
std::string formatDay(Day day);
/// "09:30".
std::string formatTime(std::chrono::minutes time);

/// How many characters (code points) the UTF-8 text holds.
std::size_t charCount(std::string_view text);
/// The text as it may be stored: without control characters other than tab and line feed,
/// cut after `maxChars` characters, never inside one.
std::string storedText(std::string_view text, std::size_t maxChars);

/// A header as compared: lower case, without spaces, hyphens, underscores or dots.
std::string headerKey(std::string_view header);

}  // namespace dzr::import
