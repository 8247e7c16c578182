/*
 * Checks text and counts from callers before they are stored, and refuses them with an AppError
 * that names the field. The required and optional variants trim first and then pass the result to
 * checkText, which decodes it as UTF-8 one code point at a time. Lengths are therefore counted in
 * code points, not bytes, and surrounding blanks do not count.
 */
#include "dzr/server/calls/limits.hpp"

#include "dzr/server/calls/methods.hpp"

namespace dzr::server {

namespace {

std::size_t mostChars(TextKind kind) {
  switch (kind) {
    case TextKind::name:
      return limits::kNameChars;
    case TextKind::text:
    case TextKind::multiLineText:
      return limits::kTextChars;
    case TextKind::barcode:
      return limits::kBarcodeChars;
    case TextKind::url:
      return limits::kUrlChars;
  }
  return limits::kNameChars;
}

// The code point that starts at `at`, and where the next one starts; none for bytes that are
// not UTF-8 (overlong forms, surrogates and values past U+10FFFF included).
std::optional<char32_t> nextCodePoint(std::string_view text, std::size_t& at) {
  // Through unsigned char, because a plain char may be signed and bytes from 0x80 up would turn
  // negative.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  // `least` is the smallest value that needs this length; anything below it is an overlong form.
  // C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, which passes, while C0 80 gives 0, below 0x80, and is
  // refused.
  char32_t value = 0, least = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  // A sequence cut off at the end of the text is refused before its missing bytes are read.
  if (at + length > text.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (byte(at + i) & 0x3F);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return std::nullopt;
  }
  at += length;
  return value;
}

// C0 and C1 controls and DEL; tab always passes, line breaks where the field has lines.
bool allowed(char32_t c, TextKind kind) {
  if (c == U'\t') return true;
  if (c == U'\n' || c == U'\r') return kind == TextKind::multiLineText;
  return c >= 0x20 && !(c >= 0x7F && c <= 0x9F);
}

}  // namespace

void checkText(std::string_view field, TextKind kind, std::string_view text) {
  const std::size_t most = mostChars(kind);
  std::size_t chars = 0;
  for (std::size_t at = 0; at < text.size(); ++chars) {
    const std::optional<char32_t> c = nextCodePoint(text, at);
    if (!c || !allowed(*c, kind)) throw AppError(refusal::forbiddenCharacter(field));
    // Tested before this character is counted, so a text of exactly `most` characters passes and
    // the next one is refused.
    if (chars == most) throw AppError(refusal::tooLong(field, most));
  }
}

std::string requiredText(std::string_view field, TextKind kind, std::string_view text,
                         const char* whenBlank) {
  std::string clean = trimmed(text);
  if (clean.empty()) throw AppError(whenBlank);
  checkText(field, kind, clean);
  return clean;
}

std::optional<std::string> optionalText(std::string_view field, TextKind kind,
                                        const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::string clean = trimmed(*text);
  // Blank counts as not filled in, so an empty string is never returned.
  if (clean.empty()) return std::nullopt;
  checkText(field, kind, clean);
  return clean;
}

void checkCount(std::string_view what, std::size_t count, std::size_t most) {
  if (count > most) throw AppError(refusal::tooMany(what, most));
}

}  // namespace dzr::server
