#pragma once

// The server's HTTP and WebSocket front (Boost.Beast behind this header).
//
// Routes:
//   GET  /healthz                 200 "ok" (text/plain)
//   POST /{endpoint}/{method}     the CallHandler (POST /{endpoint} calls it with an empty method)
//   GET  /v1/websocket            WebSocket upgrade carrying live method streams
// Everything else, including a known path with another HTTP method, answers 404 with an empty
// body. Endpoint and method names are 1 to 100 characters of [A-Za-z0-9_]; a query string is
// ignored. A body over the limit of its path answers 413, a header over maxHeaderBytes 431 and
// a malformed request 400; these close the connection. "Expect: 100-continue" is honoured.
// An upgrade that arrives while the server stops answers 503.

#include <dzr/transport/method_stream.hpp>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace dzr::transport {

struct CallRequest {
  std::string endpoint;
  std::string method;
  std::string body;
  // From "Authorization: Bearer <token>" (scheme case-insensitive). None when the header is
  // missing, uses another scheme, has no token or is otherwise malformed.
  std::optional<std::string> bearerToken;
  std::string remoteAddress;
};

struct CallResponse {
  unsigned status = 200;
  std::string body;
  std::string contentType = "application/json; charset=utf-8";
  std::optional<std::int64_t> userId;  // for the access log only
};

// Runs on the worker pool, never on an I/O thread; may block. An exception answers 500 with
// an empty body and is logged by its type only (its message may quote the request).
using CallHandler = std::function<CallResponse(const CallRequest&)>;

// Receives one line per call ("POST booking/setKeyStatus 200 12 user=42") and the occasional
// error line. Called from several threads, one call at a time. Lines never hold tokens,
// request bodies or stream arguments.
using LogFunction = std::function<void(std::string_view line)>;

struct WebSocketOptions {
  std::chrono::milliseconds pingInterval{std::chrono::seconds(20)};    // our {"type":"ping"}
  std::chrono::milliseconds receiveTimeout{std::chrono::seconds(40)};  // close when nothing came in
  std::chrono::milliseconds closeTimeout{
      std::chrono::seconds(5)};            // close handshake, then the socket goes
  std::size_t maxFrameBytes = 256 * 1024;  // larger incoming messages close the connection
  std::size_t maxQueuedBytes =
      4 * 1024 * 1024;           // outgoing backlog per connection before it is closed
  std::size_t maxStreams = 256;  // open streams per connection
};

struct ServerOptions {
  std::string address = "127.0.0.1";
  std::uint16_t port = 0;  // 0: an ephemeral port, see HttpServer::port()
  unsigned ioThreads = 2;
  unsigned workerThreads = 8;  // CallHandler and StreamOpener run here
  std::size_t maxBodyBytes = 1024 * 1024;
  std::size_t maxImportBodyBytes = 32 * 1024 * 1024;  // paths under "/import/"
  std::size_t maxHeaderBytes = 16 * 1024;
  bool keepAlive = true;
  std::chrono::milliseconds idleTimeout{
      std::chrono::seconds(30)};  // until a request's header is in
  std::chrono::milliseconds readTimeout{std::chrono::seconds(60)};  // until its body is in
  std::chrono::milliseconds writeTimeout{std::chrono::seconds(30)};
  std::chrono::milliseconds drainTimeout{std::chrono::seconds(10)};  // stop(): for in-flight work
  WebSocketOptions webSocket;
};

class HttpServer {
 public:
  // `streams` may be null: every "omsc" is then answered "endpointNotFound". The handler, the
  // opener and the log function must stay usable until the server is destroyed.
  HttpServer(ServerOptions options, CallHandler calls, std::shared_ptr<StreamOpener> streams,
             LogFunction log = {});
  ~HttpServer();  // stops

  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds, listens and starts the threads; throws std::system_error when the address cannot
  // be bound. Call once.
  void start();

  // The bound port (after start()).
  std::uint16_t port() const;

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
