// The server's log, written by a thread of its own. Every call adds a line; written and flushed
// by the calling thread, under a lock, the log set the pace of the whole server once it had more
// cores than one. A line here costs its caller a short lock; the writer thread puts out what
// has gathered in one write, at least every interval, so lines come out in the order they were
// given and a little later.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace dzr::server {

class LogWriter {
 public:
  /// Writes to the file descriptor `fd` (not closed here).
  explicit LogWriter(int fd, std::chrono::milliseconds interval = std::chrono::milliseconds(50));
  /// Writes out every line given before.
  ~LogWriter();
  LogWriter(const LogWriter&) = delete;
  LogWriter& operator=(const LogWriter&) = delete;

  /// Adds one line (the line feed is added here). While the output is stuck and more than
  /// kMaxPending bytes wait, lines are dropped and counted, not waited for: the server goes on.
  void write(std::string_view line);
  /// Returns once every line given before is written.
  void flush();

  static constexpr std::size_t kBatch = 64 * 1024;  // wakes the writer before its interval
  static constexpr std::size_t kMaxPending = 16 * 1024 * 1024;

 private:
  void run();
  void writeOut();  // takes writeMutex_, then mutex_

  const int fd_;
  const std::chrono::milliseconds interval_;
  std::mutex writeMutex_;  // one writer at a time, so that batches keep their order
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string pending_;
  std::size_t dropped_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace dzr::server
