/*
 * Checks that a cached answer is served only while it still holds: for its own revision, before
 * the moment it named and before the next midnight. The tests pass the time in themselves, so
 * these limits can be probed to the microsecond without waiting. Some use put and find directly;
 * others go through obtain with a function that counts its runs, so that a hit shows as an
 * unchanged count. The later tests cover the size limit, callers on several threads and the
 * compressed form.
 */
#include "dzr/server/calls/answer_cache.hpp"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "dzr/transport/gzip.hpp"

namespace dzr::server {
namespace {

using namespace std::chrono_literals;

std::shared_ptr<const EncodedAnswer> text(std::string value) {
  return std::make_shared<const EncodedAnswer>(EncodedAnswer{.body = std::move(value)});
}

// A miss becomes "-", so hits and misses can be compared as plain text; no test answer may
// therefore be "-" itself.
std::string found(const AnswerCache& cache, std::int64_t revision, DateTime now) {
  const auto answer = cache.find("day", revision, now);
  return answer ? answer->body : "-";
}

TEST(AnswerCache, KeepsAnAnswerForItsRevisionUntilItsMoment) {
  const DateTime noon = makeDateTime(2030, 3, 14, 12);
  AnswerCache cache;
  EXPECT_EQ(found(cache, 1, noon), "-");

  cache.put("day", {.revision = 1, .until = noon + 15min}, text("one"));
  EXPECT_EQ(found(cache, 1, noon), "one");
  // The moment itself is excluded: the answer is good until one microsecond before 12:15 and gone
  // at 12:15.
  EXPECT_EQ(found(cache, 1, noon + 15min - 1us), "one");
  EXPECT_EQ(found(cache, 1, noon + 15min), "-") << "the clock made it stale";
  EXPECT_EQ(found(cache, 2, noon), "-") << "the location changed";

  cache.put("day", {.revision = 3}, text("three"));
  EXPECT_EQ(found(cache, 3, noon + 24h * 365), "three") << "no moment: kept until a change";
  // Revision 2 arrives after 3, as happens when a slow caller finishes late. Storing it would
  // throw away the newer answer.
  cache.put("day", {.revision = 2}, text("two"));
  EXPECT_EQ(found(cache, 3, noon), "three") << "a slower, older answer does not replace it";
}

// Screens ask about "today": an answer made before the venue's midnight is made again after it,
// whatever moment it named itself.
TEST(AnswerCache, AnAnswerMadeBeforeMidnightIsNotServedAfterIt) {
  const DateTime lateEvening = makeDateTime(2030, 3, 14, 23, 59, 59);
  const DateTime midnight = makeDateTime(2030, 3, 15);
  // lastServed is the last microsecond at which the answer may still come from the cache; one
  // later it has to be made again.
  struct Case {
    const char* what;
    std::optional<DateTime> until;
    DateTime lastServed;
  };
  const Case cases[] = {
      {"no moment of its own", std::nullopt, midnight - 1us},
      {"a moment after midnight", midnight + 12h, midnight - 1us},
      {"a moment before midnight", lateEvening + 500ms, lateEvening + 500ms - 1us},
  };
  for (const Case& c : cases) {
    AnswerCache cache;
    int made = 0;
    const auto make = [&] {
      ++made;
      return std::pair{std::string("answer"), c.until};
    };
    // The first call makes the answer, the second must find it, and the third, one microsecond on,
    // must make it anew. The earlier of the named moment and midnight wins: 23:59:59.5 in the last
    // case, 00:00 in the others.
    cache.obtain("day", 1, lateEvening, make);
    cache.obtain("day", 1, c.lastServed, make);
    EXPECT_EQ(made, 1) << c.what;
    cache.obtain("day", 1, c.lastServed + 1us, make);
    EXPECT_EQ(made, 2) << c.what;
  }
}

TEST(AnswerCache, StartsAfreshWhenAnswersNoLongerFit) {
  const DateTime noon = makeDateTime(2030, 3, 14, 12);
  // Room for 100 bytes: 60 for a and 60 for b do not fit together, so storing b drops a. The 200
  // bytes of huge could never fit and are turned away without costing b its place.
  AnswerCache cache(100);
  cache.put("a", {.revision = 1}, text(std::string(60, 'a')));
  cache.put("b", {.revision = 1}, text(std::string(60, 'b')));
  cache.put("huge", {.revision = 1}, text(std::string(200, 'h')));
  EXPECT_EQ(cache.find("a", 1, noon), nullptr);
  EXPECT_NE(cache.find("b", 1, noon), nullptr);
  EXPECT_EQ(cache.find("huge", 1, noon), nullptr) << "larger than the whole cache";
}

TEST(AnswerCache, CallersAskingAtOnceShareOneAnswer) {
  const DateTime noon = makeDateTime(2030, 3, 14, 12);
  AnswerCache cache;
  std::atomic<int> made = 0;
  const auto make = [&] {
    ++made;
    std::this_thread::sleep_for(50ms);  // long enough for the others to ask meanwhile
    return std::pair{std::string("answer"), std::optional<DateTime>{}};
  };
  std::vector<std::thread> callers;
  std::atomic<int> right = 0;
  for (int i = 0; i < 8; ++i) {
    callers.emplace_back([&] { right += cache.obtain("day", 1, noon, make)->body == "answer"; });
  }
  for (std::thread& caller : callers) caller.join();
  // Holds however the threads are scheduled: a caller that comes during the 50 ms shares the
  // answer being made, and one that comes later finds it kept.
  EXPECT_EQ(made, 1);
  EXPECT_EQ(right, 8);

  // A failure is not kept: the next caller makes it again.
  EXPECT_THROW(cache.obtain("week", 1, noon,
                            []() -> std::pair<std::string, std::optional<DateTime>> {
                              throw std::runtime_error("database gone");
                            }),
               std::runtime_error);
  // The failed attempt must not leave "week" marked as being made, or this call would wait for an
  // answer that never comes.
  EXPECT_EQ(cache.obtain("week", 1, noon, make)->body, "answer");
}

// Large answers go out compressed to most clients: the compressed form is made with the answer,
// once, and kept beside it.
TEST(AnswerCache, KeepsALargeAnswerCompressedBesideItsText) {
  const DateTime noon = makeDateTime(2030, 3, 14, 12);
  AnswerCache cache;
  int made = 0;
  const auto answer = [&](std::size_t size) {
    // size is copied because the returned function outlives the parameter, while made is shared so
    // that all runs add to one count.
    return [&made, size] {
      ++made;
      std::string text;
      while (text.size() < size) text += "{\"zaal\":\"Zaal " + std::to_string(text.size()) + "\"}";
      // The loop overshoots by part of a record, so the text is cut to the exact size; the limit
      // is tested to the byte.
      text.resize(size);
      return std::pair{text, std::optional<DateTime>{}};
    };
  };
  // One byte over the limit is the smallest answer that gets a compressed form; the last check
  // uses exactly the limit and gets none.
  const auto large = cache.obtain("range", 1, noon, answer(transport::kPlainUpToBytes + 1));
  ASSERT_TRUE(large->gzipped);
  EXPECT_EQ(transport::gunzip(*large->gzipped), large->body);
  EXPECT_LT(large->gzipped->size(), large->body.size());
  // Had this function run, the answer would be one byte long and without a compressed form, so
  // equality proves that the first one was kept.
  EXPECT_EQ(cache.obtain("range", 1, noon, answer(1))->gzipped, large->gzipped)
      << "kept, not made or compressed again";
  EXPECT_EQ(made, 1);

  EXPECT_FALSE(cache.obtain("day", 1, noon, answer(transport::kPlainUpToBytes))->gzipped)
      << "small enough to go as it is";
}

}  // namespace
}  // namespace dzr::server
