#include "dzr/server/config.hpp"

#include <sched.h>

#include <boost/url/ipv4_address.hpp>
#include <boost/url/ipv6_address.hpp>
#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string_view>
#include <thread>

namespace dzr::server {

namespace {

constexpr std::size_t kMaxThreads = 1024;
// A century: more would keep everything, and the cut-off would leave the calendar.
constexpr std::size_t kMaxChangeLogDays = 36500;

struct Setting {
  std::string_view option;    // "--listen"
  std::string_view variable;  // "DAZURURARE_LISTEN"
  std::string_view help;
  // Takes no value: the option alone, or its variable set to 1.
  bool flag = false;
};

constexpr Setting kSettings[] = {
    {"--listen", "DAZURURARE_LISTEN", "HOST:PORT to listen on (default 127.0.0.1:8080)"},
    {"--database", "DAZURURARE_DATABASE",
     "sqlite:PATH (default sqlite:var/dazururare.db) or postgresql://user@host:port/dbname"},
    {"--oidc-issuer", "DAZURURARE_OIDC_ISSUER", "issuer URL of the identity provider (required)"},
    {"--oidc-client-id", "DAZURURARE_OIDC_CLIENT_ID",
     "client id the ID tokens are issued to (required)"},
    {"--idp-management-url", "DAZURURARE_IDP_MANAGEMENT_URL",
     "base URL of the identity provider's management API (optional; enables account deletion)"},
    {"--bootstrap-email", "DAZURURARE_BOOTSTRAP_EMAIL",
     "only the user with this verified e-mail address may become the first superadmin "
     "(optional)"},
    {"--time-zone", "DAZURURARE_TIME_ZONE",
     "the venue's time zone, an IANA name such as Europe/Amsterdam (default: the machine's)"},
    {"--max-connections", "DAZURURARE_MAX_CONNECTIONS",
     "most client connections open at once (default 4096)"},
    {"--max-connections-per-address", "DAZURURARE_MAX_CONNECTIONS_PER_ADDRESS",
     "most client connections open at once from one address (default 256)"},
    {"--max-unsent-per-connection", "DAZURURARE_MAX_UNSENT_PER_CONNECTION",
     "most bytes a WebSocket connection may leave unread before it is closed, e.g. 1048576, "
     "512KiB or 2MiB (default 1MiB, at least 64KiB)"},
    // Monitoring and logs
    {"--metrics-listen", "DAZURURARE_METRICS_LISTEN",
     "HOST:PORT of a listener of its own serving GET /metrics in the Prometheus text format "
     "(default: off; never the --listen address; keep it on an internal address)"},
    {"--log-format", "DAZURURARE_LOG_FORMAT",
     "text (default) or json: one JSON object a line, for journald and log collectors"},

    {"--tls-certificate", "DAZURURARE_TLS_CERTIFICATE",
     "PEM file of the server's certificate, then its intermediates: serve HTTPS and WSS "
     "(with --tls-private-key; read again on SIGHUP)"},
    {"--tls-private-key", "DAZURURARE_TLS_PRIVATE_KEY",
     "PEM file of the certificate's private key, unencrypted (with --tls-certificate)"},
    {"--insecure-listen", "DAZURURARE_INSECURE_LISTEN",
     "allow plain HTTP on an address other than loopback, for a TLS proxy in front of the server",
     true},
    {"--io-threads", "DAZURURARE_IO_THREADS",
     "threads that serve connections (default: one per core the process may use)"},
    {"--workers", "DAZURURARE_WORKERS",
     "threads that run calls on the database (default: half the cores and one, at least 4)"},
    {"--change-log-days", "DAZURURARE_CHANGE_LOG_DAYS",
     "days that the change log keeps an entry, removed once a night after (default 400)"},
};

std::map<std::string, std::string> environmentMap(const char* const* environment) {
  std::map<std::string, std::string> out;
  for (const char* const* entry = environment; entry && *entry; ++entry) {
    std::string_view text(*entry);
    const auto equals = text.find('=');
    if (equals != std::string_view::npos) {
      out.emplace(std::string(text.substr(0, equals)), std::string(text.substr(equals + 1)));
    }
  }
  return out;
}

void parseListen(const std::string& text, Config& config) {
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) {
    throw ConfigError("--listen must be HOST:PORT, got \"" + text + "\"");
  }
  std::string host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    host = host.substr(1, host.size() - 2);
  }
  unsigned port = 0;
  const std::string_view digits(text.data() + colon + 1, text.size() - colon - 1);
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  if (ec != std::errc() || end != digits.data() + digits.size() || port > 65535 || digits.empty()) {
    throw ConfigError("--listen has an invalid port in \"" + text + "\"");
  }
  config.listenHost = host;
  config.listenPort = static_cast<std::uint16_t>(port);
}

std::string lowercase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool isLoopback(const boost::urls::url_view& url) {
  switch (url.host_type()) {
    case boost::urls::host_type::ipv4:
      return url.host_ipv4_address().to_bytes()[0] == 127;
    case boost::urls::host_type::ipv6:
      return url.host_ipv6_address().is_loopback();
    case boost::urls::host_type::name:
      return lowercase(url.host_name()) == "localhost";
    default:
      return false;
  }
}

// Tokens and the management credential travel over these: plain http only to this machine.
void checkUrl(std::string_view option, const std::string& text) {
  const auto parsed = boost::urls::parse_absolute_uri(text);
  const bool http = parsed && parsed->scheme_id() == boost::urls::scheme::http;
  const bool https = parsed && parsed->scheme_id() == boost::urls::scheme::https;
  if (!http && !https) {
    throw ConfigError(std::string(option) + " must be an http:// or https:// URL");
  }
  if (!parsed->has_authority() || parsed->encoded_host().empty()) {
    throw ConfigError(std::string(option) + " has no host");
  }
  // Boost.URL 1.81 reads "http://127.0.0.1.nip.io" as host 127.0.0.1 followed by the path
  // ".nip.io"; after a host, a real path starts with "/".
  if (const auto path = parsed->encoded_path(); !path.empty() && !path.starts_with('/')) {
    throw ConfigError(std::string(option) + " has a malformed host");
  }
  if (http && !isLoopback(*parsed)) {
    throw ConfigError(
        std::string(option) +
        " must use https:// (plain http:// only for localhost, 127.0.0.0/8 or [::1])");
  }
}

// "scheme://user:password@host…"
bool hasPassword(std::string_view url) {
  const auto scheme = url.find("://");
  if (scheme == std::string_view::npos) return false;
  const auto authority = url.substr(scheme + 3, url.find('/', scheme + 3) - (scheme + 3));
  const auto at = authority.rfind('@');
  return at != std::string_view::npos &&
         authority.substr(0, at).find(':') != std::string_view::npos;
}

// "…?password=…", also sslpassword and the like: any parameter whose name mentions a password.
bool hasPasswordParameter(std::string_view url) {
  if (const auto parsed = boost::urls::parse_uri(url)) {
    for (const auto param : parsed->params()) {
      if (lowercase(param.key).find("password") != std::string::npos) return true;
    }
    return false;
  }
  // Not parseable: judge the raw text, erring on the side of refusing.
  const auto query = url.find('?');
  return query != std::string_view::npos &&
         lowercase(url.substr(query)).find("password") != std::string::npos;
}

std::size_t parseCount(std::string_view option, const std::string& text) {
  std::size_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value == 0) {
    throw ConfigError(std::string(option) + " must be a positive whole number, got \"" + text +
                      "\"");
  }
  return value;
}

// A number of bytes, plain or with the unit KiB or MiB; at least `minimum`.
std::size_t parseBytes(std::string_view option, const std::string& text, std::size_t minimum) {
  std::string_view digits(text);
  std::size_t unit = 1;
  if (digits.ends_with("KiB")) {
    unit = 1024;
  } else if (digits.ends_with("MiB")) {
    unit = 1024 * 1024;
  }
  if (unit != 1) digits.remove_suffix(3);
  std::size_t value = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  const bool number = !digits.empty() && ec == std::errc() && end == digits.data() + digits.size();
  if (!number || value > std::numeric_limits<std::size_t>::max() / unit || value * unit < minimum) {
    throw ConfigError(std::string(option) +
                      " must be a number of bytes (such as 1048576, 512KiB or 2MiB) of at least " +
                      std::to_string(minimum / 1024) + "KiB, got \"" + text + "\"");
  }
  return value * unit;
}

bool parseFlag(std::string_view option, const std::string& text) {
  const std::string value = lowercase(text);
  if (value == "1" || value == "true" || value == "yes") return true;
  if (value == "0" || value == "false" || value == "no") return false;
  throw ConfigError(std::string(option) + " takes no value (as a variable: 1 or 0), got \"" + text +
                    "\"");
}

// A thread count: more than any machine has cores is a typing error.
unsigned parseThreads(std::string_view option, const std::string& text) {
  const std::size_t value = parseCount(option, text);
  if (value > kMaxThreads) {
    throw ConfigError(std::string(option) + " must be at most " + std::to_string(kMaxThreads) +
                      ", got \"" + text + "\"");
  }
  return static_cast<unsigned>(value);
}

std::string parseEmail(std::string_view option, std::string_view text) {
  const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!text.empty() && isSpace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && isSpace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  const auto at = text.find('@');
  const bool wellFormed = at != std::string_view::npos && at > 0 && at + 1 < text.size() &&
                          text.find('@', at + 1) == std::string_view::npos &&
                          std::none_of(text.begin(), text.end(),
                                       [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
  if (!wellFormed) {
    throw ConfigError(std::string(option) + " must be an e-mail address (name@domain)");
  }
  return std::string(text);
}

std::string readSecretFile(const std::string& path, std::string_view variable) {
  std::ifstream in(path);
  if (!in) throw ConfigError(std::string(variable) + " names a file that cannot be read");
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

// An IANA zone name that the system's time zone database knows. The name becomes part of a
// path, so only the characters zone names use are accepted.
std::string parseTimeZone(const std::string& name) {
  const bool wellFormed = !name.empty() && name.front() != '/' &&
                          name.find("..") == std::string::npos &&
                          std::all_of(name.begin(), name.end(), [](char c) {
                            return std::isalnum(static_cast<unsigned char>(c)) || c == '/' ||
                                   c == '_' || c == '-' || c == '+';
                          });
  std::error_code ec;
  if (!wellFormed || !std::filesystem::is_regular_file("/usr/share/zoneinfo/" + name, ec)) {
    throw ConfigError("--time-zone names no known time zone: \"" + name + "\"");
  }
  return name;
}

// Monitoring: where /metrics is served, on a port of its own.
void parseMonitoring(std::map<std::string_view, std::string>& values, Config& config) {
  if (auto it = values.find("--metrics-listen"); it != values.end()) {
    const std::string& text = it->second;
    const auto colon = text.rfind(':');
    unsigned port = 0;
    const std::string_view digits =
        colon == std::string::npos ? std::string_view{} : std::string_view(text).substr(colon + 1);
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (colon == std::string::npos || colon == 0 || digits.empty() || ec != std::errc() ||
        end != digits.data() + digits.size() || port > 65535) {
      throw ConfigError("--metrics-listen must be HOST:PORT, got \"" + text + "\"");
    }
    std::string host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
      host = host.substr(1, host.size() - 2);
    }
    if (port != 0 && port == config.listenPort) {
      throw ConfigError("--metrics-listen must not use the port of --listen (" +
                        std::to_string(port) + "): metrics are never served to callers");
    }
    config.metricsHost = host;
    config.metricsPort = static_cast<std::uint16_t>(port);
  }
  if (auto it = values.find("--log-format"); it != values.end()) {
    if (it->second == "text") {
      config.logFormat = Config::LogFormat::text;
    } else if (it->second == "json") {
      config.logFormat = Config::LogFormat::json;
    } else {
      throw ConfigError("--log-format must be text or json, got \"" + it->second + "\"");
    }
  }
}

}  // namespace

bool isLoopbackHost(std::string_view host) {
  if (lowercase(host) == "localhost") return true;
  if (const auto v4 = boost::urls::parse_ipv4_address(host)) return v4->to_bytes()[0] == 127;
  if (const auto v6 = boost::urls::parse_ipv6_address(host)) return v6->is_loopback();
  return false;
}

Config loadConfig(const std::vector<std::string>& args, const char* const* environment) {
  const auto env = environmentMap(environment);
  std::map<std::string_view, std::string> values;
  for (const Setting& setting : kSettings) {
    if (auto it = env.find(std::string(setting.variable)); it != env.end() && !it->second.empty()) {
      values[setting.option] = it->second;
    }
  }
  bool databaseFromArgs = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool hasValue = false;
    if (const auto equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
      value = arg.substr(equals + 1);
      arg = arg.substr(0, equals);
      hasValue = true;
    }
    const Setting* setting = nullptr;
    for (const Setting& candidate : kSettings) {
      if (candidate.option == arg) setting = &candidate;
    }
    if (!setting) throw ConfigError("unknown option \"" + arg + "\" (see --help)");
    if (!hasValue && setting->flag) {
      value = "1";
    } else if (!hasValue) {
      if (i + 1 >= args.size()) throw ConfigError(arg + " needs a value");
      value = args[++i];
    }
    values[setting->option] = value;
    if (setting->option == "--database") databaseFromArgs = true;
  }

  Config config;
  if (databaseFromArgs &&
      (hasPassword(values["--database"]) || hasPasswordParameter(values["--database"]))) {
    throw ConfigError(
        "--database must not carry a password on the command line (others can read it there): "
        "use DAZURURARE_DATABASE_PASSWORD or DAZURURARE_DATABASE_PASSWORD_FILE");
  }
  if (auto it = values.find("--listen"); it != values.end()) parseListen(it->second, config);
  if (auto it = values.find("--database"); it != values.end()) config.databaseUrl = it->second;
  if (auto it = values.find("--oidc-issuer"); it != values.end()) config.oidcIssuer = it->second;
  if (auto it = values.find("--oidc-client-id"); it != values.end()) {
    config.oidcClientId = it->second;
  }
  if (auto it = values.find("--idp-management-url"); it != values.end()) {
    config.idpManagementUrl = it->second;
  }

  if (auto it = values.find("--bootstrap-email"); it != values.end()) {
    config.bootstrapEmail = parseEmail("--bootstrap-email", it->second);
  }
  if (auto it = values.find("--time-zone"); it != values.end()) {
    config.timeZone = parseTimeZone(it->second);
  }
  if (auto it = values.find("--max-connections"); it != values.end()) {
    config.maxConnections = parseCount("--max-connections", it->second);
  }
  if (auto it = values.find("--max-connections-per-address"); it != values.end()) {
    config.maxConnectionsPerAddress = parseCount("--max-connections-per-address", it->second);
  }
  if (auto it = values.find("--max-unsent-per-connection"); it != values.end()) {
    config.maxUnsentPerConnection =
        parseBytes("--max-unsent-per-connection", it->second, kMinUnsentPerConnection);
  }
  if (auto it = values.find("--io-threads"); it != values.end()) {
    config.ioThreads = parseThreads("--io-threads", it->second);
  }
  if (auto it = values.find("--workers"); it != values.end()) {
    config.workers = parseThreads("--workers", it->second);
  }
  if (auto it = values.find("--change-log-days"); it != values.end()) {
    const std::size_t days = parseCount("--change-log-days", it->second);
    if (days > kMaxChangeLogDays) {
      throw ConfigError("--change-log-days must be at most " + std::to_string(kMaxChangeLogDays) +
                        ", got \"" + it->second + "\"");
    }
    config.changeLogDays = static_cast<unsigned>(days);
  }

  parseMonitoring(values, config);
  if (auto it = values.find("--tls-certificate"); it != values.end()) {
    config.tlsCertificateFile = it->second;
  }
  if (auto it = values.find("--tls-private-key"); it != values.end()) {
    config.tlsPrivateKeyFile = it->second;
  }
  if (auto it = values.find("--insecure-listen"); it != values.end()) {
    config.insecureListen = parseFlag("--insecure-listen", it->second);
  }
  if (config.tlsCertificateFile.empty() != config.tlsPrivateKeyFile.empty()) {
    throw ConfigError("--tls-certificate and --tls-private-key go together: give both or neither");
  }
  // Tokens must not cross a network in the clear by accident.
  if (config.tlsCertificateFile.empty() && !config.insecureListen &&
      !isLoopbackHost(config.listenHost)) {
    throw ConfigError("--listen " + config.listenHost +
                      " is reachable from other machines: give --tls-certificate and "
                      "--tls-private-key, or --insecure-listen when a TLS proxy in front of the "
                      "server takes the connections");
  }

  if (!config.databaseUrl.starts_with("sqlite:") &&
      !config.databaseUrl.starts_with("postgresql://") &&
      !config.databaseUrl.starts_with("postgres://")) {
    throw ConfigError("--database must start with sqlite: or postgresql://");
  }
  if (config.oidcIssuer.empty()) {
    throw ConfigError(
        "the identity provider is not set: give --oidc-issuer or DAZURURARE_OIDC_ISSUER");
  }
  checkUrl("--oidc-issuer", config.oidcIssuer);
  if (config.oidcClientId.empty()) {
    throw ConfigError(
        "the client id is not set: give --oidc-client-id or DAZURURARE_OIDC_CLIENT_ID");
  }
  if (!config.idpManagementUrl.empty()) {
    if (auto it = env.find("DAZURURARE_IDP_MANAGEMENT_TOKEN"); it != env.end()) {
      config.idpManagementToken = it->second;
    } else if (auto file = env.find("DAZURURARE_IDP_MANAGEMENT_TOKEN_FILE"); file != env.end()) {
      config.idpManagementToken =
          readSecretFile(file->second, "DAZURURARE_IDP_MANAGEMENT_TOKEN_FILE");
    }
    if (config.idpManagementToken.empty()) {
      throw ConfigError(
          "--idp-management-url needs DAZURURARE_IDP_MANAGEMENT_TOKEN or "
          "DAZURURARE_IDP_MANAGEMENT_TOKEN_FILE");
    }
    checkUrl("--idp-management-url", config.idpManagementUrl);
  }
  return config;
}

ThreadCounts threadCountsFor(const Config& config, unsigned cores) {
  cores = std::max(1u, cores);
  ThreadCounts counts;
  counts.ioThreads = config.ioThreads ? config.ioThreads : cores;
  // Measured on SQLite: reads are work for a core and writes take turns, so workers beyond about
  // half the cores only take them from the I/O threads; a few more than that keep calls going
  // while some wait for a write or an import.
  counts.workers = config.workers ? config.workers : std::max(4u, cores / 2 + 1);
  // Live streams open and refresh on their own connections, beside the calls'.
  counts.databaseConnections = counts.workers + 2;
  return counts;
}

unsigned usableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    if (const int count = CPU_COUNT(&set); count > 0) return static_cast<unsigned>(count);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

void useTimeZone(const std::string& zone) {
  if (zone.empty()) return;
  ::setenv("TZ", zone.c_str(), 1);
  ::tzset();
}

std::string configUsage() {
  std::string out =
      "Usage: dazururare-server [options]\n\nOptions (each also an environment variable):\n";
  for (const Setting& setting : kSettings) {
    out += "  " + std::string(setting.option) + (setting.flag ? "  (" : " VALUE  (") +
           std::string(setting.variable) + (setting.flag ? "=1" : "") + ")\n      " +
           std::string(setting.help) + "\n";
  }
  out +=
      "\nSecrets come only from the environment or a file:\n"
      "  DAZURURARE_DATABASE_PASSWORD or DAZURURARE_DATABASE_PASSWORD_FILE\n"
      "  DAZURURARE_IDP_MANAGEMENT_TOKEN or DAZURURARE_IDP_MANAGEMENT_TOKEN_FILE\n";
  // backup and restore
  out +=
      "\nCommands on the SQLite database (--database or DAZURURARE_DATABASE):\n"
      "  dazururare-server backup --to FILE [--force]   a consistent copy, while the server runs\n"
      "  dazururare-server restore --from FILE          puts a copy in place; no server may run\n";
  return out;
}

// --- backup and restore

bool isFileCommand(const std::vector<std::string>& args) {
  return !args.empty() && (args[0] == "backup" || args[0] == "restore");
}

FileCommand loadFileCommand(const std::vector<std::string>& args, const char* const* environment) {
  FileCommand command;
  command.kind = args.at(0) == "backup" ? FileCommand::Kind::backup : FileCommand::Kind::restore;
  const bool backup = command.kind == FileCommand::Kind::backup;
  const std::string fileOption = backup ? "--to" : "--from";
  const auto env = environmentMap(environment);
  if (auto it = env.find("DAZURURARE_DATABASE"); it != env.end() && !it->second.empty()) {
    command.databaseUrl = it->second;
  }
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> value;
    if (const auto equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
      value = arg.substr(equals + 1);
      arg = arg.substr(0, equals);
    }
    if (backup && arg == "--force" && !value) {
      command.force = true;
      continue;
    }
    if (arg != "--database" && arg != fileOption) {
      throw ConfigError("unknown option \"" + arg + "\" for " + args[0] + " (" + args[0] + " " +
                        fileOption + " FILE [--database URL]" + (backup ? " [--force]" : "") + ")");
    }
    if (!value) {
      if (i + 1 >= args.size()) throw ConfigError(arg + " needs a value");
      value = args[++i];
    }
    (arg == "--database" ? command.databaseUrl : command.file) = *value;
  }
  if (command.file.empty()) throw ConfigError(args[0] + " needs " + fileOption + " FILE");
  if (command.databaseUrl.starts_with("postgresql://") ||
      command.databaseUrl.starts_with("postgres://")) {
    throw ConfigError(
        args[0] + " works on SQLite only: " +
        (backup ? "back up PostgreSQL with pg_dump" : "restore PostgreSQL with pg_restore") +
        " (README, \"Running the server\")");
  }
  if (!command.databaseUrl.starts_with("sqlite:")) {
    throw ConfigError("--database must start with sqlite: or postgresql://");
  }
  return command;
}

}  // namespace dzr::server
