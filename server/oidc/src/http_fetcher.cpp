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

#include <exception>
#include <mutex>
#include <optional>
#include <variant>

namespace dzr::oidc {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

struct Target {
  bool tls = false;
  std::string host;  // for resolving, SNI and certificate checks
  std::string port;
  std::string host_header;  // as written in the URL, with port when given
  std::string path;         // path and query
};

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
  t.host = u.host_address();
  t.port = u.has_port() ? std::string(u.port()) : (t.tls ? "443" : "80");
  t.host_header = u.encoded_host_and_port();
  t.path = u.encoded_target();
  if (t.path.empty()) t.path = "/";
  return t;
}

template <class Stream>
asio::awaitable<HttpResponse> exchange(Stream& stream, const Target& target, http::verb verb,
                                       std::optional<std::string> bearer, std::size_t max_body) {
  http::request<http::empty_body> request{verb, target.path, 11};
  request.set(http::field::host, target.host_header);
  if (bearer) request.set(http::field::authorization, "Bearer " + *bearer);
  request.set(http::field::user_agent, "dzr-oidc");
  request.set(http::field::accept, "application/json");
  request.set(http::field::connection, "close");
  co_await http::async_write(stream, request, asio::use_awaitable);

  beast::flat_buffer buffer;
  http::response_parser<http::string_body> parser;
  parser.body_limit(max_body);
  auto [ec, n] =
      co_await http::async_read(stream, buffer, parser, asio::as_tuple(asio::use_awaitable));
  (void)n;
  // A TLS peer that closes without close_notify after a complete message is harmless.
  if (ec && !(ec == ssl::error::stream_truncated && parser.is_done())) {
    if (ec == http::error::body_limit)
      throw FetchError("response body larger than " + std::to_string(max_body) + " bytes");
    throw FetchError("reading response from " + target.host_header + ": " + ec.message());
  }
  auto response = parser.release();
  co_return HttpResponse{static_cast<int>(response.result_int()), std::move(response.body())};
}

class BeastHttpFetcher final : public HttpFetcher {
 public:
  explicit BeastHttpFetcher(HttpFetcherOptions options) : options_(std::move(options)) {}

  HttpResponse send(const HttpRequest& httpRequest) override {
    const Target target = parseTarget(httpRequest.url);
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

    asio::io_context ioc;
    std::optional<std::variant<HttpResponse, std::exception_ptr>> outcome;
    asio::co_spawn(ioc, run(target, tls, verb, httpRequest.bearerToken), [&outcome](std::exception_ptr e, HttpResponse r) {
      if (e)
        outcome.emplace(e);
      else
        outcome.emplace(std::move(r));
    });
    // One deadline for everything, name resolution included. Leaving the
    // scope with work pending destroys the coroutine and closes the socket.
    ioc.run_for(options_.timeout);
    if (!outcome)
      throw FetchError("no answer from " + target.host_header + " within " +
                       std::to_string(options_.timeout.count()) + " ms");
    if (auto* e = std::get_if<std::exception_ptr>(&*outcome)) {
      try {
        std::rethrow_exception(*e);
      } catch (const FetchError&) {
        throw;
      } catch (const boost::system::system_error& error) {
        throw FetchError(httpRequest.method + " " + target.host_header + ": " +
                         error.code().message());
      } catch (const std::exception& error) {
        throw FetchError(httpRequest.method + " " + target.host_header + ": " + error.what());
      }
    }
    return std::get<HttpResponse>(std::move(*outcome));
  }

 private:
  asio::awaitable<HttpResponse> run(Target target, ssl::context* tls, http::verb verb,
                                    std::optional<std::string> bearer) {
    auto executor = co_await asio::this_coro::executor;
    tcp::resolver resolver(executor);
    const auto endpoints =
        co_await resolver.async_resolve(target.host, target.port, asio::use_awaitable);

    if (!tls) {
      tcp::socket socket(executor);
      co_await asio::async_connect(socket, endpoints, asio::use_awaitable);
      co_return co_await exchange(socket, target, verb, bearer, options_.max_body_bytes);
    }

    ssl::stream<tcp::socket> stream(executor, *tls);
    boost::system::error_code not_ip;
    asio::ip::make_address(target.host, not_ip);
    if (not_ip && !SSL_set_tlsext_host_name(stream.native_handle(), target.host.c_str()))
      throw FetchError("cannot set TLS server name");
    stream.set_verify_callback(ssl::host_name_verification(target.host));
    co_await asio::async_connect(stream.next_layer(), endpoints, asio::use_awaitable);
    co_await stream.async_handshake(ssl::stream_base::client, asio::use_awaitable);
    co_return co_await exchange(stream, target, verb, bearer, options_.max_body_bytes);
  }

  ssl::context& tlsContext() {
    std::call_once(tls_once_, [this] {
      auto context = std::make_unique<ssl::context>(ssl::context::tls_client);
      SSL_CTX_set_min_proto_version(context->native_handle(), TLS1_2_VERSION);
      context->set_verify_mode(ssl::verify_peer);
      context->set_default_verify_paths();
      if (!options_.extra_ca_file.empty()) context->load_verify_file(options_.extra_ca_file);
      tls_ = std::move(context);
    });
    return *tls_;
  }

  const HttpFetcherOptions options_;
  std::once_flag tls_once_;
  std::unique_ptr<ssl::context> tls_;
};

}  // namespace

std::shared_ptr<HttpFetcher> makeHttpFetcher(HttpFetcherOptions options) {
  return std::make_shared<BeastHttpFetcher>(std::move(options));
}

}  // namespace dzr::oidc
