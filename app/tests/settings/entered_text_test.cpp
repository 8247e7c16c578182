// The text a name or title dialog sends: trimmed, not blank, and for a rename not the name it
// had.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "settings/common/entered_text.hpp"

namespace dzr::settings {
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
      {" Zeist Noord ", "Zeist Noord", "Zeist Noord"},
      {"zeist", "zeist", "zeist"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(enteredText(QString::fromUtf8(c.typed)), c.entered);
    EXPECT_EQ(renamedTo(QString::fromUtf8(c.typed), "Zeist"), c.renamed);
  }
}

}  // namespace
}  // namespace dzr::settings
