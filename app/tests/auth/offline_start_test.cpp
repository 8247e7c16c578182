// Starting without the server: a stored sign-in that has not run out opens the shell offline as
// the person who signed in last with it, with their sealed record and rights, and completes with
// the server once it answers; a refusal then signs out. Another person's token, or one that has
// run out, opens nothing. A token that runs out offline leaves the pages readable and sends
// nothing until the user signs in again.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "app/app_globals.hpp"
#include "auth/auth_gate_model.hpp"
#include "auth/token_store.hpp"
#include "auth/zitadel_auth_key_provider.hpp"
#include "auth_test_support.hpp"
#include "dzr/client/client.hpp"
#include "offline/last_user.hpp"
#include "offline/offline_key.hpp"
#include "receptie/receptie_page_model.hpp"

namespace dzr::auth::test {
namespace {

using Face = AuthGateModel::Face;
using app::test::waitUntil;

constexpr std::int64_t kAnna = 7;

/// An ID token of subject that ends at exp (none: it names no end). Only its claims matter
/// here: the server peer takes any token.
QString tokenOf(const char* subject, std::optional<QDateTime> exp) {
  QJsonObject claims{{"sub", subject}};
  if (exp) claims["exp"] = static_cast<double>(exp->toSecsSinceEpoch());
  const QByteArray payload = QJsonDocument(claims).toJson(QJsonDocument::Compact);
  return QStringLiteral("eyJhbGciOiJSUzI1NiJ9.") +
         QString::fromLatin1(
             payload.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)) +
         QStringLiteral(".c2ln");
}

QDateTime inSeconds(int seconds) {
  return QDateTime::currentDateTimeUtc().addSecs(seconds);
}

class OfflineStart : public ::testing::Test {
 protected:
  void SetUp() override {
    forgetAnna();
    ASSERT_TRUE(await(TokenStore::instance().remove()).value);
    server.route("/auth/loginWithZitadelToken",
                 answerOf(AppUser{.id = kAnna, .name = "Anna de Vries", .email = "anna@x.nl"}));
    server.route("/auth/bootstrapSuperadmin", {200, "null"});
    server.route("/auth/myAccess", answerOf(MyAccess{.superadmin = true}));
    server.locations({{3, QStringLiteral("Zeist")}});
    server.emptyDay();
    globals.setClient(
        std::make_unique<client::Client>(server.url(), std::make_shared<ZitadelAuthKeyProvider>()));
  }
  void TearDown() override { forgetAnna(); }

  static void forgetAnna() {
    QFuture<void> forgotten = offline::OfflineKeys::instance().forget(kAnna);
    waitUntil([&] { return forgotten.isFinished(); });
  }

  std::unique_ptr<AuthGateModel> startedGate() {
    auto gate = std::make_unique<AuthGateModel>(std::make_unique<ZitadelAuthService>(SignInSettings{
        .issuer = server.url(),
        .clientId = "dazururare-desktop",
        .redirectUri = QUrl(QStringLiteral("http://localhost:%1/callback").arg(freePort()))}));
    gate->start();
    EXPECT_TRUE(waitUntil([&] { return gate->face() != Face::busy; }, 10000));
    return gate;
  }

  /// Anna signs in with the server answering, and the app ends; then the server goes away.
  void signedInOnceThenServerDown(const QString& token) {
    ASSERT_TRUE(await(TokenStore::instance().write(token)).value);
    {
      auto gate = startedGate();
      ASSERT_EQ(gate->face(), Face::shell);
      receptie::ReceptiePageModel page;  // its last load is kept
      page.start();
      ASSERT_TRUE(waitUntil([&] { return page.face() == app::PageViewModel::Face::Content; }));
    }
    globals.setCurrentUser(std::nullopt);  // a fresh start knows nobody
    globals.setCurrentAccess(std::nullopt);
    server.stop();
  }

  std::optional<QString> storedToken() { return *await(TokenStore::instance().read()).value; }

  app::AppGlobals globals;
  ServerPeer server;
};

TEST_F(OfflineStart, AStoredSignInOpensTheShellOfflineThenCompletesWithTheServer) {
  const QString token = tokenOf("anna-sub", inSeconds(3600));
  signedInOnceThenServerDown(token);
  QFile kept(offline::lastUserPath());
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  const QByteArray sealed = kept.readAll();
  EXPECT_FALSE(sealed.contains("Anna")) << "the record is sealed";
  EXPECT_FALSE(sealed.contains("anna@x.nl"));

  auto gate = startedGate();
  ASSERT_EQ(gate->face(), Face::shell);
  EXPECT_TRUE(globals.offline());
  EXPECT_TRUE(globals.readOnly());
  ASSERT_TRUE(globals.currentUser());
  EXPECT_EQ(globals.currentUser()->name, "Anna de Vries");
  EXPECT_EQ(globals.currentUser()->email, "anna@x.nl");
  ASSERT_TRUE(globals.currentAccess());
  EXPECT_TRUE(globals.currentAccess()->superadmin);

  receptie::ReceptiePageModel page;
  page.start();
  ASSERT_TRUE(waitUntil([&] { return page.offline(); }));
  EXPECT_EQ(page.face(), app::PageViewModel::Face::Content);
  EXPECT_TRUE(page.offlineText().startsWith(QStringLiteral("Offline — bijgewerkt om ")));

  const int signInsBefore = server.calls("/auth/loginWithZitadelToken");
  server.resume();
  ASSERT_TRUE(waitUntil([&] { return !globals.offline() && !page.offline(); }, 10000));
  ASSERT_TRUE(waitUntil([&] { return server.calls("/auth/myAccess") > 0; }, 10000));
  EXPECT_GT(server.calls("/auth/loginWithZitadelToken"), signInsBefore)
      << "the sign-in completes silently";
  EXPECT_EQ(gate->face(), Face::shell);
  EXPECT_FALSE(globals.readOnly());
  EXPECT_EQ(storedToken(), token);
}

TEST_F(OfflineStart, OnlyAValidTokenOfTheLastPersonOpensTheShellOffline) {
  const struct {
    const char* name;
    QString token;
  } cases[] = {
      {"another person's token", tokenOf("bram-sub", inSeconds(3600))},
      {"a token that has run out", tokenOf("anna-sub", inSeconds(-60))},
      {"a token without an end", tokenOf("anna-sub", std::nullopt)},
      {"not a token at all", QStringLiteral("stored.id.token")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.resume();
    signedInOnceThenServerDown(tokenOf("anna-sub", inSeconds(3600)));
    ASSERT_TRUE(await(TokenStore::instance().write(c.token)).value);
    auto gate = startedGate();
    EXPECT_EQ(gate->face(), Face::loginCard);
    EXPECT_FALSE(globals.currentUser().has_value()) << "nobody's record is taken up";
    EXPECT_FALSE(globals.offline());
  }
}

TEST_F(OfflineStart, TheServerRefusingTheTokenOnItsReturnSignsOut) {
  signedInOnceThenServerDown(tokenOf("anna-sub", inSeconds(3600)));
  auto gate = startedGate();
  ASSERT_EQ(gate->face(), Face::shell);
  server.route("/auth/loginWithZitadelToken", {401, ""});
  server.resume();
  ASSERT_TRUE(waitUntil([&] { return gate->face() == Face::loginCard; }, 10000));
  EXPECT_EQ(storedToken(), std::nullopt);
  EXPECT_FALSE(QFile::exists(offline::lastUserPath())) << "the user's offline files go too";
  EXPECT_FALSE(QDir(offline::userFolder(kAnna)).exists());
}

TEST_F(OfflineStart, ATokenThatRunsOutOfflineKeepsThePagesReadableAndSendsNothing) {
  signedInOnceThenServerDown(tokenOf("anna-sub", inSeconds(3)));
  auto gate = startedGate();
  ASSERT_EQ(gate->face(), Face::shell);
  receptie::ReceptiePageModel page;
  page.start();
  ASSERT_TRUE(waitUntil([&] { return page.offline(); }));

  ASSERT_TRUE(waitUntil([&] { return globals.signInNeeded(); }, 8000));
  EXPECT_TRUE(globals.readOnly());
  EXPECT_TRUE(page.offlineText().endsWith(QStringLiteral(" · Log opnieuw in om te versturen")))
      << page.offlineText().toStdString();
  EXPECT_EQ(page.face(), app::PageViewModel::Face::Content);
  EXPECT_EQ(page.bookings().count(), 0);  // the quiet day it kept

  // The server is back, but nothing goes to it: not the sign-in, nor the pages' loads.
  server.resume();
  const std::size_t sent = server.requests().size();
  page.reload();
  EXPECT_FALSE(waitUntil([&] { return server.requests().size() > sent; }, 2500));
  EXPECT_TRUE(page.offline());
  EXPECT_EQ(page.face(), app::PageViewModel::Face::Content);

  // "Opnieuw inloggen": the login card, with the user's files kept for their next sign-in.
  globals.signInAgain();
  EXPECT_EQ(gate->face(), Face::loginCard);
  EXPECT_FALSE(globals.signInNeeded());
  EXPECT_TRUE(QFile::exists(offline::lastUserPath()));
}

}  // namespace
}  // namespace dzr::auth::test
