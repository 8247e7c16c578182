// Writes a real-sized week of one venue as its three Power BI exports, for trying the screens
// with the amount of data they get in use:
//   dzr-week-workbook --out DIR [--monday jjjj-mm-dd] [--seed N] [--location NAME] [--changes]
// DIR gets draaiboek-eerder.xlsx (an earlier export of the week), draaiboek.xlsx,
// keukenlijst.xlsx and hulpmiddelenlijst.xlsx; import them in that order. The week is the one
// holding --monday (default: this week, so that today has bookings). With --changes, DIR also
// gets a later export of the week with the changes a day brings: draaiboek-later.xlsx,
// keukenlijst-later.xlsx and hulpmiddelenlijst-later.xlsx, to import after the others.
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include "dzr/import/cells.hpp"
#include "week_workbook.hpp"

namespace {

using namespace std::chrono;

dzr::week::Day today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return sys_days(year(local.tm_year + 1900) / (local.tm_mon + 1) / local.tm_mday);
}

int usage() {
  std::cerr << "usage: dzr-week-workbook --out DIR [--monday jjjj-mm-dd] [--seed N] "
               "[--location NAME] [--changes]\n";
  return 2;
}

void write(const std::filesystem::path& path, const dzr::import::testing::Rows& rows) {
  const std::vector<std::uint8_t> bytes = dzr::import::testing::xlsx(rows);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path out;
  dzr::week::WeekPlan plan{.monday = today()};
  std::string location = "Amersfoort";
  bool changes = false;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (option == "--changes") {
      changes = true;
      continue;
    }
    if (i + 1 >= argc) return usage();
    const std::string value = argv[++i];
    if (option == "--out") {
      out = value;
    } else if (option == "--monday") {
      const auto day = dzr::import::cellDay(dzr::import::CellValue(value));
      if (!day) {
        std::cerr << "dzr-week-workbook: not a date: " << value << "\n";
        return 2;
      }
      plan.monday = *day;
    } else if (option == "--seed") {
      plan.seed = static_cast<std::uint32_t>(std::stoul(value));
    } else if (option == "--location") {
      location = value;
    } else {
      return usage();
    }
  }
  if (out.empty()) return usage();
  std::filesystem::create_directories(out);

  const auto bookings = dzr::week::planWeek(plan);
  const dzr::week::WeekLists lists = dzr::week::weekLists(bookings, location);
  write(out / "draaiboek-eerder.xlsx", lists.earlier);
  write(out / "draaiboek.xlsx", lists.draaiboek);
  write(out / "keukenlijst.xlsx", lists.keukenlijst);
  write(out / "hulpmiddelenlijst.xlsx", lists.hulpmiddelenlijst);
  if (changes) {
    const dzr::week::WeekLists later =
        dzr::week::weekLists(dzr::week::laterWeek(bookings, plan.seed), location);
    write(out / "draaiboek-later.xlsx", later.draaiboek);
    write(out / "keukenlijst-later.xlsx", later.keukenlijst);
    write(out / "hulpmiddelenlijst-later.xlsx", later.hulpmiddelenlijst);
  }

  std::set<std::string> rooms;
  for (const auto& b : bookings) rooms.insert(b.room);
  std::cout << bookings.size() << " booking days in " << rooms.size() << " rooms from "
            << dzr::import::formatDay(bookings.front().day) << " to "
            << dzr::import::formatDay(bookings.back().day) << " in " << out.string() << "\n";
  return 0;
}
