#pragma once

// Shared by the two Beast translation units (HTTP in http_server.cpp, WebSocket in
// websocket_session.cpp). Nothing outside src/ includes this.

#include <dzr/transport/http_server.hpp>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace dzr::transport::detail {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

// A live connection, known to the server so that stop() can reach it. Both calls may come from
// any thread; implementations post to their strand. Sessions deregister in their destructor.
class Session {
 public:
  virtual ~Session() = default;
  virtual void beginShutdown() = 0;  // finish what is in progress, then close
  virtual void abort() = 0;          // close the socket now
};

struct ServerCore {
  ServerCore(ServerOptions o, CallHandler c, std::shared_ptr<StreamOpener> s, LogFunction l)
      : options(std::move(o)),
        calls(std::move(c)),
        streams(std::move(s)),
        log_fn(std::move(l)),
        ioc(static_cast<int>(options.ioThreads)),
        workers(options.workerThreads) {}

  void log(std::string_view line) noexcept {
    if (!log_fn) return;
    std::lock_guard lock(log_mutex);
    try {
      log_fn(line);
    } catch (...) {
    }
  }

  // Registers a session; returns false when the server is already stopping, in which case
  // the caller drops the session.
  bool add(const std::shared_ptr<Session>& session) {
    std::lock_guard lock(mutex);
    if (stopping) return false;
    sessions.emplace(session.get(), session);
    return true;
  }

  void remove(const Session* session) {
    std::lock_guard lock(mutex);
    if (sessions.erase(session) && sessions.empty()) sessions_empty.notify_all();
  }

  bool isStopping() {
    std::lock_guard lock(mutex);
    return stopping;
  }

  // Declared first so that they outlive the io_context and the pool, whose destructors may
  // still destroy sessions (handlers that never ran).
  std::mutex log_mutex;
  std::mutex mutex;
  std::condition_variable sessions_empty;
  std::unordered_map<const Session*, std::weak_ptr<Session>> sessions;
  bool stopping = false;

  const ServerOptions options;
  const CallHandler calls;
  const std::shared_ptr<StreamOpener> streams;
  const LogFunction log_fn;

  asio::io_context ioc;
  asio::thread_pool workers;
};

// Takes over an upgraded connection: accepts the WebSocket handshake of `request` and runs
// the method-stream protocol on it.
void runWebSocketSession(ServerCore& core, tcp::socket socket,
                         http::request<http::string_body> request, std::string remoteAddress);

}  // namespace dzr::transport::detail
