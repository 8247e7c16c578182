/*
 * Runs child processes for tests and collects their stdout and stderr through one pipe into a
 * single buffer. There is no reader thread: output is read only while waitForLine or wait runs, so
 * a chatty child depends on those calls to keep the pipe from filling. The exit code is stored
 * once the child is reaped, and from then on signals are no longer sent.
 */
#include "processes.hpp"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace dzr::server::testing {

namespace {

// Inherited entries that are also in `extra` are dropped first, so each overridden name appears
// once, with the new value.
std::vector<std::string> environmentWith(const std::map<std::string, std::string>& extra) {
  std::vector<std::string> out;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text(*entry);
    const auto name = text.substr(0, text.find('='));
    if (!extra.contains(name)) out.push_back(text);
  }
  for (const auto& [name, value] : extra) out.push_back(name + "=" + value);
  return out;
}

// The pointers borrow from `texts`, which must stay alive and unchanged until the spawn. The
// closing nullptr marks the end of the array for posix_spawnp.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> out;
  for (std::string& text : texts) out.push_back(text.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

ChildProcess::ChildProcess(std::vector<std::string> argv,
                           std::map<std::string, std::string> environment) {
  int pipeFds[2];
  if (pipe(pipeFds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
  auto env = environmentWith(environment);
  auto argvPointers = pointers(argv);
  auto envPointers = pointers(env);
  const int failed = posix_spawnp(&pid_, argv[0].c_str(), &actions, nullptr, argvPointers.data(),
                                  envPointers.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent gives up its write end; while it stayed open, reading would never reach end of file
  // after the child exits.
  close(pipeFds[1]);
  fd_ = pipeFds[0];
  if (failed != 0) throw std::runtime_error("cannot start " + argv[0]);
}

ChildProcess::~ChildProcess() {
  terminate();
  if (fd_ >= 0) close(fd_);
}

void ChildProcess::terminate() {
  if (pid_ <= 0 || exitCode_) return;
  kill(pid_, SIGTERM);
  // Exit codes are never negative, so a negative result means the child outlasted SIGTERM.
  if (wait(5s) < 0) {
    kill(pid_, SIGKILL);
    wait(5s);
  }
}

void ChildProcess::signal(int signal) {
  if (pid_ > 0 && !exitCode_) kill(pid_, signal);
}

// False means a timeout, an error or end of output alike; callers cannot tell them apart.
bool ChildProcess::readSome(std::chrono::milliseconds timeout) {
  pollfd pfd{fd_, POLLIN, 0};
  if (poll(&pfd, 1, static_cast<int>(timeout.count())) <= 0) return false;
  char buffer[4096];
  const ssize_t n = read(fd_, buffer, sizeof buffer);
  if (n <= 0) return false;
  output_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

std::optional<std::string> ChildProcess::waitForLine(const std::string& text,
                                                     std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    for (std::size_t end; (end = output_.find('\n', consumed_)) != std::string::npos;) {
      std::string line = output_.substr(consumed_, end - consumed_);
      // Lines passed over are not searched again by a later call, though they stay in the output.
      // An unfinished line is left until its newline arrives.
      consumed_ = end + 1;
      if (line.find(text) != std::string::npos) return line;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left <= 0ms || !readSome(left)) return std::nullopt;
  }
}

int ChildProcess::wait(std::chrono::milliseconds timeout) {
  if (exitCode_) return *exitCode_;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      // Death by a signal is reported as shells do: SIGKILL (9) gives 137.
      exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      // Collects what the child wrote just before exiting, stopping as soon as nothing is ready.
      while (readSome(0ms)) {
      }
      return *exitCode_;
    }
    // Serves as the pause between checks and empties the pipe, so the child cannot block on a full
    // one.
    readSome(20ms);
  }
  return -1;
}

std::string runCommand(const std::vector<std::string>& argv) {
  ChildProcess child(argv);
  const int code = child.wait(30s);
  // A timeout arrives here as -1 and throws too; unwinding then terminates the child.
  if (code != 0) {
    throw std::runtime_error(argv[0] + " failed (" + std::to_string(code) + "): " + child.output());
  }
  std::string out = child.output();
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  return out;
}

TempFolder::TempFolder() {
  // mkdtemp replaces the X's in place, so the string holds the real path afterwards.
  std::string pattern = (std::filesystem::temp_directory_path() / "dzr-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace dzr::server::testing
