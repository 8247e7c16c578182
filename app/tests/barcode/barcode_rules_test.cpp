// What a typed or scanned code becomes, which camera detections count, and how codes wait for a
// taker that is busy with the previous one.
#include <vector>

#include <QStringList>

#include <gtest/gtest.h>

#include "barcode/barcode_rules.hpp"
#include "barcode/scan_queue.hpp"

namespace dzr::barcode {
namespace {

using namespace std::chrono_literals;

TEST(BarcodeRulesTest, SubmittedCodeIsTrimmedAndNeverBlank) {
  const struct {
    const char* typed;
    std::optional<QString> code;
  } cases[] = {
      {"ABC123", "ABC123"},       {"  ABC123 ", "ABC123"}, {"\tBOX-4711\r", "BOX-4711"},
      {"M 24017 A", "M 24017 A"},  // spaces inside stay
      {"", std::nullopt},         {"   ", std::nullopt},   {"\t \n", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(submittedCode(QString::fromUtf8(c.typed)), c.code);
  }
}

TEST(BarcodeRulesTest, OnlyTheFirstCodeOfADetectionOutsideTheGuardCounts) {
  const DetectionClock::time_point t0{100s};
  const struct {
    const char* name;
    DetectedCodes codes;
    DetectionClock::duration sinceLast;
    bool firstEver;
    std::optional<QString> accepted;
  } cases[] = {
      {"the first detection ever", {"A"}, 0s, true, "A"},
      {"1.5 s after the last", {"A"}, 1500ms, false, std::nullopt},
      {"just under 2 s", {"A"}, 1999ms, false, std::nullopt},
      {"2 s after the last", {"B"}, 2s, false, "B"},
      {"long after", {"B"}, 60s, false, "B"},
      {"first of several", {"A", "B"}, 5s, false, "A"},
      {"no codes", {}, 5s, false, std::nullopt},
      {"first without text, second with", {"", "B"}, 5s, false, std::nullopt},
      {"first ever without text", {""}, 0s, true, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto last = c.firstEver ? std::nullopt : std::optional(t0);
    EXPECT_EQ(acceptedDetection(c.codes, t0 + c.sinceLast, last), c.accepted);
  }
}

// An ignored detection does not reset the guard: the time of the last accepted one still counts.
TEST(BarcodeRulesTest, IgnoredDetectionsLeaveTheGuardWhereItWas) {
  const DetectionClock::time_point t0{100s};
  std::optional<DetectionClock::time_point> last;
  QStringList accepted;
  const struct {
    DetectionClock::duration at;
    DetectedCodes codes;
  } events[] = {
      {0ms, {"A"}},    {500ms, {"A"}},  {1900ms, {""}},
      {2000ms, {"B"}}, {3500ms, {"C"}}, {4100ms, {"D"}},
  };
  for (const auto& e : events) {
    if (const auto code = acceptedDetection(e.codes, t0 + e.at, last)) {
      last = t0 + e.at;
      accepted << *code;
    }
  }
  EXPECT_EQ(accepted, (QStringList{"A", "B", "D"}));
}

/// A taker that records each code; when `callPerCode`, each code starts a call (busy) that the
/// test ends.
struct Taker {
  ScanQueue queue;
  QStringList taken;
  bool callPerCode = false;
  Taker() {
    QObject::connect(&queue, &ScanQueue::next, &queue, [this](const QString& code) {
      taken << code;
      if (callPerCode) queue.setBusy(true);
    });
  }
};

TEST(ScanQueueTest, CodesGoOutAtOnceWhileTheTakerIsFree) {
  Taker taker;
  EXPECT_TRUE(taker.queue.submit(" A-1 "));
  EXPECT_FALSE(taker.queue.submit("   "));
  EXPECT_TRUE(taker.queue.submit("B-2"));
  EXPECT_EQ(taker.taken, (QStringList{"A-1", "B-2"}));
  EXPECT_EQ(taker.queue.pending(), 0);
}

TEST(ScanQueueTest, CodesScannedDuringACallWaitAndComeOutInOrder) {
  Taker taker;
  taker.callPerCode = true;
  taker.queue.submit("A-1");  // starts a call
  taker.queue.submit("B-2");
  taker.queue.submit("C-3");
  EXPECT_EQ(taker.taken, QStringList{"A-1"});
  EXPECT_EQ(taker.queue.pending(), 2);

  taker.queue.setBusy(false);  // A-1's call answered: B-2 goes out and starts its own
  EXPECT_EQ(taker.taken, (QStringList{"A-1", "B-2"}));
  EXPECT_TRUE(taker.queue.busy());
  taker.queue.submit("D-4");
  taker.queue.setBusy(false);
  taker.queue.setBusy(false);
  taker.queue.setBusy(false);
  EXPECT_EQ(taker.taken, (QStringList{"A-1", "B-2", "C-3", "D-4"}));
  EXPECT_EQ(taker.queue.pending(), 0);
}

// A taker that submits or ends its call from its own handler keeps the order.
TEST(ScanQueueTest, SubmittingFromTheHandlerKeepsTheOrder) {
  ScanQueue queue;
  QStringList taken;
  QObject::connect(&queue, &ScanQueue::next, &queue, [&](const QString& code) {
    taken << code;
    if (code == "A") queue.submit("A2");  // e.g. a code the taker derives
    queue.setBusy(true);
    queue.setBusy(false);  // a call answered at once (a cached look-up)
  });
  queue.setBusy(true);
  queue.submit("A");
  queue.submit("B");
  queue.setBusy(false);
  EXPECT_EQ(taken, (QStringList{"A", "B", "A2"}));
}

TEST(ScanQueueTest, ClearForgetsTheWaitingCodes) {
  Taker taker;
  taker.queue.setBusy(true);
  taker.queue.submit("A");
  taker.queue.submit("B");
  taker.queue.clear();
  taker.queue.setBusy(false);
  EXPECT_TRUE(taker.taken.isEmpty());
  EXPECT_EQ(taker.queue.pending(), 0);
}

}  // namespace
}  // namespace dzr::barcode
