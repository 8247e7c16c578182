/*
 * Runs the HTTP fetcher against test servers and checks what comes back as a response and what
 * becomes a FetchError. The tests build fetchers through makeHttpFetcher and vary its options:
 * timeout, body cap, extra CA file and resolver. Where cases differ only in their input they sit
 * in a table, and SCOPED_TRACE names the failing row.
 */
#include <dzr/oidc/errors.hpp>
#include <dzr/oidc/http_fetcher.hpp>

#include "test_keys.hpp"
#include "test_server.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>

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
  // An error status is still an answer, so it arrives as a response; judging it is left to callers
  // such as fetchJwks.
  EXPECT_EQ(fetcher->get(server.url() + "/missing").status, 404);
}

TEST(HttpFetcher, FailsOnTransportProblems) {
  test::TestHttpServer big;
  big.serve("/big", 200, std::string(2048, 'x'));
  test::TestHttpServer silent;
  silent.setStalling(true);
  // The 2048-byte body is twice the cap, and the short timeout keeps the stalled request from
  // slowing the test.
  const auto fetcher = makeHttpFetcher({.timeout = 300ms, .maxBodyBytes = 1024});

  for (const std::string& url : {
           big.url() + "/big",                                              // body over the cap
           silent.url() + "/",                                              // never answers
           "http://127.0.0.1:" + std::to_string(test::unusedPort()) + "/",  // nobody listening
           std::string("ftp://127.0.0.1/"),
           std::string("not a url"),
           // read by Boost.URL 1.81 as host 127.0.0.1 and path ".invalid/big"
           big.url() + ".invalid/big",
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

  // Each failing row changes one thing from the first: either the CA is not added, or the same
  // server is addressed by a name the certificate was not made for.
  struct Case {
    const char* name;
    std::string url;
    bool trustTestCa;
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
    if (c.trustTestCa) options.extraCaFile = identity.caFile;
    const auto fetcher = makeHttpFetcher(options);
    if (c.succeeds)
      EXPECT_EQ(fetcher->get(c.url).body, "{}");
    else
      EXPECT_THROW(fetcher->get(c.url), FetchError);
  }
}

TEST(HttpFetcher, ResolvesNamesThroughTheResolver) {
  test::TestHttpServer server;
  server.serve("/doc", 200, "{}");
  // The .test domain is reserved and has no public DNS entry, so a successful fetch shows that the
  // callback's address was used. The port still comes from the URL.
  const std::string url = "http://idp.test:" + std::to_string(server.port()) + "/doc";

  struct Case {
    const char* name;
    std::function<std::vector<std::string>(const std::string&)> resolve;
    bool succeeds;
  } const cases[] = {
      {"one address", [](const std::string&) { return std::vector<std::string>{"127.0.0.1"}; },
       true},
      {"dead address first",
       [](const std::string&) {
         // One failed connection must not end the request; the second address has to be tried.
         return std::vector<std::string>{"::1", "127.0.0.1"};
       },
       true},
      {"no address", [](const std::string&) { return std::vector<std::string>{}; }, false},
      {"garbage", [](const std::string&) { return std::vector<std::string>{"not-an-ip"}; }, false},
      {"lookup fails",
       [](const std::string&) -> std::vector<std::string> { throw std::runtime_error("NXDOMAIN"); },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // EXPECT_THROW accepts no unrelated type, so the resolver's runtime_error has to come out as a
    // FetchError.
    auto fetcher = makeHttpFetcher({.timeout = 5s, .resolve = c.resolve});
    if (c.succeeds)
      EXPECT_EQ(fetcher->get(url).body, "{}");
    else
      EXPECT_THROW(fetcher->get(url), FetchError);
  }
}

// A system resolver that hangs must not hold the request beyond its deadline.
TEST(HttpFetcher, NameResolutionHonoursTheDeadline) {
  // State shared by the test and the lookup, guarded by mutex: the test sets released, the lookup
  // sets finished.
  struct Blocked {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    bool finished = false;
  };
  // The lambda holds its own reference, so a lookup that outlives the request, or even the test
  // body, never touches a destroyed mutex.
  const auto blocked = std::make_shared<Blocked>();
  auto hang = [blocked](const std::string&) {
    std::unique_lock lock(blocked->mutex);
    blocked->changed.wait(lock, [&] { return blocked->released; });
    blocked->finished = true;
    blocked->changed.notify_all();
    return std::vector<std::string>{"127.0.0.1"};
  };
  const auto fetcher = makeHttpFetcher({.timeout = 200ms, .resolve = hang});

  try {
    // released is set only after this call ends, so a fetcher that waited for the lookup would
    // hang here rather than fail.
    fetcher->get("http://idp.test/doc");
    ADD_FAILURE() << "answered";
  } catch (const FetchError& e) {
    EXPECT_NE(std::string(e.what()).find("resolving idp.test"), std::string::npos) << e.what();
  }
  std::unique_lock lock(blocked->mutex);
  EXPECT_FALSE(blocked->finished) << "the request waited for the lookup";
  blocked->released = true;
  blocked->changed.notify_all();
  // Waiting gives up the lock, which lets the lookup wake, set finished and notify; the test thus
  // does not end with the lookup still blocked.
  blocked->changed.wait(lock, [&] { return blocked->finished; });
}

}  // namespace
}  // namespace dzr::oidc
