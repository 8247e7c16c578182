#include "dzr/server/calls/answer_cache.hpp"

#include <gtest/gtest.h>

namespace dzr::server {
namespace {

using namespace std::chrono_literals;

std::shared_ptr<const std::string> text(std::string value) {
  return std::make_shared<const std::string>(std::move(value));
}

std::string found(const AnswerCache& cache, std::int64_t revision, DateTime now) {
  const auto answer = cache.find("day", revision, now);
  return answer ? *answer : "-";
}

TEST(AnswerCache, KeepsAnAnswerForItsRevisionUntilItsMoment) {
  const DateTime noon = makeDateTime(2030, 3, 14, 12);
  AnswerCache cache;
  EXPECT_EQ(found(cache, 1, noon), "-");

  cache.put("day", {.revision = 1, .until = noon + 15min}, text("one"));
  EXPECT_EQ(found(cache, 1, noon), "one");
  EXPECT_EQ(found(cache, 1, noon + 15min - 1us), "one");
  EXPECT_EQ(found(cache, 1, noon + 15min), "-") << "the clock made it stale";
  EXPECT_EQ(found(cache, 2, noon), "-") << "the location changed";

  cache.put("day", {.revision = 3}, text("three"));
  EXPECT_EQ(found(cache, 3, noon + 24h * 365), "three") << "no moment: kept until a change";
  cache.put("day", {.revision = 2}, text("two"));
  EXPECT_EQ(found(cache, 3, noon), "three") << "a slower, older answer does not replace it";
}

TEST(AnswerCache, StartsAfreshWhenAnswersNoLongerFit) {
  const DateTime noon = makeDateTime(2030, 3, 14, 12);
  AnswerCache cache(100);
  cache.put("a", {.revision = 1}, text(std::string(60, 'a')));
  cache.put("b", {.revision = 1}, text(std::string(60, 'b')));
  cache.put("huge", {.revision = 1}, text(std::string(200, 'h')));
  EXPECT_EQ(cache.find("a", 1, noon), nullptr);
  EXPECT_NE(cache.find("b", 1, noon), nullptr);
  EXPECT_EQ(cache.find("huge", 1, noon), nullptr) << "larger than the whole cache";
}

}  // namespace
}  // namespace dzr::server
