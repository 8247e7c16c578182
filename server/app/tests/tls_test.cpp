// End to end: the server binary serving TLS, and refusing plain HTTP beyond this machine.
#include <csignal>
#include <fstream>

#include <gtest/gtest.h>

#include "support/e2e.hpp"
#include "test_client.hpp"
#include "test_pki.hpp"

namespace dzr::server::testing {
namespace {

using transport::testing::HttpClient;
using transport::testing::TestPki;
using transport::testing::TlsClient;

// The identity provider is asked for nothing until someone signs in.
constexpr const char* kIssuer = "http://localhost:1";

std::string handshakeFailure(std::uint16_t port, const std::string& caFile) {
  try {
    HttpClient client(port, TlsClient{caFile});
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST(ServerTls, ServesHttpsAndReadsItsCertificateAgainOnSighup) {
  TempFolder data;
  TestPki pki;
  const std::string chain = pki.path("server.pem"), key = pki.path("server.key");
  pki.writeServerCertificate(chain, key);
  ServerProcess server(kIssuer, "sqlite:" + data.path() + "/db",
                       {"--tls-certificate", chain, "--tls-private-key", key});
  HttpClient before(server.port(), TlsClient{pki.caFile()});
  EXPECT_EQ(before.get("/healthz").status, 200u);
  HttpClient plain(server.port());
  EXPECT_THROW(plain.get("/healthz"), std::runtime_error);

  TestPki renewed;
  renewed.writeServerCertificate(chain, key);
  server.process().signal(SIGHUP);
  ASSERT_TRUE(server.process().waitForLine("TLS: certificate and key read again"))
      << server.process().output();
  HttpClient after(server.port(), TlsClient{renewed.caFile()});
  EXPECT_EQ(after.get("/healthz").status, 200u);
  EXPECT_NE(handshakeFailure(server.port(), pki.caFile()).find("certificate verify failed"),
            std::string::npos);
  EXPECT_EQ(before.get("/healthz").status, 200u);  // not dropped

  std::ofstream(key) << "-----BEGIN PRIVATE KEY-----\n";
  server.process().signal(SIGHUP);
  const auto failed = server.process().waitForLine("the previous certificate stays in use");
  ASSERT_TRUE(failed) << server.process().output();
  EXPECT_NE(failed->find(key), std::string::npos) << *failed;
  EXPECT_EQ(HttpClient(server.port(), TlsClient{renewed.caFile()}).get("/healthz").status, 200u);
}

TEST(ServerTls, SettingsThatWouldExposeTokensStopWithOneLineAndExitCode2) {
  TempFolder data;
  TestPki pki;
  pki.writeServerCertificate(pki.path("a.pem"), pki.path("a.key"));
  pki.writeServerCertificate(pki.path("b.pem"), pki.path("b.key"));
  struct Case {
    std::vector<std::string> arguments;
    std::string lineContains;
  } const cases[] = {
      {{"--tls-certificate", pki.path("a.pem"), "--tls-private-key", pki.path("b.key")},
       "does not belong to the first certificate of " + pki.path("a.pem")},
      {{"--tls-certificate", pki.path("none.pem"), "--tls-private-key", pki.path("a.key")},
       "cannot read the certificate file"},
      {{"--tls-certificate", pki.path("a.pem")}, "give both or neither"},
      {{"--listen", "0.0.0.0:0"}, "is reachable from other machines"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> argv{DZR_SERVER_BINARY,
                                  "--oidc-issuer",
                                  kIssuer,
                                  "--oidc-client-id",
                                  "x",
                                  "--database",
                                  "sqlite:" + data.path() + "/db"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    ChildProcess server(argv);
    EXPECT_EQ(server.wait(), 2) << server.output();
    EXPECT_NE(server.output().find(c.lineContains), std::string::npos) << server.output();
    EXPECT_EQ(std::count(server.output().begin(), server.output().end(), '\n'), 1)
        << server.output();
  }
}

TEST(ServerTls, PlainHttpBeyondThisMachineIsSaidAtStartUp) {
  TempFolder data;
  ChildProcess server({DZR_SERVER_BINARY, "--oidc-issuer", kIssuer, "--oidc-client-id", "x",
                       "--database", "sqlite:" + data.path() + "/db", "--listen", "0.0.0.0:0",
                       "--insecure-listen"});
  EXPECT_TRUE(server.waitForLine("warning: plain HTTP on 0.0.0.0 (--insecure-listen)"))
      << server.output();
  EXPECT_TRUE(server.waitForLine("listening on 0.0.0.0:")) << server.output();
}

}  // namespace
}  // namespace dzr::server::testing
