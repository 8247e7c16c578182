/*
 * Runs a server in the test process and talks to it through WebSocket clients on loopback,
 * comparing the JSON frames that come back. A stream starts with an "omsc" frame and its "omsr"
 * answer; from then on the test holds both ends, the client's socket and the server's sink, which
 * it gets from server.opener by the stream's cid. Sink calls come out at the client as "msm"
 * (event), "cmsc" (close) or "msse" (failure). Replies are read one by one in order of arrival, so
 * a frame that is unexpected or left unread upsets the next comparison. Stream release is mostly
 * awaited through waitLiveHandles(), because it happens on the server's side in its own time.
 */
#include "test_client.hpp"
#include "test_server.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <thread>

namespace dzr::transport::testing {
namespace {

// The protocol carries the arguments as JSON text inside a string. An object such as
// {"locationId":3} is therefore serialized first, while a string is passed on untouched, which
// lets a test send text that is not valid JSON.
json::object omsc(const std::string& cid, const json::value& args,
                  std::optional<std::string> auth = {}, std::string_view en = "realtime",
                  std::string_view m = "watchLocation") {
  // The list "is" starts empty; the test of refused openings appends a name to it to ask for an
  // input stream.
  json::object data{{"en", en}, {"m", m}, {"cid", cid}, {"is", json::array{}}};
  data["args"] = args.is_string() ? args : json::value(json::serialize(args));
  // Without a value the "auth" key is left out altogether, not sent as null or as an empty string.
  if (auth) data["auth"] = *auth;
  return {{"type", "omsc"}, {"data", std::move(data)}};
}

// Serves both as a frame to send and as the expected value of one received. The server's ordinary
// close carries "done"; its answer to a message for an unknown stream carries "error".
json::object cmsc(const std::string& cid, std::string_view cr = "done") {
  return {{"type", "cmsc"},
          {"data", {{"en", "realtime"}, {"m", "watchLocation"}, {"cid", cid}, {"cr", cr}}}};
}

// The number n makes events distinguishable, so that a comparison of the whole object also proves
// which event arrived.
json::object event(int n) {
  return {{"className", "LocationChangeEvent"}, {"data", {{"locationId", 3}, {"n", n}}}};
}

// Opens a stream and expects "omsr" success.
void open(WsClient& client, const std::string& cid,
          const json::value& args = json::object{{"locationId", 3}}) {
  // The very next frame is taken as the answer, so the client must have no unread frames when this
  // is called.
  client.sendJson(omsc(cid, args));
  const json::value answer = client.nextJson();
  // A failed ASSERT leaves only this helper; the calling test carries on with its next statement.
  ASSERT_EQ(answer.at("type"), "omsr") << answer;
  ASSERT_EQ(answer.at("data").at("cid"), json::value(cid)) << answer;
  ASSERT_EQ(answer.at("data").at("res"), "success") << answer;
}

// This ping is a JSON message of the application's protocol, not a WebSocket control frame, so the
// answer has to come as JSON as well.
TEST(WebSocket, PingIsAnsweredWithPong) {
  TestServer server;
  WsClient client(server.port());
  client.send(R"({"type":"ping"})");
  EXPECT_EQ(client.nextJson(), json::parse(R"({"type":"pong"})"));
}

TEST(WebSocket, ServerPingsAtItsInterval) {
  ServerOptions options = testOptions();
  // Two pings are expected below: the second shows that the timer repeats, even though the client
  // has not answered the first.
  options.webSocket.pingInterval = 50ms;
  TestServer server(options);
  WsClient client(server.port());
  EXPECT_EQ(client.nextJson(2s), json::parse(R"({"type":"ping"})"));
  EXPECT_EQ(client.nextJson(2s), json::parse(R"({"type":"ping"})"));
}

TEST(WebSocket, ConnectionIsClosedWhenNothingIsReceivedInTime) {
  ServerOptions options = testOptions();
  // Ten rounds with a 60 ms pause last at least 600 ms, twice this time-out, while a single pause
  // is only a fifth of it. The connection survives the loop only if each received frame restarts
  // the time-out.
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
  // From top to bottom: text that is not JSON, JSON that is not an object, a missing type, an
  // unknown type, a missing "data", a "cr" value outside the known ones, and a message without "m"
  // and "o".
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
    // The server closes the connection after a bad frame, so each case needs a client of its own;
    // the server is shared and has to survive them all.
    WsClient client(server.port());
    client.send(frame);
    // "req" returns the received text as a string, even where that text was itself valid JSON.
    EXPECT_EQ(client.nextJson(), (json::object{{"type", "brm"}, {"data", {{"req", frame}}}}));
    EXPECT_TRUE(client.waitClosed());
  }
}

TEST(WebSocket, OpenedStreamDeliversEventsInOrder) {
  TestServer server;
  WsClient client(server.port());
  // "greet" makes the opener send an event before it has returned, which is the case where the
  // event could overtake the answer.
  client.sendJson(omsc("c-1", json::object{{"locationId", 3}, {"greet", true}}, "Bearer tok-1"));

  // Sent from inside open(), yet it follows the answer.
  EXPECT_EQ(client.nextJson(), json::parse(R"({"type":"omsr","data":{"cid":"c-1","res":"success",)"
                                           R"("en":"realtime","m":"watchLocation"}})"));
  const json::value greeting = client.nextJson();
  EXPECT_EQ(greeting.at("type"), "msm");
  EXPECT_EQ(greeting.at("data").at("o").at("className"), "Hello");

  // What the opener received is the decoded form: the argument text has become an object again,
  // and "Bearer tok-1" has been reduced to the bare token.
  const StreamOpen request = server.opener->request("c-1");
  EXPECT_EQ(request.endpoint, "realtime");
  EXPECT_EQ(request.method, "watchLocation");
  EXPECT_EQ(request.arguments.at("locationId"), 3);
  EXPECT_EQ(request.bearerToken, "tok-1");
  EXPECT_EQ(request.remoteAddress, "127.0.0.1");

  const auto sink = server.opener->sink("c-1");
  ASSERT_TRUE(sink);
  // All 100 events are handed over before the first is read, so they may pile up on the way; the
  // loop below requires them complete and in order.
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
  // Closing must also release the opener's handle, and a sink that is still held afterwards
  // reports false instead of sending.
  EXPECT_TRUE(server.opener->waitLiveHandles(0));
  EXPECT_FALSE(sink->send(event(100)));
}

TEST(WebSocket, RefusedOpenIsAnsweredWithItsResult) {
  struct Case {
    json::value args;  // an object is sent as JSON text, a string as it is
    std::vector<std::string> inputStreams;
    std::string res;
  };
  // The first four results are chosen by the opener through "refuse". The rest must all end as
  // "invalidArguments": an exception thrown by the opener, text that does not parse, JSON that is
  // not an object ("[3]"), and a request for an input stream.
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
    // A fresh cid for each case, "r-0", "r-1" and so on, ties each answer to its own request on
    // the shared connection.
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
  // Read without waiting: by the time the last refusal has arrived, no refused opening may have
  // left a handle behind.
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
  // The test's own reference to the sink outlives the stream, so a publisher that has not noticed
  // the cancellation gets false.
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
  // The ignored "omsr" named "keep", a stream that is really open; the count shows that it neither
  // ended that stream nor added one.
  EXPECT_EQ(server.opener->liveHandles(), 1);
}

TEST(WebSocket, DroppedSocketReleasesEveryStream) {
  TestServer server;
  WsClient client(server.port());
  for (const char* cid : {"a", "b", "c"}) open(client, cid);
  ASSERT_TRUE(server.opener->waitLiveHandles(3));
  // The client sends no "cmsc" for its three streams, so their release has to follow from the loss
  // of the connection itself.
  client.drop();
  EXPECT_TRUE(server.opener->waitLiveHandles(0));
}

// What is open, as monitoring reads it: connections, WebSockets among them, and their streams.
TEST(WebSocket, GaugesCountOpenConnectionsWebSocketsAndStreams) {
  TestServer server;
  // Polls for up to about 5 s (500 times 10 ms), because the gauges follow the sockets with some
  // delay. All three numbers must match in the same reading; on failure the last reading is
  // reported.
  const auto waitFor = [&](HttpServer::Gauges expected) {
    HttpServer::Gauges now;
    for (int i = 0; i < 500; ++i) {
      now = server.server.gauges();
      if (now.connections == expected.connections && now.webSockets == expected.webSockets &&
          now.streams == expected.streams)
        return true;
      std::this_thread::sleep_for(10ms);
    }
    ADD_FAILURE() << "connections " << now.connections << ", webSockets " << now.webSockets
                  << ", streams " << now.streams;
    return false;
  };
  HttpClient http(server.port());
  EXPECT_EQ(http.get("/healthz").status, 200u);
  EXPECT_TRUE(waitFor({.connections = 1, .webSockets = 0, .streams = 0}));
  {
    WsClient first(server.port()), second(server.port());
    for (const char* cid : {"a", "b", "c"}) open(first, cid);
    open(second, "d");
    // A WebSocket counts both as a connection and as a WebSocket: one HTTP client plus two
    // WebSockets make 3 connections, and streams a, b, c and d make 4.
    EXPECT_TRUE(waitFor({.connections = 3, .webSockets = 2, .streams = 4}));
    first.sendJson(cmsc("b"));
    EXPECT_TRUE(waitFor({.connections = 3, .webSockets = 2, .streams = 3}));
    server.opener->sink("d")->close();
    EXPECT_TRUE(waitFor({.connections = 3, .webSockets = 2, .streams = 2}));
    // "b" and "d" have ended by now, so the dropped client takes the last two streams, "a" and
    // "c", with it. The second WebSocket stays counted although it has no stream left.
    first.drop();
    EXPECT_TRUE(waitFor({.connections = 2, .webSockets = 1, .streams = 0}));
  }
  EXPECT_TRUE(waitFor({.connections = 1, .webSockets = 0, .streams = 0}));
}

TEST(WebSocket, ClientThatDoesNotReadIsClosedWithoutBlockingThePublisher) {
  ServerOptions options = testOptions();
  options.webSocket.maxQueuedBytes = 64 * 1024;
  TestServer server(options);

  WsClient healthy(server.port());
  open(healthy, "healthy");

  // Not reading, together with a small receive buffer, makes the data back up into the server's
  // queue early.
  WsClient stalled(server.port(), {.read = false, .receiveBuffer = 4096});
  // The open() helper cannot be used here: it waits for the answer, and this client does not read.
  stalled.sendJson(omsc("stalled", json::object{}));
  const auto sink = server.opener->sink("stalled");
  ASSERT_TRUE(sink);
  ASSERT_TRUE(server.opener->waitLiveHandles(2));

  // Publish until the transport gives up on the stalled client; this must neither block nor
  // go on forever (each frame is about 1 KiB, far more than all buffers together).
  const json::object big{{"className", "Blob"}, {"data", std::string(1000, 'x')}};
  // Publishing on a thread of its own lets the test notice a blocked send() as a missed 30 s
  // deadline.
  auto publisher = std::async(std::launch::async, [&] {
    int sent = 0;
    while (sent < 200'000 && sink->send(big)) ++sent;
    return sent;
  });
  ASSERT_EQ(publisher.wait_for(30s), std::future_status::ready);
  // Fewer than 200,000 means that the loop ended because send() returned false, not because it ran
  // out of frames.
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
  // Checked without waiting: stop() must not return before the streams are released.
  EXPECT_EQ(server.opener->liveHandles(), 0);
  EXPECT_TRUE(client.waitClosed());
  EXPECT_EQ(client.closeCode(), 1001);  // going away
}

// Arguments that keep an opening inside its opener, at the gate, until the test calls gate.open().
// This gives tests a lasting state of "still opening" to examine.
json::object held() {
  return {{"hold", true}};
}

json::value omsrOf(const std::string& cid, std::string_view res) {
  return json::object{
      {"type", "omsr"},
      {"data", {{"cid", cid}, {"res", res}, {"en", "realtime"}, {"m", "watchLocation"}}}};
}

TEST(WebSocket, OpeningsCountAgainstTheLimitsFromTheirArrival) {
  struct Case {
    std::string name;
    unsigned workers;
    std::size_t maxQueuedJobs;
    std::size_t maxStreams;
    int sent;
    int refused;  // the last ones sent
  };
  // In the first case 10 are sent and 4 fit, so h-0 to h-3 are admitted and h-4 to h-9 refused. In
  // the second, 5 openings meet one worker and a job queue of 1, yet none may be refused, since
  // waiting openings do not take places in that queue.
  const Case cases[] = {
      // Two openers run, two wait for their turn: four opening streams.
      {"streams per connection", 2, 100, 4, 10, 6},
      // One opener runs, the others wait in the connection, not in the calls' queue.
      {"not the calls' queue", 1, 1, 100, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServerOptions options = testOptions();
    options.workerThreads = c.workers;
    options.maxQueuedJobs = c.maxQueuedJobs;
    options.webSocket.maxStreams = c.maxStreams;
    TestServer server(options);
    WsClient client(server.port());
    client.sendJson(omsc("h-0", held()));
    // The first opener must be at the gate before the rest are sent, so that a worker is known to
    // be occupied when they arrive.
    ASSERT_TRUE(server.opener->gate.waitArrivals(1));
    for (int i = 1; i < c.sent; ++i) client.sendJson(omsc("h-" + std::to_string(i), held()));

    // Refused while the openers are still held...
    const int admitted = c.sent - c.refused;
    for (int i = admitted; i < c.sent; ++i)
      EXPECT_EQ(client.nextJson(), omsrOf("h-" + std::to_string(i), "authorizationDeclined"));
    // ...and the others opened once they are let go.
    server.opener->gate.open();
    // With more than one worker the successes may arrive in any order, so the cids are collected
    // in a set; its size also rules out a stream answered twice.
    std::set<std::string> opened;
    for (int i = 0; i < admitted; ++i) {
      const json::value answer = client.nextJson();
      ASSERT_EQ(answer.at("data").at("res"), "success") << answer;
      opened.insert(std::string(answer.at("data").at("cid").as_string()));
    }
    EXPECT_EQ(opened.size(), static_cast<std::size_t>(admitted));
    EXPECT_TRUE(server.opener->waitLiveHandles(admitted));
  }
}

TEST(WebSocket, CancelledOpeningCountsUntilItsOpenerAnswers) {
  ServerOptions options = testOptions();
  // Both places are taken by "a" and "b". Cancelling them does not free the places while their
  // openers are still held, so "c" is one too many.
  options.webSocket.maxStreams = 2;
  TestServer server(options);
  WsClient client(server.port());
  // Cancelled once their openers run (one still waiting for its turn would simply be dropped).
  int arrived = 0;
  for (const std::string cid : {"a", "b"}) {
    client.sendJson(omsc(cid, held()));
    // Arrivals are counted over the whole test, hence 1 for "a" and 2 for "b".
    ASSERT_TRUE(server.opener->gate.waitArrivals(++arrived));
    client.sendJson(cmsc(cid));
  }
  client.sendJson(omsc("c", json::object{}));
  EXPECT_EQ(client.nextJson(), omsrOf("c", "authorizationDeclined"));

  // Once answered, the cancelled openings are released without a word to the client.
  server.opener->gate.open();
  ASSERT_TRUE(server.opener->waitLiveHandles(0));
  bool opened = false;
  // The connection may give its places back slightly later than the handles go, so refusals are
  // tolerated for up to 100 attempts. A stray answer for "a" or "b" before the first success would
  // shift all later replies by one, and no attempt would match.
  for (int attempt = 0; attempt < 100 && !opened; ++attempt) {
    const std::string cid = "d-" + std::to_string(attempt);
    client.sendJson(omsc(cid, json::object{}));
    opened = client.nextJson() == omsrOf(cid, "success");
  }
  EXPECT_TRUE(opened);
}

TEST(WebSocket, ConnectionIsClosedOnceItsUnsentBytesPassTheLimit) {
  const json::object big{{"className", "Blob"}, {"data", std::string(1000, 'x')}};
  // What one such frame counts for: its 1000 characters and at most 200 around them.
  const std::size_t leastBytes = 1000;
  // The two sizes bracket the true cost of a frame: the larger one gives the fewest frames the
  // limit must admit, the smaller one the most. Two frames of slack are allowed at the lower end.
  const std::size_t mostBytes = 1200;
  // Two limits show that the point of closing moves with the setting and is not a fixed amount.
  for (const std::size_t limit : {std::size_t{64 * 1024}, std::size_t{256 * 1024}}) {
    SCOPED_TRACE(limit);
    ServerOptions options = testOptions();
    options.webSocket.maxQueuedBytes = limit;
    TestServer server(options);
    WsClient stalled(server.port(), {.read = false, .receiveBuffer = 4096});
    stalled.sendJson(omsc("stalled", json::object{}));
    const auto sink = server.opener->sink("stalled");
    ASSERT_TRUE(sink);

    std::size_t sent = 0;
    while (sent < 10'000 && sink->send(big)) ++sent;
    // The queue took the limit's worth before giving up; past it only what the sockets' buffers
    // on this machine held (a few hundred KiB at most).
    EXPECT_GE(sent * mostBytes, limit - 2 * mostBytes);
    // For 64 KiB the two checks allow between 53 and 1114 frames, for 256 KiB between 217 and
    // 1310. The loop's cap of 10,000 lies far above both, so a connection that never closes fails
    // here.
    EXPECT_LE(sent * leastBytes, limit + 1024 * 1024);
    EXPECT_TRUE(server.opener->waitLiveHandles(0));
    // The client can only notice the close once it reads, past whatever was already buffered for
    // it.
    stalled.startReading();
    EXPECT_TRUE(stalled.waitClosed());
    const auto log = server.log(1);
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
      return line.find("does not keep up") != std::string::npos;
    }));
  }
}

TEST(WebSocket, OpeningsOfOneConnectionWaitTheirTurnWhileOthersAreServed) {
  ServerOptions options = testOptions();
  // The bounds are staggered: this connection may run 2 openings, all connections together 3, and
  // there are 4 workers. That leaves one opening for another connection and one worker for calls.
  // Of the ten openings sent, 8 fit the stream limit, 2 of them run and 6 wait.
  options.workerThreads = 4;
  options.maxQueuedJobs = 1;
  options.maxRunningOpenings = 3;
  options.webSocket.maxRunningOpenings = 2;
  options.webSocket.maxStreams = 8;
  TestServer server(options);
  const auto cid = [](int i) { return "g-" + std::to_string(i); };

  WsClient greedy(server.port());
  for (int i = 0; i < 10; ++i) greedy.sendJson(omsc(cid(i), held()));
  // Beyond its streams: refused at once, while its held openers keep the others waiting.
  EXPECT_EQ(greedy.nextJson(), omsrOf(cid(8), "authorizationDeclined"));
  EXPECT_EQ(greedy.nextJson(), omsrOf(cid(9), "authorizationDeclined"));
  ASSERT_TRUE(server.opener->gate.waitArrivals(2));
  // One that still waits for its turn is cancelled: its opener never runs.
  greedy.sendJson(cmsc(cid(7)));
  // Frames of one connection are handled in order, so the pong shows that the cancellation has
  // been dealt with before the gate opens, and that it drew no answer.
  greedy.send(R"({"type":"ping"})");
  EXPECT_EQ(greedy.nextJson(), json::parse(R"({"type":"pong"})"));

  // Calls find the workers and their queue free, and another connection opens its stream.
  HttpClient caller(server.port());
  // The job queue holds a single entry, so these calls succeed only if the waiting openings are
  // kept out of it.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(caller.post("/echo/call", "{}").status, 200u);
  WsClient other(server.port());
  open(other, "other");
  EXPECT_EQ(server.opener->gate.arrivals(), 2);  // the greedy connection's bound

  server.opener->gate.open();
  std::set<std::string> opened;
  // Eight were admitted and g-7 was cancelled while waiting, which leaves seven. The eighth live
  // handle below belongs to "other", which never passes the gate.
  for (int i = 0; i < 7; ++i) {
    const json::value answer = greedy.nextJson();
    ASSERT_EQ(answer.at("data").at("res"), "success") << answer;
    opened.insert(std::string(answer.at("data").at("cid").as_string()));
  }
  EXPECT_EQ(opened.size(), 7u);
  EXPECT_FALSE(opened.contains(cid(7)));
  EXPECT_TRUE(server.opener->waitLiveHandles(8));
  EXPECT_EQ(server.opener->gate.arrivals(), 7);
}

TEST(WebSocket, ClosedConnectionsHandTheirMemoryBack) {
  // The callback captures these three by reference, so they are declared ahead of the server and
  // thus outlive it.
  std::mutex mutex;
  std::condition_variable called;
  int returns = 0;
  ServerOptions options = testOptions();
  // With a threshold of one byte, the little traffic of this single connection is enough to
  // trigger the callback.
  options.returnMemoryAfterBytes = 1;
  options.returnMemory = [&] {
    {
      std::lock_guard lock(mutex);
      ++returns;
    }
    called.notify_all();
  };
  TestServer server(options);
  {
    WsClient client(server.port());
    open(client, "s");
    ASSERT_TRUE(server.opener->sink("s")->send(event(1)));
    EXPECT_EQ(client.nextJson().at("data").at("o"), event(1));
    client.drop();
  }
  EXPECT_TRUE(server.opener->waitLiveHandles(0));
  std::unique_lock lock(mutex);
  // The predicate also covers a callback that ran before the wait began; its notification alone
  // would have been missed.
  EXPECT_TRUE(called.wait_for(lock, 5s, [&] { return returns > 0; }));
}

// Keeps pinging until the connection closes; false when it is still open after about 3 s.
bool closesWhilePinging(WsClient& client) {
  for (int i = 0; i < 100; ++i) {
    // The wait doubles as the pause between pings: 100 rounds of 30 ms give the 3 s.
    if (client.waitClosed(30ms)) return true;
    try {
      client.send(R"({"type":"ping"})");
    } catch (const std::exception&) {
      // A send can fail because the connection is just going down, so the exception counts as a
      // close only if the client confirms it.
      return client.waitClosed();
    }
  }
  return false;
}

TEST(WebSocket, ConnectionWithoutStreamsIsClosedEvenWhilePinging) {
  ServerOptions options = testOptions();
  // This time-out runs on the absence of streams, not of traffic, so the pings sent every 30 ms
  // must not extend it.
  options.webSocket.streamlessTimeout = 300ms;
  TestServer server(options);
  WsClient client(server.port());
  EXPECT_TRUE(closesWhilePinging(client));
  EXPECT_EQ(client.closeCode(), 1000);
}

TEST(WebSocket, OpenStreamKeepsTheConnectionUntilItEnds) {
  // The three ways a stream can end. After each of them the connection has no stream again, and
  // the streamless time-out must take effect.
  const std::pair<std::string, std::function<void(WsClient&, TestOpener&)>> endings[] = {
      {"client cancels", [](WsClient& client, TestOpener&) { client.sendJson(cmsc("s")); }},
      {"server closes", [](WsClient&, TestOpener& opener) { opener.sink("s")->close(); }},
      {"server fails",
       [](WsClient&, TestOpener& opener) { opener.sink("s")->fail(streamFailure()); }},
  };
  ServerOptions options = testOptions();
  options.webSocket.streamlessTimeout = 300ms;
  for (const auto& [name, end] : endings) {
    SCOPED_TRACE(name);
    TestServer server(options);
    WsClient client(server.port());
    open(client, "s");
    // 900 ms, three times the time-out: without the open stream the connection would have been
    // closed by now, and the pong that follows shows it is not.
    std::this_thread::sleep_for(3 * options.webSocket.streamlessTimeout);
    client.send(R"({"type":"ping"})");
    EXPECT_EQ(client.nextJson(), json::parse(R"({"type":"pong"})"));

    end(client, *server.opener);
    EXPECT_TRUE(closesWhilePinging(client));
    EXPECT_EQ(client.closeCode(), 1000);
  }
}

TEST(WebSocket, FailSendsMsseAndEndsOnlyThatStream) {
  struct Case {
    std::string name;
    json::object args;
    bool failAfterOpen;
  };
  const Case cases[] = {
      {"after the open", json::object{}, true},
      {"while opening: after the answer", json::object{{"failInOpen", true}}, false},
  };
  TestServer server;
  WsClient client(server.port());
  open(client, "other");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string cid = "f-" + std::to_string(n++);
    // The helper insists on success in both cases: even a stream that fails inside its own opening
    // is first reported as open, and the "msse" comes after that.
    open(client, cid, c.args);
    const auto sink = server.opener->sink(cid);
    ASSERT_TRUE(sink);
    if (c.failAfterOpen) sink->fail(streamFailure());

    EXPECT_EQ(client.nextJson(), (json::object{{"type", "msse"},
                                               {"data",
                                                {{"en", "realtime"},
                                                 {"m", "watchLocation"},
                                                 {"cid", cid},
                                                 {"ex", streamFailure()}}}}));
    EXPECT_TRUE(server.opener->waitLiveHandles(1));  // only "other" is left
    EXPECT_FALSE(sink->send(event(1)));
    sink->fail(streamFailure());  // a second end does nothing
    sink->close();

    // The stream is gone: a message for it is answered like one for an unknown stream.
    client.sendJson(
        {{"type", "msm"},
         {"data", {{"en", "realtime"}, {"m", "watchLocation"}, {"cid", cid}, {"o", event(0)}}}});
    // This being the next frame also shows that the repeated fail() and close() above sent nothing
    // to the client.
    EXPECT_EQ(client.nextJson(), cmsc(cid, "error"));
  }
  ASSERT_TRUE(server.opener->sink("other")->send(event(2)));
  EXPECT_EQ(client.nextJson().at("data").at("o"), event(2));
}

}  // namespace
}  // namespace dzr::transport::testing
