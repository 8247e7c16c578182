#include <dzr/oidc/errors.hpp>
#include <dzr/oidc/http_fetcher.hpp>

#include "test_keys.hpp"
#include "test_server.hpp"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace dzr::oidc {
namespace {

TEST(HttpFetcher, ReturnsStatusAndBodyWithoutJudgingThem) {
  test::TestHttpServer server;
  server.serve("/doc?x=1", 200, R"({"a":1})");
  const auto fetcher = makeHttpFetcher();

  const HttpResponse ok = fetcher->get(server.url() + "/doc?x=1");
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body, R"({"a":1})");
  EXPECT_EQ(fetcher->get(server.url() + "/missing").status, 404);
}

TEST(HttpFetcher, FailsOnTransportProblems) {
  test::TestHttpServer big;
  big.serve("/big", 200, std::string(2048, 'x'));
  test::TestHttpServer silent;
  silent.setStalling(true);
  const auto fetcher = makeHttpFetcher({.timeout = 300ms, .max_body_bytes = 1024});

  for (const std::string& url : {
           big.url() + "/big",                                              // body over the cap
           silent.url() + "/",                                              // never answers
           "http://127.0.0.1:" + std::to_string(test::unusedPort()) + "/",  // nobody listening
           std::string("ftp://127.0.0.1/"),
           std::string("not a url"),
       }) {
    SCOPED_TRACE(url);
    EXPECT_THROW(fetcher->get(url), FetchError);
  }
}

// https: the certificate must chain to a trusted CA and name the host.
TEST(HttpFetcher, VerifiesServerCertificates) {
  const test::TlsIdentity identity = test::makeTlsIdentity("localhost");
  test::TestHttpServer server(identity.server);
  server.serve("/doc", 200, "{}");

  struct Case {
    const char* name;
    std::string url;
    bool trust_test_ca;
    bool succeeds;
  } const cases[] = {
      {"trusted, matching name", server.url("localhost") + "/doc", true, true},
      {"untrusted certificate", server.url("localhost") + "/doc", false, false},
      {"name mismatch", server.url("127.0.0.1") + "/doc", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HttpFetcherOptions options;
    options.timeout = 5s;
    if (c.trust_test_ca) options.extra_ca_file = identity.ca_file;
    const auto fetcher = makeHttpFetcher(options);
    if (c.succeeds)
      EXPECT_EQ(fetcher->get(c.url).body, "{}");
    else
      EXPECT_THROW(fetcher->get(c.url), FetchError);
  }
}

}  // namespace
}  // namespace dzr::oidc
