#pragma once

// The server's HTTP and WebSocket front (Boost.Beast behind this header).
//
// Routes:
//   GET  /healthz                 200 "ok" (text/plain)
//   GET  /readyz                  Calls::ready's answer (on the worker pool); without one as
//                                 /healthz
//   POST /{endpoint}/{method}     a call (POST /{endpoint} has an empty method), see below
//   GET  /v1/websocket            WebSocket upgrade carrying live method streams
// Everything else, including a known path with another HTTP method, answers 404 with an empty
// body and calls nothing. Endpoint and method names are 1 to 100 characters of [A-Za-z0-9_]; a
// query string is ignored. A header over maxHeaderBytes answers 431, a malformed request 400;
// these close the connection. An upgrade that arrives while the server stops answers 503.
//
// A call goes in two steps, both on the worker pool. Once its header is in, the CallAdmitter
// decides from the head alone (a declared body over maxLargeBodyBytes is refused 413 before
// that); a refusal is sent without reading the body. An admitted call's body is read up to the
// admission's limit (over it: 413), then the CallHandler runs. A "100 Continue" is sent only
// after the admission. Answers sent before the body was read close the connection.
//
// With ServerOptions::tls set, the same routes are served over TLS only (HTTPS and WSS); a
// connection that has not completed its handshake within tlsHandshakeTimeout is closed.
//
// Under load a call is answered ServerOptions::busy, without running the application, when the
// work queue is full or when it waited for a worker past its deadline.
//
// A call whose whole body came in with its head may first be offered to Calls::answerAtOnce, on
// the I/O thread that read it: the application answers there what it keeps in memory (a read
// whose answer it has), so that such a call costs no trip to the worker pool and back.

#include <dzr/transport/method_stream.hpp>
#include <dzr/transport/tls.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace dzr::transport {

// A call's target and headers, before its body is read.
struct CallHead {
  std::string endpoint;
  std::string method;
  // From "Authorization: Bearer <token>" (scheme case-insensitive). None when the header is
  // missing, uses another scheme, has no token, appears twice or is otherwise malformed.
  std::optional<std::string> bearerToken;
  std::string remoteAddress;
};

// A body over 1 KiB (see gzip.hpp) goes out gzip-compressed, with "Content-Encoding: gzip",
// when the request's Accept-Encoding takes gzip; such answers carry "Vary: Accept-Encoding".
struct CallResponse {
  unsigned status = 200;
  std::string body;
  std::string contentType = "application/json; charset=utf-8";
  std::optional<std::int64_t> userId;  // for the access log only
  // The body already compressed, when the application keeps it so (answers it reuses); else the
  // transport compresses the body itself when the client takes gzip.
  std::shared_ptr<const std::string> gzipBody;
  // The body as the application keeps it, in place of `body` (answers of the handler and of
  // answerAtOnce): only the form that is sent is copied, once.
  std::shared_ptr<const std::string> keptBody;
};

// What the application decides from a call's head alone, before a byte of its body is read:
// unknown methods, missing or bad tokens are refused without reading what follows.
struct Admission {
  // Set: answered as it is; the body is never read and the connection closes after it.
  std::optional<CallResponse> refusal;
  // The body limit of this call; 0 means ServerOptions::maxBodyBytes. Never more than
  // ServerOptions::maxLargeBodyBytes.
  std::size_t maxBodyBytes = 0;
  // Handed unchanged to the CallHandler with the body (for instance the verified caller). The
  // transport lets go of it before it sends the answer, or as soon as the call fails to come in.
  std::shared_ptr<const void> caller;
};

struct CallRequest {
  std::string endpoint;
  std::string method;
  std::string body;
  std::optional<std::string> bearerToken;  // as in CallHead
  std::string remoteAddress;
  std::shared_ptr<const void> caller;  // Admission::caller
  // When the call must be answered by; work that cannot finish by then may give up. It is
  // callDeadline after the request was complete: its header, or its body when that had to be
  // waited for (a large upload may take longer than callDeadline by itself).
  std::chrono::steady_clock::time_point deadline;
};

// Both run on the worker pool, never on an I/O thread; both may block. An exception answers
// 500 with an empty body and is logged by its type only (its message may quote the request).
// An empty CallAdmitter admits every call with the default body limit.
using CallAdmitter = std::function<Admission(const CallHead&)>;
using CallHandler = std::function<CallResponse(const CallRequest&)>;

// Whether the server can do its work now (its database answers): 200, or 503 with a short
// plain reason. Runs on the worker pool; an exception answers 503 "not ready".
using ReadinessCheck = std::function<CallResponse()>;

// Runs on an I/O thread and must not block: no database, no network, nothing slow. It answers
// a call only when it can from memory alone, having checked the token and the rights as the
// admission and the handler would; none sends the call on to them. An exception does the same.
// `body` is the complete body, within ServerOptions::maxBodyBytes.
using QuickAnswer =
    std::function<std::optional<CallResponse>(const CallHead&, std::string_view body)>;

struct Calls {
  CallAdmitter admit;
  CallHandler handle;
  ReadinessCheck ready;
  QuickAnswer answerAtOnce;  // may be empty
};

// Receives one line per call ("POST booking/setKeyStatus 200 12 user=42") and the occasional
// error line. Called from several threads, one call at a time. Lines never hold tokens,
// request bodies or stream arguments.
using LogFunction = std::function<void(std::string_view line)>;

// A call whose answer has been written (or failed to be), for the application's metrics and
// access log. Holds no token, body or argument.
struct CallRecord {
  std::string_view endpoint;
  std::string_view method;
  unsigned status = 0;
  std::chrono::steady_clock::duration duration{};  // from its header in to its answer written
  std::optional<std::int64_t> userId;
};
using CallObserver = std::function<void(const CallRecord&)>;

struct WebSocketOptions {
  std::chrono::milliseconds pingInterval{std::chrono::seconds(20)};    // our {"type":"ping"}
  std::chrono::milliseconds receiveTimeout{std::chrono::seconds(40)};  // close when nothing came in
  std::chrono::milliseconds closeTimeout{
      std::chrono::seconds(5)};            // close handshake, then the socket goes
  std::size_t maxFrameBytes = 256 * 1024;  // larger incoming messages close the connection
  // Unsent bytes (frames queued or being written) a connection may hold; one that holds more,
  // a client that does not read, is closed.
  std::size_t maxQueuedBytes = 1024 * 1024;
  // Open and opening streams per connection; openings beyond it are answered
  // "authorizationDeclined". The desktop client opens one per screen, nine in all.
  std::size_t maxStreams = 32;
  // Openings of one connection on the worker pool at once; its others wait in the connection.
  std::size_t maxRunningOpenings = 2;
  // A connection that holds no open stream this long is closed; frames alone (pings included)
  // do not keep it.
  std::chrono::milliseconds streamlessTimeout{std::chrono::seconds(60)};
};

struct ServerOptions {
  std::string address = "127.0.0.1";
  std::uint16_t port = 0;  // 0: an ephemeral port, see HttpServer::port()
  unsigned ioThreads = 2;
  unsigned workerThreads = 8;  // CallHandler and StreamOpener run here
  std::size_t maxBodyBytes = 1024 * 1024;
  // The most an Admission may allow (the application grants it to its import methods).
  std::size_t maxLargeBodyBytes = 32 * 1024 * 1024;
  // Connections beyond either limit are closed at once (refusals logged at most once a second).
  std::size_t maxConnections = 4096;
  std::size_t maxConnectionsPerAddress = 256;
  // Calls and admissions waiting for a worker; beyond it a call is answered `busy` at once.
  std::size_t maxQueuedJobs = 1024;
  // Stream openings (each a token check and a database read) on the worker pool at once, of all
  // connections together. The others wait in their connection and the connections take turns,
  // so that openings never take the workers or the queue from calls, and a client that opens
  // streams by the hundred delays other clients' openings little.
  std::size_t maxRunningOpenings = 4;
  // A job that waited this long for a worker is answered `busy` (a stream opening, counted from
  // its arrival: refused) without running; see CallRequest::deadline.
  std::chrono::milliseconds callDeadline{std::chrono::seconds(20)};
  // The answer under load; the connection closes after it unless the body had been read.
  CallResponse busy{.status = 503, .body = {}, .contentType = {}};
  std::size_t maxHeaderBytes = 16 * 1024;
  bool keepAlive = true;
  std::chrono::milliseconds idleTimeout{
      std::chrono::seconds(30)};  // until a request's header is in
  std::chrono::milliseconds readTimeout{std::chrono::seconds(60)};  // until its body is in
  std::chrono::milliseconds writeTimeout{std::chrono::seconds(30)};
  std::chrono::milliseconds drainTimeout{std::chrono::seconds(10)};  // stop(): for in-flight work
  WebSocketOptions webSocket;
  // Called on the worker pool a second after closed WebSocket connections have given up at
  // least `returnMemoryAfterBytes` of unsent frames (counted at each one's peak), so that the
  // application can have the allocator hand the freed memory back to the system.
  std::function<void()> returnMemory;
  std::size_t returnMemoryAfterBytes = 16 * 1024 * 1024;
  // Told of every call once its answer is written; runs on an I/O thread, so it must be quick.
  CallObserver onCall;
  // The access line of each call in the log; off when the application writes its own (onCall).
  bool logCalls = true;

  // Set: every connection speaks TLS, HTTPS and WSS on the one port; see tls.hpp.
  std::shared_ptr<TlsCredentials> tls;
  // A client that has not finished its TLS handshake by then is dropped.
  std::chrono::milliseconds tlsHandshakeTimeout{std::chrono::seconds(10)};
};

class HttpServer {
 public:
  // `streams` may be null: every "omsc" is then answered "endpointNotFound". An empty
  // `calls.handle` answers every call 404. The calls, the opener and the log function must stay
  // usable until the server is destroyed.
  HttpServer(ServerOptions options, Calls calls, std::shared_ptr<StreamOpener> streams,
             LogFunction log = {});
  ~HttpServer();  // stops

  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds, listens and starts the threads; throws std::system_error when the address cannot
  // be bound. Call once.
  void start();

  // The bound port (after start()).
  std::uint16_t port() const;

  // What is open now, for monitoring: client connections (WebSockets among them), WebSocket
  // connections, and live streams (opening ones included).
  struct Gauges {
    std::size_t connections = 0;
    std::size_t webSockets = 0;
    std::size_t streams = 0;
  };
  Gauges gauges() const;

  // Stops accepting; lets calls in progress finish and answers them with "Connection: close";
  // closes idle connections and WebSockets (close frame "going away"), which releases every
  // stream handle; after `drainTimeout` closes whatever is left; joins all threads.
  // Idempotent; safe to call from any thread but not from a handler.
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dzr::transport
