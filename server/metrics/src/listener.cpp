/*
 * Serves the text a render callback returns at GET /metrics, on one background thread. start()
 * binds and listens on the caller's thread, so a bad address or a taken port throws there; the
 * thread then runs the io_context. accept() hands each socket to a Connection, which goes from
 * read() to answer() and back until an error or a request without keep-alive ends it. Only its
 * pending handler holds a Connection, so dropping that handler frees it. Connections refer to the
 * callback and the open count inside Impl, which must outlive them.
 */
#include "dzr/metrics/listener.hpp"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "dzr/metrics/registry.hpp"

namespace dzr::metrics {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// A scraper or two, now and then: more than this at once are closed at once.
constexpr int kMaxConnections = 16;
// Set anew by read() only, so one span covers waiting for a request, rendering and writing the
// answer. An idle keep-alive connection ends after it too.
constexpr auto kTimeout = std::chrono::seconds(10);

class Connection : public std::enable_shared_from_this<Connection> {
 public:
  // The caller has already counted this connection in open; the destructor only gives the place
  // back.
  Connection(tcp::socket socket, const Listener::Render& render, std::atomic<int>& open)
      : stream_(std::move(socket)), render_(render), open_(open) {}
  ~Connection() { open_.fetch_sub(1); }

  void read() {
    request_ = {};
    stream_.expires_after(kTimeout);
    http::async_read(stream_, buffer_, request_,
                     [self = shared_from_this()](beast::error_code ec, std::size_t) {
                       if (ec) return self->close();
                       self->answer();
                     });
  }

 private:
  void answer() {
    // A view into request_, valid until the next read() resets it. For "/metrics?x=1" the path is
    // "/metrics"; without a "?" find() gives npos and substr() keeps everything.
    const std::string_view target = request_.target();
    const std::string_view path = target.substr(0, target.find('?'));
    response_ = {};
    response_.version(request_.version());
    response_.keep_alive(request_.keep_alive());
    if (request_.method() == http::verb::get && path == "/metrics") {
      response_.result(http::status::ok);
      response_.set(http::field::content_type, Registry::kContentType);
      try {
        response_.body() = render_();
      } catch (const std::exception&) {
        response_.result(http::status::internal_server_error);
        response_.body().clear();
      }
    } else {
      response_.result(http::status::not_found);
    }
    // Sets Content-Length from the body, so it must come after the body is final.
    response_.prepare_payload();
    http::async_write(stream_, response_,
                      [self = shared_from_this()](beast::error_code ec, std::size_t) {
                        if (ec || !self->response_.keep_alive()) return self->close();
                        self->read();
                      });
  }

  void close() {
    beast::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
    stream_.close();
  }

  beast::tcp_stream stream_;
  // Caps the unparsed bytes held at once, and keeps those read past one request for the next
  // read().
  beast::flat_buffer buffer_{8192};
  http::request<http::string_body> request_;
  http::response<http::string_body> response_;
  const Listener::Render& render_;
  std::atomic<int>& open_;
};

}  // namespace

struct Listener::Impl {
  Impl(std::string h, std::uint16_t p, Render r, Log l)
      : host(std::move(h)), port(p), render(std::move(r)), log(std::move(l)) {}

  void accept() {
    acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
      if (!acceptor.is_open()) return;
      if (!ec) {
        // fetch_add returns the count before the addition: 15 lets the sixteenth connection in,
        // while 16 is refused, the count put back and the socket closed without an HTTP answer.
        if (open.fetch_add(1) >= kMaxConnections) {
          open.fetch_sub(1);
          beast::error_code ignored;
          socket.close(ignored);
        } else {
          std::make_shared<Connection>(std::move(socket), render, open)->read();
        }
      } else if (log) {
        log("metrics: accept failed: " + ec.message());
      }
      accept();
    });
  }

  const std::string host;
  std::uint16_t port;
  const Render render;
  const Log log;
  std::atomic<int> open{0};  // declared before the io_context: connections outlive it
  asio::io_context io{1};
  tcp::acceptor acceptor{asio::make_strand(io)};
  std::thread thread;
  bool started = false;
};

Listener::Listener(std::string host, std::uint16_t port, Render render, Log log)
    : impl_(std::make_unique<Impl>(std::move(host), port, std::move(render), std::move(log))) {}

Listener::~Listener() {
  stop();
}

void Listener::start() {
  Impl& d = *impl_;
  const tcp::endpoint endpoint(asio::ip::make_address(d.host), d.port);
  d.acceptor.open(endpoint.protocol());
  // Has to be set before bind() to have an effect on it.
  d.acceptor.set_option(asio::socket_base::reuse_address(true));
  d.acceptor.bind(endpoint);
  d.acceptor.listen();
  // With port 0 the system picks one; port() then reports the real number.
  d.port = d.acceptor.local_endpoint().port();
  // Queued before the thread starts, or run() would find no work and return at once.
  d.accept();
  d.started = true;
  d.thread = std::thread([&d] {
    for (;;) {
      // An exception from a handler leaves run(); calling it again carries on with the remaining
      // handlers.
      try {
        d.io.run();
        return;
      } catch (const std::exception& e) {
        if (d.log) d.log(std::string("metrics: unexpected error: ") + e.what());
      }
    }
  });
}

std::uint16_t Listener::port() const {
  return impl_->port;
}

// Joins the thread before closing the acceptor, so no handler can be using it. A second call, such
// as the destructor's, does nothing. Must not be called from the render or log callback, since
// those run on the joined thread. Connections still open go when Impl destroys the io_context.
void Listener::stop() {
  Impl& d = *impl_;
  if (!d.started) return;
  d.started = false;
  d.io.stop();
  if (d.thread.joinable()) d.thread.join();
  beast::error_code ignored;
  d.acceptor.close(ignored);
}

}  // namespace dzr::metrics
