#pragma once

// A connection's byte stream: plain TCP, or TLS over it. One type for both, so that the HTTP
// and WebSocket sessions are the same code whether or not the server speaks TLS. It has the
// tcp_stream members the sessions use (timeouts, close) and is Beast's next layer for HTTP
// reads and writes and for websocket::stream. Nothing outside src/ includes this.

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/beast/websocket/teardown.hpp>

#include <chrono>
#include <memory>
#include <optional>
#include <utility>

namespace dzr::transport::detail {

class ConnectionStream {
 public:
  using executor_type = boost::beast::tcp_stream::executor_type;

  // `tls` null: plain TCP. Else the TLS server handshake must run first (handshake()).
  ConnectionStream(boost::asio::ip::tcp::socket socket,
                   std::shared_ptr<boost::asio::ssl::context> tls)
      : context_(std::move(tls)) {
    if (context_)
      tls_.emplace(std::move(socket), *context_);
    else
      plain_.emplace(std::move(socket));
  }

  ConnectionStream(ConnectionStream&&) = default;
  ConnectionStream& operator=(ConnectionStream&&) = delete;

  bool secure() const { return tls_.has_value(); }

  // The stream under TLS (or the stream itself); a released stream has none.
  boost::beast::tcp_stream& next_layer() { return tls_ ? tls_->next_layer() : *plain_; }
  executor_type get_executor() { return next_layer().get_executor(); }

  boost::asio::ip::tcp::socket& socket() { return next_layer().socket(); }
  void expires_after(std::chrono::steady_clock::duration d) { next_layer().expires_after(d); }
  void expires_never() { next_layer().expires_never(); }
  void close() {
    if (tls_ || plain_) next_layer().close();
  }

  // Hands the connection on (to its WebSocket session); this object is left without one and
  // close() does nothing on it.
  ConnectionStream release() {
    ConnectionStream out(std::move(context_));
    if (tls_) out.tls_.emplace(std::move(*tls_));
    if (plain_) out.plain_.emplace(plain_->release_socket());
    tls_.reset();
    plain_.reset();
    return out;
  }

  template <class Handler>
  void handshake(Handler&& handler) {
    tls_->async_handshake(boost::asio::ssl::stream_base::server, std::forward<Handler>(handler));
  }

  template <class Buffers, class Handler>
  void async_read_some(const Buffers& buffers, Handler&& handler) {
    if (tls_)
      tls_->async_read_some(buffers, std::forward<Handler>(handler));
    else
      plain_->async_read_some(buffers, std::forward<Handler>(handler));
  }

  template <class Buffers, class Handler>
  void async_write_some(const Buffers& buffers, Handler&& handler) {
    if (tls_)
      tls_->async_write_some(buffers, std::forward<Handler>(handler));
    else
      plain_->async_write_some(buffers, std::forward<Handler>(handler));
  }

  // The end of a WebSocket connection: TLS close_notify, then the socket's own teardown.
  template <class Handler>
  friend void async_teardown(boost::beast::role_type role, ConnectionStream& stream,
                             Handler&& handler) {
    using boost::beast::websocket::async_teardown;
    if (stream.tls_)
      async_teardown(role, *stream.tls_, std::forward<Handler>(handler));
    else
      async_teardown(role, stream.plain_->socket(), std::forward<Handler>(handler));
  }

  friend void teardown(boost::beast::role_type role, ConnectionStream& stream,
                       boost::system::error_code& ec) {
    using boost::beast::websocket::teardown;
    if (stream.tls_)
      teardown(role, *stream.tls_, ec);
    else
      teardown(role, stream.plain_->socket(), ec);
  }

 private:
  explicit ConnectionStream(std::shared_ptr<boost::asio::ssl::context> context)
      : context_(std::move(context)) {}

  // Before the TLS stream, which uses it until it is gone.
  std::shared_ptr<boost::asio::ssl::context> context_;
  std::optional<boost::beast::tcp_stream> plain_;
  std::optional<boost::beast::ssl_stream<boost::beast::tcp_stream>> tls_;
};

}  // namespace dzr::transport::detail
