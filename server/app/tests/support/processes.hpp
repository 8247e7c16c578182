// Child processes for the end-to-end tests: the local identity provider and the server
// binary, started for real.
#pragma once

#include <sys/types.h>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dzr::server::testing {

using namespace std::chrono_literals;

class ChildProcess {
 public:
  /// Starts argv[0] (looked up on PATH) with extra environment variables; stdout and stderr
  /// are read together.
  ChildProcess(std::vector<std::string> argv, std::map<std::string, std::string> environment = {});
  ~ChildProcess();  // SIGTERM, then SIGKILL after 5 s
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  /// The next output line containing `text`; none when the process ends or time runs out.
  std::optional<std::string> waitForLine(const std::string& text,
                                         std::chrono::milliseconds timeout = 15s);
  /// Everything read so far.
  const std::string& output() const { return output_; }
  /// Waits for the process to end; its exit code (or 128 + signal).
  int wait(std::chrono::milliseconds timeout = 10s);
  void terminate();
  /// Sends `signal` (SIGHUP, ...) to the process while it runs.
  void signal(int signal);

 private:
  bool readSome(std::chrono::milliseconds timeout);

  pid_t pid_ = -1;
  int fd_ = -1;
  std::string output_;
  std::size_t consumed_ = 0;
  std::optional<int> exitCode_;
};

/// Runs a command to its end and returns its standard output; throws when it fails.
std::string runCommand(const std::vector<std::string>& argv);

/// A temporary folder removed with the object.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace dzr::server::testing
