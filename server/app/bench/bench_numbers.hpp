// Reading a count from the command line, as the server's seeders and benchmarks take them.
#pragma once

#include <charconv>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dzr::bench {

/// A positive whole number, or std::invalid_argument naming the text.
inline long positiveNumber(const char* text) {
  long value = 0;
  const std::string_view view(text);
  const auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), value);
  if (ec != std::errc() || end != view.data() + view.size() || value <= 0) {
    throw std::invalid_argument(std::string("not a positive number: ") + text);
  }
  return value;
}

}  // namespace dzr::bench
