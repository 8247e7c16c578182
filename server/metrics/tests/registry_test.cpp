// The text format as a scraper reads it, and promtool's verdict on it.
#include "dzr/metrics/registry.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

namespace dzr::metrics {
namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Covers both escaping rules: the help text holds a real line feed and a backslash, and one label
// value adds double quotes to these. The expected strings are what must appear in the output after
// escaping.
TEST(MetricsText, CountersAndGaugesCarryHelpTypeAndEscapedLabels) {
  Registry registry;
  auto& calls = registry.counter("demo_calls_total", "Calls.\nBy \\ method.", {"method", "status"});
  calls.with({"auth.myAccess", "200"}).add(3);
  calls.with({"a \"quoted\"\nback\\slash", "404"}).add();
  // A family without labels still has its series reached through with(), using an empty list.
  registry.gauge("demo_open", "Open now.").with({}).set(-2);
  registry.gaugeFunction("demo_read", "Read at scrape.", [] { return 1.5; });
  registry.counterFunction("demo_hits_total", "Hits.", [] { return std::uint64_t{7}; });

  const std::string text = registry.render();
  EXPECT_TRUE(contains(text, "# HELP demo_calls_total Calls.\\nBy \\\\ method.\n")) << text;
  EXPECT_TRUE(contains(text, "# TYPE demo_calls_total counter\n")) << text;
  EXPECT_TRUE(contains(text, "demo_calls_total{method=\"auth.myAccess\",status=\"200\"} 3\n"));
  EXPECT_TRUE(contains(
      text, "demo_calls_total{method=\"a \\\"quoted\\\"\\nback\\\\slash\",status=\"404\"} 1\n"))
      << text;
  // Matching across the line break also proves that the sample comes directly after its TYPE line,
  // without braces.
  EXPECT_TRUE(contains(text, "# TYPE demo_open gauge\ndemo_open -2\n")) << text;
  EXPECT_TRUE(contains(text, "demo_read 1.5\n")) << text;
  EXPECT_TRUE(contains(text, "demo_hits_total 7\n")) << text;
}

// The value 0.01 lies exactly on a bound and must count in that bucket, which gives 2 there.
// Adding 0.05 makes 3, 0.5 makes 4, and 3.0 is above every bound and so appears only under +Inf,
// making 5.
TEST(MetricsText, HistogramBucketsAreCumulativeWithInclusiveBounds) {
  Registry registry;
  auto& family = registry.histogram("demo_seconds", "Durations.", {"method"}, {0.01, 0.1, 1});
  Histogram& h = family.with({"x"});
  for (const double v : {0.005, 0.01, 0.05, 0.5, 3.0}) h.observe(v);

  const std::string text = registry.render();
  EXPECT_TRUE(contains(text, "# TYPE demo_seconds histogram\n")) << text;
  EXPECT_TRUE(contains(text, "demo_seconds_bucket{method=\"x\",le=\"0.01\"} 2\n")) << text;
  EXPECT_TRUE(contains(text, "demo_seconds_bucket{method=\"x\",le=\"0.1\"} 3\n")) << text;
  EXPECT_TRUE(contains(text, "demo_seconds_bucket{method=\"x\",le=\"1\"} 4\n")) << text;
  EXPECT_TRUE(contains(text, "demo_seconds_bucket{method=\"x\",le=\"+Inf\"} 5\n")) << text;
  // Compared as text, so it relies on the shortest form of the doubles added in this order.
  EXPECT_TRUE(contains(text, "demo_seconds_sum{method=\"x\"} 3.565\n")) << text;
  EXPECT_TRUE(contains(text, "demo_seconds_count{method=\"x\"} 5\n")) << text;
}

// Eight threads of 10000 rounds give 80000. The label is t % 2, so four threads share each counter
// series, and all eight share the one histogram series. Calling with() in every round puts the
// lookup, and the first creation of a series, under contention as well as the additions.
TEST(MetricsText, CountsFromManyThreadsAreAllKept) {
  Registry registry;
  auto& family = registry.counter("demo_total", "Counted.", {"worker"});
  auto& hist = registry.histogram("demo_seconds", "Timed.", {}, {1});
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 10000; ++i) {
        family.with({std::to_string(t % 2)}).add();
        hist.with({}).observe(0.5);
      }
    });
  }
  // All threads must have ended before the totals are read, or the counts would not be final.
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(family.with({"0"}).value() + family.with({"1"}).value(), 80000u);
  EXPECT_EQ(hist.with({}).snapshot().cumulative.back(), 80000u);
}

// The cases are a leading digit, a dash, the reserved label "le", falling bounds, a name used
// twice, and fewer label values than label names.
TEST(MetricsText, RefusesNamesTheFormatCannotCarry) {
  Registry registry;
  EXPECT_THROW(registry.counter("9lives_total", "x"), std::invalid_argument);
  EXPECT_THROW(registry.counter("a-b_total", "x"), std::invalid_argument);
  EXPECT_THROW(registry.counter("ok_total", "x", {"le"}), std::invalid_argument);
  EXPECT_THROW(registry.histogram("h", "x", {}, {1, 0.5}), std::invalid_argument);
  registry.counter("twice_total", "x");
  EXPECT_THROW(registry.counter("twice_total", "x"), std::invalid_argument);
  // Here the metric itself is valid; it is with() that throws, as it gets no value for the label
  // "a".
  EXPECT_THROW(registry.counter("labels_total", "x", {"a"}).with({}), std::invalid_argument);
}

// promtool, Prometheus's own checker, on a registry with every kind of family and awkward label
// values.
TEST(MetricsText, PassesPromtool) {
  // The shell reports through its exit status whether the tool exists; without it the test is
  // skipped rather than failed.
  if (std::system("command -v promtool >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "promtool is not installed (Debian package prometheus)";
  }
  Registry registry;
  registry.counter("demo_calls_total", "Calls.", {"method", "status"})
      .with({"we\"ird\\\nname", "200"})
      .add();
  registry.gauge("demo_open_connections", "Open.").with({}).set(3);
  registry.histogram("demo_call_duration_seconds", "Durations.", {"method"}, {0.001, 0.5, 10})
      .with({"auth.myAccess"})
      .observe(0.002);
  registry.counterFunction("demo_hits_total", "Hits.", [] { return std::uint64_t{1}; });

  // The process id keeps test processes running at the same time from sharing a file.
  const auto file = std::filesystem::temp_directory_path() /
                    ("metrics_test_" + std::to_string(::getpid()) + ".txt");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before promtool reads it.
  std::ofstream(file) << registry.render();
  // Error output is merged in, because popen() passes on only standard output and the complaints
  // are wanted in the failure message.
  const std::string command = "promtool check metrics < " + file.string() + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char buffer[512];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  // pclose() waits for the command and returns its status, so the pipe has to be read to its end
  // first.
  const int status = ::pclose(pipe);
  std::filesystem::remove(file);
  EXPECT_EQ(status, 0) << output;
  // Even a remark that leaves the exit status at 0 fails the test.
  EXPECT_EQ(output, "") << output;
}

}  // namespace
}  // namespace dzr::metrics
