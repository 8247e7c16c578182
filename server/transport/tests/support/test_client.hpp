#pragma once

// Real HTTP and WebSocket clients (Boost.Beast) for the transport tests. Beast stays in
// test_client.cpp so that the test files compile quickly.

#include <boost/json/value.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dzr::transport::testing {

using namespace std::chrono_literals;

using Headers = std::vector<std::pair<std::string, std::string>>;

struct HttpReply {
  unsigned status = 0;
  std::string body;
  std::string contentType;
  std::string contentEncoding;
  std::string vary;
  bool keepAlive = false;
};

// TLS on the client's side: the server's certificate must be issued for "localhost" by `caFile`.
struct TlsClient {
  std::string caFile;
  // The protocol versions offered; TLS 1.1 at OpenSSL's security level 0, as an outdated
  // client would.
  enum class Versions { any, only11, only12, only13 } versions = Versions::any;
};

// One TCP connection to 127.0.0.1:port, reused for every request (keep-alive). Throws
// std::runtime_error when the exchange fails or takes longer than 5 s.
class HttpClient {
 public:
  explicit HttpClient(std::uint16_t port);
  // Over TLS; throws std::runtime_error with OpenSSL's reason when the handshake fails.
  HttpClient(std::uint16_t port, const TlsClient& tls);
  // Connects from `localAddress` (any 127.x.y.z), so that one test can be several clients.
  HttpClient(std::uint16_t port, const std::string& localAddress);
  ~HttpClient();

  // Writes `bytes` as they are (a request head without its body, a piece of a body).
  void sendRaw(std::string_view bytes);
  // Reads one response (an interim "100 Continue" too).
  HttpReply receive();

  HttpReply request(std::string_view method, std::string_view target, std::string body = {},
                    const Headers& headers = {});
  HttpReply get(std::string_view target) { return request("GET", target); }
  HttpReply post(std::string_view target, std::string body = {}, const Headers& headers = {}) {
    return request("POST", target, std::move(body), headers);
  }

  // True when the server closes the connection within `timeout`.
  bool closedByPeer(std::chrono::milliseconds timeout = 2s);

  // The TLS version agreed on ("TLSv1.3"); empty without TLS.
  std::string tlsVersion() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A WebSocket connection to ws://127.0.0.1:port/v1/websocket (or wss://) with a background
// reader.
class WsClient {
 public:
  struct Options {
    bool read = true;              // false: read nothing until startReading() (a stalled client)
    int receiveBuffer = 0;         // SO_RCVBUF before connecting; 0 leaves the default
    std::optional<TlsClient> tls;  // wss://; a failed handshake throws as HttpClient's does
  };

  explicit WsClient(std::uint16_t port) : WsClient(port, Options{}) {}
  WsClient(std::uint16_t port, Options options);
  ~WsClient();

  // Sends one text frame; throws when the connection is gone.
  void send(std::string_view text);
  void sendJson(const boost::json::value& frame);

  // The next received text frame; none when the connection closed or nothing came in time.
  std::optional<std::string> next(std::chrono::milliseconds timeout = 5s);
  // The next frame parsed; a null value when none came (the test then fails on its contents).
  boost::json::value nextJson(std::chrono::milliseconds timeout = 5s);

  // Skips frames until the connection has closed; false when it is still open after `timeout`.
  bool waitClosed(std::chrono::milliseconds timeout = 5s);
  // The close code the server sent (0 when none or still open).
  int closeCode() const;

  void startReading();
  // Closes the TCP connection without a WebSocket close handshake.
  void drop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dzr::transport::testing
