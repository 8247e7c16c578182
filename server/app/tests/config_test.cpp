/*
 * Checks how command line and environment become a Config, and which settings stop start-up with a
 * ConfigError. Nearly all tests go through load(), which passes arguments and a made-up
 * environment to loadConfig, so the real environment plays no part there. They usually copy
 * kRequired, append the options under test, and compare the resulting fields or expect the
 * refusal. Further tests cover what is derived from a Config or from the machine: thread counts,
 * usable cores and the venue's day. Those on cores and time zone change state of the running
 * thread or process and put it back before they check the result.
 */
#include "dzr/server/config.hpp"

#include <sched.h>

#include <cstdlib>
#include <ctime>

#include "dzr/server/identity.hpp"
#include "dzr/server/venue_clock.hpp"

#include <gtest/gtest.h>

namespace dzr::server {
namespace {

// Builds an environment block as a process gets it: "NAME=value" strings ended by a null pointer.
// The pointers borrow from `env`, which lives until loadConfig returns.
Config load(std::vector<std::string> args, std::vector<std::string> env = {}) {
  std::vector<const char*> pointers;
  for (const std::string& entry : env) pointers.push_back(entry.c_str());
  pointers.push_back(nullptr);
  return loadConfig(args, pointers.data());
}

// The smallest set of options that loads. Tests append to a copy, so a refusal there comes from
// the added option and not from a missing issuer or client id.
const std::vector<std::string> kRequired = {"--oidc-issuer", "http://localhost:9011",
                                            "--oidc-client-id", "dazururare-desktop"};

TEST(Config, DefaultsOptionsAndEnvironment) {
  Config defaults = load(kRequired);
  EXPECT_EQ(defaults.listenHost, "127.0.0.1");
  EXPECT_EQ(defaults.listenPort, 8080);
  EXPECT_EQ(defaults.databaseUrl, "sqlite:var/dazururare.db");

  Config fromEnv =
      load({}, {"DAZURURARE_OIDC_ISSUER=https://id.example.com", "DAZURURARE_OIDC_CLIENT_ID=abc",
                "DAZURURARE_LISTEN=0.0.0.0:9000", "DAZURURARE_INSECURE_LISTEN=1",
                "DAZURURARE_DATABASE=postgresql://app@db:5432/venue"});
  EXPECT_EQ(fromEnv.oidcIssuer, "https://id.example.com");
  EXPECT_EQ(fromEnv.listenHost, "0.0.0.0");
  EXPECT_EQ(fromEnv.listenPort, 9000);
  EXPECT_EQ(fromEnv.databaseUrl, "postgresql://app@db:5432/venue");

  // Options win over the environment; "--name=value" works too.
  std::vector<std::string> args = kRequired;
  // The brackets only separate an IPv6 address from the port: "[::1]:0" gives host "::1" and port
  // 0, which is accepted here.
  args.push_back("--listen=[::1]:0");
  Config both = load(args, {"DAZURURARE_LISTEN=0.0.0.0:9000"});
  EXPECT_EQ(both.listenHost, "::1");
  EXPECT_EQ(both.listenPort, 0);
}

TEST(Config, WrongSettingsStopStartUp) {
  // Apart from the first, second and eighth, which lack required settings or a value, each case
  // has one thing wrong. "8080" has no host part, 99999 is above the highest port 65535, and the
  // last gives a management URL without its token.
  const std::vector<std::vector<std::string>> cases = {
      {},                                                            // nothing required given
      {"--oidc-issuer", "http://localhost:9011"},                    // client id missing
      {"--oidc-issuer", "localhost:9011", "--oidc-client-id", "x"},  // not a URL
      {"--listen", "8080", "--oidc-issuer", "http://a", "--oidc-client-id", "x"},
      {"--listen", "host:99999", "--oidc-issuer", "http://a", "--oidc-client-id", "x"},
      {"--database", "mysql://x", "--oidc-issuer", "http://a", "--oidc-client-id", "x"},
      {"--colour", "blue", "--oidc-issuer", "http://a", "--oidc-client-id", "x"},
      {"--oidc-issuer"},  // value missing
      {"--idp-management-url", "http://a", "--oidc-issuer", "http://a", "--oidc-client-id", "x"},
  };
  for (const auto& args : cases) {
    EXPECT_THROW(load(args), ConfigError) << testing::PrintToString(args);
  }
}

TEST(Config, DatabasePasswordNeverOnTheCommandLine) {
  std::vector<std::string> args = kRequired;
  args.insert(args.end(), {"--database", "postgresql://app:geheim@db:5432/venue"});
  try {
    load(args);
    // FAIL() leaves the test at once, so an accepted password ends it here.
    FAIL();
  } catch (const ConfigError& e) {
    // The error text must not repeat the password, since such messages tend to end up on a
    // terminal or in a log.
    EXPECT_EQ(std::string(e.what()).find("geheim"), std::string::npos);
  }
  EXPECT_EQ(load(kRequired, {"DAZURURARE_DATABASE=postgresql://app:geheim@db/venue"}).databaseUrl,
            "postgresql://app:geheim@db/venue");
  // The URL was appended last, so back() replaces just that. Without the password the same kind of
  // URL is accepted as an option.
  args.back() = "postgresql://app@db:5432/venue";
  EXPECT_EQ(load(args).databaseUrl, "postgresql://app@db:5432/venue");
}

TEST(Config, ManagementTokenOnlyFromEnvironment) {
  std::vector<std::string> args = kRequired;
  args.insert(args.end(), {"--idp-management-url", "http://localhost:9011"});
  EXPECT_EQ(load(args, {"DAZURURARE_IDP_MANAGEMENT_TOKEN=s3cret"}).idpManagementToken, "s3cret");
  // The _FILE variable names a file to take the token from; one that cannot be read stops start-up
  // instead of leaving the token empty.
  EXPECT_THROW(load(args, {"DAZURURARE_IDP_MANAGEMENT_TOKEN_FILE=/nonexistent/file"}), ConfigError);
}

// Tokens and the management credential travel to these URLs: plain http only to this machine.
TEST(Config, PlainHttpOnlyForLoopbackHosts) {
  // Plain http is judged by the whole host: "localhost" in either case, 127.x.x.x, or ::1. A host
  // that merely begins with such a name, or a URL that has it in the path or before an "@", is
  // refused.
  struct Case {
    std::string url;
    bool accepted;
  } const cases[] = {
      {"https://id.example.com", true},
      {"https://id.example.com:8443/realms/venues", true},
      {"http://localhost:9011", true},
      {"http://LocalHost:9011/realms/x", true},
      {"http://127.0.0.1:9011", true},
      {"http://127.255.0.9", true},
      {"http://[::1]:9011", true},
      {"http://id.example.com", false},
      {"http://localhost.evil.com", false},
      {"http://127.0.0.1.nip.io", false},
      {"http://evil.com/localhost", false},
      {"http://localhost@evil.com", false},
      {"http://128.0.0.1", false},
      {"http://10.0.0.1:9011", false},
      {"http://[::2]", false},
      {"http://[::ffff:10.0.0.1]", false},
      {"http://", false},
      {"ftp://localhost", false},
      {"localhost:9011", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    std::vector<std::string> issuer = {"--oidc-issuer", c.url, "--oidc-client-id", "x"};
    // The management URL is tried on top of a valid issuer, and with a token in the environment,
    // so that only the URL itself can cause the refusal.
    std::vector<std::string> management = kRequired;
    management.insert(management.end(), {"--idp-management-url", c.url});
    const std::vector<std::string> env = {"DAZURURARE_IDP_MANAGEMENT_TOKEN=t"};
    if (c.accepted) {
      EXPECT_EQ(load(issuer).oidcIssuer, c.url);
      EXPECT_EQ(load(management, env).idpManagementUrl, c.url);
    } else {
      EXPECT_THROW(load(issuer), ConfigError);
      EXPECT_THROW(load(management, env), ConfigError);
      // The issuer is held to the same rule when it comes from the environment.
      EXPECT_THROW(load({}, {"DAZURURARE_OIDC_ISSUER=" + c.url, "DAZURURARE_OIDC_CLIENT_ID=x"}),
                   ConfigError);
    }
  }
}

TEST(Config, DatabasePasswordParametersNeverOnTheCommandLine) {
  // Parameter names are compared without regard to case and after percent-decoding: %77 is "w", so
  // "pass%77ord" counts as "password". A name without a value is refused as well, and so is
  // "sslpassword".
  const std::string refused[] = {
      "postgresql://app@db/venue?password=geheim",
      "postgresql://app@db/venue?sslmode=require&sslpassword=geheim",
      "postgresql://app@db/venue?PassWord=geheim",
      "postgresql://app@db/venue?pass%77ord=geheim",
      "postgresql://app@db/venue?x=1&password",
      "postgresql://app@db/venue?password=ge heim",  // not even a valid URL
  };
  for (const auto& url : refused) {
    SCOPED_TRACE(url);
    std::vector<std::string> args = kRequired;
    args.insert(args.end(), {"--database", url});
    try {
      load(args);
      // ADD_FAILURE() records the failure and goes on, so the remaining URLs are still tried.
      ADD_FAILURE() << "accepted";
    } catch (const ConfigError& e) {
      EXPECT_EQ(std::string(e.what()).find("geheim"), std::string::npos) << e.what();
    }
    // The ban is on the command line only: from the environment the same URL is taken unchanged,
    // even the one with a space in it.
    EXPECT_EQ(load(kRequired, {"DAZURURARE_DATABASE=" + url}).databaseUrl, url);
  }
  std::vector<std::string> args = kRequired;
  // Other parameters stay allowed on the command line, so the check must look at names and not
  // refuse a query as such.
  args.insert(args.end(), {"--database", "postgresql://app@db/venue?sslmode=verify-full"});
  EXPECT_EQ(load(args).databaseUrl, "postgresql://app@db/venue?sslmode=verify-full");
}

TEST(Config, BootstrapEmailAndConnectionLimits) {
  const Config defaults = load(kRequired);
  EXPECT_EQ(defaults.bootstrapEmail, "");
  EXPECT_EQ(defaults.maxConnections, 4096u);
  EXPECT_EQ(defaults.maxConnectionsPerAddress, 256u);

  std::vector<std::string> args = kRequired;
  // Blanks and tabs around the address are trimmed. The limits are given once as "--name=value"
  // and once as two arguments, and the option's 100 wins over the 5 of the environment.
  args.insert(args.end(), {"--bootstrap-email", "  ada@example.com\t", "--max-connections=100",
                           "--max-connections-per-address", "7"});
  const Config fromArgs = load(args, {"DAZURURARE_MAX_CONNECTIONS=5"});
  EXPECT_EQ(fromArgs.bootstrapEmail, "ada@example.com");
  EXPECT_EQ(fromArgs.maxConnections, 100u);
  EXPECT_EQ(fromArgs.maxConnectionsPerAddress, 7u);

  const Config fromEnv =
      load(kRequired, {"DAZURURARE_BOOTSTRAP_EMAIL=root@venue.example",
                       "DAZURURARE_MAX_CONNECTIONS=5", "DAZURURARE_MAX_CONNECTIONS_PER_ADDRESS=1"});
  EXPECT_EQ(fromEnv.bootstrapEmail, "root@venue.example");
  EXPECT_EQ(fromEnv.maxConnections, 5u);
  EXPECT_EQ(fromEnv.maxConnectionsPerAddress, 1u);
}

TEST(Config, RefusesMalformedBootstrapEmailAndLimits) {
  // An address needs exactly one "@" with text on both sides and no blanks inside; giving a blank
  // one is an error, though leaving the option out is not. Limits are plain digits from 1 up,
  // without sign, suffix or surrounding blanks: " 8" is refused where an address would be trimmed.
  // The long number does not fit in 64 bits.
  const std::pair<std::string, std::string> cases[] = {
      {"--bootstrap-email", ""},
      {"--bootstrap-email", "   "},
      {"--bootstrap-email", "ada"},
      {"--bootstrap-email", "@example.com"},
      {"--bootstrap-email", "ada@"},
      {"--bootstrap-email", "ada@x@example.com"},
      {"--bootstrap-email", "ada lovelace@example.com"},
      {"--max-connections", "0"},
      {"--max-connections", "-1"},
      {"--max-connections", "+5"},
      {"--max-connections", "12k"},
      {"--max-connections", "1.5"},
      {"--max-connections", "99999999999999999999999"},
      {"--max-connections-per-address", "0"},
      {"--max-connections-per-address", ""},
      {"--max-connections-per-address", " 8"},
  };
  for (const auto& [option, value] : cases) {
    SCOPED_TRACE(option + "=" + value);
    std::vector<std::string> args = kRequired;
    args.insert(args.end(), {option, value});
    EXPECT_THROW(load(args), ConfigError);
  }
  // Values from the environment pass the same checks, so a bad one is not quietly replaced by the
  // default.
  EXPECT_THROW(load(kRequired, {"DAZURURARE_MAX_CONNECTIONS=none"}), ConfigError);
  EXPECT_THROW(load(kRequired, {"DAZURURARE_BOOTSTRAP_EMAIL=nobody"}), ConfigError);
}

TEST(Config, UnsentBytesPerConnection) {
  EXPECT_EQ(load(kRequired).maxUnsentPerConnection, 1024u * 1024u);
  // A bare number counts bytes; KiB and MiB multiply by 1024 and 1024 * 1024, so "512KiB" becomes
  // 524288. 65536 and "64KiB" are the same value, the lowest that is accepted.
  const std::pair<std::string, std::size_t> accepted[] = {
      {"1048576", 1048576},      {"65536", 65536},     {"512KiB", 512 * 1024},
      {"2MiB", 2 * 1024 * 1024}, {"64KiB", 64 * 1024},
  };
  for (const auto& [text, bytes] : accepted) {
    SCOPED_TRACE(text);
    auto args = kRequired;
    args.insert(args.end(), {"--max-unsent-per-connection", text});
    EXPECT_EQ(load(args).maxUnsentPerConnection, bytes);
  }
  EXPECT_EQ(load(kRequired, {"DAZURURARE_MAX_UNSENT_PER_CONNECTION=3MiB"}).maxUnsentPerConnection,
            3u * 1024u * 1024u);

  // 65535 is one byte under the minimum and "63KiB" is 64512. Suffixes are exact, so "1mib" and
  // "1MB" fail. The last number is 2^54, which fits in 64 bits by itself, but times 2^20 it is
  // 2^74 and no longer does.
  for (const char* wrong : {"", "0", "65535", "63KiB", "-1MiB", "1.5MiB", "1 MiB", "1mib", "1MB",
                            "MiB", "99999999999999999999MiB", "18014398509481984MiB"}) {
    SCOPED_TRACE(wrong);
    auto args = kRequired;
    args.insert(args.end(), {"--max-unsent-per-connection", wrong});
    EXPECT_THROW(load(args), ConfigError);
  }
}

TEST(Config, ThreadsFollowTheCoresUnlessSet) {
  struct Case {
    std::vector<std::string> args;
    unsigned cores;
    ThreadCounts expected;
  };
  // Unset, I/O threads equal the cores, and workers are half the cores plus one but at least 4: 15
  // cores give 7 + 1 = 8, 2 cores give 4. Database connections are the workers plus 2, also when
  // the workers are set: 6 gives 8. A set count is not raised to the minimum, as "--workers 1"
  // shows. Zero cores count as one.
  const Case cases[] = {
      {{}, 1, {.ioThreads = 1, .workers = 4, .databaseConnections = 6}},
      {{}, 2, {.ioThreads = 2, .workers = 4, .databaseConnections = 6}},
      {{}, 8, {.ioThreads = 8, .workers = 5, .databaseConnections = 7}},
      {{}, 15, {.ioThreads = 15, .workers = 8, .databaseConnections = 10}},
      {{}, 64, {.ioThreads = 64, .workers = 33, .databaseConnections = 35}},
      {{}, 0, {.ioThreads = 1, .workers = 4, .databaseConnections = 6}},  // affinity unknown
      {{"--io-threads", "3"}, 15, {.ioThreads = 3, .workers = 8, .databaseConnections = 10}},
      {{"--workers=6"}, 15, {.ioThreads = 15, .workers = 6, .databaseConnections = 8}},
      {{"--io-threads", "1", "--workers", "1"},
       64,
       {.ioThreads = 1, .workers = 1, .databaseConnections = 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args) + " on " + std::to_string(c.cores));
    auto args = kRequired;
    args.insert(args.end(), c.args.begin(), c.args.end());
    // The number of cores is passed in, so the expected counts hold on whatever machine runs the
    // test.
    const ThreadCounts counts = threadCountsFor(load(args), c.cores);
    EXPECT_EQ(counts.ioThreads, c.expected.ioThreads);
    EXPECT_EQ(counts.workers, c.expected.workers);
    EXPECT_EQ(counts.databaseConnections, c.expected.databaseConnections);
  }
  const Config fromEnv = load(kRequired, {"DAZURURARE_IO_THREADS=5", "DAZURURARE_WORKERS=7"});
  EXPECT_EQ(fromEnv.ioThreads, 5u);
  EXPECT_EQ(fromEnv.workers, 7u);

  // Both options share these limits: zero and 1025 are refused, and an empty value is an error,
  // not a way to ask for the default.
  for (const char* wrong : {"0", "-1", "two", "1025", ""}) {
    for (const char* option : {"--io-threads", "--workers"}) {
      SCOPED_TRACE(std::string(option) + "=" + wrong);
      auto args = kRequired;
      args.insert(args.end(), {option, wrong});
      EXPECT_THROW(load(args), ConfigError);
    }
  }
}

TEST(Config, UsableCoresAreThoseOfTheAffinityMask) {
  // Kept to restore the thread's mask later. It is also the measure for usableCores(), which must
  // count the cores in the mask and not those of the machine.
  cpu_set_t original;
  ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
  EXPECT_EQ(usableCores(), static_cast<unsigned>(CPU_COUNT(&original)));

  // As under `taskset -c N`: this thread alone, on one of the cores it may use.
  cpu_set_t one;
  // The set starts with indeterminate contents, so it is cleared before a core is added.
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    // Takes the first core in the original mask; a fixed number such as 0 might lie outside what
    // this process may use, and sched_setaffinity would then fail.
    if (CPU_ISSET(cpu, &original)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  // Kept in a variable so that the mask is restored before the check, whatever the count turned
  // out to be. Later tests in this thread would otherwise run on one core.
  const unsigned pinned = usableCores();
  ASSERT_EQ(sched_setaffinity(0, sizeof original, &original), 0);
  EXPECT_EQ(pinned, 1u);
}

TEST(Config, TimeZoneMustBeKnown) {
  // Left out, the zone stays empty and is not filled in with a name.
  EXPECT_EQ(load(kRequired).timeZone, "");
  auto with = kRequired;
  with.insert(with.end(), {"--time-zone", "Europe/Amsterdam"});
  EXPECT_EQ(load(with).timeZone, "Europe/Amsterdam");
  EXPECT_EQ(load(kRequired, {"DAZURURARE_TIME_ZONE=UTC"}).timeZone, "UTC");
  // Only the name of a known zone will do. Paths are refused even where such a file exists, and so
  // is "Europe", which is a region and not a zone.
  for (const char* wrong : {"Mars/Olympus_Mons", "../../etc/passwd", "/etc/localtime",
                            "Europe/Amsterdam;rm", "Europe"}) {
    auto args = kRequired;
    args.insert(args.end(), {"--time-zone", wrong});
    EXPECT_THROW(load(args), ConfigError) << wrong;
  }
}

TEST(Config, TheVenuesZoneDecidesItsDay) {
  const char* before = std::getenv("TZ");
  // Copied at once, because the pointer from getenv may go stale when TZ changes. `before` itself
  // is used afterwards only to tell whether TZ was set.
  const std::string saved = before ? before : "";
  // Fourteen hours ahead of UTC and eleven behind: never the same day.
  useTimeZone("Pacific/Kiritimati");
  // The zones are 25 hours apart, more than a day, so the test holds at whatever hour it runs. At
  // 12:00 UTC on the 10th it is 02:00 on the 11th in the east and 01:00 on the 10th in the west.
  const DateTime east = venueToday();
  useTimeZone("Pacific/Pago_Pago");
  const DateTime west = venueToday();
  // An empty TZ means something else than no TZ, so a variable that was not set is removed rather
  // than set to "". This precedes the check, so that a failure does not leave the zone changed.
  if (before) {
    useTimeZone(saved);
  } else {
    ::unsetenv("TZ");
    ::tzset();
  }
  EXPECT_GT(east, west);
}

TEST(Config, MetricsListenerAndLogFormat) {
  const Config defaults = load(kRequired);
  // An empty host is the default, so a metrics address is present only when one is configured.
  EXPECT_EQ(defaults.metricsHost, "");
  EXPECT_EQ(defaults.logFormat, Config::LogFormat::text);

  std::vector<std::string> args = kRequired;
  args.insert(args.end(), {"--metrics-listen", "[::1]:9464", "--log-format", "json"});
  const Config set = load(args);
  EXPECT_EQ(set.metricsHost, "::1");
  EXPECT_EQ(set.metricsPort, 9464);
  EXPECT_EQ(set.logFormat, Config::LogFormat::json);
  const Config fromEnv =
      load(kRequired, {"DAZURURARE_METRICS_LISTEN=10.0.0.5:9100", "DAZURURARE_LOG_FORMAT=text"});
  EXPECT_EQ(fromEnv.metricsHost, "10.0.0.5");
  EXPECT_EQ(fromEnv.metricsPort, 9100);

  const std::vector<std::vector<std::string>> wrong = {
      {"--metrics-listen", "9464"},
      {"--metrics-listen", "127.0.0.1:"},
      {"--metrics-listen", "127.0.0.1:70000"},
      {"--metrics-listen", "127.0.0.1:8080"},  // the public port (the default --listen)
      {"--listen", "0.0.0.0:9000", "--insecure-listen", "--metrics-listen", "127.0.0.1:9000"},
      {"--log-format", "xml"},
  };
  for (const auto& extra : wrong) {
    std::vector<std::string> argv = kRequired;
    argv.insert(argv.end(), extra.begin(), extra.end());
    EXPECT_THROW(load(argv), ConfigError) << testing::PrintToString(extra);
  }
}

// Tokens cross the network only over TLS, unless a TLS proxy in front is declared.
TEST(Config, PlainHttpBeyondThisMachineOnlyWhenSaidSo) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> env;
    const char* refusal;  // none: accepted
  } const cases[] = {
      {{"--listen", "127.0.0.1:80"}, {}, nullptr},
      {{"--listen", "127.3.4.5:80"}, {}, nullptr},
      {{"--listen", "[::1]:80"}, {}, nullptr},
      {{"--listen", "LocalHost:80"}, {}, nullptr},
      {{"--listen", "0.0.0.0:80"}, {}, "--listen 0.0.0.0 is reachable from other machines"},
      {{"--listen", "[::]:80"}, {}, "--listen :: is reachable"},
      {{"--listen", "192.168.1.5:80"}, {}, "--listen 192.168.1.5 is reachable"},
      {{"--listen", "128.0.0.1:80"}, {}, "is reachable"},
      {{"--listen", "[::ffff:127.0.0.1]:80"}, {}, "is reachable"},
      {{"--listen", "venue.example:80"}, {}, "is reachable"},
      {{"--listen", "0.0.0.0:80", "--insecure-listen"}, {}, nullptr},
      {{"--insecure-listen", "--listen", "0.0.0.0:80"}, {}, nullptr},
      {{"--listen", "0.0.0.0:80", "--insecure-listen=yes"}, {}, nullptr},
      {{"--listen", "0.0.0.0:80"}, {"DAZURURARE_INSECURE_LISTEN=1"}, nullptr},
      {{"--listen", "0.0.0.0:80"}, {"DAZURURARE_INSECURE_LISTEN=0"}, "is reachable"},
      {{"--listen", "0.0.0.0:80"}, {"DAZURURARE_INSECURE_LISTEN=sure"}, "takes no value"},
      {{"--listen", "0.0.0.0:443", "--tls-certificate", "c.pem", "--tls-private-key", "k.pem"},
       {},
       nullptr},
      {{"--listen", "0.0.0.0:443"},
       {"DAZURURARE_TLS_CERTIFICATE=c.pem", "DAZURURARE_TLS_PRIVATE_KEY=k.pem"},
       nullptr},
      {{"--tls-certificate", "c.pem"}, {}, "give both or neither"},
      {{"--listen", "0.0.0.0:443"}, {"DAZURURARE_TLS_PRIVATE_KEY=k.pem"}, "give both or neither"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = kRequired;
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(testing::PrintToString(args) + " " + testing::PrintToString(c.env));
    if (c.refusal) {
      try {
        load(args, c.env);
        ADD_FAILURE() << "accepted";
      } catch (const ConfigError& e) {
        // Matching the text as well as the type makes sure that the case was refused for the
        // intended reason and not for another wrong setting.
        EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
      }
    } else {
      EXPECT_NO_THROW(load(args, c.env));
    }
  }
  const Config tls = load({"--oidc-issuer", "http://localhost:9011", "--oidc-client-id", "x",
                           "--tls-certificate", "/etc/c.pem", "--tls-private-key=/etc/k.pem"});
  EXPECT_EQ(tls.tlsCertificateFile, "/etc/c.pem");
  EXPECT_EQ(tls.tlsPrivateKeyFile, "/etc/k.pem");
  // Giving TLS files does not switch on insecureListen; the two are separate ways to be allowed
  // beyond loopback.
  EXPECT_FALSE(tls.insecureListen);
  EXPECT_TRUE(load(kRequired, {"DAZURURARE_INSECURE_LISTEN=1"}).insecureListen);
}

TEST(Config, ChangeLogDays) {
  EXPECT_EQ(load(kRequired).changeLogDays, 400u);
  auto args = kRequired;
  args.insert(args.end(), {"--change-log-days", "30"});
  EXPECT_EQ(load(args).changeLogDays, 30u);
  EXPECT_EQ(load(kRequired, {"DAZURURARE_CHANGE_LOG_DAYS=730"}).changeLogDays, 730u);
  // `args` still has the 30 of the option, which wins over the 730 of the environment.
  EXPECT_EQ(load(args, {"DAZURURARE_CHANGE_LOG_DAYS=730"}).changeLogDays, 30u);
  // Zero is refused, so it cannot serve as "keep nothing" or "keep forever", and 36501 is above
  // the upper limit.
  for (const char* wrong : {"0", "-1", "twee", "36501", "99999999999999999999", ""}) {
    SCOPED_TRACE(wrong);
    auto wrongArgs = kRequired;
    wrongArgs.insert(wrongArgs.end(), {"--change-log-days", wrong});
    EXPECT_THROW(load(wrongArgs), ConfigError);
  }
  EXPECT_NE(configUsage().find("--change-log-days"), std::string::npos);
  EXPECT_NE(configUsage().find("DAZURURARE_CHANGE_LOG_DAYS"), std::string::npos);
}

TEST(Config, UsageNamesEveryOption) {
  const std::string usage = configUsage();
  // Checks options and their environment names as plain text in the usage. For the insecure flag
  // the "=1" belongs to the text that must appear.
  for (const char* name :
       {"--bootstrap-email", "DAZURURARE_BOOTSTRAP_EMAIL", "--max-connections",
        "DAZURURARE_MAX_CONNECTIONS", "--max-connections-per-address",
        "DAZURURARE_MAX_CONNECTIONS_PER_ADDRESS", "--max-unsent-per-connection",
        "DAZURURARE_MAX_UNSENT_PER_CONNECTION", "--tls-certificate", "DAZURURARE_TLS_CERTIFICATE",
        "--tls-private-key", "DAZURURARE_TLS_PRIVATE_KEY", "--insecure-listen",
        "DAZURURARE_INSECURE_LISTEN=1"}) {
    EXPECT_NE(usage.find(name), std::string::npos) << name;
  }
}

}  // namespace
}  // namespace dzr::server
