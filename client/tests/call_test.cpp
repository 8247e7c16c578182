// Ordinary calls against an HTTP peer with fixed answers.

#include <memory>
#include <set>

#include <QTcpServer>

#include <gtest/gtest.h>

#include "dzr/client/client.hpp"
#include "fake_http_server.hpp"
#include "test_support.hpp"

namespace dzr::client {
namespace {

using namespace testing;

// An error envelope whose data holds just a message. The status table sends it with 403, 503 and
// 409, so those rows show that this body, not the status, selects the appException kind.
constexpr char kAppExceptionBody[] =
    R"({"className":"AppException","data":{"__className__":"AppException","message":"Geen toegang"}})";

// Gives each test its own HTTP peer, key provider and client.
class CallTest : public ::testing::Test {
 protected:
  // Declaration order matters: client's initialiser reads server.url() and keys, so both must come
  // first. Destruction runs in reverse, so the client goes while its peer still exists.
  FakeHttpServer server;
  std::shared_ptr<FixedKeys> keys = std::make_shared<FixedKeys>();
  Client client{server.url(), keys};
};

// Pins the exact text form as well as the kind. Message trimming shows in two rows: the newline
// after "locationId ontbreekt" disappears, and an empty 204 body turns "Unknown error, data: "
// into "Unknown error, data:" before ", statusCode: 204" is added. The 500 row with a Location
// envelope shows that an envelope of another class does not become an appException.
TEST_F(CallTest, EveryStatusButTwoHundredFailsWithItsKind) {
  const struct {
    int status;
    QByteArray body;
    ErrorKind kind;
    std::string text;
  } cases[] = {
      {400, "", ErrorKind::badRequest, "ClientBadRequest: Bad request, statusCode: 400"},
      {400, "locationId ontbreekt\n", ErrorKind::badRequest,
       "ClientBadRequest: Bad request: locationId ontbreekt, statusCode: 400"},
      {401, "", ErrorKind::unauthorized, "ClientUnauthorized: Unauthorized, statusCode: 401"},
      {403, "", ErrorKind::forbidden, "ClientForbidden: Forbidden, statusCode: 403"},
      {403, kAppExceptionBody, ErrorKind::appException, "AppException(message: Geen toegang)"},
      {503, kAppExceptionBody, ErrorKind::appException, "AppException(message: Geen toegang)"},
      {409, kAppExceptionBody, ErrorKind::appException, "AppException(message: Geen toegang)"},
      {404, "", ErrorKind::notFound, "ClientNotFound: Not found, statusCode: 404"},
      {500, "", ErrorKind::internalServerError,
       "ClientInternalServerError: Internal server error, statusCode: 500"},
      {500, R"({"className":"Location","data":{"name":"Zeist"}})", ErrorKind::internalServerError,
       "ClientInternalServerError: Internal server error, statusCode: 500"},
      {201, "{}", ErrorKind::unknownHttpError,
       "ClientUnknownHttpError: Unknown error, data: {}, statusCode: 201"},
      {204, "", ErrorKind::unknownHttpError,
       "ClientUnknownHttpError: Unknown error, data:, statusCode: 204"},
      {502, "Bad Gateway", ErrorKind::unknownHttpError,
       "ClientUnknownHttpError: Unknown error, data: Bad Gateway, statusCode: 502"},
  };
  // Each answer is queued before its call is made. The ASSERTs leave the whole test, not just this
  // row; the trace names the row that stopped it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    server.answer(FakeHttpServer::response(c.status, c.body, "text/plain"));
    const auto outcome = await(client.location.list());
    ASSERT_TRUE(outcome.finished);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.errorText(), c.text);
    // Only ClientError is caught, so a failure of another type escapes the body and GoogleTest
    // reports it as a failed test.
    try {
      std::rethrow_exception(outcome.error);
    } catch (const ClientError& e) {
      EXPECT_EQ(e.kind(), c.kind);
      if (c.kind == ErrorKind::appException) {
        EXPECT_EQ(e.message(), "Geen toegang");
      }
      // A refusal (403), a change refused because another came first (409) and a busy server
      // (503) all carry a message: the status tells them apart.
      EXPECT_EQ(e.statusCode(), c.status);
    }
  }
}

// Covers both forms of a conflict: with the change that came first, and with the current value
// alone.
TEST_F(CallTest, AChangeRefusedForAnotherMeanwhileCarriesTheCurrentValueAndWhoSetIt) {
  server.answer(FakeHttpServer::response(
      409,
      R"({"className":"AppException","data":{"__className__":"AppException",)"
      R"("message":"Intussen gewijzigd door Piet om 10:41: Klaar","conflict":{"current":"done",)"
      R"("change":{"userName":"Piet","at":"2030-03-14T10:41:00.000Z"}}}})",
      "application/json"));
  const auto outcome =
      await(client.booking.setSetupStatus(17, TaskStatus::inProgress, TaskStatus::todo));
  ASSERT_TRUE(outcome.error);
  // The third argument of setSetupStatus travels as "expected", the value the caller believed was
  // stored; "status" is the new one.
  EXPECT_EQ(server.requests().back().body,
            R"({"bookingId":17,"status":"inProgress","expected":"todo"})");
  try {
    // Inside dzr::client this name means the client's exception, which has statusCode() and
    // conflict(), not the protocol type dzr::AppException that it wraps.
    std::rethrow_exception(outcome.error);
  } catch (const AppException& e) {
    EXPECT_EQ(e.statusCode(), 409);
    EXPECT_EQ(e.message(), "Intussen gewijzigd door Piet om 10:41: Klaar");
    ASSERT_TRUE(e.conflict());
    EXPECT_EQ(e.conflict()->current, "done");
    ASSERT_TRUE(e.conflict()->change);
    EXPECT_EQ(e.conflict()->change->userName, "Piet");
    EXPECT_EQ(e.conflict()->change->at, makeDateTime(2030, 3, 14, 10, 41));
  } catch (...) {
    ADD_FAILURE() << outcome.errorText();
  }

  // Refused without knowing who: the value alone.
  server.answer(FakeHttpServer::response(
      409,
      R"({"className":"AppException","data":{"message":"Intussen gewijzigd: Uitgegeven",)"
      R"("conflict":{"current":"issued"}}})",
      "application/json"));
  const auto unnamed =
      await(client.booking.setKeyStatus(17, KeyStatus::issued, KeyStatus::notIssued));
  ASSERT_TRUE(unnamed.error);
  // This body also leaves "__className__" out of its data, and the message and conflict must
  // decode all the same.
  try {
    std::rethrow_exception(unnamed.error);
  } catch (const AppException& e) {
    ASSERT_TRUE(e.conflict());
    EXPECT_EQ(e.conflict()->current, "issued");
    // The conflict itself is present; only its change is empty, so code showing who changed the
    // value must test both levels.
    EXPECT_FALSE(e.conflict()->change);
  } catch (...) {
    ADD_FAILURE() << unnamed.errorText();
  }
}

TEST_F(CallTest, TwoHundredAnswersAreDecodedAsTheResult) {
  // For a void result call() skips parsing altogether, so even a body that is not JSON completes
  // the call successfully.
  server.answer(FakeHttpServer::response(200, "not even JSON"));
  const auto nothing = await(client.auth.bootstrapSuperadmin());
  EXPECT_TRUE(nothing.value) << nothing.errorText();

  server.answer(FakeHttpServer::response(200, "null"));
  const auto absent = await(client.booking.findByMNumber(3, "M-1"));
  // Two levels of optional: the outer one says the call succeeded, the inner one is empty because
  // the server answered null.
  ASSERT_TRUE(absent.value) << absent.errorText();
  EXPECT_FALSE(*absent.value);

  server.answer(FakeHttpServer::response(
      200, R"([{"__className__":"Location","id":3,"name":"Zeist","active":true}])"));
  const auto locations = await(client.location.list());
  ASSERT_TRUE(locations.value) << locations.errorText();
  ASSERT_EQ(locations.value->size(), 1u);
  EXPECT_EQ(locations.value->front().name, "Zeist");

  // Valid JSON of the wrong shape, an object where a list is expected. The exception is thrown
  // while call() decodes the answer, is caught there and stored in the future, so the caller
  // receives a DecodeError, which is not a ClientError.
  server.answer(FakeHttpServer::response(200, R"({"name":"Zeist"})"));
  const auto unreadable = await(client.location.list());
  ASSERT_TRUE(unreadable.error);
  EXPECT_THROW(std::rethrow_exception(unreadable.error), DecodeError);
}

TEST_F(CallTest, RequestCarriesExactlyTheArgumentsAndTheAuthorization) {
  // This base URL has no final "/", so the client must add one: "/api" becomes "/api/" and the
  // request goes to "/api/booking/search".
  Client underPath(QUrl(server.url().toString() + "api"), keys);
  server.answer(FakeHttpServer::response(200, "[]"));
  server.answer(FakeHttpServer::response(200, "[]"));

  ASSERT_TRUE(await(underPath.booking.search(3, std::nullopt, std::nullopt, std::nullopt)).value);
  // Changed on the shared provider after the client was built and used. The second request carries
  // it because the value is asked for before each call.
  keys->set(QStringLiteral("Bearer x"));
  ASSERT_TRUE(await(underPath.booking.search(3, std::nullopt, std::nullopt, std::nullopt)).value);

  ASSERT_EQ(server.requests().size(), 2u);
  const HttpRequest& anonymous = server.requests()[0];
  EXPECT_EQ(anonymous.requestLine, "POST /api/booking/search HTTP/1.1");
  EXPECT_EQ(anonymous.header("content-type"), "application/json; charset=utf-8");
  EXPECT_FALSE(anonymous.hasHeader("authorization"));
  // Absent optional arguments are sent as null, not left out.
  EXPECT_EQ(anonymous.body, R"({"locationId":3,"from":null,"to":null,"query":null})");
  // Besides ours, only what HTTP itself needs.
  const std::set<QByteArray> allowed = {"host",       "content-type",    "content-length",
                                        "connection", "accept-encoding", "accept-language",
                                        "user-agent", "authorization"};
  for (const auto& [name, value] : anonymous.headers) {
    EXPECT_TRUE(allowed.contains(name.toLower())) << name.toStdString();
  }

  EXPECT_EQ(server.requests()[1].header("authorization"), "Bearer x");
}

TEST_F(CallTest, NoAnswerWithinTheBoundIsATimeOut) {
  // Only the call bound is shortened; the other options keep their defaults. No answer is queued,
  // so the 200 ms run out and reappear in the error text.
  Client impatient(server.url(), keys,
                   ClientOptions{.callTimeout = std::chrono::milliseconds(200)});
  const auto outcome = await(impatient.location.list());
  EXPECT_EQ(outcome.errorText(),
            "ClientNetworkError: Request timed out. (no answer within 200 ms)");
}

TEST_F(CallTest, RefusedConnectionIsANetworkError) {
  // Listening on port 0 lets the system choose a free port; closing the listener again leaves an
  // address that refuses connections.
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  const quint16 port = closed.serverPort();
  closed.close();
  Client nowhere(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)), keys);
  const auto outcome = await(nowhere.location.list());
  EXPECT_EQ(outcome.errorText(), "ClientNetworkError: Connection refused");
}

TEST_F(CallTest, CallerGoneBeforeTheAnswerIsNotTouched) {
  auto page = std::make_unique<QObject>();
  bool touched = false;
  // Kept apart from whenDone() so the test can still see the call finish once the page is gone.
  QFuture<std::vector<Location>> call = client.location.list();
  whenDone(
      call, page.get(), [&](const std::vector<Location>&) { touched = true; },
      [&](std::exception_ptr) { touched = true; });
  // The request must have reached the server before the page is destroyed, otherwise the test
  // would not cover a call already under way.
  ASSERT_TRUE(waitUntil([&] { return server.requests().size() == 1; }));

  // Destroys the watcher too, as it is a child of the page, and with it both handlers.
  page.reset();
  server.answer(FakeHttpServer::response(200, "[]"));
  ASSERT_TRUE(waitUntil([&] { return call.isFinished(); }));
  // Handlers run from the event loop after the future has finished, so it is given time to run a
  // stray one before the check.
  spin(std::chrono::milliseconds(50));
  EXPECT_FALSE(touched);
}

}  // namespace
}  // namespace dzr::client
