/*
 * Exercises the HTTP front end to end: a test picks options and callbacks, starts its own server
 * on a loopback port, sends requests from the test thread or from helper threads, and compares the
 * replies and log lines with what it expects. The callbacks stand for the application and run on
 * the server's threads, so what they share with the test is atomic, locked, or ordered by promises
 * and gates. They capture it by reference, so it has to be declared before the server and outlive
 * it. The overload and shutdown tests hold a handler inside a call to fix the order of events. One
 * test needs no server and calls the Accept-Encoding parser directly.
 */
#include "test_client.hpp"
#include "test_server.hpp"
#include "wire.hpp"

#include <dzr/transport/gzip.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <future>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>

namespace dzr::transport::testing {
namespace {

// Whether the server wrote a log line beginning with `prefix`.
bool logged(TestServer& server, std::string_view prefix) {
  // Both iterators below have to come from one container, so the log is kept in a local vector
  // rather than fetched twice.
  const std::vector<std::string> log = server.log();
  return std::any_of(log.begin(), log.end(),
                     [&](const std::string& line) { return line.starts_with(prefix); });
}

TEST(Http, HealthCheckAnswersOk) {
  TestServer server;
  HttpClient client(server.port());
  const HttpReply reply = client.get("/healthz");
  EXPECT_EQ(reply.status, 200u);
  EXPECT_EQ(reply.body, "ok");
  EXPECT_EQ(reply.contentType, "text/plain; charset=utf-8");
}

// The application's readiness check decides /readyz; it runs on a worker, so it may wait for
// the database. Without one, /readyz is as /healthz.
TEST(Http, ReadinessIsTheApplicationsAnswer) {
  // The "not ready" check captures this by reference and runs on a server thread, so it has to
  // outlive the servers made in the loop.
  const CallResponse notReady{
      .status = 503, .body = "database: unreachable", .contentType = "text/plain; charset=utf-8"};
  struct Case {
    const char* name;
    ReadinessCheck check;
    unsigned status;
    const char* body;
  } const cases[] = {
      {"no check", {}, 200, "ok"},
      {"ready", [] { return CallResponse{.status = 200, .body = "ok"}; }, 200, "ok"},
      {"not ready", [&] { return notReady; }, 503, "database: unreachable"},
      {"check throws", []() -> CallResponse { throw std::runtime_error("boom"); }, 503,
       "not ready"},
  };
  // The check is fixed when a server is built, so each case gets its own server. A check that
  // throws counts as not ready: 503 with a fixed text, and "boom" does not reach the client.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestServer server(testOptions(), Calls{admitCall, echoCall, c.check});
    HttpClient client(server.port());
    const HttpReply reply = client.get("/readyz");
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.body, c.body);
    EXPECT_EQ(client.get("/healthz").status, 200u);  // same connection: kept alive
    // The path alone would also fit "/{endpoint}" with an empty method, yet a POST to it must not
    // become a call.
    EXPECT_EQ(client.post("/readyz").status, 404u);
  }
}

TEST(Http, CallIsRoutedWithBearerTokenFromAuthorizationHeader) {
  struct Case {
    std::optional<std::string> header;
    std::optional<std::string> token;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt},
      {"Bearer secret-token", "secret-token"},
      {"bearer secret-token", "secret-token"},
      {"BEARER   eyJ.abc-_.x~+/=", "eyJ.abc-_.x~+/="},
      {"Basic secret-token", std::nullopt},
      {"Bearer", std::nullopt},
      {"Bearer ", std::nullopt},
      {"Bearersecret-token", std::nullopt},
      {"Bearer secret token", std::nullopt},
  };
  TestServer server;
  // One client sends all the rows, so a token remembered from an earlier request would show up in
  // the later rows that expect none.
  HttpClient client(server.port());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header.value_or("(no header)"));
    Headers headers;
    if (c.header) headers.emplace_back("Authorization", *c.header);
    // The query is there to be dropped: with "?x=1" on the target, the method must still arrive as
    // "setKeyStatus".
    const HttpReply reply =
        client.post("/booking/setKeyStatus?x=1", R"({"bookingId":17})", headers);
    ASSERT_EQ(reply.status, 200u);
    EXPECT_EQ(reply.contentType, "application/json; charset=utf-8");
    const json::object echo = json::parse(reply.body).as_object();
    EXPECT_EQ(echo.at("endpoint"), "booking");
    EXPECT_EQ(echo.at("method"), "setKeyStatus");
    EXPECT_EQ(echo.at("body"), R"({"bookingId":17})");
    EXPECT_EQ(echo.at("remote"), "127.0.0.1");
    // A missing token has to arrive as null, which the handler can tell apart from an empty
    // string.
    if (c.token)
      EXPECT_EQ(echo.at("token"), json::value(*c.token));
    else
      EXPECT_TRUE(echo.at("token").is_null());
  }
  // Two Authorization headers are ambiguous: no token.
  const HttpReply twice =
      client.post("/a/b", "{}", {{"Authorization", "Bearer one"}, {"Authorization", "Bearer two"}});
  EXPECT_TRUE(json::parse(twice.body).at("token").is_null());

  // A call to "/{endpoint}" has an empty method name.
  const HttpReply no_method = client.post("/booking", "{}");
  ASSERT_EQ(no_method.status, 200u);
  EXPECT_EQ(json::parse(no_method.body).at("method"), "");

  // "secret" was sent only in Authorization headers and "bookingId" only in bodies, so finding
  // either in a line means that request contents got into the log.
  for (const std::string& line : server.log()) {
    EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    EXPECT_EQ(line.find("bookingId"), std::string::npos) << line;
  }
}

TEST(Http, KeepAliveServesSeveralRequestsOnOneConnectionAndLogsEachCall) {
  TestServer server;
  HttpClient client(server.port());
  EXPECT_EQ(client.get("/healthz").status, 200u);
  const HttpReply first = client.post("/location/list", "{}", {{"Authorization", "Bearer t"}});
  EXPECT_EQ(first.status, 200u);
  EXPECT_TRUE(first.keepAlive);
  EXPECT_EQ(client.get("/nothing/here").status, 404u);
  EXPECT_EQ(client.post("/location/get", "{}").status, 200u);

  // Four requests give two lines: the health check and the GET on an unknown path are not calls.
  const std::vector<std::string> log = server.log(2);
  ASSERT_EQ(log.size(), 2u);
  // The duration differs from run to run, so the pattern takes any digits there. The call with a
  // token is logged as user 7, the one without as "-".
  EXPECT_TRUE(std::regex_match(log[0], std::regex(R"(POST location/list 200 \d+ user=7)")))
      << log[0];
  EXPECT_TRUE(std::regex_match(log[1], std::regex(R"(POST location/get 200 \d+ user=-)")))
      << log[1];
}

// The application hears of every call (for its metrics and its own access log), refusals from
// the head included, and may take the access line over.
TEST(Http, EveryCallIsToldToTheObserverWithoutTheAccessLineWhenThatIsOff) {
  struct Seen {
    std::string endpoint, method;
    unsigned status;
    std::optional<std::int64_t> userId;
  };
  // The observer runs on a server thread while the test thread reads the records, so both go
  // through this mutex. These three stand before the server because the observer refers to them
  // until the server is gone.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<Seen> seen;
  ServerOptions options = testOptions();
  options.logCalls = false;
  options.onCall = [&](const CallRecord& call) {
    EXPECT_GE(call.duration.count(), 0);
    {
      // The inner block releases the lock before the notification, so the woken test thread does
      // not run straight into a held mutex.
      std::lock_guard lock(mutex);
      // The names are copied into strings of their own, so a record stays valid after the observer
      // returns, whatever the call record pointed to.
      seen.push_back(
          {std::string(call.endpoint), std::string(call.method), call.status, call.userId});
    }
    changed.notify_all();
  };
  TestServer server(options);
  HttpClient client(server.port());
  EXPECT_EQ(client.post("/location/list", "{}", {{"Authorization", "Bearer t"}}).status, 200u);
  EXPECT_EQ(client.get("/healthz").status, 200u);  // not a call
  EXPECT_EQ(client.post("/booking", "{}").status, 200u);
  EXPECT_EQ(HttpClient(server.port()).post("/unknown/thing", "{}").status, 404u);

  std::unique_lock lock(mutex);
  // A reply can reach the client before the observer has been told, so the records are waited for.
  // The predicate also covers those that came before the wait began, and the exact count after it
  // catches a health check wrongly told as a call.
  ASSERT_TRUE(changed.wait_for(lock, 5s, [&] { return seen.size() >= 3; }));
  ASSERT_EQ(seen.size(), 3u);
  // The order in which the records arrive is not relied on. The three endpoint names differ, so
  // sorting gives one fixed order: booking, location, unknown.
  std::sort(seen.begin(), seen.end(),
            [](const Seen& a, const Seen& b) { return a.endpoint < b.endpoint; });
  EXPECT_EQ(seen[0].endpoint, "booking");
  EXPECT_EQ(seen[0].method, "");
  EXPECT_EQ(seen[1].endpoint, "location");
  EXPECT_EQ(seen[1].method, "list");
  EXPECT_EQ(seen[1].status, 200u);
  EXPECT_EQ(seen[1].userId, 7);
  EXPECT_EQ(seen[2].endpoint, "unknown");
  EXPECT_EQ(seen[2].status, 404u);
  EXPECT_EQ(seen[2].userId, std::nullopt);
  for (const std::string& line : server.log()) EXPECT_FALSE(line.starts_with("POST")) << line;
}

TEST(Http, BodyOverTheLimitOfItsPathAnswers413AndCloses) {
  struct Case {
    std::string target;
    std::size_t size;
    unsigned status;
  };
  // A body of exactly the limit passes and one byte more is refused: 1024 and 1025, or 4096 and
  // 4097 for "import". The "importer" row shows that the larger limit goes by the whole endpoint
  // name, not by how it begins.
  const Case cases[] = {
      {"/booking/create", 1024, 200}, {"/booking/create", 1025, 413},
      {"/import/powerBi", 4096, 200}, {"/import/powerBi", 4097, 413},
      {"/importer/run", 1025, 413},
  };
  ServerOptions options = testOptions();
  options.maxBodyBytes = 1024;
  options.maxLargeBodyBytes = 4096;  // what the admission of "import" gets
  TestServer server(options);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target + " " + std::to_string(c.size));
    // A 413 closes its connection, so every row needs a new one.
    HttpClient client(server.port());
    const HttpReply reply = client.post(c.target, std::string(c.size, 'x'));
    EXPECT_EQ(reply.status, c.status);
    if (c.status == 413) {
      EXPECT_TRUE(reply.body.empty());
      EXPECT_FALSE(reply.keepAlive);
      EXPECT_TRUE(client.closedByPeer());
    }
  }
}

TEST(Http, AnythingButTheKnownRoutesIs404WithEmptyBody) {
  // The last rows fail on their names: a third segment, an empty method after the slash, a hyphen,
  // and a '%', which is outside the allowed characters whether or not it begins an escape.
  const std::pair<std::string, std::string> cases[] = {
      {"GET", "/"},
      {"GET", "/nope"},
      {"GET", "/booking/list"},  // a call path with the wrong HTTP method
      {"PUT", "/booking/list"},
      {"POST", "/"},
      {"POST", "/healthz"},
      {"DELETE", "/healthz"},
      {"POST", "/v1/websocket"},
      {"GET", "/v1/websocket"},  // without an upgrade
      {"POST", "/a/b/c"},
      {"POST", "/a/"},
      {"POST", "/book-ing/list"},
      {"POST", "/booking/list%00"},
  };
  TestServer server;
  // All the rows share one connection, so a 404 for an unknown route must leave it usable, unlike
  // the 404 of a refused admission, which closes.
  HttpClient client(server.port());
  for (const auto& [method, target] : cases) {
    SCOPED_TRACE(method + " " + target);
    const HttpReply reply = client.request(method, target);
    EXPECT_EQ(reply.status, 404u);
    EXPECT_TRUE(reply.body.empty());
  }
  EXPECT_TRUE(server.log().empty());  // no call was made
}

TEST(Http, HandlerThatThrowsAnswers500WithEmptyBody) {
  TestServer server;
  HttpClient client(server.port());
  const HttpReply reply = client.post("/fail/now", "private-argument");
  EXPECT_EQ(reply.status, 500u);
  EXPECT_TRUE(reply.body.empty());
  EXPECT_EQ(client.get("/healthz").status, 200u);  // the connection survives

  // One failed call leaves two lines: first the failure, naming only the type of the exception,
  // then the usual access line with status 500. The exact match on the first also proves that the
  // body "private-argument" is not quoted.
  const std::vector<std::string> log = server.log(2);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "POST fail/now handler failed: std::runtime_error");
  EXPECT_TRUE(std::regex_match(log[1], std::regex(R"(POST fail/now 500 \d+ user=-)"))) << log[1];
}

TEST(Http, StopLetsACallInProgressFinish) {
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> finished{false};
  auto server = std::make_unique<TestServer>(testOptions(), [&](const CallRequest&) {
    // A promise can be set only once, so this handler serves exactly one call; a second would
    // throw here.
    entered.set_value();
    released.wait();
    finished = true;
    return CallResponse{.body = "{}"};
  });
  const std::uint16_t port = server->port();

  auto call =
      std::async(std::launch::async, [port] { return HttpClient(port).post("/slow/call", "{}"); });
  // Stopping before the handler has been entered could shut the call out instead of letting it
  // finish, so the test waits until it is inside.
  entered.get_future().wait();
  auto stopping = std::async(std::launch::async, [&] { server->server.stop(); });
  EXPECT_EQ(stopping.wait_for(200ms), std::future_status::timeout);  // waits for the call
  // This has to come before the two get() calls below: the reply and stop() both wait for the
  // handler, which waits for this promise.
  release.set_value();

  const HttpReply reply = call.get();
  EXPECT_EQ(reply.status, 200u);
  EXPECT_FALSE(reply.keepAlive);
  stopping.get();
  EXPECT_TRUE(finished);
  // The server object still exists here, so it is stop() and not the destructor that ended the
  // listening.
  EXPECT_THROW(HttpClient{port}, std::exception);  // no longer accepting
}

// Opens a Gate when the test ends, however it ends, so that stop() does not wait on it.
struct OpenAtExit {
  // Only a reference is held, so the gate must live longer. Destructors run in reverse order of
  // declaration, so this object has to be declared after the server for the gate to open before
  // the server is torn down.
  Gate& gate;
  ~OpenAtExit() { gate.open(); }
};

// A POST head as a client sends it before its body: with a Content-Length, or chunked.
std::string postHead(std::string_view target, std::optional<std::size_t> contentLength,
                     const Headers& headers = {}) {
  // The length is only announced; nothing compares it with what is sent later. A test can
  // therefore promise 32 MiB and send nothing.
  std::string text = "POST " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  text += contentLength ? "Content-Length: " + std::to_string(*contentLength) + "\r\n"
                        : std::string("Transfer-Encoding: chunked\r\n");
  for (const auto& [name, value] : headers) text += name + ": " + value + "\r\n";
  return text + "\r\n";
}

std::string chunked(const std::string& body) {
  std::ostringstream text;
  // The body goes out as a single chunk with its size in hexadecimal, then the zero chunk that
  // ends it: 1024 bytes begin with "400", 1025 with "401". The body must not be empty, as its own
  // size line would then already be the end mark.
  text << std::hex << body.size() << "\r\n" << body << "\r\n0\r\n\r\n";
  return text.str();
}

TEST(Http, RefusedAdmissionIsAnsweredBeforeTheBodyAndCloses) {
  constexpr std::size_t k32MiB = 32 * 1024 * 1024;  // the largest body allowed by default
  struct Case {
    std::string name;
    std::string target;
    Headers headers;
    std::size_t bodySent;  // bytes of the body sent before waiting for the answer
    unsigned status;
    std::string body;
    // Stands last with a default, so a row that leaves it out announces the full 32 MiB.
    std::size_t contentLength = k32MiB;
  };
  const std::string unauthenticated = R"({"error":"unauthenticated"})";
  // No row sends more than 256 KiB of the 32 MiB or more it announces, so a server that waited for
  // the whole body would never answer.
  const Case cases[] = {
      {"no token", "/secure/upload", {}, 0, 401, unauthenticated},
      {"bad token, body on its way",
       "/secure/upload",
       {{"Authorization", "Bearer bad"}},
       256 * 1024,
       401,
       unauthenticated},
      {"no token, waits for 100-continue",
       "/secure/upload",
       {{"Expect", "100-continue"}},
       0,
       401,
       unauthenticated},
      {"unknown method", "/unknown/thing", {{"Authorization", "Bearer good"}}, 0, 404, ""},
      {"admitter throws", "/failAdmit/x", {}, 0, 500, ""},
      {"over the largest limit: refused before admission",
       "/secure/upload",
       {},
       0,
       413,
       "",
       k32MiB + 1},
  };
  TestServer server;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpClient client(server.port());
    client.sendRaw(postHead(c.target, c.contentLength, c.headers));
    if (c.bodySent > 0) client.sendRaw(std::string(c.bodySent, 'x'));
    // An interim 100 would be received here as a reply of its own, so getting the 401 first shows
    // that the client waiting for permission was not told to send its body.
    const HttpReply reply = client.receive();
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.body, c.body);
    // The announced body is still unread. On a kept connection its bytes would be taken for the
    // next request, so a refusal has to close.
    EXPECT_FALSE(reply.keepAlive);
    EXPECT_TRUE(client.closedByPeer());
  }
  // The count is one access line for each of the six rows plus the extra line for the admitter
  // that throws, seven in all.
  const std::vector<std::string> log = server.log(std::size(cases) + 1);
  EXPECT_NE(
      std::find(log.begin(), log.end(), "POST failAdmit/x admission failed: std::runtime_error"),
      log.end());
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
    return std::regex_match(line, std::regex(R"(POST secure/upload 401 \d+ user=-)"));
  }));
}

TEST(Http, AdmittedCallReadsItsBodyUpToItsLimit) {
  constexpr std::size_t kLarge = 256 * 1024;  // arrives in several reads
  struct Case {
    std::string target;
    std::size_t size;
    bool expectContinue;
    bool chunked;
    unsigned status;
  };
  // The same limits are tried with a plain body, after "Expect: 100-continue" and chunked, since
  // the server learns the size in a different way: from the head for the first two, only by
  // reading for the last.
  const Case cases[] = {
      {"/booking/create", 1024, false, false, 200},   {"/booking/create", 1025, false, false, 413},
      {"/booking/create", 1024, true, false, 200},    {"/booking/create", 1025, true, false, 413},
      {"/booking/create", 1024, false, true, 200},    {"/booking/create", 1025, false, true, 413},
      {"/import/run", kLarge, false, false, 200},     {"/import/run", kLarge, true, false, 200},
      {"/import/run", kLarge + 1, false, false, 413}, {"/import/run", kLarge, false, true, 200},
  };
  ServerOptions options = testOptions();
  options.maxBodyBytes = 1024;
  options.maxLargeBodyBytes = kLarge;
  TestServer server(options);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target + " " + std::to_string(c.size) + (c.expectContinue ? " 100" : "") +
                 (c.chunked ? " chunked" : ""));
    HttpClient client(server.port());
    Headers headers;
    if (c.expectContinue) headers.emplace_back("Expect", "100-continue");
    const std::string body(c.size, 'b');
    const std::string head =
        postHead(c.target, c.chunked ? std::nullopt : std::optional(c.size), headers);
    const std::string sent = c.chunked ? chunked(body) : body;
    // With a Content-Length the 413 can follow from the head alone, so no body is sent. A chunked
    // body has to be sent even when it is refused, because its size shows only as it arrives.
    const bool sendBody = c.chunked || c.status == 200;
    if (c.expectContinue) {
      client.sendRaw(head);
      // A length over the limit is refused instead of being invited with a 100, so there is no
      // interim reply to read; the 413 is read below.
      if (c.status == 200) {
        EXPECT_EQ(client.receive().status, 100u);
      }
      if (sendBody) client.sendRaw(sent);
    } else {
      client.sendRaw(sendBody ? head + sent : head);  // a small body comes with its head
    }

    const HttpReply reply = client.receive();
    ASSERT_EQ(reply.status, c.status);
    if (c.status == 413) {
      EXPECT_TRUE(client.closedByPeer());
      // The rest reads a JSON echo and reuses the connection, and a 413 offers neither.
      continue;
    }
    const json::object echo = json::parse(reply.body).as_object();
    EXPECT_EQ(echo.at("body").as_string().size(), c.size);
    EXPECT_EQ(echo.at("caller"), json::value(c.target.substr(1)));
    // The call has only just begun, so some of its time must be left, but never more than the
    // whole deadline.
    EXPECT_GT(echo.at("msLeft").as_int64(), 0);
    EXPECT_LE(echo.at("msLeft").as_int64(), options.callDeadline.count());
    EXPECT_EQ(client.get("/healthz").status, 200u);  // kept alive
  }
}

// A call whose body came with its head is first offered to answerAtOnce on its I/O thread:
// what that answers goes out as it is (compressed as the application keeps it), what it leaves,
// or throws on, goes the usual way through the admission and the handler.
TEST(Http, CallsTheApplicationKnowsAreAnsweredAtOnce) {
  const std::string large(4096, 'k');
  // Compressed once and held by a shared pointer to const, so every answer can hand out the same
  // bytes without copying or changing them.
  const auto compressed = std::make_shared<const std::string>(gzip(large));
  // Raised on the server's thread and read by the test thread, hence atomic. It counts every
  // offer, also those that end in a throw or in no answer.
  std::atomic<int> offered{0};
  const QuickAnswer answerAtOnce = [&](const CallHead& head,
                                       std::string_view body) -> std::optional<CallResponse> {
    ++offered;
    if (head.endpoint == "kept")
      return CallResponse{.status = 200, .body = "kept " + std::string(body), .userId = 7};
    if (head.endpoint == "large")  // kept in both forms, shared rather than copied
      return CallResponse{.status = 200,
                          .gzipBody = compressed,
                          .keptBody = std::make_shared<const std::string>(large)};
    if (head.endpoint == "unkept")  // worth compressing, but not kept so: a worker compresses it
      return CallResponse{.status = 200, .body = large};
    if (head.endpoint == "throws") throw std::runtime_error("not known");
    // 42 is not a valid HTTP status. The test expects such an answer to be dropped and the call to
    // go on to the handler, as if nothing had been returned.
    if (head.endpoint == "invalid") return CallResponse{.status = 42};
    return std::nullopt;
  };
  TestServer server(testOptions(), Calls{admitCall, echoCall, {}, answerAtOnce});
  HttpClient client(server.port());

  const HttpReply kept = client.post("/kept/a", R"({"x":1})");
  EXPECT_EQ(kept.status, 200u);
  EXPECT_EQ(kept.body, R"(kept {"x":1})");
  EXPECT_EQ(kept.contentType, "application/json; charset=utf-8");
  EXPECT_TRUE(kept.keepAlive);
  const std::vector<std::string> log = server.log(1);
  ASSERT_FALSE(log.empty());
  // An answer given at once is still logged as a call, with the user that the answer itself names.
  EXPECT_TRUE(std::regex_match(log[0], std::regex(R"(POST kept/a 200 \d+ user=7)"))) << log[0];

  // The client must not notice which thread did the compressing: both endpoints give the same
  // headers and the same text.
  for (const char* endpoint : {"large", "unkept"}) {
    SCOPED_TRACE(endpoint);
    const std::string target = "/" + std::string(endpoint) + "/a";
    const HttpReply gzipped = client.post(target, "{}", {{"Accept-Encoding", "gzip"}});
    EXPECT_EQ(gzipped.contentEncoding, "gzip");
    EXPECT_EQ(gzipped.vary, "Accept-Encoding");
    EXPECT_EQ(gunzip(gzipped.body), large);
    const HttpReply plain = client.post(target, "{}");
    EXPECT_EQ(plain.contentEncoding, "");
    EXPECT_EQ(plain.body, large);
  }

  // The echo comes from the ordinary handler, so it shows that the call went on after the offer,
  // with its body intact.
  for (const char* endpoint : {"other", "throws", "invalid"}) {
    SCOPED_TRACE(endpoint);
    const HttpReply reply = client.post("/" + std::string(endpoint) + "/a", R"({"y":2})");
    ASSERT_EQ(reply.status, 200u);
    const json::object echo = json::parse(reply.body).as_object();
    EXPECT_EQ(echo.at("endpoint"), endpoint);
    EXPECT_EQ(echo.at("body"), R"({"y":2})");
  }

  // A body still on its way is not waited for on the I/O thread: the call goes the usual way.
  const int before = offered;
  // The client holds the two body bytes back until it gets the 100, so the head is certain to
  // arrive without them.
  client.sendRaw(postHead("/kept/a", 2, {{"Expect", "100-continue"}}));
  EXPECT_EQ(client.receive().status, 100u);
  client.sendRaw("{}");
  const HttpReply later = client.receive();
  ASSERT_EQ(later.status, 200u);
  // The quick answer would have been the text "kept {}", which is not JSON; an echo that parses
  // can only come from the handler.
  EXPECT_EQ(json::parse(later.body).at("endpoint"), "kept");
  EXPECT_EQ(offered, before);
}

// Retries `connect` (which throws when the server closes the connection) until the server keeps
// the connection: it frees a place only once it has seen the previous connection go.
template <class Connect>
auto connectOnceFree(Connect connect) -> decltype(connect()) {
  // A hundred attempts with 20 ms between them give the server about two seconds. After that the
  // result is nullptr, so `connect` has to return a pointer type that can be made from it.
  for (int attempt = 0; attempt < 100; ++attempt) {
    try {
      return connect();
    } catch (const std::exception&) {
    }
    std::this_thread::sleep_for(20ms);
  }
  return nullptr;
}

TEST(Http, ConnectionsOverTheLimitsAreClosedAtOnce) {
  ServerOptions options = testOptions();
  options.maxConnections = 4;
  options.maxConnectionsPerAddress = 2;
  TestServer server(options);
  // `from` is the loopback address the client connects from, which lets one machine appear as
  // several clients to the limit per address.
  const auto connect = [&](const std::string& from) {
    return std::make_unique<HttpClient>(server.port(), from);
  };
  std::map<std::string, std::vector<std::unique_ptr<HttpClient>>> kept;
  // Two connections from each of two addresses fill both limits at once: 2 per address and 4 in
  // all.
  for (const std::string from : {"127.0.0.1", "127.0.0.1", "127.0.0.2", "127.0.0.2"})
    kept[from].push_back(connect(from));
  EXPECT_TRUE(connect("127.0.0.1")->closedByPeer());  // a third from one address
  // This address has no connection yet, so only the total can turn it away.
  EXPECT_TRUE(connect("127.0.0.3")->closedByPeer());  // a fifth in all
  for (auto& [from, clients] : kept)
    for (auto& client : clients) EXPECT_EQ(client->get("/healthz").status, 200u) << from;

  // A place that is given back can be taken again.
  const auto connectHttp = [&] {
    auto client = connect("127.0.0.1");
    // Connecting alone proves nothing, since an unwanted connection is accepted and then closed.
    // The request makes that show as an exception, which the retry loop needs.
    client->get("/healthz");
    return client;
  };
  const auto connectWs = [&] { return std::make_unique<WsClient>(server.port()); };
  // The old client has to go first: while it lives, its address stays at 2 and every new attempt
  // is refused.
  kept["127.0.0.1"].pop_back();
  kept["127.0.0.1"].push_back(connectOnceFree(connectHttp));
  ASSERT_TRUE(kept["127.0.0.1"].back());

  // A connection upgraded to a WebSocket counts once, for as long as it lives.
  kept["127.0.0.1"].pop_back();
  auto ws = connectOnceFree(connectWs);
  ASSERT_TRUE(ws);
  ws->send(R"({"type":"ping"})");
  EXPECT_EQ(ws->nextJson(), json::parse(R"({"type":"pong"})"));
  // One HTTP connection and the WebSocket make two for this address, so the upgraded connection
  // still holds its place.
  EXPECT_TRUE(connect("127.0.0.1")->closedByPeer());
  // Closing the WebSocket brings the address back to one. If its place were not returned, all the
  // retries below would fail.
  ws.reset();
  EXPECT_TRUE(connectOnceFree(connectHttp));

  EXPECT_TRUE(logged(server, "connection limit reached: "));
}

TEST(Http, FullWorkQueueAnswersBusyAtOnce) {
  ServerOptions options = testOptions();
  options.workerThreads = 1;
  options.maxQueuedJobs = 1;
  options.busy = CallResponse{.status = 503, .body = R"({"error":"busy"})"};
  Gate gate;
  std::atomic<int> handled{0};
  TestServer server(options, [&](const CallRequest& call) {
    if (call.endpoint == "slow") gate.wait();
    ++handled;
    return CallResponse{.body = "{}"};
  });
  OpenAtExit open_at_exit{gate};
  const std::uint16_t port = server.port();
  const auto post = [port](std::string target) {
    return std::async(std::launch::async,
                      [port, target] { return HttpClient(port).post(target, "{}"); });
  };

  auto slow = post("/slow/call");
  // The slow call must be on the worker and no longer in the queue, or it would take the only
  // queue place and the numbers below would not hold.
  ASSERT_TRUE(gate.waitArrivals(1));  // the only worker is taken
  std::vector<std::future<HttpReply>> quick;
  for (int i = 0; i < 3; ++i) quick.push_back(post("/quick/call"));

  // One of them finds room in the queue and waits; the others are answered while it waits.
  std::vector<HttpReply> answered;
  // With one place in the queue, two of the three quick calls must be refused. Polling takes at
  // most 250 rounds of three waits of 20 ms, about 15 seconds. A future that has been read is no
  // longer valid, so later rounds skip it and the one left over is the queued call.
  for (int round = 0; round < 250 && answered.size() < 2; ++round) {
    for (auto& f : quick)
      if (f.valid() && f.wait_for(20ms) == std::future_status::ready) answered.push_back(f.get());
  }
  ASSERT_EQ(answered.size(), 2u);
  for (const HttpReply& reply : answered) {
    EXPECT_EQ(reply.status, 503u);
    EXPECT_EQ(reply.body, R"({"error":"busy"})");
    EXPECT_FALSE(reply.keepAlive);
  }
  // The slow call is held before its count and the queued one has not begun, so any count here
  // would mean that a refused call ran.
  EXPECT_EQ(handled, 0);

  gate.open();
  EXPECT_EQ(slow.get().status, 200u);
  for (auto& f : quick)
    if (f.valid()) {
      EXPECT_EQ(f.get().status, 200u);
    }
  // The slow call and the queued one; the two refused calls never reach the handler.
  EXPECT_EQ(handled, 2);
  EXPECT_TRUE(logged(server, "work queue full: "));
}

TEST(Http, CallThatWaitedPastItsDeadlineIsAnsweredBusyWithoutRunning) {
  ServerOptions options = testOptions();
  options.workerThreads = 1;
  options.callDeadline = 200ms;
  Gate gate;
  std::atomic<int> quick_ran{0};
  TestServer server(options, [&](const CallRequest& call) {
    if (call.endpoint == "slow") gate.wait();
    if (call.endpoint == "quick") ++quick_ran;
    return CallResponse{.body = "{}"};
  });
  OpenAtExit open_at_exit{gate};
  const std::uint16_t port = server.port();

  auto slow =
      std::async(std::launch::async, [port] { return HttpClient(port).post("/slow/call", "{}"); });
  ASSERT_TRUE(gate.waitArrivals(1));
  auto quick =
      std::async(std::launch::async, [port] { return HttpClient(port).post("/quick/call", "{}"); });
  // Three times 200 ms is 600 ms, well past the deadline of the call still waiting in the queue.
  std::this_thread::sleep_for(3 * options.callDeadline);  // it waits behind the slow call
  gate.open();

  // This call also ran longer than the 200 ms deadline and still gets its 200: the deadline turns
  // away a call that has not started, not one that is running.
  EXPECT_EQ(slow.get().status, 200u);
  EXPECT_EQ(quick.get().status, 503u);
  EXPECT_EQ(quick_ran, 0);
  EXPECT_EQ(HttpClient(port).post("/quick/call", "{}").status, 200u);  // fresh calls run again
  EXPECT_EQ(quick_ran, 1);
}

TEST(Http, AcceptEncodingTakesGzipWhenListedWithAQualityAboveZero) {
  // An entry for gzip itself outweighs "*" wherever it stands: "*;q=0, gzip" accepts and
  // "gzip;q=0, *" refuses. Names must match whole, so "gzipped" does not count.
  const std::pair<const char*, bool> cases[] = {
      {"gzip", true},           {"gzip, deflate, br", true},  // as Qt's network stack asks
      {"deflate, GZIP", true},  {"x-gzip", true},
      {" gzip ; q=0.5 ", true}, {"gzip;Q=1.000", true},
      {"gzip;q=0.001", true},   {"*", true},
      {"*;q=0, gzip", true},    {"", false},
      {"deflate, br", false},   {"identity", false},
      {"gzip;q=0", false},      {"gzip;q=0.000", false},
      {"gzip;q=0, *", false},                           // named, gzip's own quality counts
      {"*;q=0", false},         {"gzip;q=1.5", false},  // malformed
      {"gzip;q=", false},       {"gzipped", false},
  };
  for (const auto& [header, accepted] : cases) {
    EXPECT_EQ(wire::acceptsGzip(header), accepted) << header;
  }
}

// A call whose body is a number answers that many bytes of JSON-like text; "ready/..." hands
// its compressed form along.
CallResponse sizedAnswer(const CallRequest& call) {
  std::string body;
  // Pieces are added until the size is reached and the surplus is cut off: for 20, two pieces of
  // 18 bytes make 36, cut to 20. The text repeats itself, so it shrinks well even at 1025 bytes.
  // The body must be a number, or std::stoul throws.
  for (int i = 0; body.size() < std::stoul(call.body); ++i)
    body += R"({"zaal":"Zaal )" + std::to_string(i) + R"("},)";
  body.resize(std::stoul(call.body));
  CallResponse response{.body = body};
  // The compressed form is attached without looking at what the client accepts, so the server has
  // to choose between the two; one row asks for this without Accept-Encoding.
  if (call.endpoint == "ready") response.gzipBody = std::make_shared<const std::string>(gzip(body));
  return response;
}

TEST(Http, LargeAnswersGoOutGzippedToClientsThatTakeIt) {
  struct Case {
    const char* what;
    std::string target;
    std::size_t size;
    Headers headers;
    bool gzipped;
  };
  const Headers takesGzip{{"Accept-Encoding", "gzip, deflate"}};
  // The size limit is exclusive: 1024 bytes go out plain and 1025 compressed. The row with two
  // header lines is accepted only if both are read, as the first names just "br".
  const Case cases[] = {
      {"large, takes gzip", "/booking/forLocationAndRange", 20000, takesGzip, true},
      {"just over 1 KiB", "/booking/forLocationAndDay", 1025, takesGzip, true},
      {"ready compressed", "/ready/answer", 5000, takesGzip, true},
      {"on a second header line",
       "/a/b",
       5000,
       {{"Accept-Encoding", "br"}, {"Accept-Encoding", "gzip"}},
       true},
      {"no Accept-Encoding", "/a/b", 20000, {}, false},
      {"ready compressed, no Accept-Encoding", "/ready/answer", 5000, {}, false},
      {"gzip refused", "/a/b", 20000, {{"Accept-Encoding", "gzip;q=0, deflate"}}, false},
      {"1 KiB", "/a/b", 1024, takesGzip, false},
      {"small", "/a/b", 20, takesGzip, false},
  };
  TestServer server(testOptions(), sizedAnswer);
  HttpClient client(server.port());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HttpReply reply = client.post(c.target, std::to_string(c.size), c.headers);
    ASSERT_EQ(reply.status, 200u);
    EXPECT_EQ(reply.contentType, "application/json; charset=utf-8");
    // The text depends only on the size, so the expected body can be made again here. Endpoint "a"
    // avoids compressing it needlessly.
    const std::string plain = sizedAnswer({.endpoint = "a", .body = std::to_string(c.size)}).body;
    if (c.gzipped) {
      EXPECT_EQ(reply.contentEncoding, "gzip");
      EXPECT_LT(reply.body.size(), c.size);
      EXPECT_EQ(gunzip(reply.body), plain);
    } else {
      EXPECT_EQ(reply.contentEncoding, "");
      EXPECT_EQ(reply.body, plain);
    }
    // Whether it was compressed depended on the request once it was large enough.
    EXPECT_EQ(reply.vary, c.size > 1024 ? "Accept-Encoding" : "");
    EXPECT_TRUE(reply.keepAlive);
  }
}

}  // namespace
}  // namespace dzr::transport::testing
