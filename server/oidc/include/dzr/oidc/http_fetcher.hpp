#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace dzr::oidc {

struct HttpResponse {
  int status = 0;
  std::string body;
};

// Synchronous HTTP GET, used for the provider's discovery document and key set.
// Implementations are thread-safe: several threads may call get() at once.
class HttpFetcher {
 public:
  virtual ~HttpFetcher() = default;

  // Throws FetchError on any transport failure. Redirects are not followed.
  virtual HttpResponse get(const std::string& url) = 0;
};

struct HttpFetcherOptions {
  // Whole request, from name resolution to the last body byte.
  std::chrono::milliseconds timeout{std::chrono::seconds(10)};
  std::size_t max_body_bytes = 1024 * 1024;
  // PEM file with additional trusted CA certificates for https, on top of the
  // system's default verify paths (for a provider behind a private CA).
  std::string extra_ca_file;
};

// The real fetcher (Boost.Beast): plain http and https with certificate and
// host name verification and SNI.
std::shared_ptr<HttpFetcher> makeHttpFetcher(HttpFetcherOptions options = {});

}  // namespace dzr::oidc
