// End to end: what an operator watches the server with. Metrics on their own listener (checked by
// promtool), readiness that waits for the identity provider's keys, and JSON log lines.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include <boost/asio.hpp>
#include <boost/json.hpp>

#include <gtest/gtest.h>

#include "support/e2e.hpp"
#include "test_client.hpp"

namespace dzr::server::testing {
namespace {

namespace json = boost::json;
using transport::testing::HttpClient;
using transport::testing::HttpReply;

std::uint16_t unusedPort() {
  // Binding to port 0 lets the system pick a free port. The acceptor closes on return, so a server
  // can then bind that number itself.
  boost::asio::io_context io;
  boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
  return acceptor.local_endpoint().port();
}

// The port of the metrics listener, from the server's start-up line.
std::uint16_t metricsPort(ServerProcess& server) {
  // The server is started with port 0 for its metrics, so the real number is known only from its
  // output; this waits for that line.
  const auto line = server.process().waitForLine("serving /metrics at 127.0.0.1:");
  // Throws because a fatal gtest assertion cannot be used in a function that returns a value; the
  // server's output goes along to show why it did not start.
  if (!line) throw std::runtime_error("no metrics listener: " + server.process().output());
  return static_cast<std::uint16_t>(std::stoi(line->substr(line->rfind(':') + 1)));
}

// The value of one series in a scrape (the exact text before the value), or -1 when absent.
double sample(const std::string& text, const std::string& series) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // The space after the name makes the match whole: a bare metric name does not match its
    // labelled series, and the labels must be spelled and ordered as in the scrape.
    if (line.starts_with(series + " ")) return std::stod(line.substr(series.size() + 1));
  }
  // Counts are not negative, so -1 cannot be mistaken for a value, and a check for at least 0 is a
  // check that the series exists.
  return -1;
}

// promtool's complaints about a scrape; none when it passes.
std::string promtoolComplaints(const std::string& text) {
  // The process id keeps test processes running side by side from sharing a file.
  const auto file =
      std::filesystem::temp_directory_path() / ("scrape_" + std::to_string(::getpid()) + ".txt");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before promtool reads it.
  std::ofstream(file) << text;
  // The pipe carries standard output alone, so standard error is merged into it.
  FILE* pipe = ::popen(("promtool check metrics < " + file.string() + " 2>&1").c_str(), "r");
  std::string output;
  char buffer[512];
  while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  // This waits for the process and gives its wait status rather than the bare exit code: on Linux
  // an exit with 1 reads as 256.
  const int status = ::pclose(pipe);
  std::filesystem::remove(file);
  // Remarks made with a zero status are returned too, and a failure without output still gives
  // text, so an empty string means a pass with nothing to say.
  return status == 0 ? output : "exit " + std::to_string(status) + ": " + output;
}

// Signs in with the token and returns the user's id. A failed sign-in is reported with its body
// first; if that body then has no id, the parsing throws and ends the test.
std::int64_t registeredUser(HttpClient& http, const std::string& token) {
  const HttpReply reply =
      http.post("/auth/loginWithZitadelToken", R"({"idToken":")" + token + R"("})",
                {{"Authorization", "Bearer " + token}});
  EXPECT_EQ(reply.status, 200u) << reply.body;
  return json::parse(reply.body).at("id").as_int64();
}

TEST(ServerMetrics, ScrapesPassPromtoolAndCountTheCallsMade) {
  // The shell looks the tool up, so a machine without it skips the test instead of failing it.
  if (std::system("command -v promtool >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "promtool is not installed (Debian package prometheus)";
  }
  // Declared before the server so that they outlive it: the database folder and the provider are
  // destroyed after it.
  TempFolder data;
  IdentityProvider idp;
  ServerProcess server(idp.issuer(), "sqlite:" + data.path() + "/db",
                       {"--metrics-listen", "127.0.0.1:0"});
  const std::uint16_t port = metricsPort(server);
  HttpClient scraper(port), http(server.port());
  const std::string anna = idp.token("anna");
  registeredUser(http, anna);

  const std::string myAccess = R"({endpoint="auth",method="myAccess",status="200"})";
  // The baseline is taken after the sign-in and before the counted calls, so the difference below
  // holds just those calls.
  const std::string before = scraper.get("/metrics").body;
  constexpr int kCalls = 7;
  for (int i = 0; i < kCalls; ++i) {
    ASSERT_EQ(http.post("/auth/myAccess", "{}", {{"Authorization", "Bearer " + anna}}).status,
              200u);
  }
  for (const char* made_up : {"/nosuch/thing", "/auth/nosuchMethod"}) {
    EXPECT_EQ(HttpClient(server.port()).post(made_up, "{}").status, 404u);
  }
  // A call is counted once its answer is written, just after the client has it.
  HttpReply scrape;
  // Polls for at most 100 rounds of 20 ms, about two seconds. Running out is not an error here;
  // the checks below then fail with the last scrape shown.
  for (int i = 0; i < 100; ++i) {
    scrape = scraper.get("/metrics");
    if (sample(scrape.body, "dazururare_calls_total" + myAccess) >= kCalls) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ASSERT_EQ(scrape.status, 200u);
  EXPECT_EQ(scrape.contentType, "text/plain; version=0.0.4; charset=utf-8");
  const std::string& text = scrape.body;
  EXPECT_EQ(promtoolComplaints(text), "") << text;

  // A series not yet used may be absent and read as -1; taken as 0, it gives 7 - 0 = 7 instead of
  // 8.
  const double counted = sample(text, "dazururare_calls_total" + myAccess) -
                         std::max(0.0, sample(before, "dazururare_calls_total" + myAccess));
  EXPECT_EQ(counted, kCalls) << text;
  EXPECT_GE(
      sample(text, R"(dazururare_call_duration_seconds_count{endpoint="auth",method="myAccess"})"),
      kCalls);
  // Histogram buckets are cumulative, so the +Inf bucket must hold all the calls.
  EXPECT_GE(
      sample(
          text,
          R"(dazururare_call_duration_seconds_bucket{endpoint="auth",method="myAccess",le="+Inf"})"),
      kCalls);
  // Made-up names count under one label and never become labels of their own.
  const std::string unknown =
      R"m(dazururare_calls_total{endpoint="(unknown)",method="(unknown)",status="404"})m";
  // One call had an unknown endpoint and the other an unknown method, and both land in this one
  // series. Otherwise callers could add series without end by inventing names.
  EXPECT_EQ(sample(text, unknown), 2) << text;
  EXPECT_EQ(text.find("nosuch"), std::string::npos);

  // The same question asked again is answered from memory, without a transaction.
  EXPECT_GE(sample(text, R"(dazururare_db_transactions_total{mode="read",result="committed"})"),
            1);
  EXPECT_GE(sample(text, R"(dazururare_db_transactions_total{mode="write",result="committed"})"),
            1);
  // The sign-in and all the calls after it share one fetch of the provider's keys.
  EXPECT_EQ(sample(text, "dazururare_oidc_key_fetches_total"), 1) << text;
  EXPECT_EQ(sample(text, "dazururare_oidc_key_fetch_failures_total"), 0) << text;
  EXPECT_GE(sample(text, "dazururare_open_connections"), 1);  // the caller's, kept alive
  // The values depend on the run, so these checks ask just that the series are there, even at
  // zero.
  for (const char* name :
       {"dazururare_open_websockets", "dazururare_open_streams",
        "dazururare_answer_cache_hits_total", "dazururare_answer_cache_misses_total",
        "dazururare_change_events_sent_total", "dazururare_change_events_folded_total",
        "dazururare_db_conflicts_total"}) {
    EXPECT_GE(sample(text, name), 0) << name;
  }
  EXPECT_GE(sample(text, R"(dazururare_imports_total{kind="draaiboek",result="applied"})"), 0);
  EXPECT_GE(sample(text, R"(dazururare_db_retries_total{reason="conflict"})"), 0);

  // Each listener serves only its own: no metrics for callers, nothing else for the scraper.
  EXPECT_EQ(http.get("/metrics").status, 404u);
  EXPECT_EQ(scraper.get("/healthz").status, 404u);
  EXPECT_EQ(HttpClient(port).post("/metrics", "{}").status, 404u);
}

// Given one address for both listeners, the server must refuse to start: status 2 and a single
// line of output that names the option at fault.
TEST(ServerMetrics, AreNeverOnThePublicPort) {
  const std::string port = std::to_string(unusedPort());
  // The port is picked beforehand because both options must name the same one; port 0 twice would
  // give two different ports.
  ChildProcess server({DZR_SERVER_BINARY, "--oidc-issuer", "http://localhost:1", "--oidc-client-id",
                       "x", "--listen", "127.0.0.1:" + port, "--metrics-listen",
                       "127.0.0.1:" + port});
  EXPECT_EQ(server.wait(), 2);
  EXPECT_EQ(std::count(server.output().begin(), server.output().end(), '\n'), 1) << server.output();
  EXPECT_NE(server.output().find("--metrics-listen"), std::string::npos) << server.output();
}

// Waits, up to a bound, until GET /readyz answers `status`; returns the last answer.
HttpReply readyAnswer(std::uint16_t port, unsigned status) {
  // Tries 100 times with 100 ms between, about ten seconds plus the requests. The last answer is
  // returned even when the status never came, so the caller has to check it.
  HttpReply reply;
  for (int i = 0; i < 100; ++i) {
    reply = HttpClient(port).get("/readyz");
    if (reply.status == status) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return reply;
}

// Ready only once the provider's keys are known; keys once known keep it ready while the
// provider is away, since the tokens they sign still verify.
TEST(ServerReadiness, WaitsForTheIdentityProvidersKeys) {
  TempFolder data;
  IdentityProvider idp;
  ServerProcess early(idp.issuer(), "sqlite:" + data.path() + "/early.db");
  const HttpReply ready = readyAnswer(early.port(), 200);
  EXPECT_EQ(ready.status, 200u) << ready.body;
  EXPECT_EQ(ready.body, "ok");

  // Must come after the first server has its keys and before the second starts: the one shows that
  // known keys suffice, the other what happens without them.
  idp.stop();
  ServerProcess late(idp.issuer(), "sqlite:" + data.path() + "/late.db");
  // Asked once, without waiting: the server takes requests before it has keys and says that it is
  // not ready.
  const HttpReply notReady = HttpClient(late.port()).get("/readyz");
  EXPECT_EQ(notReady.status, 503u);
  EXPECT_EQ(notReady.body, "identity provider: no keys");
  EXPECT_EQ(HttpClient(late.port()).get("/healthz").status, 200u);  // alive all the same

  EXPECT_EQ(HttpClient(early.port()).get("/readyz").status, 200u);
}

TEST(ServerLogs, JsonLinesCarryTheCallButNeverTheToken) {
  TempFolder data;
  IdentityProvider idp;
  ServerProcess server(idp.issuer(), "sqlite:" + data.path() + "/db", {"--log-format", "json"});
  const std::string anna = idp.token("anna");
  HttpClient http(server.port());
  const std::int64_t annaId = registeredUser(http, anna);
  ASSERT_EQ(http.post("/auth/myAccess", "{}", {{"Authorization", "Bearer " + anna}}).status, 200u);
  // Header and payload stay Anna's and only the signature is replaced, so the refusal has to come
  // from verifying it.
  const std::string forged = anna.substr(0, anna.rfind('.')) + ".AAAA";
  EXPECT_EQ(HttpClient(server.port())
                .post("/auth/myAccess", R"({"password":"hunter2"})",
                      {{"Authorization", "Bearer " + forged}})
                .status,
            401u);
  // The log line may come after the client has its answer, so the server is stopped only once the
  // line is out.
  ASSERT_TRUE(server.process().waitForLine(R"("status":401)"));
  server.process().terminate();

  const std::regex rfc3339(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
  std::istringstream lines(server.process().output());
  std::string line;
  int calls = 0;
  bool signedIn = false, refused = false;
  while (std::getline(lines, line)) {
    SCOPED_TRACE(line);
    // With an error code a bad line becomes a test failure that shows the line, not an exception.
    boost::system::error_code ec;
    const json::value parsed = json::parse(line, ec);
    ASSERT_FALSE(ec) << "not JSON";
    const json::object& object = parsed.as_object();
    EXPECT_TRUE(std::regex_match(std::string(object.at("time").as_string()), rfc3339));
    EXPECT_TRUE(object.at("level").is_string());
    EXPECT_TRUE(object.at("message").is_string());
    // Each part of the token is looked for: here the real signature, and below the first 40
    // characters, which the forged token shares with Anna's.
    EXPECT_EQ(line.find(anna.substr(anna.rfind('.') + 1)), std::string::npos) << "a token";
    EXPECT_EQ(line.find(forged.substr(0, 40)), std::string::npos) << "a token";
    EXPECT_EQ(line.find("hunter2"), std::string::npos) << "a body";
    // Other lines, such as those of the start-up, need just the three common fields and no
    // secrets.
    if (object.at("message") != "call") continue;
    ++calls;
    EXPECT_TRUE(object.at("duration_ms").is_number());
    // The three decimals are checked in the raw text because parsing loses them: 1.500 would read
    // as 1.5.
    EXPECT_TRUE(std::regex_search(line, std::regex(R"("duration_ms":\d+\.\d{3}[,}])")));
    if (object.at("method") == "myAccess" && object.at("status") == 200) {
      EXPECT_EQ(object.at("endpoint"), "auth");
      EXPECT_EQ(object.at("user_id"), annaId);
      signedIn = true;
    }
    if (object.at("status") == 401) {
      // The field must be present and null; were it left out, at() would throw.
      EXPECT_TRUE(object.at("user_id").is_null());
      refused = true;
    }
  }
  // The sign-in, the accepted myAccess and the refused one. The two flags make sure that the
  // checks inside the loop were really reached.
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(signedIn);
  EXPECT_TRUE(refused);
}

}  // namespace
}  // namespace dzr::server::testing
