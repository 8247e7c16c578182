// Live streams against a WebSocket peer that follows a script or misbehaves on purpose.

#include <memory>
#include <vector>

#include <QTcpServer>
#include <QUuid>

#include <gtest/gtest.h>

#include "dzr/client/client.hpp"
#include "fake_stream_server.hpp"
#include "test_support.hpp"

namespace dzr::client {
namespace {

using namespace testing;
using std::chrono::milliseconds;

/// What a screen would see of one watch.
struct Probe {
  // The slots capture this, so a Probe must stay at one address: tests keep it as a local or
  // behind a unique_ptr. Connecting in the constructor means that signals sent once the event loop
  // runs again are caught.
  explicit Probe(std::unique_ptr<LocationWatch> w) : watch(std::move(w)) {
    QObject::connect(watch.get(), &LocationWatch::opened, [this] { opened = true; });
    QObject::connect(watch.get(), &LocationWatch::changed,
                     [this](const LocationChangeEvent& event) { events.push_back(event); });
    QObject::connect(watch.get(), &LocationWatch::ended, [this](std::exception_ptr error) {
      ended = true;
      endError = describeError(error);
    });
  }

  std::unique_ptr<LocationWatch> watch;
  bool opened = false;
  std::vector<LocationChangeEvent> events;
  bool ended = false;
  // Empty both before the end and after a normal end, so look at ended to tell these apart.
  std::string endError;
};

std::string text(const json::object& object, std::string_view name) {
  const json::value* member = object.if_contains(name);
  return member && member->is_string() ? std::string(member->get_string()) : std::string("<none>");
}

// The reference points into the given frame, which has to outlive it. Callers therefore keep the
// vector from receivedOfType() in a local, or use the result within the same expression. Throws
// when data is missing or not an object.
const json::object& dataOf(const json::object& frame) {
  return frame.at("data").as_object();
}

class MethodStreamTest : public ::testing::Test {
 protected:
  std::unique_ptr<Client> makeClient(ClientOptions options = {}) {
    return std::make_unique<Client>(server.baseUrl(), keys, options);
  }
  /// Opens a watch and waits until the server has accepted it.
  std::unique_ptr<Probe> openWatch(Client& client, std::int64_t locationId) {
    // Waiting for either signal lets a refused opening fail at once with its error instead of
    // using up the time limit. The checks do not stop the test, so the caller gets the probe even
    // when the opening failed.
    auto probe = std::make_unique<Probe>(client.realtime.watchLocation(locationId));
    EXPECT_TRUE(waitUntil([&] { return probe->opened || probe->ended; }));
    EXPECT_TRUE(probe->opened) << probe->endError;
    return probe;
  }
  // The index counts all "omsc" commands the server has received, including those of streams and
  // connections that have ended. An index past the end throws.
  QString cidOf(std::size_t openIndex) const {
    return QString::fromStdString(text(dataOf(server.receivedOfType("omsc").at(openIndex)), "cid"));
  }

  // Fixture members outlive the locals of a test body, so the server is still there while a test's
  // client is being destroyed.
  FakeStreamServer server;
  // Holds no token until a test sets one, so the open commands carry no "auth" by default.
  std::shared_ptr<FixedKeys> keys = std::make_shared<FixedKeys>();
};

// Host and port are kept and the whole path is replaced, including a base path such as /api/. Only
// http and https are mapped to a WebSocket scheme; another scheme such as ftp passes through
// unchanged.
TEST(MethodStreamUrl, SchemeFollowsTheBaseUrlAndPathIsFixed) {
  const struct {
    const char* base;
    const char* expected;
  } cases[] = {
      {"http://server.example:8080/api/", "ws://server.example:8080/v1/websocket"},
      {"https://server.example/", "wss://server.example/v1/websocket"},
      {"ftp://server.example/x", "ftp://server.example/v1/websocket"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(methodStreamUrl(QUrl(c.base)).toString().toStdString(), c.expected);
  }
}

// Goes through a complete opening and one event, first without a token and then with one. The
// token belongs in the "auth" member of the open command and must not appear as a header of the
// handshake.
TEST_F(MethodStreamTest, OpensWithTheTokenInTheCommandAndDeliversEvents) {
  const std::optional<QString> tokens[] = {std::nullopt, QStringLiteral("Bearer x")};
  for (const auto& token : tokens) {
    SCOPED_TRACE(token.value_or("no token").toStdString());
    // A new server for each token starts with empty records, so the indexes 0 below always mean
    // this turn's connection and frames.
    FakeStreamServer fresh;
    keys->set(token);
    Client client(fresh.baseUrl(), keys);
    Probe probe(client.realtime.watchLocation(3));
    ASSERT_TRUE(waitUntil([&] { return probe.opened || probe.ended; }));
    ASSERT_TRUE(probe.opened) << probe.endError;

    ASSERT_EQ(fresh.connectionCount(), 1);
    EXPECT_EQ(fresh.upgradeUrls()[0].path(), "/v1/websocket");
    EXPECT_FALSE(fresh.upgrades()[0].hasRawHeader("Authorization"));
    // The ping comes before the open command. value(0) gives an empty string if nothing was
    // received, so the check fails without an out-of-range access.
    EXPECT_EQ(fresh.received().value(0), R"({"type":"ping"})");

    const auto opens = fresh.receivedOfType("omsc");
    ASSERT_EQ(opens.size(), 1u);
    const json::object& data = dataOf(opens[0]);
    EXPECT_EQ(text(data, "en"), "realtime");
    EXPECT_EQ(text(data, "m"), "watchLocation");
    EXPECT_EQ(text(data, "args"), R"({"locationId":3})");
    EXPECT_EQ(data.at("is"), json::array());
    // Each stream is named by a random (version 4) UUID that the client makes up itself.
    EXPECT_EQ(QUuid::fromString(QString::fromStdString(text(data, "cid"))).version(),
              QUuid::Random);
    if (token) {
      EXPECT_EQ(text(data, "auth"), "Bearer x");
    } else {
      EXPECT_FALSE(data.contains("auth"));
    }

    fresh.sendToAll(FakeStreamServer::changeEvent(QString::fromStdString(text(data, "cid")), 3));
    ASSERT_TRUE(waitUntil([&] { return !probe.events.empty(); }));
    EXPECT_EQ(probe.events[0].locationId, 3);
    EXPECT_EQ(probe.events[0].at, makeDateTime(2025, 3, 14, 9, 30));
  }
}

// The open command has to wait for the first pong. With pings unanswered the attempt ends after
// 200 ms, no "omsc" has been sent, and the socket is closed as well.
TEST_F(MethodStreamTest, UnansweredFirstPingTimesTheAttemptOut) {
  server.answerPings = false;
  auto client = makeClient({.streamFirstMessageTimeout = milliseconds(200)});
  Probe probe(client->realtime.watchLocation(3));
  ASSERT_TRUE(waitUntil([&] { return probe.ended; }));
  EXPECT_EQ(probe.endError, "MethodStreamError: Method stream connection attempt timed out");
  EXPECT_FALSE(probe.opened);
  EXPECT_TRUE(server.receivedOfType("omsc").empty());
  EXPECT_TRUE(waitUntil([&] { return server.openConnections() == 0; }));
}

TEST_F(MethodStreamTest, RefusedConnectionFailsTheOpening) {
  QTcpServer closed;
  // Listening on port 0 and closing again gives a port number on which, most likely, nothing
  // listens, so the connection is refused.
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  const quint16 port = closed.serverPort();
  closed.close();
  Client client(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)), keys);
  Probe probe(client.realtime.watchLocation(3));
  ASSERT_TRUE(waitUntil([&] { return probe.ended; }));
  // Only the fixed start is compared, because the rest is the socket's own error text.
  EXPECT_TRUE(probe.endError.starts_with(
      "MethodStreamError: Method stream WebSocket failed to connect with error: "))
      << probe.endError;
}

TEST_F(MethodStreamTest, SilenceEndsEveryStreamWithTheIdleTimeOut) {
  // Four ping intervals fit into the idle limit (400 ms against 100 ms), so several pings go out
  // before the silence is long enough to end the streams.
  auto client =
      makeClient({.streamPingInterval = milliseconds(100), .streamIdleTimeout = milliseconds(400)});
  auto first = openWatch(*client, 1);
  auto second = openWatch(*client, 2);
  // Switched off only after both watches have opened, since an opening needs its pong too.
  server.answerPings = false;
  ASSERT_TRUE(waitUntil([&] { return first->ended && second->ended; }));
  EXPECT_EQ(first->endError, "MethodStreamError: Method stream connection idle timeout");
  EXPECT_EQ(second->endError, "MethodStreamError: Method stream connection idle timeout");
  // The client kept pinging while waiting: the opening ping and at least one more.
  EXPECT_GE(server.receivedOfType("ping").size(), 2u);
  EXPECT_TRUE(waitUntil([&] { return server.openConnections() == 0; }));
}

// An event with a cid the client does not know is answered with a "cmsc" that repeats its address
// and gives "error" as the reason. The watch that is really open on the same socket must not
// notice.
TEST_F(MethodStreamTest, MessageForAnUnknownStreamIsAnsweredWithACloseError) {
  auto client = makeClient();
  auto probe = openWatch(*client, 3);
  server.sendToAll(FakeStreamServer::changeEvent(QStringLiteral("unknown-cid"), 3));
  ASSERT_TRUE(waitUntil([&] { return !server.receivedOfType("cmsc").empty(); }));
  const auto closes = server.receivedOfType("cmsc");
  const json::object& close = dataOf(closes[0]);
  EXPECT_EQ(text(close, "cid"), "unknown-cid");
  EXPECT_EQ(text(close, "en"), "realtime");
  EXPECT_EQ(text(close, "m"), "watchLocation");
  EXPECT_EQ(text(close, "cr"), "error");
  EXPECT_FALSE(close.contains("p"));
  EXPECT_FALSE(probe->ended);
}

// One frame the client cannot interpret ends all streams on the connection, even when the frame
// names just one of them. The client returns the frame unchanged in a "brm" and then closes the
// socket.
TEST_F(MethodStreamTest, NotUnderstoodFrameIsRejectedAndTearsEverythingDown) {
  // Builds a correct address for a stream that is open, so that the bad "res" or "cr" added to it
  // is the only thing wrong with the frame.
  const auto address = [](const QString& cid) {
    json::object data;
    data["cid"] = cid.toStdString();
    data["en"] = "realtime";
    data["m"] = "watchLocation";
    return data;
  };
  const struct {
    const char* name;
    // A function rather than a fixed text, because the cid is known only after the watches of that
    // turn have opened.
    std::function<QString(const QString& cid)> frame;
  } cases[] = {
      {"unknown type", [](const QString&) { return QStringLiteral(R"({"type":"hello"})"); }},
      {"invalid JSON", [](const QString&) { return QStringLiteral("{not json"); }},
      {"invalid open result",
       [&](const QString& cid) {
         json::object data = address(cid);
         data["res"] = "maybe";
         return FakeStreamServer::frame("omsr", data);
       }},
      {"invalid close reason",
       [&](const QString& cid) {
         json::object data = address(cid);
         data["cr"] = "later";
         return FakeStreamServer::frame("cmsc", data);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeStreamServer fresh;
    Client client(fresh.baseUrl(), keys);
    Probe first(client.realtime.watchLocation(1));
    Probe second(client.realtime.watchLocation(2));
    ASSERT_TRUE(waitUntil([&] { return first.opened && second.opened; }));
    // Either stream's cid would do here, as both streams have to end.
    const QString cid =
        QString::fromStdString(text(dataOf(fresh.receivedOfType("omsc").at(0)), "cid"));

    const QString frame = c.frame(cid);
    fresh.sendToAll(frame);
    ASSERT_TRUE(waitUntil([&] { return first.ended && second.ended; }));
    EXPECT_TRUE(
        first.endError.starts_with("MethodStreamError: Method stream WebSocket listen error: "))
        << first.endError;
    EXPECT_TRUE(
        second.endError.starts_with("MethodStreamError: Method stream WebSocket listen error: "))
        << second.endError;
    // The streams end inside the client, while the "brm" still has to cross the socket, so its
    // arrival needs a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return !fresh.receivedOfType("brm").empty(); }));
    EXPECT_EQ(text(dataOf(fresh.receivedOfType("brm")[0]), "req"), frame.toStdString());
    EXPECT_TRUE(waitUntil([&] { return fresh.openConnections() == 0; }));
  }
}

// A refusal in the "omsr" ends the watch with the error of the corresponding HTTP status, without
// opened being signalled first.
TEST_F(MethodStreamTest, RefusedOpeningEndsWithTheMatchingKind) {
  const struct {
    const char* result;
    const char* error;
  } cases[] = {
      {"endpointNotFound", "ClientNotFound: Not found, statusCode: 404"},
      {"authenticationFailed", "ClientUnauthorized: Unauthorized, statusCode: 401"},
      {"authorizationDeclined", "ClientForbidden: Forbidden, statusCode: 403"},
      {"invalidArguments", "ClientBadRequest: Bad request, statusCode: 400"},
  };
  // One client serves all cases, so each turn also shows that a refusal and the closing of its
  // connection do not prevent a later watch.
  auto client = makeClient();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    // Has to be set before the watch starts, because the server reads it when the open command
    // arrives.
    server.openResult = c.result;
    Probe probe(client->realtime.watchLocation(3));
    ASSERT_TRUE(waitUntil([&] { return probe.ended; }));
    EXPECT_FALSE(probe.opened);
    EXPECT_EQ(probe.endError, c.error);
    // Nothing else uses the connection: it is closed.
    EXPECT_TRUE(waitUntil([&] { return server.openConnections() == 0; }));
  }
}

// Cancelling a stream sends one "cmsc" with reason "done" for that stream alone. The socket closes
// only when no stream is left on it.
TEST_F(MethodStreamTest, TwoStreamsShareOneSocketUntilTheLastIsCancelled) {
  auto client = makeClient();
  Probe first(client->realtime.watchLocation(1));
  Probe second(client->realtime.watchLocation(2));
  ASSERT_TRUE(waitUntil([&] { return first.opened && second.opened; }));
  EXPECT_EQ(server.connectionCount(), 1);
  // Relies on the open commands arriving in the order of the watchLocation() calls: index 0 is
  // location 1 and index 1 is location 2.
  const QString firstCid = cidOf(0);
  const QString secondCid = cidOf(1);

  first.watch->cancel();
  ASSERT_TRUE(waitUntil([&] { return server.receivedOfType("cmsc").size() == 1; }));
  EXPECT_EQ(text(dataOf(server.receivedOfType("cmsc")[0]), "cid"), firstCid.toStdString());
  EXPECT_EQ(text(dataOf(server.receivedOfType("cmsc")[0]), "cr"), "done");
  // The socket still serves the other stream.
  server.sendToAll(FakeStreamServer::changeEvent(secondCid, 2));
  ASSERT_TRUE(waitUntil([&] { return second.events.size() == 1; }));
  EXPECT_EQ(server.openConnections(), 1);
  EXPECT_FALSE(first.ended);  // a cancel is not announced

  second.watch.reset();  // destroying the watch cancels it
  ASSERT_TRUE(waitUntil([&] { return server.receivedOfType("cmsc").size() == 2; }));
  EXPECT_EQ(text(dataOf(server.receivedOfType("cmsc")[1]), "cid"), secondCid.toStdString());
  EXPECT_TRUE(waitUntil([&] { return server.openConnections() == 0; }));
  // Still one connection in total, so the cancels did not lead to a reconnection.
  EXPECT_EQ(server.connectionCount(), 1);
}

// Both streams share the socket, so the cid in the "msse" decides which of them ends. The server's
// exception arrives as that stream's error, with its message intact.
TEST_F(MethodStreamTest, ServerExceptionEndsThatStreamOnly) {
  auto client = makeClient();
  auto first = openWatch(*client, 1);
  auto second = openWatch(*client, 2);
  json::object data;
  data["en"] = "realtime";
  data["m"] = "watchLocation";
  data["cid"] = cidOf(0).toStdString();
  data["ex"] = Protocol::instance().wrapWithClassName(dzr::AppException{"Locatie bestaat niet"});
  server.sendToAll(FakeStreamServer::frame("msse", data));
  ASSERT_TRUE(waitUntil([&] { return first->ended; }));
  EXPECT_EQ(first->endError, "AppException(message: Locatie bestaat niet)");

  // An event that still arrives shows that the other stream works; checking only that it has not
  // ended would say less.
  server.sendToAll(FakeStreamServer::changeEvent(cidOf(1), 2));
  ASSERT_TRUE(waitUntil([&] { return second->events.size() == 1; }));
  EXPECT_FALSE(second->ended);
}

TEST_F(MethodStreamTest, ServerCloseEndsTheStreamAndTheUnusedConnection) {
  const struct {
    const char* reason;
    const char* error;  // empty: ended normally
  } cases[] = {
      {"done", ""},
      {"error", "MethodStreamError: Method stream connection closed with an error"},
  };
  auto client = makeClient();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    auto probe = openWatch(*client, 3);
    json::object data;
    data["en"] = "realtime";
    data["m"] = "watchLocation";
    // The server keeps the commands of earlier turns, so the newest is the last one: index 0 in
    // the first turn and index 1 in the second.
    data["cid"] = cidOf(server.receivedOfType("omsc").size() - 1).toStdString();
    data["cr"] = c.reason;
    server.sendToAll(FakeStreamServer::frame("cmsc", data));
    ASSERT_TRUE(waitUntil([&] { return probe->ended; }));
    EXPECT_EQ(probe->endError, c.error);
    // Also keeps the next case from starting while this connection is still closing.
    EXPECT_TRUE(waitUntil([&] { return server.openConnections() == 0; }));
  }
}

TEST_F(MethodStreamTest, SocketClosedByTheServerEndsEveryStream) {
  auto client = makeClient();
  auto probe = openWatch(*client, 3);
  server.closeAll();
  ASSERT_TRUE(waitUntil([&] { return probe->ended; }));
  EXPECT_EQ(probe->endError, "MethodStreamError: Method stream WebSocket connection closed");

  // No reconnection: a new watch opens a new connection.
  auto again = openWatch(*client, 3);
  EXPECT_EQ(server.connectionCount(), 2);

  // A watch that outlives its client is left ended and silent.
  client.reset();
  // Checked without running the event loop: destroying the client must set the state at once.
  EXPECT_EQ(again->watch->state(), MethodStreamSubscription::State::ended);
  EXPECT_FALSE(again->ended);
}

}  // namespace
}  // namespace dzr::client
