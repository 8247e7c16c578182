// dzr_test_postgres start|stop STATE_FOLDER
//
// Starts one PostgreSQL server for a whole CTest run (a fixture), so that test processes need not
// start their own; they find it through DZR_TEST_POSTGRES_STATE=STATE_FOLDER. `start` always
// succeeds: when no server can start, it writes the reason, and the tests skip.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "dzr/storage/testing/postgres_server.hpp"

namespace fs = std::filesystem;
using namespace dzr::db::testsupport;

namespace {

std::string read(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void write(const fs::path& path, const std::string& text) {
  std::ofstream(path) << text;
}

void stop(const fs::path& state) {
  if (fs::exists(state / "folder")) stopDetached(read(state / "folder"));
  for (const char* name : {"folder", "url", "unavailable"}) {
    std::error_code ignored;
    fs::remove(state / name, ignored);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || (std::string(argv[1]) != "start" && std::string(argv[1]) != "stop")) {
    std::cerr << "usage: dzr_test_postgres start|stop STATE_FOLDER\n";
    return 2;
  }
  const fs::path state = argv[2];
  fs::create_directories(state);
  stop(state);  // also what an interrupted earlier run left behind
  if (std::string(argv[1]) == "stop") return 0;
  try {
    auto server = startDetached();
    write(state / "folder", server.folder);
    write(state / "url", server.url);
    std::cout << "PostgreSQL for tests at " << server.url << "\n";
  } catch (const std::exception& e) {
    write(state / "unavailable", e.what());
    std::cout << "PostgreSQL is not available, its tests will skip: " << e.what() << "\n";
  }
  return 0;
}
