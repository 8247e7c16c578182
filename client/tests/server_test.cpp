// The client against the real server and the local identity provider.
#include <gtest/gtest.h>
#include <QUuid>

#include "dzr/client/client.hpp"
#include "e2e.hpp"
#include "processes.hpp"
#include "test_support.hpp"

namespace dzr::client::testing {
namespace {

// A method the server does not offer.
struct retiredMethod {
  using Result = void;
};
// Gives the struct an endpoint and a method name, so that the generic call() takes it like a real
// method and the request does reach the server.
DZR_METHOD(retiredMethod, "booking", "retiredMethod")

using server::testing::IdentityProvider;
using server::testing::ServerProcess;
using server::testing::TempFolder;

// GoogleTest builds a new fixture object for each test, so each one starts its own identity
// provider and server process, and no superadmin or location carries over.
class RealServer : public ::testing::Test {
 protected:
  // Members initialize in the order declared, and these depend on it: the server needs the
  // folder's path and the issuer, and the URL needs the server's port. Destruction runs the other
  // way, so the server goes before the folder and the provider.
  TempFolder data;
  IdentityProvider idp;
  ServerProcess server{idp.issuer(), "sqlite:" + data.path() + "/db"};
  QUrl base{QString("http://127.0.0.1:%1").arg(server.port())};

  // The same token serves as the fixed header of every later call and as the argument of the
  // login. A failed login is recorded, but the client is still returned.
  std::unique_ptr<Client> clientFor(const std::string& account) {
    const std::string token = idp.token(account);
    auto client = std::make_unique<Client>(
        base, std::make_shared<FixedKeys>(QString::fromStdString("Bearer " + token)));
    const auto user = await(client->auth.loginWithZitadelToken(token));
    // Looking at the value also catches a call that outlasts await's limit, which leaves both
    // value and error unset.
    EXPECT_TRUE(user.value) << user.errorText();
    return client;
  }
};

TEST_F(RealServer, CallsOfEachKindAndTheirFailures) {
  auto anna = clientFor("anna");
  // The later calls lean on this: anna may create locations as superadmin, while bram, who never
  // gets the role, is refused below.
  EXPECT_FALSE(await(anna->auth.bootstrapSuperadmin()).error);  // nothing as result
  const auto access = await(anna->auth.myAccess());
  ASSERT_TRUE(access.value) << access.errorText();
  EXPECT_TRUE(access.value->superadmin);

  const auto created = await(anna->location.create("Utrecht"));
  ASSERT_TRUE(created.value) << created.errorText();
  const auto list = await(anna->location.list());
  ASSERT_TRUE(list.value);
  ASSERT_EQ(list.value->size(), 1u);
  EXPECT_EQ(list.value->front().name, "Utrecht");

  // A refusal carries the server's Dutch message.
  const auto duplicate = await(anna->location.create("Utrecht"));
  EXPECT_EQ(duplicate.errorText(), "AppException(message: Locatie bestaat al)");
  // A method the server does not offer yet, and a call without a token.
  EXPECT_NE(await(anna->call(retiredMethod{})).errorText().find("ClientNotFound"),
            std::string::npos);
  Client anonymous(base, std::make_shared<FixedKeys>(std::nullopt));
  EXPECT_EQ(await(anonymous.auth.myAccess()).errorText(),
            "ClientUnauthorized: Unauthorized, statusCode: 401");

  // Unlike the anonymous client, bram is signed in, so he is turned down with a business error and
  // not with a 401.
  auto bram = clientFor("bram");
  const auto forbidden = await(bram->location.create("Zeist"));
  EXPECT_NE(forbidden.errorText().find("AppException"), std::string::npos) << forbidden.errorText();
}

// Two desks at one box entry: the tap made on what the second desk saw before the first one's
// is refused with the colleague's name, and applied when sent again without the value seen.
TEST_F(RealServer, AChangeMadeOnAnOlderValueIsRefusedWithTheColleaguesName) {
  auto anna = clientFor("anna");
  await(anna->auth.bootstrapSuperadmin());
  const auto location = await(anna->location.create("Utrecht"));
  ASSERT_TRUE(location.value) << location.errorText();
  const std::int64_t id = *location.value->id;
  const std::string token = idp.token("bram");
  // Built by hand because clientFor() drops the user record, whose id the role assignment needs
  // and whose name the refusal must show.
  Client bram(base, std::make_shared<FixedKeys>(QString::fromStdString("Bearer " + token)));
  const auto user = await(bram.auth.loginWithZitadelToken(token));
  ASSERT_TRUE(user.value) << user.errorText();
  const auto role = await(anna->role.create("Dozen", RoleScope::location, id, {"dozenagenda"}));
  ASSERT_TRUE(role.value) << role.errorText();
  ASSERT_TRUE(await(anna->userRoleAssignment.assign(*user.value->id, *role.value->id, id,
                                                    std::nullopt, std::nullopt))
                  .value);
  const auto entry =
      await(anna->boxAgenda.create(id, makeDateTime(2030, 3, 14), "M-1", "Acme", 2, {}));
  ASSERT_TRUE(entry.value) << entry.errorText();
  const std::int64_t box = *entry.value->entry.id;

  ASSERT_TRUE(await(bram.boxAgenda.setPlaced(box, true, false)).value);
  // Bram's call matched the stored false and made it true. Anna still claims to have seen false,
  // so she is refused even though she asks for the value already stored.
  const auto stale = await(anna->boxAgenda.setPlaced(box, true, false));
  ASSERT_TRUE(stale.error);
  // An exception_ptr can only be inspected by rethrowing it; the catch-all reports any other type
  // as a test failure.
  try {
    std::rethrow_exception(stale.error);
  } catch (const AppException& e) {
    EXPECT_EQ(e.statusCode(), 409);
    // The time between name and state varies per run, so only the two ends are compared.
    EXPECT_TRUE(e.message().starts_with("Intussen gewijzigd door " + user.value->name + " om "))
        << e.message();
    EXPECT_TRUE(e.message().ends_with(": Gezet")) << e.message();
    ASSERT_TRUE(e.conflict());
    EXPECT_EQ(e.conflict()->current, "true");
    ASSERT_TRUE(e.conflict()->change);
    EXPECT_EQ(e.conflict()->change->userName, user.value->name);
  } catch (...) {
    ADD_FAILURE() << stale.errorText();
  }

  // Without the third argument nothing is compared, so the stored true becomes false.
  const auto anyway = await(anna->boxAgenda.setPlaced(box, false));
  ASSERT_TRUE(anyway.value) << anyway.errorText();
  EXPECT_FALSE(anyway.value->placed);
}

TEST_F(RealServer, WatchesALocationAndHearsItsChanges) {
  auto anna = clientFor("anna");
  await(anna->auth.bootstrapSuperadmin());
  const auto location = await(anna->location.create("Utrecht"));
  ASSERT_TRUE(location.value);
  const std::int64_t id = *location.value->id;

  auto watch = anna->realtime.watchLocation(id);
  int events = 0;
  bool opened = false;
  QObject::connect(watch.get(), &MethodStreamSubscription::opened, [&] { opened = true; });
  QObject::connect(watch.get(), &LocationWatch::changed, [&](const LocationChangeEvent& event) {
    EXPECT_EQ(event.locationId, id);
    ++events;
  });
  // The rename waits for the open stream, since an earlier change could pass unheard.
  ASSERT_TRUE(waitUntil([&] { return opened; }));

  EXPECT_FALSE(await(anna->location.rename(id, "Utrecht Centraal")).error);
  // The event may arrive before or after the rename's own answer; the counter catches both, as
  // await runs the same event loop.
  EXPECT_TRUE(waitUntil([&] { return events == 1; }));

  // A location without rights: the stream is refused.
  auto bram = clientFor("bram");
  auto refused = bram->realtime.watchLocation(id);
  std::string failure;
  QObject::connect(refused.get(), &MethodStreamSubscription::ended,
                   [&](std::exception_ptr error) { failure = describeError(error); });
  // The refusal comes through the ended signal, not from watchLocation() itself. An end without an
  // error would leave the text empty and run into the time limit.
  EXPECT_TRUE(waitUntil([&] { return !failure.empty(); })) << failure;
  EXPECT_NE(failure.find("Forbidden"), std::string::npos) << failure;
}

}  // namespace
}  // namespace dzr::client::testing
