// The HTTP side of the server: accepting under the connection limits, request parsing, routing,
// admission and calls on the worker pool, the access log, and the server's start and stop.
// WebSocket connections continue in websocket_session.cpp.

#include "server_core.hpp"
#include "tls_context.hpp"
#include "wire.hpp"

#include <dzr/transport/gzip.hpp>

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/string.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include <array>
#include <chrono>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace dzr::transport {
namespace detail {
namespace {

namespace beast = boost::beast;

constexpr std::string_view kHealthPath = "/healthz";
constexpr std::string_view kReadyPath = "/readyz";
constexpr std::string_view kWebSocketPath = "/v1/websocket";
constexpr std::size_t kReadBufferBytes = 4096;

bool validStatus(unsigned status) {
  return status >= 100 && status <= 599;
}

// How a call's answer goes out: compressed or not, and whether that depended on the request.
struct BodyCoding {
  bool varies = false;
  bool gzip = false;
};

// A call is handled in two steps on the worker pool: the admission from its head, then the
// handler with its body. While a call is on the worker pool the connection has no operation
// pending and its strand touches neither `buffer_` nor `parser_`; the posts to the pool and
// back order the accesses, so a worker may finish a body that is already in the buffer and
// run the handler in the same job (one hop for a small call). A call the application answers
// from memory (answerAtOnce) makes no hop at all.
class HttpSession final : public Session, public std::enable_shared_from_this<HttpSession> {
 public:
  HttpSession(ServerCore& core, ConnectionStream stream, ConnectionSlot slot)
      : core_(core),
        executor_(stream.get_executor()),
        stream_(std::move(stream)),
        slot_(std::move(slot)) {}

  ~HttpSession() override { core_.remove(this); }

  void start() {
    asio::dispatch(executor_, [self = shared_from_this()] {
      if (self->stream_.secure()) return self->handshake();
      self->readHeader();
    });
  }

  void beginShutdown() override {
    asio::post(executor_, [self = shared_from_this()] {
      self->stopRequested_ = true;
      if (!self->busy_) self->stream_.close();  // waiting for a request: nothing in progress
    });
  }

  void abort() override {
    asio::post(executor_, [self = shared_from_this()] { self->stream_.close(); });
  }

 private:
  const std::string& remote() const { return slot_.address(); }

  std::size_t largestBodyLimit() const { return core_.options.maxLargeBodyBytes; }

  // Runs `f(session)` on the strand.
  template <class F>
  void onStrand(F f) {
    asio::post(executor_, [self = shared_from_this(), f = std::move(f)]() mutable { f(*self); });
  }

  // A client that never finishes its handshake holds its connection slot no longer than this.
  void handshake() {
    stream_.expires_after(core_.options.tlsHandshakeTimeout);
    stream_.handshake([self = shared_from_this()](beast::error_code ec) {
      if (ec) return self->stream_.close();
      self->readHeader();
    });
  }

  void readHeader() {
    busy_ = false;
    callLabel_.clear();
    callEndpoint_.clear();
    callMethod_.clear();
    call_.reset();
    acceptsGzip_ = false;
    if (stopRequested_) return stream_.close();
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(core_.options.maxHeaderBytes));
    // Anything larger is refused outright; the limit of the request itself is set once known.
    parser_->body_limit(largestBodyLimit());
    // Reads take what fits: with room for a header and a small body, a request that came in one
    // piece is read in one piece, and a call can be answered without a read for its body.
    buffer_.reserve(kReadBufferBytes);
    stream_.expires_after(core_.options.idleTimeout);
    http::async_read_header(stream_, buffer_, *parser_,
                            beast::bind_front_handler(&HttpSession::onHeader, shared_from_this()));
  }

  void onHeader(beast::error_code ec, std::size_t) {
    if (ec == http::error::end_of_stream || ec == beast::error::timeout ||
        ec == asio::error::operation_aborted)
      return stream_.close();
    busy_ = true;
    started_ = Clock::now();
    if (ec == http::error::header_limit)
      return reject(http::status::request_header_fields_too_large);
    if (ec && ec != http::error::body_limit) {
      // A malformed request gets a 400; a broken connection is just closed.
      if (ec.category() == http::make_error_code(http::error::bad_method).category())
        return reject(http::status::bad_request);
      return stream_.close();
    }

    const auto& request = parser_->get();
    version_ = request.version();
    keepAlive_ = request.keep_alive();
    const std::string_view path = wire::pathOf(request.target());
    std::optional<wire::CallTarget> target;
    if (request.method() == http::verb::post && path != kHealthPath && path != kReadyPath &&
        path != kWebSocketPath) {
      target = wire::parseCallTarget(path);
      if (target) {
        callLabel_ =
            "POST " + target->endpoint + (target->method.empty() ? "" : "/" + target->method);
        callEndpoint_ = target->endpoint;
        callMethod_ = target->method;
      }
    }
    if (ec == http::error::body_limit)  // over every limit: the header is not complete
      return reject(http::status::payload_too_large);
    if (target && core_.calls.handle) return admit(std::move(*target));

    // Everything else is answered after its body, which has the default limit.
    const std::size_t limit = core_.options.maxBodyBytes;
    if (const auto length = parser_->content_length(); length && *length > limit)
      return reject(http::status::payload_too_large);
    parser_->body_limit(limit);
    continueBody();
  }

  // ---- calls ----

  void admit(wire::CallTarget target) {
    CallHead head;
    head.endpoint = std::move(target.endpoint);
    head.method = std::move(target.method);
    // Two Authorization headers are as malformed as a bad one.
    const auto& request = parser_->get();
    const auto [first, last] = request.equal_range(http::field::authorization);
    if (first != last && std::next(first) == last)
      head.bearerToken = wire::bearerToken(first->value());
    head.remoteAddress = remote();
    std::string acceptEncoding;  // its lines as one list
    const auto [codings, codingsEnd] = request.equal_range(http::field::accept_encoding);
    for (auto line = codings; line != codingsEnd; ++line) {
      if (!acceptEncoding.empty()) acceptEncoding += ',';
      acceptEncoding.append(line->value());
    }
    acceptsGzip_ = wire::acceptsGzip(acceptEncoding);
    if (answerAtOnce(head)) return;
    const Clock::time_point deadline = started_ + core_.options.callDeadline;
    const bool queued =
        core_.tryPost([self = shared_from_this(), head = std::move(head), deadline]() mutable {
          self->runAdmission(std::move(head), deadline);
        });
    if (!queued) answerBusy(true);
  }

  // On the strand: offers a call whose body is already in the buffer to Calls::answerAtOnce.
  // True when the call was answered (or the connection closed); else it goes on the usual way,
  // its body parsed already.
  bool answerAtOnce(const CallHead& head) {
    if (!core_.calls.answerAtOnce) return false;
    const auto length = parser_->content_length();
    if (!length || *length > core_.options.maxBodyBytes || buffer_.size() < *length) return false;
    parser_->body_limit(core_.options.maxBodyBytes);
    if (parseBuffered() || !parser_->is_done()) {
      stream_.close();  // a body of the declared length that does not parse: malformed
      return true;
    }
    std::optional<CallResponse> response;
    try {
      response = core_.calls.answerAtOnce(head, parser_->get().body());
    } catch (...) {
      return false;
    }
    if (!response) return false;
    if (!validStatus(response->status)) {
      core_.log(callLabel_ + " quick answer with an invalid status");
      return false;
    }
    // The application keeps large answers compressed; one that is not is compressed by a worker.
    const std::size_t size = response->keptBody ? response->keptBody->size() : response->body.size();
    if (acceptsGzip_ && worthCompressing(size) && !response->gzipBody) {
      const bool queued = core_.tryPost([self = shared_from_this(),
                                         response = std::move(*response)]() mutable {
        self->finishOnStrand(std::move(response));
      });
      if (!queued) answerBusy(false);
      return true;
    }
    const BodyCoding coding = encodeBody(*response);
    userId_ = response->userId;
    respond(static_cast<http::status>(response->status), std::move(response->body),
            std::move(response->contentType), false, coding);
    return true;
  }

  // Worker pool; the strand waits for this job to post back.
  void runAdmission(CallHead head, Clock::time_point deadline) {
    if (Clock::now() > deadline) return onStrand([](HttpSession& s) { s.answerBusy(true); });
    Admission admission;
    if (core_.calls.admit) {
      try {
        admission = core_.calls.admit(head);
        if (admission.refusal && !validStatus(admission.refusal->status)) {
          core_.log(callLabel_ + " admission answered an invalid status");
          admission.refusal = CallResponse{.status = 500, .contentType = {}};
        }
      } catch (const std::exception& e) {
        core_.log(callLabel_ + " admission failed: " + wire::describeException(e));
        admission.refusal = CallResponse{.status = 500, .contentType = {}};
      } catch (...) {
        core_.log(callLabel_ + " admission failed");
        admission.refusal = CallResponse{.status = 500, .contentType = {}};
      }
    }
    if (admission.refusal) {
      return onStrand([refusal = std::move(*admission.refusal)](HttpSession& s) mutable {
        s.keepAlive_ = false;
        s.userId_ = refusal.userId;
        s.respond(static_cast<http::status>(refusal.status), std::move(refusal.body),
                  std::move(refusal.contentType), true);
      });
    }

    const std::size_t limit =
        admission.maxBodyBytes == 0
            ? core_.options.maxBodyBytes
            : std::min(admission.maxBodyBytes, core_.options.maxLargeBodyBytes);
    if (const auto length = parser_->content_length(); length && *length > limit)
      return onStrand([](HttpSession& s) { s.reject(http::status::payload_too_large); });
    parser_->body_limit(limit);

    CallRequest call;
    call.endpoint = std::move(head.endpoint);
    call.method = std::move(head.method);
    call.bearerToken = std::move(head.bearerToken);
    call.remoteAddress = std::move(head.remoteAddress);
    call.caller = std::move(admission.caller);
    call.deadline = deadline;

    const beast::error_code ec = parseBuffered();
    if (ec == http::error::body_limit)  // chunked
      return onStrand([](HttpSession& s) { s.reject(http::status::payload_too_large); });
    if (ec) return onStrand([](HttpSession& s) { s.stream_.close(); });
    if (!parser_->is_done()) {
      // The rest of the body is still on its way: read it on the strand.
      return onStrand([call = std::move(call)](HttpSession& s) mutable {
        s.call_ = std::move(call);
        s.continueBody();
      });
    }
    call.body = parser_->release().body();
    finishOnStrand(runHandler(std::move(call)));
  }

  // Feeds what the buffer holds after the header to the parser. Worker pool (see above), or the
  // strand before a call goes there.
  beast::error_code parseBuffered() {
    beast::error_code ec;
    while (!parser_->is_done() && buffer_.size() > 0) {
      const std::size_t used = parser_->put(buffer_.data(), ec);
      buffer_.consume(used);
      if (ec == http::error::need_more) return {};
      if (ec || used == 0) break;
    }
    return ec;
  }

  // Worker pool.
  CallResponse runHandler(CallRequest call) {
    CallResponse response;
    bool failed = false;
    try {
      response = core_.calls.handle(call);
    } catch (const std::exception& e) {
      failed = true;
      core_.log(callLabel_ + " handler failed: " + wire::describeException(e));
    } catch (...) {
      failed = true;
      core_.log(callLabel_ + " handler failed");
    }
    {
      // The body and what the admission holds for the call (an import's place) are let go
      // before the answer goes out: a client that has its answer may count on them.
      const CallRequest done = std::move(call);
    }
    if (!failed && !validStatus(response.status)) {
      core_.log(callLabel_ + " handler answered an invalid status");
      failed = true;
    }
    if (failed) response = CallResponse{.status = 500, .contentType = {}};
    return response;
  }

  // Worker pool.
  CallResponse runReadinessCheck() {
    const CallResponse notReady{
        .status = 503, .body = "not ready", .contentType = "text/plain; charset=utf-8"};
    try {
      CallResponse response = core_.calls.ready();
      if (validStatus(response.status)) return response;
      core_.log("readiness check answered an invalid status");
    } catch (const std::exception& e) {
      core_.log("readiness check failed: " + wire::describeException(e));
    } catch (...) {
      core_.log("readiness check failed");
    }
    return notReady;
  }

  // Worker pool: compressing a large answer is work for a worker, not for an I/O thread.
  void finishOnStrand(CallResponse response) {
    const BodyCoding coding = encodeBody(response);
    onStrand([response = std::move(response), coding](HttpSession& s) mutable {
      s.userId_ = response.userId;
      s.respond(static_cast<http::status>(response.status), std::move(response.body),
                std::move(response.contentType), false, coding);
    });
  }

  // Worker pool, or the strand for an answer kept compressed. A failure to compress sends the
  // answer as it is.
  BodyCoding encodeBody(CallResponse& response) const {
    const std::shared_ptr<const std::string> kept = std::move(response.keptBody);
    const std::string& plain = kept ? *kept : response.body;
    if (!worthCompressing(plain.size()) || !acceptsGzip_) {
      if (kept) response.body = plain;
      return {.varies = worthCompressing(plain.size())};
    }
    try {
      response.body = response.gzipBody ? *response.gzipBody : gzip(plain);
    } catch (const std::exception& e) {
      core_.log(callLabel_ + " answer not compressed: " + wire::describeException(e));
      if (kept) response.body = plain;
      return {.varies = true};
    }
    return {.varies = true, .gzip = true};
  }

  // The body has come in from the network: a second job for the handler.
  void handleCall(CallRequest call) {
    // Its wait for a worker counts from now: reading a large body may take a while by itself.
    call.deadline = Clock::now() + core_.options.callDeadline;
    const bool queued =
        core_.tryPost([self = shared_from_this(), call = std::move(call)]() mutable {
          if (Clock::now() > call.deadline)
            return self->onStrand([](HttpSession& s) { s.answerBusy(false); });
          self->finishOnStrand(self->runHandler(std::move(call)));
        });
    if (!queued) answerBusy(false);
  }

  // `drain`: the body was not read, so the connection closes after the answer.
  void answerBusy(bool drain) {
    const CallResponse& busy = core_.options.busy;
    userId_.reset();
    if (drain) keepAlive_ = false;
    respond(static_cast<http::status>(busy.status), busy.body, busy.contentType, drain);
  }

  // ---- bodies ----

  void continueBody() {
    if (beast::iequals(parser_->get()[http::field::expect], "100-continue")) {
      continue_.emplace(http::status::continue_, version_);
      return http::async_write(stream_, *continue_,
                               [self = shared_from_this()](beast::error_code ec, std::size_t) {
                                 if (ec) return self->stream_.close();
                                 self->readBody();
                               });
    }
    readBody();
  }

  void readBody() {
    stream_.expires_after(core_.options.readTimeout);
    http::async_read(stream_, buffer_, *parser_,
                     beast::bind_front_handler(&HttpSession::onBody, shared_from_this()));
  }

  void onBody(beast::error_code ec, std::size_t) {
    if (ec == http::error::body_limit)
      return reject(http::status::payload_too_large);  // chunked body over the limit
    if (ec) {
      call_.reset();  // what its admission holds is free again at once
      return stream_.close();
    }
    if (call_) {
      CallRequest call = std::move(*call_);
      call_.reset();
      call.body = parser_->release().body();
      return handleCall(std::move(call));
    }
    route(parser_->release());
  }

  // Requests other than calls, with their bodies.
  void route(http::request<http::string_body> request) {
    const std::string_view path = wire::pathOf(request.target());
    const http::verb verb = request.method();

    if (path == kHealthPath || (path == kReadyPath && !core_.calls.ready)) {
      if (verb == http::verb::get)
        return respond(http::status::ok, "ok", "text/plain; charset=utf-8");
      return respond(http::status::not_found);
    }
    if (path == kReadyPath) {
      if (verb != http::verb::get) return respond(http::status::not_found);
      // The check may wait for the database: a job for a worker, not for an I/O thread.
      const bool queued = core_.tryPost([self = shared_from_this()] {
        self->finishOnStrand(self->runReadinessCheck());
      });
      if (!queued) answerBusy(false);
      return;
    }
    if (path == kWebSocketPath) {
      if (verb != http::verb::get || !beast::websocket::is_upgrade(request))
        return respond(http::status::not_found);
      if (core_.isStopping()) return respond(http::status::service_unavailable, {}, {}, true);
      stream_.expires_never();
      runWebSocketSession(core_, stream_.release(), std::move(request), std::move(slot_));
      return;  // this session ends here
    }
    respond(http::status::not_found);
  }

  // ---- answers ----

  // An answer before the body was read: the connection cannot be reused.
  void reject(http::status status) {
    call_.reset();
    version_ = parser_->get().version();
    keepAlive_ = false;
    respond(status, {}, {}, true);
  }

  void respond(http::status status, std::string body = {}, std::string contentType = {},
               bool drain = false, BodyCoding coding = {}) {
    response_ = {};
    response_.version(version_ ? version_ : 11);
    response_.result(status);
    if (!body.empty() && !contentType.empty())
      response_.set(http::field::content_type, contentType);
    if (coding.gzip) response_.set(http::field::content_encoding, "gzip");
    if (coding.varies) response_.set(http::field::vary, "Accept-Encoding");
    response_.body() = std::move(body);
    const bool keep = keepAlive_ && !drain && core_.options.keepAlive && !stopRequested_;
    response_.keep_alive(keep);
    response_.prepare_payload();
    stream_.expires_after(core_.options.writeTimeout);
    http::async_write(stream_, response_,
                      [self = shared_from_this(), keep, drain](beast::error_code ec, std::size_t) {
                        self->onWritten(ec, keep, drain);
                      });
  }

  void onWritten(beast::error_code ec, bool keep, bool drain) {
    if (!callLabel_.empty()) {
      const auto elapsed = Clock::now() - started_;
      if (core_.options.logCalls) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
        core_.log(callLabel_ + " " + std::to_string(response_.result_int()) + " " +
                  std::to_string(ms) + " user=" + (userId_ ? std::to_string(*userId_) : "-"));
      }
      if (core_.options.onCall) {
        core_.options.onCall({.endpoint = callEndpoint_,
                              .method = callMethod_,
                              .status = response_.result_int(),
                              .duration = elapsed,
                              .userId = userId_});
      }
    }
    userId_.reset();
    if (ec) return stream_.close();
    if (keep) return readHeader();
    boost::system::error_code ignored;
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    if (!drain) return stream_.close();
    // The client may still be sending a body we refused: read and drop it for a moment so
    // that closing does not reset the connection before it has read our answer.
    stream_.expires_after(std::chrono::seconds(2));
    drained_ = 0;
    drainInput();
  }

  void drainInput() {
    stream_.async_read_some(asio::buffer(drainBuffer_),
                            [self = shared_from_this()](beast::error_code ec, std::size_t n) {
                              self->drained_ += n;
                              if (ec || self->drained_ > self->largestBodyLimit())
                                return self->stream_.close();
                              self->drainInput();
                            });
  }

  ServerCore& core_;
  const asio::any_io_executor executor_;  // the connection's strand
  ConnectionStream stream_;
  ConnectionSlot slot_;  // handed on when the connection becomes a WebSocket

  // Strand only, but see the class comment for `buffer_` and `parser_`.
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::optional<http::response<http::empty_body>> continue_;
  http::response<http::string_body> response_;
  unsigned version_ = 11;
  bool keepAlive_ = false;
  bool busy_ = false;  // a request is being read, handled or answered
  bool stopRequested_ = false;
  std::string callLabel_;            // "POST endpoint/method" when the request is a call
  std::string callEndpoint_;         // and its two names, for CallRecord
  std::string callMethod_;
  std::optional<CallRequest> call_;  // an admitted call whose body is being read
  bool acceptsGzip_ = false;         // the call's Accept-Encoding takes gzip
  std::optional<std::int64_t> userId_;
  Clock::time_point started_;
  std::array<char, 16 * 1024> drainBuffer_{};
  std::size_t drained_ = 0;
};

}  // namespace
}  // namespace detail

struct HttpServer::Impl {
  Impl(ServerOptions options, Calls calls, std::shared_ptr<StreamOpener> streams, LogFunction log)
      : core(std::move(options), std::move(calls), std::move(streams), std::move(log)),
        acceptor(detail::asio::make_strand(*core.ioContexts.front())),
        retryTimer(acceptor.get_executor()) {
    for (const auto& context : core.ioContexts) work.emplace_back(context->get_executor());
  }

  void accept() {
    // No strand: one thread runs the context, so the connection's handlers never run at once.
    acceptor.async_accept(core.nextContext(),
                          [this](boost::system::error_code ec, detail::tcp::socket socket) {
                            onAccept(ec, std::move(socket));
                          });
  }

  void onAccept(boost::system::error_code ec, detail::tcp::socket socket) {
    if (!acceptor.is_open()) return;
    if (ec) {
      // Typically out of file descriptors: wait a little instead of spinning.
      core.log("accept failed: " + ec.message());
      retryTimer.expires_after(std::chrono::milliseconds(100));
      retryTimer.async_wait([this](boost::system::error_code wait_ec) {
        if (!wait_ec && acceptor.is_open()) accept();
      });
      return;
    }
    boost::system::error_code ignored;
    std::optional<detail::ConnectionSlot> slot = core.admitConnection(remoteAddress(socket));
    if (!slot) {
      socket.close(ignored);  // over a limit: no answer, the client only sees the close
      return accept();
    }
    socket.set_option(detail::tcp::no_delay(true), ignored);
    // A reload affects connections accepted after it; this one keeps its context.
    auto session = std::make_shared<detail::HttpSession>(
        core, detail::ConnectionStream(std::move(socket), tlsContext()), std::move(*slot));
    if (core.add(session)) session->start();
    accept();
  }

  std::shared_ptr<detail::asio::ssl::context> tlsContext() const {
    if (!core.options.tls) return nullptr;
    return core.options.tls->state().current.load();
  }

  // The peer's address as the connection limits count it: an IPv4 client reaching an IPv6
  // socket is the same client as over IPv4.
  static std::string remoteAddress(const detail::tcp::socket& socket) {
    boost::system::error_code ec;
    const detail::tcp::endpoint peer = socket.remote_endpoint(ec);
    if (ec) return {};
    const auto address = peer.address();
    if (address.is_v6() && address.to_v6().is_v4_mapped())
      return detail::asio::ip::make_address_v4(detail::asio::ip::v4_mapped, address.to_v6())
          .to_string();
    return address.to_string();
  }

  // Waits until no session is left or `timeout` has passed; true when none is left.
  bool waitForSessions(std::chrono::milliseconds timeout) {
    std::unique_lock lock(core.mutex);
    return core.sessionsEmpty.wait_for(lock, timeout, [&] { return core.sessions.empty(); });
  }

  std::vector<std::shared_ptr<detail::Session>> liveSessions() {
    std::vector<std::shared_ptr<detail::Session>> live;
    std::lock_guard lock(core.mutex);
    for (auto& [key, weak] : core.sessions)
      if (auto session = weak.lock()) live.push_back(std::move(session));
    return live;
  }

  detail::ServerCore core;
  // Keeps the I/O threads running while a connection has nothing pending but a call on the
  // worker pool, until stop() is done with them.
  std::vector<detail::asio::executor_work_guard<detail::asio::io_context::executor_type>> work;
  detail::tcp::acceptor acceptor;
  detail::asio::steady_timer retryTimer;
  std::vector<std::thread> threads;
  std::uint16_t port = 0;
  std::mutex stateMutex;
  bool started = false;
  bool stopped = false;
};

namespace {

ServerOptions sanitized(ServerOptions options) {
  options.ioThreads = std::max(1u, options.ioThreads);
  options.workerThreads = std::max(1u, options.workerThreads);
  options.maxLargeBodyBytes = std::max(options.maxLargeBodyBytes, options.maxBodyBytes);
  options.maxRunningOpenings = std::max<std::size_t>(1, options.maxRunningOpenings);
  options.webSocket.maxRunningOpenings =
      std::max<std::size_t>(1, options.webSocket.maxRunningOpenings);
  if (!detail::validStatus(options.busy.status)) options.busy.status = 503;
  return options;
}

}  // namespace

HttpServer::HttpServer(ServerOptions options, Calls calls, std::shared_ptr<StreamOpener> streams,
                       LogFunction log)
    : impl_(std::make_unique<Impl>(sanitized(std::move(options)), std::move(calls),
                                   std::move(streams), std::move(log))) {}

HttpServer::~HttpServer() {
  stop();
}

void HttpServer::start() {
  Impl& d = *impl_;
  {
    std::lock_guard lock(d.stateMutex);
    if (d.started) throw std::logic_error("HttpServer::start() called twice");
    d.started = true;
  }
  const auto address = detail::asio::ip::make_address(d.core.options.address);
  const detail::tcp::endpoint endpoint(address, d.core.options.port);
  d.acceptor.open(endpoint.protocol());
  d.acceptor.set_option(detail::asio::socket_base::reuse_address(true));
  d.acceptor.bind(endpoint);
  d.acceptor.listen(detail::asio::socket_base::max_listen_connections);
  d.port = d.acceptor.local_endpoint().port();
  d.accept();

  d.threads.reserve(d.core.ioContexts.size());
  for (const auto& context : d.core.ioContexts) {
    d.threads.emplace_back([&d, &ioc = *context] {
      for (;;) {
        try {
          ioc.run();
          return;
        } catch (const std::exception& e) {
          d.core.log("unexpected error on an I/O thread: " + wire::describeException(e));
        }
      }
    });
  }
}

std::uint16_t HttpServer::port() const {
  return impl_->port;
}

HttpServer::Gauges HttpServer::gauges() const {
  detail::ServerCore& core = impl_->core;
  Gauges out{.webSockets = core.openWebSockets.load(std::memory_order_relaxed),
             .streams = core.openStreams.load(std::memory_order_relaxed)};
  std::lock_guard lock(core.connectionsMutex);
  out.connections = core.connections;
  return out;
}

void HttpServer::stop() {
  Impl& d = *impl_;
  {
    std::lock_guard lock(d.stateMutex);
    if (!d.started || d.stopped) return;
    d.stopped = true;
  }
  {
    std::lock_guard lock(d.core.mutex);
    d.core.stopping = true;
  }
  detail::asio::post(d.acceptor.get_executor(), [&d] {
    boost::system::error_code ignored;
    d.acceptor.close(ignored);
    d.retryTimer.cancel();
  });
  for (const auto& session : d.liveSessions()) session->beginShutdown();

  if (!d.waitForSessions(d.core.options.drainTimeout)) {
    auto left = d.liveSessions();
    d.core.log("stop: closing " + std::to_string(left.size()) +
               " connection(s) that did not finish in time");
    for (const auto& session : left) session->abort();
  }
  // Calls still running finish; their answers then fail on the closed sockets.
  d.core.workers.join();
  d.waitForSessions(std::chrono::seconds(1));
  d.work.clear();
  for (const auto& context : d.core.ioContexts) context->stop();
  for (std::thread& thread : d.threads) thread.join();
  d.threads.clear();
}

}  // namespace dzr::transport
