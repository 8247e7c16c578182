/*
 * Collects log lines in memory and lets one background thread write them to the file descriptor,
 * so that a caller of write never waits for slow output. The thread writes at each interval, or
 * sooner once a batch has gathered.
 */
#include "dzr/server/log_writer.hpp"

#include <unistd.h>

#include <cerrno>

namespace dzr::server {

namespace {

void writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // nowhere to tell: the log itself failed
    }
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

LogWriter::LogWriter(int fd, std::chrono::milliseconds interval)
    : fd_(fd), interval_(interval), thread_([this] { run(); }) {}

LogWriter::~LogWriter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
  // After the join no thread is left to pick up lines that came in during its last round.
  writeOut();
}

void LogWriter::write(std::string_view line) {
  bool full = false;
  {
    std::lock_guard lock(mutex_);
    // A stuck output costs lines, not unbounded memory; the count is reported with the next batch.
    if (pending_.size() + line.size() >= kMaxPending) {
      ++dropped_;
      return;
    }
    pending_.append(line);
    pending_.push_back('\n');
    full = pending_.size() >= kBatch;
  }
  if (full) wake_.notify_one();
}

void LogWriter::flush() {
  writeOut();
}

void LogWriter::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    wake_.wait_for(lock, interval_, [&] { return stopping_ || pending_.size() >= kBatch; });
    lock.unlock();
    writeOut();
    lock.lock();
  }
}

void LogWriter::writeOut() {
  // Held through the write, so batches from flush and the thread keep their order; mutex_ covers
  // only the swap.
  std::lock_guard writing(writeMutex_);
  std::string batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(pending_);
    if (dropped_ > 0) {
      batch += "log: " + std::to_string(dropped_) + " lines dropped while the output was stuck\n";
      dropped_ = 0;
    }
  }
  writeAll(fd_, batch);
}

}  // namespace dzr::server
