#include "test_client.hpp"
#include "test_pki.hpp"
#include "test_server.hpp"

#include <dzr/transport/tls.hpp>

#include <gtest/gtest.h>

#include <fstream>

namespace dzr::transport::testing {
namespace {

// A server certificate from `pki` in the files the server reads.
struct ServerFiles {
  explicit ServerFiles(const TestPki& pki, const std::string& name = "server")
      : chain(pki.path(name + ".pem")), key(pki.path(name + ".key")) {
    pki.writeServerCertificate(chain, key);
  }
  std::string chain, key;
};

ServerOptions tlsOptions(const ServerFiles& files) {
  ServerOptions options = testOptions();
  options.tls = std::make_shared<TlsCredentials>(files.chain, files.key);
  return options;
}

json::object watch(const std::string& cid) {
  return {{"type", "omsc"},
          {"data",
           {{"en", "realtime"},
            {"m", "watchLocation"},
            {"cid", cid},
            {"is", json::array{}},
            {"args", "{}"}}}};
}

// Opens stream `cid` on `client` and has the server send one event on it; true when both came.
bool streamWorks(TestServer& server, WsClient& client, const std::string& cid) {
  client.sendJson(watch(cid));
  const json::value answer = client.nextJson();
  if (!answer.is_object() || answer.at("type") != "omsr" ||
      answer.at("data").at("res") != "success")
    return false;
  const auto sink = server.opener->sink(cid);
  if (!sink || !sink->send(json::object{{"className", "Ping"}, {"data", json::object{}}}))
    return false;
  const json::value message = client.nextJson();
  return message.is_object() && message.at("type") == "msm";
}

std::string failureOf(std::uint16_t port, const TlsClient& tls) {
  try {
    HttpClient client(port, tls);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

class Tls : public ::testing::Test {
 protected:
  TestPki pki;
  ServerFiles files{pki};
  TlsClient trusting{pki.caFile()};
};

// The chain file carries the intermediate: a client that trusts only the root accepts it.
TEST_F(Tls, CallsAndStreamsGoOverTls) {
  TestServer server(tlsOptions(files));
  HttpClient client(server.port(), trusting);
  EXPECT_EQ(client.get("/healthz").body, "ok");
  const HttpReply reply = client.post("/booking/setKeyStatus", R"({"bookingId":1})",
                                      {{"Authorization", "Bearer good"}});
  ASSERT_EQ(reply.status, 200u);
  EXPECT_EQ(json::parse(reply.body).at("token"), "good");
  EXPECT_TRUE(reply.keepAlive);
  EXPECT_EQ(client.get("/healthz").status, 200u);  // the same connection again

  WsClient ws(server.port(), {.tls = trusting});
  EXPECT_TRUE(streamWorks(server, ws, "s1"));
}

TEST_F(Tls, OnlyTls12And13AreSpoken) {
  TestServer server(tlsOptions(files));
  struct Case {
    TlsClient::Versions versions;
    const char* agreed;  // none: refused
  } const cases[] = {
      {TlsClient::Versions::any, "TLSv1.3"},
      {TlsClient::Versions::only13, "TLSv1.3"},
      {TlsClient::Versions::only12, "TLSv1.2"},
      {TlsClient::Versions::only11, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.versions));
    const TlsClient tls{pki.caFile(), c.versions};
    if (!c.agreed) {
      // Refused by the server (its alert), not given up by our own side.
      EXPECT_NE(failureOf(server.port(), tls).find("protocol version"), std::string::npos)
          << failureOf(server.port(), tls);
      continue;
    }
    HttpClient client(server.port(), tls);
    EXPECT_EQ(client.tlsVersion(), c.agreed);
    EXPECT_EQ(client.get("/healthz").status, 200u);
  }
}

TEST_F(Tls, ACertificateFromAnotherAuthorityIsRefused) {
  TestServer server(tlsOptions(files));
  TestPki other;
  EXPECT_NE(failureOf(server.port(), TlsClient{other.caFile()}).find("certificate verify failed"),
            std::string::npos);
}

// Without a handshake, nothing but the socket: a client that connects and says nothing, or
// speaks plain HTTP, does not hold its connection slot for long.
TEST_F(Tls, AClientThatNeverFinishesItsHandshakeLosesItsConnection) {
  ServerOptions options = tlsOptions(files);
  options.tlsHandshakeTimeout = 200ms;
  options.maxConnections = 1;
  TestServer server(options);
  {
    HttpClient silent(server.port());
    EXPECT_TRUE(silent.closedByPeer(3s));
  }
  {
    HttpClient plain(server.port());
    EXPECT_THROW(plain.get("/healthz"), std::runtime_error);
  }
  HttpClient client(server.port(), trusting);  // the slot is free again
  EXPECT_EQ(client.get("/healthz").status, 200u);
}

// A renewed certificate: new connections get it, open ones keep working with the old.
TEST_F(Tls, ReloadServesTheNewCertificateToNewConnectionsOnly) {
  ServerOptions options = tlsOptions(files);
  const std::shared_ptr<TlsCredentials> credentials = options.tls;
  TestServer server(options);
  HttpClient before(server.port(), trusting);
  WsClient wsBefore(server.port(), {.tls = trusting});
  ASSERT_EQ(before.get("/healthz").status, 200u);

  TestPki renewed;
  renewed.writeServerCertificate(files.chain, files.key);
  credentials->reload();

  EXPECT_NE(failureOf(server.port(), trusting).find("certificate verify failed"),
            std::string::npos);
  HttpClient after(server.port(), TlsClient{renewed.caFile()});
  EXPECT_EQ(after.get("/healthz").status, 200u);
  WsClient wsAfter(server.port(), {.tls = TlsClient{renewed.caFile()}});
  EXPECT_TRUE(streamWorks(server, wsAfter, "after"));

  EXPECT_EQ(before.get("/healthz").status, 200u);
  EXPECT_TRUE(streamWorks(server, wsBefore, "before"));

  // A reload that fails keeps the pair in use.
  std::ofstream(files.key) << "not a key\n";
  EXPECT_THROW(credentials->reload(), TlsError);
  HttpClient afterFailure(server.port(), TlsClient{renewed.caFile()});
  EXPECT_EQ(afterFailure.get("/healthz").status, 200u);
}

// What the operator sees when the files will not do: one line, naming the file.
TEST_F(Tls, UnusableFilesAreRefusedAtOnce) {
  const ServerFiles second(pki, "second");
  const std::string garbage = pki.path("garbage.pem");
  std::ofstream(garbage) << "-----BEGIN CERTIFICATE-----\nnot base64\n";
  struct Case {
    std::string chain, key, expected;
  } const cases[] = {
      {pki.path("missing.pem"), files.key,
       "cannot read the certificate file " + pki.path("missing.pem")},
      {files.chain, pki.path("missing.key"), "cannot read the private key"},
      {garbage, files.key, "is not a PEM certificate chain"},
      {files.key, files.key, "is not a PEM certificate chain"},
      {files.chain, garbage, "is not an unencrypted PEM private key"},
      {files.chain, second.key, "does not belong to the first certificate of " + files.chain},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    try {
      TlsCredentials credentials(c.chain, c.key);
      ADD_FAILURE() << "accepted";
    } catch (const TlsError& e) {
      const std::string message = e.what();
      EXPECT_NE(message.find(c.expected), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace dzr::transport::testing
