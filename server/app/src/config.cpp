#include "dzr/server/config.hpp"

#include <sched.h>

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

struct Setting {
  std::string_view option;    // "--listen"
  std::string_view variable;  // "DAZURURARE_LISTEN"
  std::string_view help;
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
    {"--io-threads", "DAZURURARE_IO_THREADS",
     "threads that serve connections (default: one per core the process may use)"},
    {"--workers", "DAZURURARE_WORKERS",
     "threads that run calls on the database (default: half the cores and one, at least 4)"},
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

}  // namespace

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
    if (!hasValue) {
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
    out += "  " + std::string(setting.option) + " VALUE  (" + std::string(setting.variable) +
           ")\n      " + std::string(setting.help) + "\n";
  }
  out +=
      "\nSecrets come only from the environment or a file:\n"
      "  DAZURURARE_DATABASE_PASSWORD or DAZURURARE_DATABASE_PASSWORD_FILE\n"
      "  DAZURURARE_IDP_MANAGEMENT_TOKEN or DAZURURARE_IDP_MANAGEMENT_TOKEN_FILE\n";
  return out;
}

}  // namespace dzr::server
