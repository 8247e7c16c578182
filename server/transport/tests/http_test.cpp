#include "test_client.hpp"
#include "test_server.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <regex>
#include <thread>

namespace dzr::transport::testing {
namespace {

TEST(Http, HealthCheckAnswersOk) {
  TestServer server;
  HttpClient client(server.port());
  const HttpReply reply = client.get("/healthz");
  EXPECT_EQ(reply.status, 200u);
  EXPECT_EQ(reply.body, "ok");
  EXPECT_EQ(reply.contentType, "text/plain; charset=utf-8");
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
  HttpClient client(server.port());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header.value_or("(no header)"));
    Headers headers;
    if (c.header) headers.emplace_back("Authorization", *c.header);
    const HttpReply reply =
        client.post("/booking/setKeyStatus?x=1", R"({"bookingId":17})", headers);
    ASSERT_EQ(reply.status, 200u);
    EXPECT_EQ(reply.contentType, "application/json; charset=utf-8");
    const json::object echo = json::parse(reply.body).as_object();
    EXPECT_EQ(echo.at("endpoint"), "booking");
    EXPECT_EQ(echo.at("method"), "setKeyStatus");
    EXPECT_EQ(echo.at("body"), R"({"bookingId":17})");
    EXPECT_EQ(echo.at("remote"), "127.0.0.1");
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

  const std::vector<std::string> log = server.log(2);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_TRUE(std::regex_match(log[0], std::regex(R"(POST location/list 200 \d+ user=7)")))
      << log[0];
  EXPECT_TRUE(std::regex_match(log[1], std::regex(R"(POST location/get 200 \d+ user=-)")))
      << log[1];
}

TEST(Http, BodyOverTheLimitOfItsPathAnswers413AndCloses) {
  struct Case {
    std::string target;
    std::size_t size;
    unsigned status;
  };
  const Case cases[] = {
      {"/booking/create", 1024, 200}, {"/booking/create", 1025, 413},
      {"/import/powerBi", 4096, 200}, {"/import/powerBi", 4097, 413},
      {"/importer/run", 1025, 413},
  };
  ServerOptions options = testOptions();
  options.maxBodyBytes = 1024;
  options.maxImportBodyBytes = 4096;
  TestServer server(options);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target + " " + std::to_string(c.size));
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
    entered.set_value();
    released.wait();
    finished = true;
    return CallResponse{.body = "{}"};
  });
  const std::uint16_t port = server->port();

  auto call =
      std::async(std::launch::async, [port] { return HttpClient(port).post("/slow/call", "{}"); });
  entered.get_future().wait();
  auto stopping = std::async(std::launch::async, [&] { server->server.stop(); });
  EXPECT_EQ(stopping.wait_for(200ms), std::future_status::timeout);  // waits for the call
  release.set_value();

  const HttpReply reply = call.get();
  EXPECT_EQ(reply.status, 200u);
  EXPECT_FALSE(reply.keepAlive);
  stopping.get();
  EXPECT_TRUE(finished);
  EXPECT_THROW(HttpClient{port}, std::exception);  // no longer accepting
}

}  // namespace
}  // namespace dzr::transport::testing
