#include "url.hpp"

#include <boost/url/parse.hpp>
#include <boost/url/url_view.hpp>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace dzr::db::detail {

namespace {

constexpr std::string_view kUsage =
    " (expected sqlite:PATH or postgresql://user:password@host:port/dbname)";

[[noreturn]] void invalid(const std::string& why) {
  throw std::invalid_argument("invalid database URL: " + why + std::string(kUsage));
}

bool startsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

std::string passwordFromEnvironment() {
  if (const char* pw = std::getenv("DAZURURARE_DATABASE_PASSWORD"); pw && *pw) return pw;
  const char* file = std::getenv("DAZURURARE_DATABASE_PASSWORD_FILE");
  if (!file || !*file) return {};
  std::ifstream in(file, std::ios::binary);
  std::ostringstream content;
  if (!in || !(content << in.rdbuf())) {
    throw std::invalid_argument(std::string("cannot read the database password file named by "
                                            "DAZURURARE_DATABASE_PASSWORD_FILE: ") +
                                file);
  }
  std::string pw = content.str();
  while (!pw.empty() && (pw.back() == '\n' || pw.back() == '\r')) pw.pop_back();
  if (pw.empty()) {
    throw std::invalid_argument(std::string("the database password file is empty: ") + file);
  }
  return pw;
}

bool mentionsPassword(std::string_view key) {
  std::string lower(key);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("password") != std::string::npos;
}

SqliteTarget parseSqlite(std::string_view rest) {
  // sqlite:///abs/path and sqlite://relative/path read like sqlite:/abs/path and sqlite:relative
  if (startsWith(rest, "//")) rest.remove_prefix(2);
  if (rest.empty()) invalid("the SQLite file path is missing");
  if (rest.find('\0') != std::string_view::npos) invalid("the SQLite file path contains NUL");
  return SqliteTarget{std::string(rest), "sqlite:" + std::string(rest)};
}

PostgresTarget parsePostgres(std::string_view url) {
  auto parsed = boost::urls::parse_uri(url);
  if (!parsed) invalid("malformed PostgreSQL URL");
  const boost::urls::url_view& u = *parsed;

  PostgresTarget t;
  std::string user = u.has_userinfo() ? u.user() : std::string();
  if (u.has_password()) t.password = u.password();
  std::string host = u.host_address();
  std::string port;
  if (u.has_port()) {
    port = std::string(u.port());
    unsigned number = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (port.empty() || ec != std::errc() || end != port.data() + port.size() || number == 0 ||
        number > 65535) {
      invalid("the PostgreSQL port is not a number from 1 to 65535");
    }
  }
  // Boost.URL 1.81 reads "postgresql://u@10.0.0.1.example/db" as host 10.0.0.1 followed by the
  // path ".example/db"; after a host, a real path starts with "/".
  if (const auto encoded = u.encoded_path(); !encoded.empty() && !encoded.starts_with('/')) {
    invalid("malformed PostgreSQL host");
  }
  std::string path = u.path();
  if (startsWith(path, "/")) path.erase(0, 1);
  if (path.find('/') != std::string::npos) invalid("the database name must not contain '/'");
  if (u.has_fragment()) invalid("a PostgreSQL URL has no fragment");

  if (!host.empty()) t.keywords.emplace_back("host", host);
  if (!port.empty()) t.keywords.emplace_back("port", port);
  if (!path.empty()) t.keywords.emplace_back("dbname", path);
  if (!user.empty()) t.keywords.emplace_back("user", user);

  std::string query;
  for (auto param : u.params()) {
    if (param.key.empty()) invalid("empty PostgreSQL URL parameter name");
    if (param.key == "password") {
      t.password = param.value;
      continue;
    }
    if (param.key == "host" || param.key == "port" || param.key == "dbname" ||
        param.key == "user") {
      invalid("the parameter '" + param.key + "' belongs in the URL itself");
    }
    t.keywords.emplace_back(param.key, param.value);
    if (!mentionsPassword(param.key)) {  // sslpassword and the like stay out of messages
      query += (query.empty() ? "?" : "&") + param.key + "=" + param.value;
    }
  }
  if (t.password.empty()) t.password = passwordFromEnvironment();

  const bool ipv6 = u.host_type() == boost::urls::host_type::ipv6;
  const std::string shownUser(u.encoded_user());
  t.address = std::string(u.scheme()) + "://" + (shownUser.empty() ? "" : shownUser + "@") +
              (ipv6 ? "[" + host + "]" : host) + (port.empty() ? "" : ":" + port) + "/" + path;
  t.display = t.address + query;
  return t;
}

}  // namespace

DatabaseTarget parseDatabaseUrl(std::string_view url) {
  if (startsWith(url, "sqlite:")) return parseSqlite(url.substr(7));
  if (startsWith(url, "postgresql://") || startsWith(url, "postgres://")) return parsePostgres(url);
  const auto colon = url.find(':');
  if (url.empty()) invalid("the URL is empty");
  if (colon == std::string_view::npos) invalid("the URL has no scheme");
  std::string scheme(url.substr(0, std::min<std::size_t>(colon, 20)));
  if (scheme == "postgresql" || scheme == "postgres")
    invalid("a PostgreSQL URL starts with " + scheme + "://");
  invalid("unknown scheme '" + scheme + "'");
}

std::string redact(std::string text, const std::string& secret) {
  if (secret.size() >= 4) {
    for (auto pos = text.find(secret); pos != std::string::npos; pos = text.find(secret, pos)) {
      text.replace(pos, secret.size(), "***");
    }
  }
  // one line: libpq messages often end with or contain newlines
  std::string out;
  for (char c : text) {
    if (c == '\n' || c == '\r') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else if (c != '\t') {
      out += c;
    } else {
      out += ' ';
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace dzr::db::detail
