/*
 * Blocking HTTP and WebSocket test clients on top of Beast's asynchronous operations. The HTTP
 * client has no thread of its own: a call queues an operation and runs the io_context on the
 * caller's thread until it has finished or the stream's expiry has cut it off. The WebSocket
 * client connects and shakes hands on the caller's thread, then gives its io_context to a
 * background thread. From then on stream operations are posted to that thread, and received frames
 * and the closing state come back through a mutex and a condition variable. Both clients set up
 * TLS with the same two helpers.
 */
#include "test_client.hpp"

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <array>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace dzr::transport::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

tcp::endpoint local(std::uint16_t port) {
  return {asio::ip::make_address("127.0.0.1"), port};
}

// What a careful client does: the server's chain must lead to the CA and name "localhost".
asio::ssl::context clientContext(const TlsClient& tls) {
  asio::ssl::context context(asio::ssl::context::tls_client);
  context.set_verify_mode(asio::ssl::verify_peer);
  context.load_verify_file(tls.caFile);
  SSL_CTX* native = context.native_handle();
  // Equal lower and upper bounds leave a single version to offer, so the handshake fails unless
  // the server speaks exactly that one.
  const auto only = [native](int version) {
    SSL_CTX_set_min_proto_version(native, version);
    SSL_CTX_set_max_proto_version(native, version);
  };
  switch (tls.versions) {
    case TlsClient::Versions::any:
      break;
    case TlsClient::Versions::only11:
      // OpenSSL 3 does not do TLS 1.1 at security level 1 or above; without level 0 the handshake
      // would fail on the client's own side, whatever the server allows.
      SSL_CTX_set_security_level(native, 0);
      SSL_CTX_set_cipher_list(native, "DEFAULT:@SECLEVEL=0");
      only(TLS1_1_VERSION);
      break;
    case TlsClient::Versions::only12:
      only(TLS1_2_VERSION);
      break;
    case TlsClient::Versions::only13:
      only(TLS1_3_VERSION);
      break;
  }
  return context;
}

template <class Stream>
void clientHandshake(asio::ssl::stream<Stream>& stream) {
  // Connections go to an IP address, so the name is given by hand: once for the server to see
  // (SNI), once for checking its certificate. Both must be set before the handshake.
  SSL_set_tlsext_host_name(stream.native_handle(), "localhost");
  stream.set_verify_callback(asio::ssl::host_name_verification("localhost"));
  beast::error_code ec;
  stream.handshake(asio::ssl::stream_base::client, ec);
  if (ec) throw std::runtime_error("TLS handshake failed: " + ec.message());
}

}  // namespace

// ---- HttpClient ----

struct HttpClient::Impl {
  asio::io_context ioc;
  beast::tcp_stream stream{ioc};
  std::optional<asio::ssl::context> context;
  // Refers to `stream` instead of owning a socket, so an expiry set on `stream` limits TLS traffic
  // too. Declared after it, and so destroyed first.
  std::optional<asio::ssl::stream<beast::tcp_stream&>> tls;
  // Kept between calls: bytes read beyond the end of one response belong to the next receive().
  beast::flat_buffer buffer;

  // Calls `f` with the stream requests go over (timeouts stay with `stream`).
  template <class F>
  void io(F f) {
    if (tls)
      f(*tls);
    else
      f(stream);
  }

  // Runs the queued asynchronous operations to completion (they carry their own time-out).
  void run() {
    // A context that ran out of work counts as stopped; without restart() the second run() would
    // return at once and no handler would be called.
    ioc.restart();
    ioc.run();
  }
};

HttpClient::HttpClient(std::uint16_t port) : impl_(std::make_unique<Impl>()) {
  impl_->stream.connect(local(port));
}

// The delegated constructor makes the TCP connection; TLS is then laid over the connected stream.
HttpClient::HttpClient(std::uint16_t port, const TlsClient& tls) : HttpClient(port) {
  Impl& d = *impl_;
  d.context.emplace(clientContext(tls));
  d.tls.emplace(d.stream, *d.context);
  clientHandshake(*d.tls);
}

HttpClient::HttpClient(std::uint16_t port, const std::string& localAddress)
    : impl_(std::make_unique<Impl>()) {
  tcp::socket& socket = impl_->stream.socket();
  socket.open(tcp::v4());
  // Port 0 lets the system pick a free one. Binding has to come before connecting, or the system
  // would choose the source address itself.
  socket.bind({asio::ip::make_address(localAddress), 0});
  socket.connect(local(port));
}

void HttpClient::sendRaw(std::string_view bytes) {
  Impl& d = *impl_;
  beast::error_code write_ec;
  d.stream.expires_after(std::chrono::seconds(5));
  d.io([&](auto& stream) {
    // `bytes` is not copied; that suffices because run() returns only after the write's handler
    // has been called.
    asio::async_write(stream, asio::buffer(bytes.data(), bytes.size()),
                      [&](beast::error_code ec, std::size_t) { write_ec = ec; });
  });
  d.run();
  if (write_ec) throw std::runtime_error("HTTP write failed: " + write_ec.message());
}

HttpClient::~HttpClient() = default;

HttpReply HttpClient::request(std::string_view method, std::string_view target, std::string body,
                              const Headers& headers) {
  Impl& d = *impl_;
  http::request<http::string_body> request{http::string_to_verb(method), target, 11};
  request.set(http::field::host, "127.0.0.1");
  // insert() adds a line where set() would replace one, so a header listed twice is sent twice.
  for (const auto& [name, value] : headers) request.insert(name, value);
  // prepare_payload() sets Content-Length. A POST without a body thus announces length 0, while a
  // GET without one carries no length at all.
  if (!body.empty() || request.method() == http::verb::post) {
    request.body() = std::move(body);
    request.prepare_payload();
  }

  // Limits the write alone; receive() starts a new 5 s for the answer.
  d.stream.expires_after(std::chrono::seconds(5));
  // A refused body may not be read in full by the server: go on to its answer regardless.
  d.io([&](auto& stream) {
    http::async_write(stream, request, [](beast::error_code, std::size_t) {});
  });
  d.run();
  return receive();
}

HttpReply HttpClient::receive() {
  Impl& d = *impl_;
  http::response_parser<http::string_body> parser;
  // Beast's default limit for a response body is 8 MB; larger answers would end in an error.
  parser.body_limit(64 * 1024 * 1024);
  beast::error_code read_ec;
  d.stream.expires_after(std::chrono::seconds(5));
  d.io([&](auto& stream) {
    http::async_read(stream, d.buffer, parser,
                     [&](beast::error_code ec, std::size_t) { read_ec = ec; });
  });
  d.run();
  if (read_ec) throw std::runtime_error("HTTP exchange failed: " + read_ec.message());

  const auto& response = parser.get();
  HttpReply reply;
  reply.status = response.result_int();
  reply.body = response.body();
  reply.contentType = std::string(response[http::field::content_type]);
  reply.contentEncoding = std::string(response[http::field::content_encoding]);
  reply.vary = std::string(response[http::field::vary]);
  reply.keepAlive = response.keep_alive();
  return reply;
}

// Reads and discards until an error ends the loop. End of stream or a reset counts as closed,
// running out of time does not. On a time-out Beast closes the socket itself, so after a false
// result this client cannot be used for further requests.
bool HttpClient::closedByPeer(std::chrono::milliseconds timeout) {
  Impl& d = *impl_;
  std::array<char, 4096> scratch;
  beast::error_code result;
  std::function<void()> readMore;
  readMore = [&] {
    d.io([&](auto& stream) {
      stream.async_read_some(asio::buffer(scratch), [&](beast::error_code ec, std::size_t) {
        if (ec) {
          result = ec;
          return;
        }
        readMore();  // data after the answer: keep waiting for the end
      });
    });
  };
  // Set once, outside the loop: data that keeps trickling in does not extend the wait.
  d.stream.expires_after(timeout);
  readMore();
  d.run();
  return result && result != beast::error::timeout;
}

std::string HttpClient::tlsVersion() const {
  return impl_->tls ? SSL_get_version(impl_->tls->native_handle()) : "";
}

// ---- WsClient ----

struct WsClient::Impl {
  asio::io_context ioc;
  // Keeps run() from returning while nothing is pending, as with a client that was told not to
  // read yet.
  asio::executor_work_guard<asio::io_context::executor_type> guard = asio::make_work_guard(ioc);
  // One of the two: plain or over TLS.
  std::optional<websocket::stream<beast::tcp_stream>> ws;
  std::optional<asio::ssl::context> context;
  std::optional<websocket::stream<asio::ssl::stream<beast::tcp_stream>>> wss;
  beast::flat_buffer buffer;
  std::thread thread;

  template <class F>
  void withWs(F f) {
    if (wss)
      f(*wss);
    else
      f(*ws);
  }

  beast::tcp_stream& tcp() {
    return wss ? beast::get_lowest_layer(*wss) : beast::get_lowest_layer(*ws);
  }

  // Guards `frames`, `closed` and `closeCode`, which the I/O thread writes and the test's thread
  // reads.
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<std::string> frames;
  bool closed = false;
  int closeCode = 0;

  // Each completed read starts the next, so one is pending at a time; the first error ends the
  // chain and marks the connection closed. The code stays 0 if no close frame arrived.
  void read() {
    withWs([this](auto& stream) {
      stream.async_read(buffer, [this, &stream](beast::error_code ec, std::size_t) {
        std::lock_guard lock(mutex);
        if (ec) {
          closed = true;
          closeCode = stream.reason().code;
        } else {
          frames.push_back(beast::buffers_to_string(buffer.data()));
          // Without this the next message would be appended to this one.
          buffer.consume(buffer.size());
        }
        changed.notify_all();
        // The mutex is still held here. That cannot deadlock, since async_read never calls its
        // handler from within the starting call.
        if (!ec) read();
      });
    });
  }

  // Runs `f` on the I/O thread and waits for it, which is why capturing by reference works. Called
  // on the I/O thread itself it would wait forever.
  template <class F>
  void onIoThread(F f) {
    std::promise<void> done;
    asio::post(ioc, [&] {
      f();
      done.set_value();
    });
    done.get_future().wait();
  }
};

WsClient::WsClient(std::uint16_t port, Options options) : impl_(std::make_unique<Impl>()) {
  Impl& d = *impl_;
  if (options.tls) {
    d.context.emplace(clientContext(*options.tls));
    d.wss.emplace(d.ioc, *d.context);
  } else {
    d.ws.emplace(d.ioc);
  }
  tcp::socket& socket = d.tcp().socket();
  // Opened separately so that the buffer size can be set before connecting: TCP settles its window
  // scaling in the connection handshake.
  socket.open(tcp::v4());
  if (options.receiveBuffer > 0)
    socket.set_option(asio::socket_base::receive_buffer_size(options.receiveBuffer));
  socket.connect(local(port));
  if (d.wss) clientHandshake(d.wss->next_layer());
  d.withWs([&](auto& stream) {
    stream.handshake("127.0.0.1:" + std::to_string(port), "/v1/websocket");
    stream.text(true);
  });
  // Started last, so the blocking handshakes above never share the stream with another thread, and
  // a throw from them leaves no thread to join.
  d.thread = std::thread([&d] { d.ioc.run(); });
  if (options.read) startReading();
}

WsClient::~WsClient() {
  Impl& d = *impl_;
  asio::post(d.ioc, [&d] { d.tcp().close(); });
  d.guard.reset();
  // Makes run() return even with a read pending. The join must follow before `impl_` is destroyed,
  // as the thread works on it.
  d.ioc.stop();
  d.thread.join();
}

// Call it once per connection, and only with `read` set to false: the constructor has otherwise
// done so, and Beast allows one pending read per stream.
void WsClient::startReading() {
  impl_->onIoThread([this] { impl_->read(); });
}

// Returning means the frame was written to the connection, not that the server has read it.
void WsClient::send(std::string_view text) {
  Impl& d = *impl_;
  std::promise<beast::error_code> written;
  const std::string frame(text);
  asio::post(d.ioc, [&] {
    d.withWs([&](auto& stream) {
      stream.async_write(asio::buffer(frame),
                         [&](beast::error_code ec, std::size_t) { written.set_value(ec); });
    });
  });
  auto result = written.get_future();
  if (result.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
    throw std::runtime_error("WebSocket write timed out");
  if (const beast::error_code ec = result.get())
    throw std::runtime_error("WebSocket write failed: " + ec.message());
}

void WsClient::sendJson(const boost::json::value& frame) {
  send(boost::json::serialize(frame));
}

std::optional<std::string> WsClient::next(std::chrono::milliseconds timeout) {
  Impl& d = *impl_;
  std::unique_lock lock(d.mutex);
  d.changed.wait_for(lock, timeout, [&] { return !d.frames.empty() || d.closed; });
  // Looks at the queue, not at `closed`: frames received before the close are still handed out,
  // one per call.
  if (d.frames.empty()) return std::nullopt;
  std::string frame = std::move(d.frames.front());
  d.frames.pop_front();
  return frame;
}

boost::json::value WsClient::nextJson(std::chrono::milliseconds timeout) {
  const std::optional<std::string> frame = next(timeout);
  if (!frame) return nullptr;
  boost::system::error_code ec;
  boost::json::value value = boost::json::parse(*frame, ec);
  // Text that does not parse comes back as a JSON string, so a failing comparison shows what was
  // received.
  return ec ? boost::json::value("not JSON: " + *frame) : value;
}

bool WsClient::waitClosed(std::chrono::milliseconds timeout) {
  Impl& d = *impl_;
  std::unique_lock lock(d.mutex);
  const bool closed = d.changed.wait_for(lock, timeout, [&] {
    // Runs under the lock at every wake-up, the first check included, so frames queued before the
    // call are lost too.
    d.frames.clear();
    return d.closed;
  });
  return closed;
}

int WsClient::closeCode() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->closeCode;
}

void WsClient::drop() {
  impl_->onIoThread([this] { impl_->tcp().close(); });
}

}  // namespace dzr::transport::testing
