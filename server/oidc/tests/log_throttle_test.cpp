/*
 * Drives LogThrottle with a hand-set clock to check when a repeated line passes, how held-back
 * lines are counted and what reaches the sink.
 */
#include <dzr/oidc/log_throttle.hpp>

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace std::chrono_literals;

namespace dzr::oidc {
namespace {

class LogThrottleTest : public testing::Test {
 protected:
  // Starts above zero, which leaves room to step back 10 s. Declared before throttle, whose clock
  // function reads it.
  LogThrottle::TimePoint now{std::chrono::hours(1)};
  LogThrottle throttle{1s, [this] { return now; }};
};

TEST_F(LogThrottleTest, LetsOneLinePerKindAndSecondThroughAndCountsTheRest) {
  EXPECT_EQ(throttle.admit("fetch", "down 1"), "down 1");
  EXPECT_EQ(throttle.admit("fetch", "down 2"), std::nullopt);
  EXPECT_EQ(throttle.admit("refused", "bad token"), "bad token") << "kinds are independent";
  now += 999ms;
  EXPECT_EQ(throttle.admit("fetch", "down 3"), std::nullopt);

  // Exactly 1000 ms after "down 1", so the limit is inclusive. The two counted lines are "down 2"
  // and "down 3".
  now += 1ms;
  EXPECT_EQ(throttle.admit("fetch", "down 4"), "down 4 (2 more like this suppressed)");
  now += 5s;
  EXPECT_EQ(throttle.admit("fetch", "down 5"), "down 5") << "the count starts again";
}

TEST_F(LogThrottleTest, AClockGoingBackwardsDoesNotMuteAKind) {
  EXPECT_TRUE(throttle.admit("fetch", "a"));
  // The last admitted line now lies in the future; a plain age check would silence the kind until
  // the clock caught up.
  now -= 10s;
  EXPECT_EQ(throttle.admit("fetch", "b"), "b");
  EXPECT_FALSE(throttle.admit("fetch", "c"));
}

TEST_F(LogThrottleTest, LogHandsAdmittedLinesToTheSink) {
  std::vector<std::string> lines;
  const std::function<void(std::string_view)> sink = [&](std::string_view l) {
    lines.emplace_back(l);
  };
  for (int i = 0; i < 3; ++i) throttle.log("fetch", "down", sink);
  throttle.log("fetch", "down", nullptr);
  EXPECT_EQ(lines, std::vector<std::string>{"down"});
}

}  // namespace
}  // namespace dzr::oidc
