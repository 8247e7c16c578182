/*
 * Runs scripted connectivity reports through a ConnectivityFilter and compares the states it lets
 * through with the expected list. The age of each report is passed in as a plain value, so no case
 * needs a clock or a wait. Each case gets a new filter, because the filter's answer depends on the
 * reports before it.
 */
#include "dzr/client/connectivity.hpp"

#include <vector>

#include <gtest/gtest.h>

namespace dzr::client {
namespace {

using std::chrono::milliseconds;

struct Report {
  bool connected;
  milliseconds sinceCreation;
};

TEST(Connectivity, ListenersHearOnlyChangesAndNotAnEarlyDisconnect) {
  const struct {
    const char* name;
    std::vector<Report> reports;
    std::vector<bool> heard;
  } cases[] = {
      {"early disconnect ignored", {{false, milliseconds(200)}}, {}},
      {"early disconnect, then connected",
       {{false, milliseconds(200)}, {true, milliseconds(300)}},
       {true}},
      {"late first disconnect counts", {{false, milliseconds(1500)}}, {false}},
      {"only the first report is special",
       {{true, milliseconds(100)}, {false, milliseconds(200)}},
       {true, false}},
      {"repeats are not changes",
       {{true, milliseconds(100)},
        {true, milliseconds(1200)},
        {false, milliseconds(1300)},
        {false, milliseconds(1400)},
        {true, milliseconds(1500)}},
       {true, false, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectivityFilter filter;
    std::vector<bool> heard;
    for (const Report& report : c.reports) {
      // Tests whether a state is present, not what it is, so a reported false is still collected.
      if (auto state = filter.accept(report.connected, report.sinceCreation))
        heard.push_back(*state);
    }
    EXPECT_EQ(heard, c.heard);
  }
}

}  // namespace
}  // namespace dzr::client
