// The log's writer thread: every line comes out once, whole, and in the order each thread gave
// them, also while many threads log at once.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "dzr/server/log_writer.hpp"

namespace dzr::server {
namespace {

class LogFile {
 public:
  LogFile() {
    char name[] = "/tmp/dzr-log-XXXXXX";
    fd_ = mkstemp(name);
    path_ = name;
  }
  ~LogFile() {
    close(fd_);
    unlink(path_.c_str());
  }
  int fd() const { return fd_; }
  std::vector<std::string> lines() const {
    std::ifstream in(path_);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

 private:
  int fd_ = -1;
  std::string path_;
};

TEST(LogWriter, LinesOfManyThreadsComeOutWholeOnceAndInTheirOrder) {
  constexpr int kThreads = 8, kLines = 5000;
  LogFile file;
  {
    LogWriter log(file.fd());
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.emplace_back([&, t] {
        for (int i = 0; i < kLines; ++i) {
          log.write("thread " + std::to_string(t) + " line " + std::to_string(i));
        }
      });
    }
    for (auto& thread : threads) thread.join();
  }                         // the destructor writes out the rest
  std::map<int, int> next;  // per thread, the line expected next
  const auto lines = file.lines();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
  for (const std::string& line : lines) {
    std::istringstream words(line);
    std::string thread, lineWord;
    int t = -1, i = -1;
    words >> thread >> t >> lineWord >> i;
    ASSERT_EQ(thread, "thread") << line;
    ASSERT_EQ(i, next[t]) << line;
    ++next[t];
  }
}

TEST(LogWriter, FlushWritesWhatWasGivenAtOnce) {
  LogFile file;
  LogWriter log(file.fd(), std::chrono::hours(1));  // the writer thread would wait an hour
  log.write("dazururare-server: listening on 127.0.0.1:8080");
  log.write("dazururare-server: stopping");
  log.flush();
  EXPECT_EQ(file.lines(), (std::vector<std::string>{
                              "dazururare-server: listening on 127.0.0.1:8080",
                              "dazururare-server: stopping",
                          }));
}

}  // namespace
}  // namespace dzr::server
