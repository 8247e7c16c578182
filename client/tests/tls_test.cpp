// The client against the real server over https:// and wss://, with a certificate authority
// made in the test in place of the system's.
#include <gtest/gtest.h>

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>

#include "dzr/client/client.hpp"
#include "e2e.hpp"
#include "processes.hpp"
#include "test_pki.hpp"
#include "test_support.hpp"

namespace dzr::client::testing {
namespace {

using server::testing::IdentityProvider;
using server::testing::ServerProcess;
using server::testing::TempFolder;
using transport::testing::TestPki;

// The certificate the server is started with.
std::vector<std::string> tlsArguments(const TestPki& pki) {
  const std::string chain = pki.path("server.pem"), key = pki.path("server.key");
  pki.writeServerCertificate(chain, key);
  return {"--tls-certificate", chain, "--tls-private-key", key};
}

class TlsServer : public ::testing::Test {
 protected:
  ~TlsServer() override { QSslConfiguration::setDefaultConfiguration(systemDefaults_); }

  // The authorities the client's connections trust from now on (Qt Network and Qt WebSockets
  // both start from the default configuration): only the one in `caFile`.
  void trustOnly(const std::string& caFile) {
    QSslConfiguration configuration = systemDefaults_;
    const QList<QSslCertificate> authority =
        QSslCertificate::fromPath(QString::fromStdString(caFile));
    ASSERT_EQ(authority.size(), 1);
    configuration.setCaCertificates(authority);
    QSslConfiguration::setDefaultConfiguration(configuration);
  }

  std::unique_ptr<Client> clientFor(const std::string& account) {
    const std::string token = idp.token(account);
    auto client = std::make_unique<Client>(
        base, std::make_shared<FixedKeys>(QString::fromStdString("Bearer " + token)));
    const auto user = await(client->auth.loginWithZitadelToken(token));
    EXPECT_TRUE(user.value) << user.errorText();
    return client;
  }

  const QSslConfiguration systemDefaults_ = QSslConfiguration::defaultConfiguration();
  TempFolder data;
  IdentityProvider idp;
  TestPki pki;
  ServerProcess server{idp.issuer(), "sqlite:" + data.path() + "/db", tlsArguments(pki)};
  QUrl base{QString("https://127.0.0.1:%1").arg(server.port())};
};

TEST_F(TlsServer, CallsAndStreamsGoOverHttpsAndWss) {
  trustOnly(pki.caFile());
  auto anna = clientFor("anna");
  EXPECT_FALSE(await(anna->auth.bootstrapSuperadmin()).error);
  const auto location = await(anna->location.create("Utrecht"));
  ASSERT_TRUE(location.value) << location.errorText();
  const std::int64_t id = *location.value->id;

  auto watch = anna->realtime.watchLocation(id);
  bool opened = false;
  int events = 0;
  std::string failure;
  QObject::connect(watch.get(), &MethodStreamSubscription::opened, [&] { opened = true; });
  QObject::connect(watch.get(), &LocationWatch::changed,
                   [&](const LocationChangeEvent&) { ++events; });
  QObject::connect(watch.get(), &MethodStreamSubscription::ended,
                   [&](std::exception_ptr error) { failure = describeError(error); });
  ASSERT_TRUE(waitUntil([&] { return opened || !failure.empty(); })) << failure;
  ASSERT_TRUE(opened) << failure;
  EXPECT_FALSE(await(anna->location.rename(id, "Utrecht Centraal")).error);
  EXPECT_TRUE(waitUntil([&] { return events == 1; }));
}

// A server whose certificate does not lead to an authority the client trusts is not spoken
// to: calls fail as the network would, streams do not open.
TEST_F(TlsServer, AServerTheClientDoesNotTrustIsRefused) {
  TestPki other;
  trustOnly(other.caFile());
  Client client(base, std::make_shared<FixedKeys>(QStringLiteral("Bearer x")));
  const auto call = await(client.auth.myAccess());
  ASSERT_TRUE(call.error);
  EXPECT_NE(call.errorText().find("ClientNetworkError"), std::string::npos) << call.errorText();

  auto watch = client.realtime.watchLocation(1);
  std::string failure;
  QObject::connect(watch.get(), &MethodStreamSubscription::ended,
                   [&](std::exception_ptr error) { failure = describeError(error); });
  ASSERT_TRUE(waitUntil([&] { return !failure.empty(); }));
  EXPECT_NE(failure.find("failed to connect"), std::string::npos) << failure;
}

}  // namespace
}  // namespace dzr::client::testing
