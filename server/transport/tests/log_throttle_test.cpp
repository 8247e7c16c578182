#include "log_throttle.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace dzr::transport::detail {
namespace {

using namespace std::chrono_literals;

TEST(LogThrottle, ReportsAtMostOncePerIntervalCountingEveryEvent) {
  struct Step {
    std::chrono::milliseconds at;
    std::size_t reported;
  };
  const Step steps[] = {
      {0ms, 1},                              // the first event is reported at once
      {10ms, 0},   {500ms, 0},  {999ms, 0},  // held back
      {1000ms, 4},                           // with those held back
      {1001ms, 0}, {5000ms, 2},              // a quiet while: the next one goes out
      {5000ms, 0},
  };
  LogThrottle throttle(1s);
  const auto start = LogThrottle::Clock::now();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.at.count());
    EXPECT_EQ(throttle.note(start + step.at), step.reported);
  }
}

}  // namespace
}  // namespace dzr::transport::detail
