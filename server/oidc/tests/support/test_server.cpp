#include "test_server.hpp"

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <stdexcept>

namespace dzr::oidc::test {
namespace {

int listenOnLoopback(std::uint16_t& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 || ::listen(fd, 16) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    ::close(fd);
    throw std::runtime_error("bind/listen on 127.0.0.1");
  }
  port = ntohs(addr.sin_port);
  return fd;
}

const char* reasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 404:
      return "Not Found";
    default:
      return "Status";
  }
}

}  // namespace

TestHttpServer::TestHttpServer(std::shared_ptr<SSL_CTX> tls) : tls_(std::move(tls)) {
  listenFd_ = listenOnLoopback(port_);
  thread_ = std::thread([this] { run(); });
}

TestHttpServer::~TestHttpServer() {
  stop_ = true;
  thread_.join();
  ::close(listenFd_);
  for (int fd : stalled_) ::close(fd);
}

std::string TestHttpServer::url(const std::string& host) const {
  return std::string(tls_ ? "https://" : "http://") + host + ":" + std::to_string(port_);
}

void TestHttpServer::serve(const std::string& path, int status, std::string body) {
  std::lock_guard lock(mutex_);
  routes_[path] = Route{status, std::move(body)};
}

int TestHttpServer::hits(const std::string& path) const {
  std::lock_guard lock(mutex_);
  const auto it = hits_.find(path);
  return it == hits_.end() ? 0 : it->second;
}

void TestHttpServer::run() {
  while (!stop_) {
    pollfd p{listenFd_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    timeval timeout{2, 0};  // a client that goes quiet must not wedge the server
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    handle(fd);
  }
}

void TestHttpServer::handle(int fd) {
  std::unique_ptr<SSL, decltype(&SSL_free)> ssl(nullptr, SSL_free);
  if (tls_) {
    ssl.reset(SSL_new(tls_.get()));
    SSL_set_fd(ssl.get(), fd);
    if (SSL_accept(ssl.get()) != 1) {  // e.g. the client rejected our certificate
      ::close(fd);
      return;
    }
  }
  auto receive = [&](char* buf, int n) {
    return ssl ? SSL_read(ssl.get(), buf, n)
               : static_cast<int>(::recv(fd, buf, static_cast<std::size_t>(n), 0));
  };
  auto send = [&](const std::string& s) {
    if (ssl)
      SSL_write(ssl.get(), s.data(), static_cast<int>(s.size()));
    else
      ::send(fd, s.data(), s.size(), MSG_NOSIGNAL);
  };

  std::string request;
  char buf[4096];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    const int n = receive(buf, sizeof buf);
    if (n <= 0) break;
    request.append(buf, static_cast<std::size_t>(n));
  }
  const auto start = request.find(' ');
  const auto end = request.find(' ', start + 1);
  const std::string path = start == std::string::npos || end == std::string::npos
                               ? std::string()
                               : request.substr(start + 1, end - start - 1);

  Route route{404, "not found"};
  {
    std::lock_guard lock(mutex_);
    ++hits_[path];
    if (stall_) {
      stalled_.push_back(fd);  // closed when the server goes away
      return;
    }
    if (const auto it = routes_.find(path); it != routes_.end()) route = it->second;
  }
  send("HTTP/1.1 " + std::to_string(route.status) + " " + reasonPhrase(route.status) +
       "\r\nContent-Type: application/json\r\nContent-Length: " +
       std::to_string(route.body.size()) + "\r\nConnection: close\r\n\r\n" + route.body);
  if (ssl) SSL_shutdown(ssl.get());
  ::close(fd);
}

std::uint16_t unusedPort() {
  std::uint16_t port = 0;
  ::close(listenOnLoopback(port));
  return port;
}

}  // namespace dzr::oidc::test
