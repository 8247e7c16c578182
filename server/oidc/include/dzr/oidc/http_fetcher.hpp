#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dzr::oidc {

struct HttpResponse {
  int status = 0;
  std::string body;
};

struct HttpRequest {
  std::string method = "GET";  // GET or DELETE
  std::string url;
  std::optional<std::string> bearerToken;  // sent as "Authorization: Bearer …"
};

// Synchronous HTTP requests to the identity provider: its discovery document and key set,
// and its management interface. Implementations are thread-safe.
class HttpFetcher {
 public:
  virtual ~HttpFetcher() = default;

  // Throws FetchError on any transport failure. Redirects are not followed.
  virtual HttpResponse send(const HttpRequest& request) = 0;
  HttpResponse get(const std::string& url) { return send({.url = url}); }
};

struct HttpFetcherOptions {
  // Whole request, from name resolution to the last body byte.
  std::chrono::milliseconds timeout{std::chrono::seconds(10)};
  std::size_t maxBodyBytes = 1024 * 1024;
  // PEM file with additional trusted CA certificates for https, on top of the
  // system's default verify paths (for a provider behind a private CA).
  std::string extraCaFile;
  // Name resolution: a host name to its IP addresses (as text). Empty: the
  // system resolver. It runs on a helper thread that the request stops waiting
  // for at its deadline, since a blocked lookup cannot be cancelled.
  std::function<std::vector<std::string>(const std::string& host)> resolve;
};

// The real fetcher (Boost.Beast): plain http and https with certificate and
// host name verification and SNI.
std::shared_ptr<HttpFetcher> makeHttpFetcher(HttpFetcherOptions options = {});

}  // namespace dzr::oidc
