// The only translation unit with Beast/Asio: keep it that way, it is slow to compile.
#include <dzr/oidc/errors.hpp>
#include <dzr/oidc/http_fetcher.hpp>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/url/parse.hpp>

#include <openssl/ssl.h>

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <variant>

namespace dzr::oidc {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

using Clock = std::chrono::steady_clock;
using Resolve = std::function<std::vector<std::string>(const std::string& host)>;

// The parts of a URL that the connection needs, as parseTarget() split and checked them. `host`
// and `hostHeader` differ for IPv6: a URL with the authority "[::1]:8080" gives "::1" for the
// first and "[::1]:8080" for the second.
struct Target {
  bool tls = false;
  std::string host;  // for resolving, SNI and certificate checks
  std::uint16_t port = 0;
  std::string hostHeader;  // as written in the URL, with port when given
  std::string path;        // path and query
};

// Turns a URL into a Target or throws FetchError before any network access, so the later steps can
// rely on a non-empty host, a port from 1 to 65535 and a non-empty path.
Target parseTarget(const std::string& url) {
  const auto parsed = boost::urls::parse_absolute_uri(url);
  if (!parsed) throw FetchError("not an absolute URL: " + url);
  const boost::urls::url_view& u = *parsed;

  Target t;
  if (u.scheme_id() == boost::urls::scheme::https)
    t.tls = true;
  else if (u.scheme_id() != boost::urls::scheme::http)
    throw FetchError("unsupported URL scheme: " + url);
  if (u.host_type() == boost::urls::host_type::none || u.encoded_host().empty())
    throw FetchError("URL without host: " + url);
  if (u.has_userinfo()) throw FetchError("URL with user info is not accepted");
  // Boost.URL 1.81 reads "http://127.0.0.1.example" as host 127.0.0.1 followed by the path
  // ".example"; after a host, a real path starts with "/".
  if (const auto path = u.encoded_path(); !path.empty() && !path.starts_with('/'))
    throw FetchError("URL with a malformed host: " + url);
  t.host = u.host_address();
  if (!u.has_port()) {
    t.port = t.tls ? 443 : 80;
  } else {
    const std::string_view digits = u.port();
    unsigned number = 0;
    // from_chars stops at the first non-digit and reports overflow, so both its end and its error
    // are checked. "99999" parses but is over the limit; a colon with nothing after it fails as
    // empty.
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() ||
        number == 0 || number > 65535)
      throw FetchError("URL with an invalid port: " + url);
    t.port = static_cast<std::uint16_t>(number);
  }
  t.hostHeader = u.encoded_host_and_port();
  t.path = u.encoded_target();
  if (t.path.empty()) t.path = "/";
  return t;
}

// ---- name resolution --------------------------------------------------------
//
// getaddrinfo cannot be cancelled, and asio's own resolver thread is joined
// when its io_context goes, so a hanging system resolver would hold the caller
// far beyond its deadline. Each lookup therefore runs on a detached thread and
// hands its result over through shared state; the caller waits only until its
// deadline. The number of lookups left running is capped, so a resolver that
// hangs for good cannot pile up threads.

constexpr int kMaxPendingLookups = 16;
// Shared by all fetchers in the process. A slot is taken before the thread starts and given back
// when the lookup ends, even if its caller stopped waiting long before.
std::atomic<int> pending_lookups{0};

// Hand-over point between a lookup thread and its caller. Both hold it through a shared_ptr, so
// whichever finishes last frees it; the results are touched only under `mutex`.
struct Lookup {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::vector<asio::ip::address> addresses;
  std::string error;
};

// Runs on the lookup thread and may block for as long as the system resolver does. Failures are
// thrown, and the lookup thread turns them into text for the caller.
std::vector<asio::ip::address> systemResolve(const std::string& host) {
  addrinfo hints{};
  // Both address families are wanted; fixing the socket type stops getaddrinfo from listing an
  // address once per socket type.
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_ADDRCONFIG;
  addrinfo* list = nullptr;
  if (const int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &list); rc != 0)
    throw std::runtime_error(rc == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(rc));
  std::vector<asio::ip::address> out;
  for (const addrinfo* ai = list; ai; ai = ai->ai_next) {
    if (ai->ai_family == AF_INET) {
      const auto* sin = reinterpret_cast<const sockaddr_in*>(ai->ai_addr);
      // address_v4 takes the number in host byte order, hence ntohl; IPv6 bytes stay in network
      // order and are copied as they are.
      out.emplace_back(asio::ip::address_v4(ntohl(sin->sin_addr.s_addr)));
    } else if (ai->ai_family == AF_INET6) {
      const auto* sin6 = reinterpret_cast<const sockaddr_in6*>(ai->ai_addr);
      asio::ip::address_v6::bytes_type bytes;
      std::memcpy(bytes.data(), &sin6->sin6_addr, bytes.size());
      out.emplace_back(asio::ip::address_v6(bytes, sin6->sin6_scope_id));
    }
  }
  ::freeaddrinfo(list);
  return out;
}

// A single malformed address from the hook fails the whole lookup, even when the others are fine.
std::vector<asio::ip::address> resolveNow(const std::string& host, const Resolve& hook) {
  if (!hook) return systemResolve(host);
  std::vector<asio::ip::address> out;
  for (const std::string& text : hook(host)) {
    boost::system::error_code ec;
    const auto address = asio::ip::make_address(text, ec);
    if (ec) throw std::runtime_error("resolver gave a malformed address");
    out.push_back(address);
  }
  return out;
}

// Gives the endpoints to try, in resolver order. An IP literal needs no lookup and so takes no
// thread or slot.
std::vector<tcp::endpoint> resolve(const Target& target, const Resolve& hook,
                                   Clock::time_point deadline) {
  boost::system::error_code not_ip;
  const auto literal = asio::ip::make_address(target.host, not_ip);
  if (!not_ip) return {tcp::endpoint(literal, target.port)};

  // fetch_add returns the count before this call: 15 admits the sixteenth lookup, 16 means the cap
  // is reached and the slot just taken is returned. Adding first keeps two threads from both
  // taking the last slot.
  if (pending_lookups.fetch_add(1) >= kMaxPendingLookups) {
    pending_lookups.fetch_sub(1);
    throw FetchError("resolving " + target.host + ": too many name lookups still pending");
  }
  auto lookup = std::make_shared<Lookup>();
  try {
    // The captures are copies, since the thread may outlive this call and its Target. An exception
    // leaving a detached thread would end the process, so the lookup's exceptions are turned into
    // text.
    std::thread([lookup, host = target.host, hook] {
      std::vector<asio::ip::address> addresses;
      std::string error;
      try {
        addresses = resolveNow(host, hook);
      } catch (const std::exception& e) {
        error = e.what();
      } catch (...) {
        error = "resolver failed";
      }
      {
        std::lock_guard lock(lookup->mutex);
        lookup->addresses = std::move(addresses);
        lookup->error = std::move(error);
        lookup->done = true;
      }
      lookup->finished.notify_all();
      pending_lookups.fetch_sub(1);
    }).detach();
  } catch (const std::system_error& e) {
    // The thread did not start, so nobody else will give the slot back.
    pending_lookups.fetch_sub(1);
    throw FetchError("resolving " + target.host + ": " + e.what());
  }

  std::unique_lock lock(lookup->mutex);
  // The predicate covers an answer that came before the wait began as well as spurious wake-ups.
  if (!lookup->finished.wait_until(lock, deadline, [&] { return lookup->done; }))
    throw FetchError("resolving " + target.host + ": no answer in time");
  if (!lookup->error.empty()) throw FetchError("resolving " + target.host + ": " + lookup->error);
  if (lookup->addresses.empty()) throw FetchError("resolving " + target.host + ": no address");
  std::vector<tcp::endpoint> endpoints;
  for (const auto& address : lookup->addresses) endpoints.emplace_back(address, target.port);
  return endpoints;
}

// ---- the exchange ------------------------------------------------------------

template <class Stream>
asio::awaitable<HttpResponse> exchange(Stream& stream, const Target& target, http::verb verb,
                                       std::optional<std::string> bearer, std::size_t max_body) {
  http::request<http::empty_body> request{verb, target.path, 11};
  request.set(http::field::host, target.hostHeader);
  if (bearer) request.set(http::field::authorization, "Bearer " + *bearer);
  request.set(http::field::user_agent, "dzr-oidc");
  request.set(http::field::accept, "application/json");
  // One connection serves one request, so the server is told not to hold it open.
  request.set(http::field::connection, "close");
  co_await http::async_write(stream, request, asio::use_awaitable);

  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  // Bounds memory: a body beyond the limit ends the read with body_limit instead of growing the
  // string.
  parser.body_limit(max_body);
  // as_tuple returns the error instead of throwing it, because a missing close_notify has to be
  // told apart from real failures.
  auto [ec, n] =
      co_await http::async_read(stream, buffer, parser, asio::as_tuple(asio::use_awaitable));
  (void)n;
  // A TLS peer that closes without close_notify after a complete message is harmless.
  if (ec && !(ec == ssl::error::stream_truncated && parser.is_done())) {
    if (ec == http::error::body_limit)
      throw FetchError("response body larger than " + std::to_string(max_body) + " bytes");
    throw FetchError("reading response from " + target.hostHeader + ": " + ec.message());
  }
  auto response = parser.release();
  co_return HttpResponse{static_cast<int>(response.result_int()), std::move(response.body())};
}

// Calls of send() may overlap: the options are const, the TLS context is built once, and each call
// runs its own io_context on the calling thread.
class BeastHttpFetcher final : public HttpFetcher {
 public:
  explicit BeastHttpFetcher(HttpFetcherOptions options) : options_(std::move(options)) {}

  HttpResponse send(const HttpRequest& httpRequest) override {
    const Target target = parseTarget(httpRequest.url);
    // Matching is case-sensitive, and a name Beast does not know becomes `unknown`, which is
    // refused below.
    http::verb verb = http::string_to_verb(httpRequest.method);
    if (verb != http::verb::get && verb != http::verb::delete_) {
      throw FetchError("unsupported HTTP method " + httpRequest.method);
    }
    ssl::context* tls = nullptr;
    if (target.tls) {
      try {
        tls = &tlsContext();
      } catch (const boost::system::system_error& error) {
        throw FetchError(std::string("TLS setup failed: ") + error.what());
      }
    }

    // One deadline for everything, name resolution included.
    const auto deadline = Clock::now() + options_.timeout;
    const std::vector<tcp::endpoint> endpoints = resolve(target, options_.resolve, deadline);

    asio::io_context ioc;
    // Stays empty if the deadline passes first; otherwise it holds the response or the exception
    // that ended the coroutine.
    std::optional<std::variant<HttpResponse, std::exception_ptr>> outcome;
    asio::co_spawn(ioc, run(target, endpoints, tls, verb, httpRequest.bearerToken),
                   [&outcome](std::exception_ptr e, HttpResponse r) {
                     if (e)
                       outcome.emplace(e);
                     else
                       outcome.emplace(std::move(r));
                   });
    // Leaving the scope with work pending destroys the coroutine and closes the socket.
    ioc.run_until(deadline);
    if (!outcome)
      throw FetchError("no answer from " + target.hostHeader + " within " +
                       std::to_string(options_.timeout.count()) + " ms");
    // Callers are promised FetchError for transport failures, so library errors are rewrapped with
    // the method and host in front, while a FetchError from the coroutine passes unchanged.
    if (auto* e = std::get_if<std::exception_ptr>(&*outcome)) {
      try {
        std::rethrow_exception(*e);
      } catch (const FetchError&) {
        throw;
      } catch (const boost::system::system_error& error) {
        throw FetchError(httpRequest.method + " " + target.hostHeader + ": " +
                         error.code().message());
      } catch (const std::exception& error) {
        throw FetchError(httpRequest.method + " " + target.hostHeader + ": " + error.what());
      }
    }
    return std::get<HttpResponse>(std::move(*outcome));
  }

 private:
  // The arguments are taken by value because they must live in the coroutine's frame across
  // suspensions; only the TLS context is pointed to, and the fetcher owns it.
  asio::awaitable<HttpResponse> run(Target target, std::vector<tcp::endpoint> endpoints,
                                    ssl::context* tls, http::verb verb,
                                    std::optional<std::string> bearer) {
    auto executor = co_await asio::this_coro::executor;

    if (!tls) {
      tcp::socket socket(executor);
      co_await asio::async_connect(socket, endpoints, asio::use_awaitable);
      co_return co_await exchange(socket, target, verb, bearer, options_.maxBodyBytes);
    }

    ssl::stream<tcp::socket> stream(executor, *tls);
    boost::system::error_code not_ip;
    // SNI carries host names only, so it is skipped for an IP literal; the certificate check below
    // handles both kinds.
    asio::ip::make_address(target.host, not_ip);
    if (not_ip && !SSL_set_tlsext_host_name(stream.native_handle(), target.host.c_str()))
      throw FetchError("cannot set TLS server name");
    // Must be set before the handshake, which is when it runs; a valid certificate for another
    // host then fails.
    stream.set_verify_callback(ssl::host_name_verification(target.host));
    co_await asio::async_connect(stream.next_layer(), endpoints, asio::use_awaitable);
    co_await stream.async_handshake(ssl::stream_base::client, asio::use_awaitable);
    co_return co_await exchange(stream, target, verb, bearer, options_.maxBodyBytes);
  }

  // Builds the context on first use, so plain http never loads certificates. If the setup throws,
  // call_once leaves the flag unset and the next https request tries again; tls_ is assigned last,
  // so no half-built context is kept.
  ssl::context& tlsContext() {
    std::call_once(tlsOnce_, [this] {
      auto context = std::make_unique<ssl::context>(ssl::context::tls_client);
      SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);
      context->set_verify_mode(ssl::verify_peer);
      context->set_default_verify_paths();
      if (!options_.extraCaFile.empty()) context->load_verify_file(options_.extraCaFile);
      tls_ = std::move(context);
    });
    return *tls_;
  }

  const HttpFetcherOptions options_;
  std::once_flag tlsOnce_;
  std::unique_ptr<ssl::context> tls_;
};

}  // namespace

std::shared_ptr<HttpFetcher> makeHttpFetcher(HttpFetcherOptions options) {
  return std::make_shared<BeastHttpFetcher>(std::move(options));
}

}  // namespace dzr::oidc
