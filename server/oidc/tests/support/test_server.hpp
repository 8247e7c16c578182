#pragma once

// A tiny HTTP/1.1 server on 127.0.0.1 (ephemeral port, own thread) standing in
// for the identity provider: fixed answers per path, request counting, and the
// misbehaviour the tests need (never answering). Optionally TLS.

#include <openssl/types.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dzr::oidc::test {

class TestHttpServer {
 public:
  explicit TestHttpServer(std::shared_ptr<SSL_CTX> tls = nullptr);
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  std::uint16_t port() const { return port_; }
  std::string url(
      const std::string& host = "127.0.0.1") const;  // scheme://host:port, no trailing "/"

  void serve(const std::string& path, int status, std::string body);
  void setStalling(bool stall) { stall_ = stall; }  // accept, read, never answer
  int hits(const std::string& path) const;

 private:
  struct Route {
    int status;
    std::string body;
  };
  void run();
  void handle(int fd);

  std::shared_ptr<SSL_CTX> tls_;
  int listenFd_ = -1;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> stall_{false};
  mutable std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::map<std::string, int> hits_;
  std::vector<int> stalled_;
  std::thread thread_;
};

// A port on 127.0.0.1 with nobody listening (bound once, then released).
std::uint16_t unusedPort();

}  // namespace dzr::oidc::test
