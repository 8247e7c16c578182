// Typed text as it is sent: trimmed, blank is nothing, and for a rename not the name it had.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "common/entered_text.hpp"

namespace dzr::app {
namespace {

TEST(EnteredText, OnlyATrimmedNonBlankNewNameIsSent) {
  const struct {
    const char* typed;
    std::optional<std::string> entered, renamed;  // renamed from "Zeist"
  } cases[] = {
      {"Zeist", "Zeist", std::nullopt},
      {"  Zeist  ", "Zeist", std::nullopt},
      {"", std::nullopt, std::nullopt},
      {"   \t ", std::nullopt, std::nullopt},
      {"\n", std::nullopt, std::nullopt},
      {" Zeist Noord ", "Zeist Noord", "Zeist Noord"},
      {"zeist", "zeist", "zeist"},
      {"\tZaal  5\n", "Zaal  5", "Zaal  5"},  // white space inside stays
      {" Café ", "Café", "Café"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const QString typed = QString::fromUtf8(c.typed);
    EXPECT_EQ(enteredText(typed), c.entered);
    EXPECT_EQ(renamedTo(typed, "Zeist"), c.renamed);
    EXPECT_EQ(isBlank(typed), !c.entered.has_value());
    EXPECT_EQ(trimmedText(typed), c.entered.value_or(std::string()));
  }
}

}  // namespace
}  // namespace dzr::app
