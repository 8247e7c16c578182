// A listener of its own for the scraper: GET /metrics and nothing else, apart from the port
// that callers use, so that monitoring never shares the public address.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace dzr::metrics {

class Listener {
 public:
  using Render = std::function<std::string()>;
  using Log = std::function<void(std::string_view line)>;

  /// `render` gives the body of GET /metrics (Prometheus text format); it runs on the
  /// listener's thread. Every other request is answered 404.
  Listener(std::string host, std::uint16_t port, Render render, Log log = {});
  ~Listener();  // stops
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

  /// Binds and starts its thread; throws std::system_error when the address cannot be bound.
  void start();
  std::uint16_t port() const;
  void stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dzr::metrics
