// Start-up settings of the server: command-line options, each also an environment variable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dzr::server {

struct Config {
  std::string listenHost = "127.0.0.1";
  std::uint16_t listenPort = 8080;
  std::string databaseUrl = "sqlite:var/dazururare.db";
  std::string oidcIssuer;
  std::string oidcClientId;
  // Management interface of the identity provider, for deleting accounts; off when empty.
  std::string idpManagementUrl;
  std::string idpManagementToken;  // secret: from the environment or a file only
  // When not empty, only a caller whose verified e-mail address this is may become the first
  // superadmin. Trimmed; has the form local@domain.
  std::string bootstrapEmail;
  // Open connections accepted at once, in all and from one client address.
  // The venue's wall clock (an IANA zone name such as "Europe/Amsterdam"): "today" and "now" of
  // the day's work. Empty: the machine's zone.
  std::string timeZone;
  std::size_t maxConnections = 4096;
  std::size_t maxConnectionsPerAddress = 256;
  // Bytes a WebSocket connection may hold unsent (a client that does not read) before it is
  // closed; at least kMinUnsentPerConnection.
  std::size_t maxUnsentPerConnection = 1024 * 1024;

  // Monitoring: GET /metrics (Prometheus text format) on a listener of its own, never the
  // public one; off while metricsHost is empty.
  std::string metricsHost;
  std::uint16_t metricsPort = 0;
  // The log: plain lines as ever, or one JSON object a line (for journald and collectors).
  enum class LogFormat { text, json };
  LogFormat logFormat = LogFormat::text;
  // HTTPS and WSS: both files or neither.
  std::string tlsCertificateFile;  // PEM, the certificate first, then any intermediates
  std::string tlsPrivateKeyFile;
  // Plain HTTP on an address other than loopback, for a TLS proxy in front of the server.
  bool insecureListen = false;
  // Threads that serve connections and threads that run calls; 0: as threadCountsFor says.
  unsigned ioThreads = 0;
  unsigned workers = 0;
  // Change-log entries older than this many days are removed, at start and every night.
  unsigned changeLogDays = 400;
};

/// How many threads serve connections, run calls, and how many database connections the calls
/// may hold at once.
struct ThreadCounts {
  unsigned ioThreads = 1;
  unsigned workers = 1;
  std::size_t databaseConnections = 1;
};

/// The counts for a machine on which the process may use `cores` cores, where the config leaves
/// them open: an I/O thread per core, which answers the calls whose answers are kept without
/// leaving it; half as many workers and one (at least 4), which run everything that needs the
/// database; a database connection for each worker and two more for the live streams.
ThreadCounts threadCountsFor(const Config& config, unsigned cores);

/// The cores this process may run on (its CPU affinity mask, so that `taskset -c 0-1` counts
/// 2), at least 1.
unsigned usableCores();

/// Below this, the answers to a screenful of stream openings alone would close a connection.
inline constexpr std::size_t kMinUnsentPerConnection = 64 * 1024;

/// A setting is missing or wrong; the message is one line for the operator.
class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// 127.0.0.0/8, ::1 or "localhost": reachable from this machine only.
bool isLoopbackHost(std::string_view host);

/// Reads the options (argv without the program name), falling back to the environment.
/// Throws ConfigError.
Config loadConfig(const std::vector<std::string>& args, const char* const* environment);

/// Makes the zone (when set) the process's local time zone, the venue's wall clock. Call it at
/// start-up, before any thread starts.
void useTimeZone(const std::string& zone);

/// The options and variables, for --help.
std::string configUsage();

// --- backup and restore: `dazururare-server backup|restore ...`, on the SQLite file alone.

struct FileCommand {
  enum class Kind { backup, restore };
  Kind kind = Kind::backup;
  std::string databaseUrl = Config{}.databaseUrl;  // --database or DAZURURARE_DATABASE
  std::string file;                                // backup --to, restore --from
  bool force = false;                              // backup: replace an existing file
};

/// Whether the first argument names one of these commands.
bool isFileCommand(const std::vector<std::string>& args);

/// Reads the command and its options (argv without the program name). Throws ConfigError, also
/// for a PostgreSQL database (pg_dump and pg_restore do that work).
FileCommand loadFileCommand(const std::vector<std::string>& args, const char* const* environment);

}  // namespace dzr::server
