// End to end: the server binary with the local identity provider, over real HTTP and
// WebSocket connections.
#include <chrono>
#include <future>
#include <set>
#include <thread>

#include <boost/asio.hpp>

#include <gtest/gtest.h>
#include <boost/json.hpp>

#include "dzr/protocol/values.hpp"
#include "dzr/storage/database.hpp"
#include "dzr/storage/testing/postgres_server.hpp"
#include "support/stack.hpp"

namespace dzr::server::testing {
namespace {

namespace json = boost::json;
using transport::testing::HttpClient;
using transport::testing::HttpReply;
using transport::testing::WsClient;

// Whole seconds since the Unix epoch, the unit in which the `iat` and `exp` claims of a token
// count, so callers can add or subtract plain seconds: now + 600 is ten minutes from now.
std::int64_t nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Throws when the body is not JSON. An empty body, as a 401 carries, therefore ends the test with
// an exception, so check the status first where that can happen.
json::value bodyOf(const HttpReply& reply) {
  return json::parse(reply.body);
}

// The text a user gets to see from an error answer. The class name is checked with EXPECT because
// ASSERT cannot be used in a function that returns a value; at() then throws if the message itself
// is absent.
std::string appMessage(const HttpReply& reply) {
  const json::value body = bodyOf(reply);
  EXPECT_EQ(body.at("className"), "AppException") << reply.body;
  return std::string(body.at("data").at("message").as_string());
}

// For calls that must succeed with an object. A wrong status is recorded together with the body,
// which shows the server's reason, and the body is still parsed after that.
std::int64_t idOf(const HttpReply& reply) {
  EXPECT_EQ(reply.status, 200u) << reply.body;
  return bodyOf(reply).at("id").as_int64();
}

// The user id of a signed-in token.
std::int64_t userIdOf(Stack& stack, const std::string& token) {
  // Signs in once more, the token serving both as the caller's credentials and as the argument.
  // For a user who is already registered this answers with the existing record, which is where the
  // id comes from.
  return idOf(
      stack.call(token, "auth", "loginWithZitadelToken", R"({"idToken":")" + token + R"("})"));
}

// Three ways to get the settings wrong: none given at all, a listen address that cannot be used
// beside otherwise complete settings, and an option that does not exist. Each must end the process
// by itself, since wait() is called without stopping the server first.
TEST(ServerStartUp, WrongSettingsStopWithOneLineAndExitCode2) {
  const std::vector<std::vector<std::string>> cases = {
      {DZR_SERVER_BINARY},
      {DZR_SERVER_BINARY, "--oidc-issuer", "http://localhost:1", "--oidc-client-id", "x",
       "--listen", "nowhere"},
      {DZR_SERVER_BINARY, "--colour", "blue"},
  };
  for (const auto& argv : cases) {
    // Both variables are set to empty so that values from the environment the tests run in cannot
    // fill in what the first and the third command line leave out.
    ChildProcess server(argv, {{"DAZURURARE_OIDC_ISSUER", ""}, {"DAZURURARE_OIDC_CLIENT_ID", ""}});
    EXPECT_EQ(server.wait(), 2) << argv.back();
    // Exactly one newline: a usage text or a stack of messages would count more, silence would
    // count none. The output is looked at after wait(), when the process has ended and can add
    // nothing to it.
    EXPECT_EQ(std::count(server.output().begin(), server.output().end(), '\n'), 1)
        << server.output();
  }
}

TEST(ServerStartUp, RefusesPlainHttpToRemoteProvidersAndPasswordsInTheDatabaseAddress) {
  struct Case {
    std::vector<std::string> arguments;
    const char* lineContains;
  };
  // The second host begins with "localhost" but is a remote name, so comparing only the start of
  // the host would let it through. In the third row the issuer is a local address and may use
  // plain HTTP, which leaves the management address as the reason for the refusal. The fourth
  // hides the password in the query part of the address instead of before the host.
  const Case cases[] = {
      {{"--oidc-issuer", "http://idp.example.com"}, "https"},
      {{"--oidc-issuer", "http://localhost.example.com"}, "https"},
      {{"--oidc-issuer", "http://localhost:9011", "--idp-management-url", "http://idp.example.com"},
       "https"},
      {{"--oidc-issuer", "http://localhost:9011", "--database",
        "postgresql://app@db.example.com/venue?password=secret"},
       "password"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv{DZR_SERVER_BINARY, "--oidc-client-id", "x"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    // The management token is set in each case, so the row with a management address is not
    // refused for lacking one.
    ChildProcess server(argv, {{"DAZURURARE_IDP_MANAGEMENT_TOKEN", "t"}});
    EXPECT_EQ(server.wait(), 2) << c.arguments.back();
    EXPECT_NE(server.output().find(c.lineContains), std::string::npos) << server.output();
    // The refusal has to name the problem without repeating the password from the address, because
    // the output may end up in a log.
    EXPECT_EQ(server.output().find("secret"), std::string::npos) << server.output();
  }
}

// The first line of the answer to a request of which only the head is sent.
std::string statusLineForHeadOnly(std::uint16_t port, const std::string& head) {
  // Works on a bare socket, since an HTTP client would go on to send the body. There is no time
  // limit: a server that waited for the announced body would leave this blocked in the read. The
  // error code overload keeps a connection closed early from throwing; the result is then whatever
  // arrived, possibly an empty line, which matches no status. A trailing carriage return stays in
  // the returned line.
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket socket(io);
  socket.connect({boost::asio::ip::make_address("127.0.0.1"), port});
  boost::asio::write(socket, boost::asio::buffer(head));
  boost::asio::streambuf answer;
  boost::system::error_code ec;
  boost::asio::read_until(socket, answer, "\r\n", ec);
  std::string line;
  std::getline(std::istream(&answer), line);
  return line;
}

// Every scenario on both engines.
class Server : public ::testing::TestWithParam<std::string> {
 protected:
  // Chooses the engine by the test parameter. Each test gets its own stack, and on PostgreSQL a
  // newly created database within the shared server, so "the first user" and counts of rows mean
  // the same in every scenario, whatever ran before.
  void SetUp() override {
    if (GetParam() == "postgresql") {
      // Comes before the shared server is asked for, so a machine without PostgreSQL never gets to
      // creating a database. A skipped test leaves the holder empty, and stack() must not be used
      // then.
      DZR_SKIP_WITHOUT_POSTGRES();
      stackHolder =
          std::make_unique<Stack>(db::testsupport::PostgresServer::shared()->createDatabase());
    } else {
      stackHolder = std::make_unique<Stack>();
    }
  }
  // A pointer, because which stack to build is known only in SetUp. It goes away with the fixture,
  // of which GoogleTest makes a new one for each test.
  std::unique_ptr<Stack> stackHolder;
  Stack& stack() { return *stackHolder; }
};
// The parameter itself becomes the end of the test name, such as
// Engines/Server.TemporaryAssignmentsCountOnlyOnTheirDays/sqlite, which is handy for a filter.
// GoogleTest accepts only letters, digits and underscores there, so a new engine value has to keep
// to those or needs another naming function.
INSTANTIATE_TEST_SUITE_P(Engines, Server, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

// Health is asked without a token. The refusals that follow use a signed-in user, so that a 404 or
// a 400 says something about the call and not about who makes it. The last of the 404s is an
// existing method reached with GET instead of POST.
TEST_P(Server, AnswersHealthAndRefusesUnknownOrMalformedCalls) {
  transport::testing::HttpClient http(stack().server().port());
  EXPECT_EQ(http.get("/healthz").status, 200u);

  const std::string anna = stack().signIn("anna");
  EXPECT_EQ(stack().call(anna, "auth", "dropTables").status, 404u);
  EXPECT_EQ(stack().call(anna, "nothing", "list").status, 404u);
  EXPECT_EQ(http.get("/auth/myAccess").status, 404u);

  struct Case {
    const char* method;
    const char* arguments;
    const char* bodyContains;
  };
  // The first three bodies are no JSON object at all: nothing, an array, and an object cut off
  // halfway. The last two are objects whose content does not fit the method: a field left out, and
  // a number where text belongs.
  const Case bad[] = {
      {"myAccess", "", "JSON object"},
      {"myAccess", "[1]", "JSON object"},
      {"myAccess", "{\"a\":", "JSON object"},
      {"loginWithZitadelToken", "{}", "Missing required field"},
      {"loginWithZitadelToken", R"({"idToken":5})", "Expected String"},
  };
  for (const Case& c : bad) {
    const HttpReply reply = stack().call(anna, "auth", c.method, c.arguments);
    EXPECT_EQ(reply.status, 400u) << c.arguments;
    EXPECT_NE(reply.body.find(c.bodyContains), std::string::npos) << reply.body;
  }
  // Anna needs the right to create roles here; without it the next call could be refused for her
  // rights before the value of the scope matters.
  stack().call(anna, "auth", "bootstrapSuperadmin");
  const HttpReply unknownEnum =
      stack().call(anna, "role", "create",
                   R"({"name":"x","scope":"global","locationId":null,"permissions":[]})");
  EXPECT_EQ(unknownEnum.status, 400u);
  EXPECT_NE(unknownEnum.body.find(R"(Value "global" cannot be converted to "RoleScope")"),
            std::string::npos);
}

TEST_P(Server, RefusesCallsFromTheirHeadBeforeReadingTheBody) {
  const std::string anna = stack().signIn("anna");
  const std::string bearerAnna = "Authorization: Bearer " + anna + "\r\n";
  // Known to the identity provider, never signed in here.
  const std::string bearerBram = "Authorization: Bearer " + stack().idp().token("bram") + "\r\n";
  // The length has a default so that most rows can leave it out; only the import rows, which have
  // a limit of their own, give another.
  struct Case {
    const char* what;
    const char* target;
    std::string authorization;
    const char* status;
    const char* length = "33554432";  // 32 MiB
  };
  // The announced 32 MiB is over the limit of an ordinary call, as the 413 row shows. The rows
  // above it announce the same length and still get 401 or 404, so token and route are judged
  // before size. The import rows announce 20971520 bytes, which is 20 MiB (20 x 1024 x 1024), and
  // must fail on rights instead.
  const Case cases[] = {
      {"no token", "/auth/myAccess", "", "401"},
      {"a malformed authorization", "/auth/myAccess", "Authorization: Basic x\r\n", "401"},
      {"a failing token", "/auth/myAccess", "Authorization: Bearer x.y.z\r\n", "401"},
      {"an unknown method", "/auth/dropTables", bearerAnna, "404"},
      {"an unknown endpoint", "/nothing/list", bearerAnna, "404"},
      {"a body over the limit", "/auth/myAccess", bearerAnna, "413"},
      // Within the importers' limit, but Anna holds no import right anywhere.
      {"an import by a user without the right", "/import/importDraaiboek", bearerAnna, "403",
       "20971520"},
      {"an import by someone not registered", "/import/importDraaiboek", bearerBram, "403",
       "20971520"},
  };
  for (const Case& c : cases) {
    // Announced, not a byte of it sent: the answer must come anyway.
    const std::string head =
        std::string("POST ") + c.target + " HTTP/1.1\r\nHost: localhost\r\n" + c.authorization +
        "Content-Type: application/json\r\nContent-Length: " + c.length + "\r\n\r\n";
    // Looks for the code within the whole status line, such as "HTTP/1.1 401 Unauthorized",
    // because the wording after the code is not of interest.
    EXPECT_NE(statusLineForHeadOnly(stack().server().port(), head).find(c.status),
              std::string::npos)
        << c.what;
  }
}

// An import holds its place from its head on: while two files are on their way, a third is
// refused before a byte of it is sent, and a place comes back once a file is imported or its
// sender goes away.
TEST_P(Server, AThirdImportIsRefusedFromItsHeadWhileTwoFilesAreOnTheirWay) {
  const std::string anna = stack().signIn("anna");
  ASSERT_EQ(stack().call(anna, "auth", "bootstrapSuperadmin").status, 200u);
  const std::int64_t utrecht =
      idOf(stack().call(anna, "location", "create", R"({"name":"Utrecht"})"));
  // The raw string needs its own delimiter j: the text contains a closing parenthesis followed by
  // a quote, which would end a plain raw string too early. The body is built once, since its size
  // has to match the Content-Length in the head.
  const std::string body =
      R"({"locationId":)" + std::to_string(utrecht) + R"j(,"bytes":"decode('', 'base64')"})j";
  // Its head only, asking to be told before it sends the body.
  const auto upload = [&] {
    // Each call opens a connection of its own and hands over its ownership. As long as the pointer
    // lives the connection stays open; dropping it is how the test plays a sender who goes away.
    auto client = std::make_unique<HttpClient>(stack().server().port());
    client->sendRaw(
        "POST /import/importDraaiboek HTTP/1.1\r\nHost: localhost\r\n"
        "Authorization: Bearer " +
        anna + "\r\nContent-Type: application/json\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\nExpect: 100-continue\r\n\r\n");
    return client;
  };
  // Status 100 is the interim answer to "Expect: 100-continue" and means the server wants the
  // body, so the import has its place. A refusal arrives in the same spot with its final status.
  const auto admitted = [](HttpClient& client) { return client.receive().status == 100; };

  auto first = upload(), second = upload();
  // Both answers are awaited before the third head is sent. Without that the three would race and
  // the refusal could fall on any of them.
  ASSERT_TRUE(admitted(*first));
  ASSERT_TRUE(admitted(*second));
  const HttpReply third = upload()->receive();
  EXPECT_EQ(third.status, 503u);
  EXPECT_EQ(appMessage(third), "Er lopen al twee imports. Probeer het over een minuut opnieuw.");

  // The file now arrives and is turned down with a 400. That counts as the end of an import as
  // well: the place must come back after a failure, not just after a success.
  first->sendRaw(body);
  const HttpReply imported = first->receive();
  EXPECT_EQ(imported.status, 400u);
  EXPECT_EQ(appMessage(imported), "Het bestand is leeg.");
  auto fourth = upload();
  EXPECT_TRUE(admitted(*fourth));  // in the place of the first

  second.reset();  // gone without its file: the server sees it go a moment later
  bool placeFree = false;
  for (int attempt = 0; attempt < 100 && !placeFree; ++attempt) {
    // The client made here is destroyed at the end of the statement, so a probe that is admitted
    // does not keep the place. The fourth upload still holds the other one, which leaves the place
    // of the second as the one being waited for. At most 100 tries with 50 ms between them make
    // about five seconds of waiting.
    placeFree = admitted(*upload());
    if (!placeFree) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(placeFree);
}

TEST_P(Server, RefusesEveryTokenThatFailsVerification) {
  const std::string issuer = stack().idp().issuer();
  const std::int64_t now = nowSeconds();
  // Builds the claims of an otherwise acceptable token, so that a row can spoil exactly one of
  // issuer, audience or expiry. Issued a minute ago, the token does not depend on two clocks
  // agreeing to the second.
  auto claims = [&](const std::string& iss, const std::string& aud, std::int64_t exp) {
    return json::serialize(
        json::object{{"iss", iss}, {"aud", aud}, {"sub", "anna"}, {"iat", now - 60}, {"exp", exp}});
  };
  std::string tampered = stack().idp().token("anna");
  tampered.back() = tampered.back() == 'A' ? 'B' : 'A';

  struct Case {
    const char* what;
    std::string token;
  };
  const Case cases[] = {
      {"no token", ""},
      {"garbage", "not-a-token"},
      {"expired", stack().idp().mint(claims(issuer, kClientId, now - 3600))},
      {"wrong issuer", stack().idp().mint(claims("http://localhost:1", kClientId, now + 600))},
      {"wrong audience", stack().idp().token("anna", "dazururare-other")},
      {"tampered signature", tampered},
      {"alg none", stack().idp().mint(claims(issuer, kClientId, now + 600), "none")},
  };
  for (const Case& c : cases) {
    // The same bad token goes into the header and into the argument, so neither can make up for
    // the other.
    const HttpReply reply = stack().call(c.token, "auth", "loginWithZitadelToken",
                                         R"({"idToken":")" + c.token + R"("})");
    EXPECT_EQ(reply.status, 401u) << c.what;
    // A 401 has no body, unlike the 400 and 403 answers, which carry an AppException with a
    // message. appMessage() can therefore not be used on it.
    EXPECT_TRUE(reply.body.empty()) << c.what;
  }
  // A valid token of somebody who never signed in registers nothing else.
  EXPECT_EQ(stack().call(stack().idp().token("dana"), "auth", "myAccess").status, 401u);
  // A token signed by the provider itself passes.
  const std::string minted = stack().idp().mint(claims(issuer, kClientId, now + 600));
  // The counterpart of the rows above: the same claims and the same minting, with nothing spoiled.
  // It shows that those were refused for what was changed in them and not because minted tokens
  // fail in general.
  EXPECT_EQ(stack()
                .call(minted, "auth", "loginWithZitadelToken", R"({"idToken":")" + minted + R"("})")
                .status,
            200u);
}

// Follows one story from an empty database, and each step builds on the one before: Anna becomes
// superadmin, makes a location and a role for it, and gives that role to Bram, whose view is
// compared before and after.
TEST_P(Server, FirstUserBecomesSuperadminAndGrantsRights) {
  const std::string anna = stack().signIn("anna");
  const HttpReply login =
      stack().call(anna, "auth", "loginWithZitadelToken", R"({"idToken":")" + anna + R"("})");
  EXPECT_EQ(bodyOf(login).at("__className__"), "AppUser");
  EXPECT_EQ(bodyOf(login).at("name"), "Anna de Vries");
  EXPECT_EQ(bodyOf(login).at("email"), "anna.devries@example.com");

  EXPECT_EQ(stack().call(anna, "auth", "bootstrapSuperadmin").status, 200u);
  const std::string bram = stack().signIn("bram");
  // The same call that worked for Anna. It depends on there being no superadmin yet, so it
  // succeeds once per database.
  const HttpReply second = stack().call(bram, "auth", "bootstrapSuperadmin");
  EXPECT_EQ(second.status, 400u);
  EXPECT_EQ(appMessage(second), "Er is al een superadmin.");
  EXPECT_EQ(bodyOf(stack().call(anna, "auth", "myAccess")).at("superadmin"), true);

  const std::int64_t utrecht =
      idOf(stack().call(anna, "location", "create", R"({"name":"Utrecht"})"));
  // Names are compared without regard to case and surrounding spaces: " utrecht " collides with
  // "Utrecht".
  const HttpReply duplicate = stack().call(anna, "location", "create", R"({"name":" utrecht "})");
  EXPECT_EQ(duplicate.status, 400u);
  EXPECT_EQ(appMessage(duplicate), "Locatie bestaat al");

  // Bram holds nothing yet.
  EXPECT_EQ(bodyOf(stack().call(bram, "location", "list")).as_array().size(), 0u);
  const HttpReply refused = stack().call(bram, "location", "create", R"({"name":"Zeist"})");
  EXPECT_EQ(refused.status, 403u);
  EXPECT_FALSE(appMessage(refused).empty());

  const std::string loc = std::to_string(utrecht);
  const std::int64_t reception =
      idOf(stack().call(anna, "role", "create",
                        R"({"name":"Receptie","scope":"location","locationId":)" + loc +
                            R"(,"permissions":["receptie","instellingen"]})"));
  const std::int64_t bramId = userIdOf(stack(), bram);
  // The assignment itself names no location. The role was created for Utrecht, and that is the
  // location which shows up in Bram's access below.
  EXPECT_EQ(stack()
                .call(anna, "userRoleAssignment", "assign",
                      R"({"userId":)" + std::to_string(bramId) + R"(,"roleId":)" +
                          std::to_string(reception) +
                          R"(,"locationId":null,"validFrom":null,"validUntil":null})")
                .status,
            200u);

  const json::value access = bodyOf(stack().call(bram, "auth", "myAccess"));
  EXPECT_EQ(access.at("superadmin"), false);
  // Compares the serialized text, so the order of keys and permissions counts too. The role was
  // created with "receptie" before "instellingen" and they come back in alphabetical order.
  EXPECT_EQ(json::serialize(access.at("locationPermissions")),
            R"([{"__className__":"LocationPermissionSet","locationId":)" + loc +
                R"(,"permissions":["instellingen","receptie"]}])");
  EXPECT_EQ(bodyOf(stack().call(bram, "location", "list")).as_array().size(), 1u);
  // Local settings rights: rename here, but no new locations and no cross-location roles.
  EXPECT_EQ(stack()
                .call(bram, "location", "rename",
                      R"({"locationId":)" + loc + R"(,"name":"Utrecht Centraal"})")
                .status,
            200u);
  EXPECT_EQ(stack()
                .call(bram, "role", "create",
                      R"({"name":"Overal","scope":"crossLocation","locationId":null,)"
                      R"("permissions":["import"]})")
                .status,
            403u);
  // Nobody but the superadmin touches the superadmin role.
  const json::value roles = bodyOf(stack().call(anna, "role", "all"));
  // Zero stands for not found. The assertion after the loop stops the test in that case, because a
  // refusal for a role that does not exist would prove nothing about the superadmin role.
  std::int64_t superadminRole = 0;
  for (const json::value& role : roles.as_array()) {
    if (role.at("name") == "Superadmin") superadminRole = role.at("id").as_int64();
  }
  ASSERT_NE(superadminRole, 0);
  // Bram's "instellingen" right let him rename his location a moment ago; it must not be a way to
  // raise himself to superadmin.
  EXPECT_EQ(stack()
                .call(bram, "userRoleAssignment", "assign",
                      R"({"userId":)" + std::to_string(bramId) + R"(,"roleId":)" +
                          std::to_string(superadminRole) +
                          R"(,"locationId":null,"validFrom":null,"validUntil":null})")
                .status,
            403u);
}

TEST_P(Server, TemporaryAssignmentsCountOnlyOnTheirDays) {
  const std::string anna = stack().signIn("anna");
  stack().call(anna, "auth", "bootstrapSuperadmin");
  const std::string bram = stack().signIn("bram");
  const std::int64_t bramId = userIdOf(stack(), bram);
  const std::int64_t loc = idOf(stack().call(anna, "location", "create", R"({"name":"Zeist"})"));
  const std::int64_t role =
      idOf(stack().call(anna, "role", "create",
                        R"({"name":"Planning","scope":"location","locationId":)" +
                            std::to_string(loc) + R"(,"permissions":["planning"]})"));
  // Both bounds are pasted in as pieces of JSON, so the caller supplies the quotes around a
  // timestamp, or the bare word null for a side without a bound.
  auto assign = [&](const std::string& from, const std::string& until) {
    return stack().call(anna, "userRoleAssignment", "assign",
                        R"({"userId":)" + std::to_string(bramId) + R"(,"roleId":)" +
                            std::to_string(role) + R"(,"locationId":null,"validFrom":)" + from +
                            R"(,"validUntil":)" + until + "}");
  };
  // An assignment that lies wholly in the past is accepted, yet gives Bram nothing today.
  EXPECT_EQ(assign(R"("2001-01-01T00:00:00.000Z")", R"("2001-01-31T00:00:00.000Z")").status, 200u);
  EXPECT_EQ(
      bodyOf(stack().call(bram, "auth", "myAccess")).at("locationPermissions").as_array().size(),
      0u);
  // The same role again, now starting in 2001 without an end. It covers today, so one location
  // appears; the expired assignment is still there and adds nothing.
  EXPECT_EQ(assign(R"("2001-01-01T00:00:00.000Z")", "null").status, 200u);
  EXPECT_EQ(
      bodyOf(stack().call(bram, "auth", "myAccess")).at("locationPermissions").as_array().size(),
      1u);
  // The end, January 2030, lies before the start, February 2030. Such a period is refused and not
  // stored as one that could never count.
  const HttpReply backwards =
      assign(R"("2030-02-01T00:00:00.000Z")", R"("2030-01-01T00:00:00.000Z")");
  EXPECT_EQ(backwards.status, 400u);
}

// An invitation makes a user without an account at the provider. The first sign-in with the same
// address must take over that record instead of adding a second, which the ids and the length of
// the user list show. The address is written with capitals at first and without them later, so it
// is matched regardless of case.
TEST_P(Server, InvitedUserIsLinkedAtFirstSignIn) {
  const std::string anna = stack().signIn("anna");
  stack().call(anna, "auth", "bootstrapSuperadmin");
  const HttpReply invited =
      stack().call(anna, "appUser", "invite",
                   R"({"name":"Chris","email":"Chris.vandenBerg@example.com","locationId":null})");
  const std::int64_t invitedId = idOf(invited);
  // An invited user has no subject id, and the key is then absent from the answer instead of being
  // null.
  EXPECT_FALSE(bodyOf(invited).as_object().contains("zitadelSubjectId"));
  // Inviting the same address again gives the same user.
  EXPECT_EQ(idOf(stack().call(
                anna, "appUser", "invite",
                R"({"name":"C.","email":"chris.vandenberg@example.com","locationId":null})")),
            invitedId);

  // Only fetches a token from the provider. Using signIn() here would already perform the sign-in
  // whose result is examined next.
  const std::string chris = stack().idp().token("chris");
  const json::value user = bodyOf(
      stack().call(chris, "auth", "loginWithZitadelToken", R"({"idToken":")" + chris + R"("})"));
  EXPECT_EQ(user.at("id").as_int64(), invitedId);
  EXPECT_EQ(user.at("zitadelSubjectId"), "chris");
  EXPECT_EQ(bodyOf(stack().call(anna, "appUser", "list")).as_array().size(), 2u);

  // Without access to the provider's management interface nothing is deleted.
  const HttpReply refused = stack().call(
      anna, "appUser", "delete",
      R"({"userId":)" + std::to_string(invitedId) + R"(,"alsoDeleteZitadelAccount":true})");
  // The request to delete both fails as a whole: the local user has to remain as well, or the
  // account at the provider would be left with nothing here pointing to it. Asking for the local
  // deletion alone then works.
  EXPECT_EQ(refused.status, 400u);
  EXPECT_EQ(bodyOf(stack().call(anna, "appUser", "list")).as_array().size(), 2u);
  EXPECT_EQ(stack()
                .call(anna, "appUser", "delete",
                      R"({"userId":)" + std::to_string(invitedId) +
                          R"(,"alsoDeleteZitadelAccount":false})")
                .status,
            200u);
  EXPECT_EQ(bodyOf(stack().call(anna, "appUser", "list")).as_array().size(), 1u);
}

TEST_P(Server, AnUnverifiedAddressIsNeverLinkedToAnInvitation) {
  const std::string anna = stack().signIn("anna");
  stack().call(anna, "auth", "bootstrapSuperadmin");
  const std::int64_t invitedId =
      idOf(stack().call(anna, "appUser", "invite",
                        R"({"name":"Gijs","email":"gijs.deboer@example.com","locationId":null})"));
  // Gijs's provider never checked his address: he signs in as a new user, without it.
  const std::string gijs = stack().idp().token("gijs");
  const json::value user = bodyOf(
      stack().call(gijs, "auth", "loginWithZitadelToken", R"({"idToken":")" + gijs + R"("})"));
  EXPECT_NE(user.at("id").as_int64(), invitedId);
  EXPECT_EQ(user.at("email"), "");
  // Inviting the address once more returns the first invitation, so it is still open and has not
  // passed to the user who just signed in.
  EXPECT_EQ(
      idOf(stack().call(anna, "appUser", "invite",
                        R"({"name":"Gijs","email":"gijs.deboer@example.com","locationId":null})")),
      invitedId);
}

TEST(ServerSignIn, AnUnreachableProviderAnswers503AndNotUnauthorized) {
  // Declared before the server so that it is destroyed after it: the folder holds the database
  // file of the running process.
  TempFolder data;
  IdentityProvider idp;
  // A port that nothing listens on.
  std::uint16_t deadPort = 0;
  {
    // Port 0 lets the system pick a free port. The acceptor closes at the end of this block, after
    // which connecting to that port is refused; the block is needed because the server starts
    // while the rest of the test is still running.
    boost::asio::io_context io;
    boost::asio::ip::tcp::acceptor acceptor(io, {boost::asio::ip::make_address("127.0.0.1"), 0});
    deadPort = acceptor.local_endpoint().port();
  }
  const std::string issuer = "http://127.0.0.1:" + std::to_string(deadPort);
  // The server has to start although its provider cannot be reached. Only calls that need a token
  // verified are affected.
  ServerProcess server(issuer, "sqlite:" + data.path() + "/db");
  const std::int64_t now = nowSeconds();
  // The claims fit the server's settings in full, so the token gives no reason for a 401. What is
  // lacking is the provider, and a client that got a 401 would wrongly conclude that its user must
  // sign in again.
  const std::string token = idp.mint(json::serialize(json::object{
      {"iss", issuer}, {"aud", kClientId}, {"sub", "anna"}, {"iat", now}, {"exp", now + 600}}));

  std::vector<std::future<HttpReply>> replies;
  for (int i = 0; i < 20; ++i) {
    // Twenty calls at once, each with its own connection. launch::async forces a thread for each;
    // with the default policy they might run one by one inside get(). The lambda refers to the
    // server and the token, which both outlive the futures.
    replies.push_back(std::async(std::launch::async, [&] {
      transport::testing::HttpClient http(server.port());
      return http.post("/auth/myAccess", "{}", {{"Authorization", "Bearer " + token}});
    }));
  }
  for (auto& reply : replies) {
    const HttpReply answer = reply.get();
    EXPECT_EQ(answer.status, 503u);
    EXPECT_EQ(appMessage(answer),
              "Inloggen is op dit moment niet mogelijk: de inlogdienst is niet bereikbaar. "
              "Probeer het over een paar minuten opnieuw.");
  }
}

// The counterpart of the refusal in InvitedUserIsLinkedAtFirstSignIn: with a management address
// and a token the account at the provider can be deleted along with the user. Both sides are given
// the same management token here, and the provider's own address doubles as the management
// address.
TEST(ServerAccounts, DeletingAUserCanDeleteTheirAccountAtTheIdentityProvider) {
  TempFolder data;
  IdentityProvider idp("management-secret");
  ServerProcess server(idp.issuer(), "sqlite:" + data.path() + "/db",
                       {"--idp-management-url", idp.issuer()},
                       {{"DAZURURARE_IDP_MANAGEMENT_TOKEN", "management-secret"}});
  transport::testing::HttpClient http(server.port());
  auto call = [&](const std::string& token, const std::string& path, const std::string& body) {
    return http.post(path, body, {{"Authorization", "Bearer " + token}});
  };
  const std::string anna = idp.token("anna");
  call(anna, "/auth/loginWithZitadelToken", R"({"idToken":")" + anna + R"("})");
  call(anna, "/auth/bootstrapSuperadmin", "{}");
  const std::string eva = idp.token("eva");
  const std::int64_t evaId =
      idOf(call(eva, "/auth/loginWithZitadelToken", R"({"idToken":")" + eva + R"("})"));

  const HttpReply deleted =
      call(anna, "/appUser/delete",
           R"({"userId":)" + std::to_string(evaId) + R"(,"alsoDeleteZitadelAccount":true})");
  EXPECT_EQ(deleted.status, 200u) << deleted.body;
  EXPECT_THROW(idp.token("eva"), std::runtime_error);  // gone at the provider too
  // Anna is the one who remains, so Eva's record is gone here as well as her account.
  EXPECT_EQ(json::parse(call(anna, "/appUser/list", "{}").body).as_array().size(), 1u);
  // The server never writes the management token to its log.
  EXPECT_EQ(server.process().output().find("management-secret"), std::string::npos);
}

// ---- live streams

json::value omsc(const std::string& cid, const std::string& args, const std::string& token,
                 const std::string& method = "watchLocation") {
  // The frame that asks for a live stream. `cid` is chosen by the client and comes back in each
  // frame about that stream, which is how several streams share a connection. `args` is a string
  // that contains JSON, not a nested object.
  json::object data{
      {"en", "realtime"}, {"m", method}, {"cid", cid}, {"args", args}, {"is", json::array{}}};
  // Without a token the key is left out altogether, which is a different case from sending one
  // that fails verification.
  if (!token.empty()) data["auth"] = "Bearer " + token;
  return json::object{{"type", "omsc"}, {"data", data}};
}

// The next frame that is not a ping.
json::value nextMessage(WsClient& ws) {
  // Pings may come between any two frames and are skipped. Ten in a row give up with a JSON null,
  // so callers check is_object() before they use at(), which would throw on it.
  for (int i = 0; i < 10; ++i) {
    json::value frame = ws.nextJson();
    if (!frame.is_object() || frame.at("type") != "ping") return frame;
  }
  return nullptr;
}

// The next frame is a change event of `location`.
void expectChangeEventOf(WsClient& ws, std::int64_t location) {
  const json::value event = nextMessage(ws);
  // ASSERT leaves only this helper. The calling test goes on, with the failure recorded.
  ASSERT_TRUE(event.is_object()) << json::serialize(event);
  EXPECT_EQ(event.at("type"), "msm");
  EXPECT_EQ(event.at("data").at("o").at("data").at("locationId").as_int64(), location);
}

std::string openResult(WsClient& ws, const std::string& cid) {
  const json::value frame = nextMessage(ws);
  // A frame of another kind is returned as text, so the caller's comparison fails and prints what
  // came instead.
  if (!frame.is_object() || frame.at("type") != "omsr") return "no omsr: " + json::serialize(frame);
  EXPECT_EQ(frame.at("data").at("cid"), json::value(cid));
  return std::string(frame.at("data").at("res").as_string());
}

TEST_P(Server, LiveStreamsOpenOnlyWithRightsAndCarryChangesOfTheirLocation) {
  const std::string anna = stack().signIn("anna");
  stack().call(anna, "auth", "bootstrapSuperadmin");
  const std::string bram = stack().signIn("bram");
  const std::int64_t utrecht =
      idOf(stack().call(anna, "location", "create", R"({"name":"Utrecht"})"));
  const std::int64_t zeist = idOf(stack().call(anna, "location", "create", R"({"name":"Zeist"})"));
  const std::string inUtrecht = R"({"locationId":)" + std::to_string(utrecht) + "}";
  const std::string inZeist = R"({"locationId":)" + std::to_string(zeist) + "}";

  WsClient ws(stack().server().port());
  struct Refusal {
    const char* cid;
    std::string args;
    std::string token;
    const char* method;
    const char* result;
  };
  // Each row has one reason to be refused: no token, a token that fails, a valid user without
  // rights, an argument of the wrong type, and a method that does not exist. They all go over one
  // connection, which has to stay usable, for the stream that does succeed is opened on it
  // afterwards.
  const Refusal refusals[] = {
      {"c1", inUtrecht, "", "watchLocation", "authenticationFailed"},
      {"c2", inUtrecht, "nonsense", "watchLocation", "authenticationFailed"},
      {"c3", inUtrecht, bram, "watchLocation", "authorizationDeclined"},
      {"c4", R"({"locationId":"x"})", anna, "watchLocation", "invalidArguments"},
      {"c5", inUtrecht, anna, "watchEverything", "endpointNotFound"},
  };
  for (const Refusal& r : refusals) {
    ws.sendJson(omsc(r.cid, r.args, r.token, r.method));
    EXPECT_EQ(openResult(ws, r.cid), r.result) << r.cid;
  }

  ws.sendJson(omsc("utrecht", inUtrecht, anna));
  EXPECT_EQ(openResult(ws, "utrecht"), "success");
  // A connection of its own, so that silence on it can be told apart from the event that the
  // Utrecht watcher receives.
  WsClient other(stack().server().port());
  other.sendJson(omsc("zeist", inZeist, anna));
  EXPECT_EQ(openResult(other, "zeist"), "success");

  EXPECT_EQ(stack()
                .call(anna, "location", "setOffersDinner",
                      R"({"locationId":)" + std::to_string(utrecht) + R"(,"offersDinner":false})")
                .status,
            200u);
  const json::value event = nextMessage(ws);
  ASSERT_TRUE(event.is_object()) << json::serialize(event);
  EXPECT_EQ(event.at("type"), "msm");
  EXPECT_EQ(event.at("data").at("cid"), "utrecht");
  EXPECT_EQ(event.at("data").at("o").at("className"), "LocationChangeEvent");
  EXPECT_EQ(event.at("data").at("o").at("data").at("locationId").as_int64(), utrecht);
  // The Zeist watcher hears nothing of Utrecht.
  const auto quiet = other.next(std::chrono::milliseconds(500));
  // Half a second without a frame is fine, and so is a frame of another kind such as a ping. The
  // printed value is only read when the check fails, and it can fail only if there is a frame.
  EXPECT_TRUE(!quiet || quiet->find("\"msm\"") == std::string::npos) << *quiet;
  // A failed call changes nothing and tells nobody.
  stack().call(anna, "location", "rename",
               R"({"locationId":)" + std::to_string(utrecht) + R"(,"name":"Zeist"})");
  const auto none = ws.next(std::chrono::milliseconds(500));
  EXPECT_TRUE(!none || none->find("\"msm\"") == std::string::npos) << *none;
}

// Rights are judged again while a stream is open, not just when it opens: revoking the assignment
// that gave Bram access must end his stream without any action from his side.
TEST_P(Server, AStreamEndsWhenItsRightsAreRevoked) {
  const std::string anna = stack().signIn("anna");
  stack().call(anna, "auth", "bootstrapSuperadmin");
  const std::string bram = stack().signIn("bram");
  const std::int64_t bramId = userIdOf(stack(), bram);
  const std::string utrecht =
      std::to_string(idOf(stack().call(anna, "location", "create", R"({"name":"Utrecht"})")));
  const std::int64_t role =
      idOf(stack().call(anna, "role", "create",
                        R"({"name":"Receptie","scope":"location","locationId":)" + utrecht +
                            R"(,"permissions":["receptie"]})"));
  const std::int64_t assignment = idOf(stack().call(
      anna, "userRoleAssignment", "assign",
      R"({"userId":)" + std::to_string(bramId) + R"(,"roleId":)" + std::to_string(role) +
          R"(,"locationId":null,"validFrom":null,"validUntil":null})"));

  WsClient ws(stack().server().port());
  ws.sendJson(omsc("bram", R"({"locationId":)" + utrecht + "}", bram));
  ASSERT_EQ(openResult(ws, "bram"), "success");
  EXPECT_EQ(stack()
                .call(anna, "userRoleAssignment", "revoke",
                      R"({"assignmentId":)" + std::to_string(assignment) + "}")
                .status,
            200u);
  // Changes of the location may come first (on PostgreSQL even the assignment's, which the
  // listener may deliver after the stream opened); then the refusal.
  json::value frame = nextMessage(ws);
  while (frame.is_object() && frame.at("type") == "msm") frame = nextMessage(ws);
  ASSERT_TRUE(frame.is_object()) << json::serialize(frame);
  // This frame type ends the one stream with an exception, under the same `cid` that opened it.
  EXPECT_EQ(frame.at("type"), "msse");
  EXPECT_EQ(frame.at("data").at("cid"), "bram");
  EXPECT_EQ(frame.at("data").at("ex").at("className"), "AppException");
}

// Signs the token's user in as the first superadmin and makes a location; returns its id.
std::int64_t superadminWithLocation(transport::testing::HttpClient& http,
                                    const std::string& token) {
  // Needs a database without a superadmin, as the bootstrap is expected to succeed. The steps
  // depend on their order: sign in first, then become superadmin, then use that right to create
  // the location.
  const transport::testing::Headers auth{{"Authorization", "Bearer " + token}};
  EXPECT_EQ(
      http.post("/auth/loginWithZitadelToken", R"({"idToken":")" + token + R"("})", auth).status,
      200u);
  EXPECT_EQ(http.post("/auth/bootstrapSuperadmin", "{}", auth).status, 200u);
  return idOf(http.post("/location/create", R"({"name":"Utrecht"})", auth));
}

// Two server instances on one PostgreSQL database; Anna watches Utrecht through the first.
struct TwoInstances {
  // Members are initialized in the order of their declaration. `loc` is the result of calls
  // through the first server, so provider, server, token and client must all exist by then, and
  // the watcher connects after that.
  TwoInstances()
      : url(db::testsupport::PostgresServer::shared()->createDatabase()),
        first(idp.issuer(), url),
        second(idp.issuer(), url),
        anna(idp.token("anna")),
        viaFirst(first.port()),
        viaSecond(second.port()),
        auth{{"Authorization", "Bearer " + anna}},
        loc(superadminWithLocation(viaFirst, anna)),
        ws(first.port()) {
    // Only sends the request. The answer is still waiting on the connection, so a test must read
    // it with openResult() before it expects any events.
    ws.sendJson(omsc("x", R"({"locationId":)" + std::to_string(loc) + "}", anna));
  }

  // Moving a member has two effects: it changes the order of construction and destruction (the
  // servers stop before the provider they use), and it shifts the names in the structured bindings
  // of the tests, which go by position.
  std::string url;
  IdentityProvider idp;
  ServerProcess first, second;
  std::string anna;
  transport::testing::HttpClient viaFirst, viaSecond;
  transport::testing::Headers auth;
  std::int64_t loc;
  WsClient ws;
};

TEST(ServerInstances, ChangesCrossInstancesSharingOnePostgreSQL) {
  DZR_SKIP_WITHOUT_POSTGRES();
  TwoInstances servers;
  auto& [url, idp, first, second, anna, viaFirst, viaSecond, auth, loc, ws] = servers;
  ASSERT_EQ(openResult(ws, "x"), "success");
  ASSERT_EQ(viaSecond
                .post("/location/rename",
                      R"({"locationId":)" + std::to_string(loc) + R"(,"name":"Utrecht CS"})", auth)
                .status,
            200u);
  // The rename went through the second instance and the watcher is connected to the first, so the
  // event must have come by way of the shared database.
  expectChangeEventOf(ws, loc);
}

// Typing into a field that saves on every keystroke, through another instance: every change
// crosses over, and the watcher gets events at least a window apart, the last after the last
// change.
TEST(ServerInstances, ABurstOfChangesOnAnotherInstanceComesCoalesced) {
  DZR_SKIP_WITHOUT_POSTGRES();
  TwoInstances servers;
  auto& [url, idp, first, second, anna, viaFirst, viaSecond, auth, loc, ws] = servers;
  ASSERT_EQ(openResult(ws, "x"), "success");

  using std::chrono::system_clock;
  // The wall clock, because these times are compared with the `at` that the server writes into its
  // events; a steady clock has no common zero with it.
  const auto firstChange = system_clock::now();
  auto lastChange = firstChange;
  for (int i = 1; i <= 30; ++i) {
    // Taken before the request goes out, so the change happens later than this moment and an event
    // that tells of it cannot be older.
    lastChange = system_clock::now();
    ASSERT_EQ(viaSecond
                  .post("/location/rename",
                        R"({"locationId":)" + std::to_string(loc) + R"(,"name":"Utrecht )" +
                            std::to_string(i) + R"("})",
                        auth)
                  .status,
              200u);
  }
  // When the server sent each event, until none has come for well over a window.
  std::vector<DateTime> sent;
  // Stops after 1.5 seconds without a frame, three times the window of 500 ms, so an event held
  // back until the end of a window still gets in.
  while (const auto frame = ws.next(std::chrono::milliseconds(1500))) {
    const json::value message = json::parse(*frame);
    if (message.at("type") != "msm") continue;
    const json::value& event = message.at("data").at("o").at("data");
    EXPECT_EQ(event.at("locationId").as_int64(), loc);
    sent.push_back(parseDateTime(event.at("at").as_string()));
  }
  ASSERT_FALSE(sent.empty());
  // The system clock may tick finer than a microsecond. Rounding down to microseconds keeps an
  // event from seeming older than the change by the fraction lost in its written time.
  EXPECT_GE(sent.back(), std::chrono::floor<std::chrono::microseconds>(lastChange))
      << "nothing told of the last change";
  constexpr auto window = std::chrono::milliseconds(500);
  for (std::size_t i = 1; i < sent.size(); ++i) {
    // The times are noted by the server when it sends, and 100 ms of slack allows for timers that
    // are not exact: a gap of 400 ms still passes.
    EXPECT_GE(sent[i] - sent[i - 1], window - std::chrono::milliseconds(100)) << "event " << i;
  }
  // At most one event per window, plus one at the start and one after the last change. If the
  // thirty renames take 1.2 seconds, the whole-number division 1200 / 500 gives 2, so four events
  // are the most allowed.
  EXPECT_LE(sent.size(), static_cast<std::size_t>(2 + (lastChange - firstChange) / window));
}

}  // namespace
}  // namespace dzr::server::testing

namespace dzr::server::testing {
namespace {

TEST(ServerInstances, WatchersReloadWhenTheServerMayHaveMissedChanges) {
  DZR_SKIP_WITHOUT_POSTGRES();
  const std::string url = db::testsupport::PostgresServer::shared()->createDatabase();
  IdentityProvider idp;
  ServerProcess server(idp.issuer(), url);
  const std::string anna = idp.token("anna");
  transport::testing::HttpClient http(server.port());
  const std::int64_t loc = superadminWithLocation(http, anna);
  WsClient ws(server.port());
  ws.sendJson(omsc("x", R"({"locationId":)" + std::to_string(loc) + "}", anna));
  ASSERT_EQ(openResult(ws, "x"), "success");

  // The server's notification listener loses its connection; once it is back, the watchers
  // are told to reload, since a change may have gone by unheard.
  db::Database admin = db::Database::open(url);
  admin.transaction([](db::Transaction& tx) {
    // The listener is recognized by the text of its latest statement. This session's own text
    // begins with SELECT and does not match, so it does not end itself, and the filter on the
    // database leaves other tests on the shared server alone.
    tx.query(
        "SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
        " WHERE datname = current_database() AND query LIKE 'LISTEN%'");
  });
  // No call in this test changes the location once the stream is open. The event is thus the
  // request to reload and not news of a real change.
  expectChangeEventOf(ws, loc);
}

}  // namespace
}  // namespace dzr::server::testing

namespace dzr::server::testing {
namespace {

// Compared in full below, for HTTP answers and for live streams alike, because it separates a
// refusal that surely stored nothing from the answer given when the outcome is unknown.
constexpr const char* kBusyText = "De server is even te druk. Probeer het zo dadelijk opnieuw.";

// Creates locations "<prefix> 1", "<prefix> 2", ... one after another until stopped, and keeps
// every answer.
class LocationWriter {
 public:
  struct Answer {
    std::string name;
    unsigned status;
    std::string body;
  };

  // The thread starts writing at once, before the constructor's caller has asked for anything.
  // Tests therefore wait for the first answers instead of assuming any.
  LocationWriter(std::uint16_t port, std::string token, std::string prefix)
      : port_(port), token_(std::move(token)), prefix_(std::move(prefix)) {
    thread_ = std::thread([this] { run(); });
  }
  // Destroying a thread that can still be joined ends the whole process, so this also covers a
  // test that returns early on a failed ASSERT.
  ~LocationWriter() { stop(); }

  // May be called more than once: after the first time there is nothing left to join. The request
  // under way is finished and its answer kept, and after the return no further answers are added.
  void stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  // Waits, up to a bound, until `count` answers have had `status` since the last mark().
  bool waitFor(unsigned status, std::size_t count) {
    // Counts afresh on each wake-up, from the mark to the end. With five answers at mark(),
    // waitFor(503, 2) looks from index 5 on and needs two such answers there. After 60 seconds
    // without enough of them it returns false.
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(60), [&] {
      std::size_t n = 0;
      for (std::size_t i = mark_; i < answers_.size(); ++i) n += answers_[i].status == status;
      return n >= count;
    });
  }
  // Moves the starting point for counting and keeps the earlier answers, which the test still
  // needs at the end. A request that was under way at this moment is counted after the mark.
  void mark() {
    std::lock_guard lock(mutex_);
    mark_ = answers_.size();
  }
  // A copy made under the lock, so the caller can walk through it while the thread goes on adding.
  std::vector<Answer> answers() {
    std::lock_guard lock(mutex_);
    return answers_;
  }

 private:
  void run() {
    auto http = std::make_unique<transport::testing::HttpClient>(port_);
    const transport::testing::Headers auth{{"Authorization", "Bearer " + token_}};
    // The number goes up after a refusal too, so a name is sent once and never tried again. That
    // is what lets a row in the database be traced to exactly one answer.
    for (int i = 1; !stop_; ++i) {
      Answer answer{prefix_ + " " + std::to_string(i), 0, {}};
      const auto reply =
          http->post("/location/create", R"({"name":")" + answer.name + R"("})", auth);
      answer.status = reply.status;
      answer.body = reply.body;
      // A connection that the server closes after its answer cannot carry another request, so the
      // next one gets a new client.
      if (!reply.keepAlive) http = std::make_unique<transport::testing::HttpClient>(port_);
      {
        // The inner block ends the lock before the notification, so a woken waiter does not run
        // straight into it.
        std::lock_guard lock(mutex_);
        answers_.push_back(std::move(answer));
      }
      changed_.notify_all();
    }
  }

  std::uint16_t port_;
  std::string token_, prefix_;
  // Set by the test's thread while the writer's thread reads it, without the mutex.
  std::atomic<bool> stop_{false};
  // Guards `answers_` and `mark_`, which both threads use; `changed_` tells waiters that an answer
  // was added.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Answer> answers_;
  std::size_t mark_ = 0;
  std::thread thread_;
};

// Waits, up to a bound, until GET /readyz answers `status`; returns the last answer.
HttpReply readyAnswer(std::uint16_t port, unsigned status) {
  // Each try uses a new connection. 300 tries with pauses of 100 ms make about 30 seconds; after
  // that the last answer is returned even though its status differs, so callers check it
  // themselves.
  HttpReply reply;
  for (int i = 0; i < 300; ++i) {
    reply = transport::testing::HttpClient(port).get("/readyz");
    if (reply.status == status) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return reply;
}

// PostgreSQL stopped under a stream of writes, on two instances, then started again: every
// answer is a success or the Dutch "try again", what was answered so is not stored, and both
// instances work again, live events across them included, without being restarted.
TEST(ServerOutage, AStoppedDatabaseAnswers503TryAgainAndTheServersRecoverWhenItIsBack) {
  DZR_SKIP_WITHOUT_POSTGRES();
  // A server of this test's own: the shared one serves the tests running beside it.
  const auto postgres = db::testsupport::PostgresServer::start();
  const std::string url = postgres->createDatabase();
  IdentityProvider idp;
  ServerProcess first(idp.issuer(), url), second(idp.issuer(), url);
  const std::string anna = idp.token("anna");
  transport::testing::HttpClient viaFirst(first.port());
  const std::int64_t loc = superadminWithLocation(viaFirst, anna);
  WsClient ws(first.port());
  ws.sendJson(omsc("x", R"({"locationId":)" + std::to_string(loc) + "}", anna));
  ASSERT_EQ(openResult(ws, "x"), "success");
  EXPECT_EQ(readyAnswer(first.port(), 200).body, "ok");

  LocationWriter toFirst(first.port(), anna, "first"), toSecond(second.port(), anna, "second");
  // Three successes through each instance show that the writes are flowing before the database
  // goes away.
  ASSERT_TRUE(toFirst.waitFor(200, 3));
  ASSERT_TRUE(toSecond.waitFor(200, 3));

  postgres->stop();
  // Set after the stop, so the two refusals waited for belong to the outage.
  toFirst.mark();
  toSecond.mark();
  EXPECT_TRUE(toFirst.waitFor(503, 2));
  EXPECT_TRUE(toSecond.waitFor(503, 2));
  const HttpReply notReady = readyAnswer(first.port(), 503);
  EXPECT_EQ(notReady.status, 503u);
  EXPECT_EQ(notReady.body, "database: unreachable");
  {
    // A live stream asked for meanwhile ends with the same "try again".
    WsClient late(first.port());
    late.sendJson(omsc("y", R"({"locationId":)" + std::to_string(loc) + "}", anna));
    // The request to open is still answered with success; the refusal follows as the next frame
    // and ends the stream.
    ASSERT_EQ(openResult(late, "y"), "success");
    const json::value refusal = nextMessage(late);
    ASSERT_TRUE(refusal.is_object()) << json::serialize(refusal);
    EXPECT_EQ(refusal.at("type"), "msse") << json::serialize(refusal);
    EXPECT_EQ(refusal.at("data").at("ex").at("data").at("message"), kBusyText)
        << json::serialize(refusal);
  }

  postgres->resume();
  // Again a new starting point, for the successes from before the outage must not be taken for the
  // recovery.
  toFirst.mark();
  toSecond.mark();
  EXPECT_TRUE(toFirst.waitFor(200, 3));
  EXPECT_TRUE(toSecond.waitFor(200, 3));
  // Both writers are stopped before the table is read. Otherwise a location could be created after
  // the reading and its answer would seem to contradict the table.
  toFirst.stop();
  toSecond.stop();

  std::set<std::string> stored;
  // Reads straight from the database instead of asking the servers, whose answers are the very
  // thing being checked.
  db::Database::open(url).read([&](db::Transaction& tx) {
    for (const auto& row : tx.query("SELECT name FROM location")) stored.insert(row.text(0));
  });
  std::size_t refused = 0;
  for (LocationWriter* writer : {&toFirst, &toSecond}) {
    for (const auto& answer : writer->answers()) {
      SCOPED_TRACE(answer.name);
      // Three outcomes are told apart: a 200 must be in the table, a plain "try again" must not
      // be, and an answer that leaves the outcome open may be either. Any other status fails.
      if (answer.status == 200) {
        EXPECT_TRUE(stored.contains(answer.name));
        continue;
      }
      ASSERT_EQ(answer.status, 503u) << answer.body;
      const json::value body = json::parse(answer.body);
      ASSERT_EQ(body.at("className"), "AppException") << answer.body;
      const std::string message(body.at("data").at("message").as_string());
      if (message != kBusyText) {
        // The link broke during COMMIT: the answer says it may or may not be stored.
        EXPECT_NE(message.find("Kijk of de wijziging is bewaard"), std::string::npos) << message;
        continue;
      }
      ++refused;
      EXPECT_FALSE(stored.contains(answer.name)) << "answered 503 but stored";
    }
  }
  // Makes sure the loop really met refusals, two for each writer; without them its checks on
  // refused names would pass without having looked at one.
  EXPECT_GE(refused, 4u);

  // Once the first instance listens again, a change made through the second reaches its stream.
  EXPECT_EQ(readyAnswer(first.port(), 200).status, 200u);
  // Empties the stream until 1.5 seconds pass without a frame. Events from the writers or from the
  // recovery could otherwise be taken for the event of the rename below, as they concern the same
  // stream.
  while (ws.next(std::chrono::milliseconds(1500))) {
  }
  const transport::testing::Headers auth{{"Authorization", "Bearer " + anna}};
  transport::testing::HttpClient viaSecond(second.port());
  ASSERT_EQ(viaSecond
                .post("/location/rename",
                      R"({"locationId":)" + std::to_string(loc) + R"(,"name":"Utrecht CS"})", auth)
                .status,
            200u);
  expectChangeEventOf(ws, loc);
}

}  // namespace
}  // namespace dzr::server::testing
