// How long a text and how many entries a list may be, for everything the server stores or looks
// up. Lengths count characters (code points), not bytes. A value over its limit is refused with a
// Dutch message naming the field, or, where it comes from a spreadsheet, cut to fit.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dzr::server::limits {

inline constexpr std::size_t kNameChars = 200;     // names, labels, titles, short fields
inline constexpr std::size_t kTextChars = 4000;    // notes and other free texts
inline constexpr std::size_t kBarcodeChars = 100;  // one barcode
inline constexpr std::size_t kBarcodesPerEntry = 64;
inline constexpr std::size_t kUrlChars = 2000;
inline constexpr std::size_t kIdsPerList = 1000;  // ids in one argument (orders, selections)

// Days in one range of bookings, both ends included.
inline constexpr int kRangeDays = 62;

}  // namespace dzr::server::limits

namespace dzr::server {

/// What a text field holds, which sets its limit and whether it may hold line breaks.
enum class TextKind {
  name,           // one line, kNameChars
  text,           // one line, kTextChars
  multiLineText,  // line breaks allowed, kTextChars
  barcode,        // one line, kBarcodeChars
  url,            // one line, kUrlChars
};

/// Refuses, naming the field (its Dutch name, capitalised), a text over its kind's limit, one
/// that is not valid UTF-8, or one with a control character: only tab is allowed, and line
/// breaks in multi-line text.
void checkText(std::string_view field, TextKind kind, std::string_view text);

/// Trimmed and checked; a blank text is refused with `whenBlank`.
std::string requiredText(std::string_view field, TextKind kind, std::string_view text,
                         const char* whenBlank);

/// Trimmed and checked; an absent or blank text is no text.
std::optional<std::string> optionalText(std::string_view field, TextKind kind,
                                        const std::optional<std::string>& text);

/// Refuses a list of more than `most` entries; `what` names them in Dutch ("rollen").
void checkCount(std::string_view what, std::size_t count, std::size_t most = limits::kIdsPerList);

}  // namespace dzr::server
