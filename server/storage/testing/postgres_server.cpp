#include "dzr/storage/testing/postgres_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <boost/url/parse.hpp>
#include <boost/url/url.hpp>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace dzr::db::testsupport {

namespace fs = std::filesystem;

namespace {

std::string binDir() {
  if (const char* dir = std::getenv("DZR_POSTGRES_BINDIR"); dir && *dir) return dir;
  return "/usr/lib/postgresql/15/bin";
}

// Runs as root through `runuser -u postgres`: the server refuses to run as root.
bool asRoot() {
  return geteuid() == 0;
}

std::vector<std::string> asServerUser(std::vector<std::string> argv) {
  if (asRoot()) argv.insert(argv.begin(), {"runuser", "-u", "postgres", "--"});
  return argv;
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string tail(const fs::path& path, std::size_t lines = 4) {
  std::string text = readFile(path);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  std::size_t pos = text.size();
  for (std::size_t n = 0; n < lines && pos != std::string::npos && pos > 0; ++n) {
    pos = text.rfind('\n', pos - 1);
  }
  std::string out = pos == std::string::npos ? text : text.substr(pos + 1);
  for (char& c : out) {
    if (c == '\n') c = ' ';
  }
  return out;
}

// Spawns argv (no shell) with stdin from /dev/null and stdout/stderr appended to `log`.
pid_t spawn(const std::vector<std::string>& argv, const std::string& log, int stdinFd = -1,
            bool ownGroup = false) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdinFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
  } else {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (ownGroup) {  // not killed along with the test's process group
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (rc != 0) throw std::runtime_error("cannot run " + argv[0] + ": " + std::strerror(rc));
  return pid;
}

int wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

int run(const std::vector<std::string>& argv, const std::string& log) {
  return wait(spawn(argv, log));
}

int freePort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  int port = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  if (port < 0) throw std::runtime_error("no free port on 127.0.0.1");
  return port;
}

std::vector<std::string> stopCommand(const std::string& folder,
                                     const std::string& mode = "immediate") {
  return asServerUser({binDir() + "/pg_ctl", "-D", folder + "/data", "-m", mode, "-w", "stop"});
}

std::string settingsFor(const std::string& folder, int port) {
  return "-p " + std::to_string(port) + " -k " + folder +
         " -c listen_addresses=127.0.0.1 -c fsync=off"
         " -c full_page_writes=off -c synchronous_commit=off";
}

// Starts the cluster's server; returns whether it runs.
bool startServer(const std::string& folder, const std::string& settings, const std::string& log) {
  return run(asServerUser({binDir() + "/pg_ctl", "-D", folder + "/data", "-l",
                           folder + "/server.log", "-w", "-t", "30", "-o", settings, "start"}),
             log) == 0;
}

// Creates a cluster in a new folder and starts it; returns URL and folder.
DetachedServer startCluster() {
  const std::string initdb = binDir() + "/initdb";
  if (access(initdb.c_str(), X_OK) != 0) {
    throw std::runtime_error(initdb + " not found (install postgresql-15)");
  }
  const passwd* serverUser = asRoot() ? getpwnam("postgres") : nullptr;
  if (asRoot() && !serverUser) throw std::runtime_error("running as root without a postgres user");

  // In /tmp, not under the user's home: the postgres user must reach it.
  std::string pattern = "/tmp/dzr-pg-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
  }
  const std::string folder = pattern;
  try {
    if (serverUser && chown(folder.c_str(), serverUser->pw_uid, serverUser->pw_gid) != 0) {
      throw std::runtime_error(std::string("chown: ") + std::strerror(errno));
    }
    const std::string log = folder + "/setup.log";
    if (run(asServerUser({initdb, "-D", folder + "/data", "-U", "postgres", "-A", "trust",
                          "--no-sync", "-E", "UTF8", "--locale=C.UTF-8"}),
            log) != 0) {
      throw std::runtime_error("initdb failed: " + tail(log));
    }
    // Another process may take the free port before the server binds it: try a few.
    for (int attempt = 1;; ++attempt) {
      const int port = freePort();
      const std::string serverLog = folder + "/server.log";
      std::error_code ignored;
      fs::remove(serverLog, ignored);
      const std::string settings = settingsFor(folder, port);
      if (startServer(folder, settings, log)) {
        return {"postgresql://postgres@127.0.0.1:" + std::to_string(port) + "/postgres", folder,
                settings};
      }
      const std::string why = tail(serverLog);
      if (attempt == 3 || why.find("in use") == std::string::npos) {
        throw std::runtime_error("the server did not start: " + (why.empty() ? tail(log) : why));
      }
    }
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    throw;
  }
}

std::mutex sharedMutex;
std::unique_ptr<PostgresServer> sharedServer;
std::string sharedReason;
bool sharedTried = false;

}  // namespace

DetachedServer startDetached() {
  return startCluster();
}

void stopDetached(const std::string& folder) {
  if (folder.empty()) return;
  run(stopCommand(folder), "/dev/null");
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

std::unique_ptr<PostgresServer> PostgresServer::start() {
  auto cluster = startCluster();
  std::unique_ptr<PostgresServer> server(new PostgresServer());
  server->url_ = cluster.url;
  server->folder_ = cluster.folder;
  server->settings_ = cluster.settings;
  // A watchdog stops the server once this process is gone, however it ends: it waits for the
  // end of a pipe whose only writer is this process.
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    stopDetached(cluster.folder);
    throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  }
  std::vector<std::string> argv = {
      "/bin/sh", "-c", "cat >/dev/null; folder=$1; shift; \"$@\"; rm -rf -- \"$folder\"", "sh",
      cluster.folder};
  for (auto& a : stopCommand(cluster.folder)) argv.push_back(a);
  try {
    server->watchdogPid_ = spawn(argv, "/dev/null", fds[0], true);
  } catch (...) {
    close(fds[0]);
    close(fds[1]);
    stopDetached(cluster.folder);
    throw;
  }
  close(fds[0]);
  server->watchdogPipe_ = fds[1];
  return server;
}

PostgresServer::~PostgresServer() {
  if (watchdogPipe_ >= 0) {
    close(watchdogPipe_);  // the watchdog stops the server and removes the folder
    wait(watchdogPid_);
  }
}

void PostgresServer::stop() {
  if (folder_.empty()) throw std::logic_error("only a server started by this process can stop");
  const std::string log = folder_ + "/setup.log";
  if (run(stopCommand(folder_, "fast"), log) != 0) {
    throw std::runtime_error("the server did not stop: " + tail(log));
  }
}

void PostgresServer::resume() {
  if (folder_.empty()) throw std::logic_error("only a server started by this process can start");
  const std::string log = folder_ + "/setup.log";
  if (!startServer(folder_, settings_, log)) {
    throw std::runtime_error("the server did not start again: " + tail(folder_ + "/server.log"));
  }
}

std::string PostgresServer::urlOf(std::string_view database) const {
  boost::urls::url u = boost::urls::parse_uri(url_).value();
  u.set_path("/" + std::string(database));
  return std::string(u.buffer());
}

std::string PostgresServer::createDatabase() {
  // Test processes come and go by the thousand in one run and process ids come round again, so
  // the id alone could name a database that an earlier process left behind.
  static const std::string processTag = [] {
    std::random_device random;
    char tag[17];
    std::snprintf(tag, sizeof tag, "%08x%08x", random(), random());
    return std::to_string(getpid()) + "_" + tag;
  }();
  const std::string name = "test_" + processTag + "_" + std::to_string(++databases_);
  PGconn* conn = PQconnectdb(url_.c_str());
  std::string error;
  if (PQstatus(conn) != CONNECTION_OK) {
    error = PQerrorMessage(conn);
  } else {
    // The name is made of digits and letters of our own: CREATE DATABASE takes no parameters.
    PGresult* r = PQexec(conn, ("CREATE DATABASE " + name + " STRATEGY FILE_COPY").c_str());
    if (PQresultStatus(r) != PGRES_COMMAND_OK) error = PQresultErrorMessage(r);
    PQclear(r);
  }
  PQfinish(conn);
  if (!error.empty()) throw std::runtime_error("cannot create test database: " + error);
  return urlOf(name);
}

PostgresServer* PostgresServer::shared() {
  std::lock_guard lock(sharedMutex);
  if (sharedTried) return sharedServer.get();
  sharedTried = true;
  try {
    if (const char* url = std::getenv("DZR_TEST_POSTGRES_URL"); url && *url) {
      sharedServer.reset(new PostgresServer());
      sharedServer->url_ = url;
      return sharedServer.get();
    }
    if (const char* state = std::getenv("DZR_TEST_POSTGRES_STATE"); state && *state) {
      const fs::path folder(state);
      if (fs::exists(folder / "url")) {
        sharedServer.reset(new PostgresServer());
        sharedServer->url_ = readFile(folder / "url");
        return sharedServer.get();
      }
      if (fs::exists(folder / "unavailable")) {
        sharedReason = readFile(folder / "unavailable");
        return nullptr;
      }
    }
    sharedServer = start();
  } catch (const std::exception& e) {
    sharedReason = e.what();
  }
  return sharedServer.get();
}

std::string PostgresServer::unavailableReason() {
  shared();
  std::lock_guard lock(sharedMutex);
  return sharedReason;
}

}  // namespace dzr::db::testsupport
