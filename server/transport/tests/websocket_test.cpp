#include "test_client.hpp"
#include "test_server.hpp"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace dzr::transport::testing {
namespace {

json::object omsc(const std::string& cid, const json::value& args,
                  std::optional<std::string> auth = {}, std::string_view en = "realtime",
                  std::string_view m = "watchLocation") {
  json::object data{{"en", en}, {"m", m}, {"cid", cid}, {"is", json::array{}}};
  data["args"] = args.is_string() ? args : json::value(json::serialize(args));
  if (auth) data["auth"] = *auth;
  return {{"type", "omsc"}, {"data", std::move(data)}};
}

json::object cmsc(const std::string& cid, std::string_view cr = "done") {
  return {{"type", "cmsc"},
          {"data", {{"en", "realtime"}, {"m", "watchLocation"}, {"cid", cid}, {"cr", cr}}}};
}

json::object event(int n) {
  return {{"className", "LocationChangeEvent"}, {"data", {{"locationId", 3}, {"n", n}}}};
}

// Opens a stream and expects "omsr" success.
void open(WsClient& client, const std::string& cid,
          const json::value& args = json::object{{"locationId", 3}}) {
  client.sendJson(omsc(cid, args));
  const json::value answer = client.nextJson();
  ASSERT_EQ(answer.at("type"), "omsr") << answer;
  ASSERT_EQ(answer.at("data").at("cid"), json::value(cid)) << answer;
  ASSERT_EQ(answer.at("data").at("res"), "success") << answer;
}

TEST(WebSocket, PingIsAnsweredWithPong) {
  TestServer server;
  WsClient client(server.port());
  client.send(R"({"type":"ping"})");
  EXPECT_EQ(client.nextJson(), json::parse(R"({"type":"pong"})"));
}

TEST(WebSocket, ServerPingsAtItsInterval) {
  ServerOptions options = testOptions();
  options.webSocket.pingInterval = 50ms;
  TestServer server(options);
  WsClient client(server.port());
  EXPECT_EQ(client.nextJson(2s), json::parse(R"({"type":"ping"})"));
  EXPECT_EQ(client.nextJson(2s), json::parse(R"({"type":"ping"})"));
}

TEST(WebSocket, ConnectionIsClosedWhenNothingIsReceivedInTime) {
  ServerOptions options = testOptions();
  options.webSocket.receiveTimeout = 300ms;
  TestServer server(options);
  WsClient client(server.port());
  // Frames from the client keep it open well past the time-out...
  for (int i = 0; i < 10; ++i) {
    client.send(R"({"type":"ping"})");
    ASSERT_EQ(client.nextJson(), json::parse(R"({"type":"pong"})"));
    std::this_thread::sleep_for(60ms);
  }
  // ...silence closes it.
  EXPECT_TRUE(client.waitClosed(3s));
}

TEST(WebSocket, UnreadableFrameIsAnsweredWithBrmAndClosesTheConnection) {
  const std::string frames[] = {
      "not json",
      "[1,2]",
      R"({"data":{}})",
      R"({"type":"nope","data":{}})",
      R"({"type":"omsc"})",
      R"({"type":"cmsc","data":{"en":"realtime","m":"watchLocation","cid":"c","cr":"maybe"}})",
      R"({"type":"msm","data":{"en":"realtime","cid":"c"}})",
  };
  TestServer server;
  for (const std::string& frame : frames) {
    SCOPED_TRACE(frame);
    WsClient client(server.port());
    client.send(frame);
    EXPECT_EQ(client.nextJson(), (json::object{{"type", "brm"}, {"data", {{"req", frame}}}}));
    EXPECT_TRUE(client.waitClosed());
  }
}

TEST(WebSocket, OpenedStreamDeliversEventsInOrder) {
  TestServer server;
  WsClient client(server.port());
  client.sendJson(omsc("c-1", json::object{{"locationId", 3}, {"greet", true}}, "Bearer tok-1"));

  // Sent from inside open(), yet it follows the answer.
  EXPECT_EQ(client.nextJson(), json::parse(R"({"type":"omsr","data":{"cid":"c-1","res":"success",)"
                                           R"("en":"realtime","m":"watchLocation"}})"));
  const json::value greeting = client.nextJson();
  EXPECT_EQ(greeting.at("type"), "msm");
  EXPECT_EQ(greeting.at("data").at("o").at("className"), "Hello");

  const StreamOpen request = server.opener->request("c-1");
  EXPECT_EQ(request.endpoint, "realtime");
  EXPECT_EQ(request.method, "watchLocation");
  EXPECT_EQ(request.arguments.at("locationId"), 3);
  EXPECT_EQ(request.bearerToken, "tok-1");
  EXPECT_EQ(request.remoteAddress, "127.0.0.1");

  const auto sink = server.opener->sink("c-1");
  ASSERT_TRUE(sink);
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(sink->send(event(i)));
  for (int i = 0; i < 100; ++i) {
    const json::value frame = client.nextJson();
    ASSERT_EQ(
        frame,
        (json::object{
            {"type", "msm"},
            {"data",
             {{"en", "realtime"}, {"m", "watchLocation"}, {"cid", "c-1"}, {"o", event(i)}}}}));
  }

  // Closing from our side.
  sink->close();
  EXPECT_EQ(client.nextJson(), cmsc("c-1"));
  EXPECT_TRUE(server.opener->waitLiveHandles(0));
  EXPECT_FALSE(sink->send(event(100)));
}

TEST(WebSocket, RefusedOpenIsAnsweredWithItsResult) {
  struct Case {
    json::value args;  // an object is sent as JSON text, a string as it is
    std::vector<std::string> inputStreams;
    std::string res;
  };
  const Case cases[] = {
      {json::object{{"refuse", "endpointNotFound"}}, {}, "endpointNotFound"},
      {json::object{{"refuse", "authenticationFailed"}}, {}, "authenticationFailed"},
      {json::object{{"refuse", "authorizationDeclined"}}, {}, "authorizationDeclined"},
      {json::object{{"refuse", "invalidArguments"}}, {}, "invalidArguments"},
      {json::object{{"throw", true}}, {}, "invalidArguments"},
      {"not json", {}, "invalidArguments"},
      {"[3]", {}, "invalidArguments"},
      {json::object{}, {"input"}, "invalidArguments"},
  };
  TestServer server;
  WsClient client(server.port());
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(json::serialize(c.args) + " " + c.res);
    const std::string cid = "r-" + std::to_string(n++);
    json::object frame = omsc(cid, c.args);
    for (const std::string& name : c.inputStreams)
      frame["data"].as_object()["is"].as_array().emplace_back(name);
    client.sendJson(frame);
    const json::value answer = client.nextJson();
    EXPECT_EQ(
        answer,
        (json::object{
            {"type", "omsr"},
            {"data", {{"cid", cid}, {"res", c.res}, {"en", "realtime"}, {"m", "watchLocation"}}}}));
  }
  EXPECT_EQ(server.opener->liveHandles(), 0);
  open(client, "after");  // the connection is still fine
}

TEST(WebSocket, ClientCloseReleasesTheStreamAndUnknownStreamsAreHandled) {
  TestServer server;
  WsClient client(server.port());
  open(client, "keep");
  open(client, "drop");
  ASSERT_TRUE(server.opener->waitLiveHandles(2));

  client.sendJson(cmsc("drop"));
  EXPECT_TRUE(server.opener->waitLiveHandles(1));
  EXPECT_FALSE(server.opener->sink("drop")->send(event(1)));

  // "cmsc" for an unknown stream and "omsr" from the client: ignored. "msm" for an unknown
  // stream: closed with an error. The pong shows nothing else was sent in between.
  client.sendJson(cmsc("drop", "error"));
  client.send(
      R"({"type":"omsr","data":{"cid":"keep","res":"success","en":"realtime","m":"watchLocation"}})");
  client.sendJson(
      {{"type", "msm"},
       {"data", {{"en", "realtime"}, {"m", "watchLocation"}, {"cid", "x"}, {"o", event(0)}}}});
  client.send(R"({"type":"ping"})");
  EXPECT_EQ(client.nextJson(), cmsc("x", "error"));
  EXPECT_EQ(client.nextJson(), json::parse(R"({"type":"pong"})"));

  ASSERT_TRUE(server.opener->sink("keep")->send(event(2)));
  EXPECT_EQ(client.nextJson().at("data").at("cid"), "keep");
  EXPECT_EQ(server.opener->liveHandles(), 1);
}

TEST(WebSocket, DroppedSocketReleasesEveryStream) {
  TestServer server;
  WsClient client(server.port());
  for (const char* cid : {"a", "b", "c"}) open(client, cid);
  ASSERT_TRUE(server.opener->waitLiveHandles(3));
  client.drop();
  EXPECT_TRUE(server.opener->waitLiveHandles(0));
}

TEST(WebSocket, ClientThatDoesNotReadIsClosedWithoutBlockingThePublisher) {
  ServerOptions options = testOptions();
  options.webSocket.maxQueuedBytes = 64 * 1024;
  TestServer server(options);

  WsClient healthy(server.port());
  open(healthy, "healthy");

  WsClient stalled(server.port(), {.read = false, .receiveBuffer = 4096});
  stalled.sendJson(omsc("stalled", json::object{}));
  const auto sink = server.opener->sink("stalled");
  ASSERT_TRUE(sink);
  ASSERT_TRUE(server.opener->waitLiveHandles(2));

  // Publish until the transport gives up on the stalled client; this must neither block nor
  // go on forever (each frame is about 1 KiB, far more than all buffers together).
  const json::object big{{"className", "Blob"}, {"data", std::string(1000, 'x')}};
  auto publisher = std::async(std::launch::async, [&] {
    int sent = 0;
    while (sent < 200'000 && sink->send(big)) ++sent;
    return sent;
  });
  ASSERT_EQ(publisher.wait_for(30s), std::future_status::ready);
  EXPECT_LT(publisher.get(), 200'000);
  EXPECT_TRUE(server.opener->waitLiveHandles(1));  // the stalled connection's stream is gone

  // The other client is unaffected.
  ASSERT_TRUE(server.opener->sink("healthy")->send(event(1)));
  EXPECT_EQ(healthy.nextJson().at("data").at("o"), event(1));
}

TEST(WebSocket, StopClosesWebSocketsAndReleasesTheirStreams) {
  TestServer server;
  WsClient client(server.port());
  open(client, "s");
  ASSERT_TRUE(server.opener->waitLiveHandles(1));
  server.server.stop();
  EXPECT_EQ(server.opener->liveHandles(), 0);
  EXPECT_TRUE(client.waitClosed());
  EXPECT_EQ(client.closeCode(), 1001);  // going away
}

}  // namespace
}  // namespace dzr::transport::testing
