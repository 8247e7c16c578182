#pragma once

// Shared by the two Beast translation units (HTTP in http_server.cpp, WebSocket in
// websocket_session.cpp). Nothing outside src/ includes this.

#include "connection_stream.hpp"
#include "log_throttle.hpp"

#include <dzr/transport/http_server.hpp>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace dzr::transport::detail {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

struct ServerCore;

// A live connection, known to the server so that stop() can reach it. Both calls may come from
// any thread; implementations post to their strand. Sessions deregister in their destructor.
class Session {
 public:
  virtual ~Session() = default;
  virtual void beginShutdown() = 0;  // finish what is in progress, then close
  virtual void abort() = 0;          // close the socket now
};

// A connection whose stream openings wait for a turn on the worker pool.
class OpeningQueue {
 public:
  virtual ~OpeningQueue() = default;
  // The turn is the connection's (any thread may say so): it runs one opening and gives the
  // turn back with ServerCore::endTurn() once that is done, at once when it has none left.
  virtual void takeTurn() = 0;
};

// One accepted connection's place under the connection limits; given back when destroyed. An
// upgraded connection hands it on to its WebSocket session, so that it counts once.
class ConnectionSlot {
 public:
  ConnectionSlot() = default;
  ConnectionSlot(ServerCore& core, std::string address)
      : core_(&core), address_(std::move(address)) {}
  ConnectionSlot(ConnectionSlot&& other) noexcept
      : core_(std::exchange(other.core_, nullptr)), address_(std::move(other.address_)) {}
  ConnectionSlot& operator=(ConnectionSlot&& other) noexcept {
    if (this != &other) {
      release();
      core_ = std::exchange(other.core_, nullptr);
      address_ = std::move(other.address_);
    }
    return *this;
  }
  ~ConnectionSlot() { release(); }

  const std::string& address() const { return address_; }

 private:
  void release() noexcept;

  ServerCore* core_ = nullptr;
  std::string address_;
};

struct ServerCore {
  ServerCore(ServerOptions o, Calls c, std::shared_ptr<StreamOpener> s, LogFunction l)
      : options(std::move(o)),
        calls(std::move(c)),
        streams(std::move(s)),
        logFn(std::move(l)),
        ioContexts(makeContexts(options.ioThreads)),
        workers(options.workerThreads) {}

  void log(std::string_view line) noexcept {
    if (!logFn) return;
    std::lock_guard lock(logMutex);
    try {
      logFn(line);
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
    if (sessions.erase(session) && sessions.empty()) sessionsEmpty.notify_all();
  }

  bool isStopping() {
    std::lock_guard lock(mutex);
    return stopping;
  }

  // A slot for a new connection from `address`; none when either connection limit is reached.
  std::optional<ConnectionSlot> admitConnection(std::string address) {
    {
      std::lock_guard lock(connectionsMutex);
      std::size_t& from_address = connectionsByAddress[address];
      if (connections < options.maxConnections && from_address < options.maxConnectionsPerAddress) {
        ++connections;
        ++from_address;
        return ConnectionSlot(*this, std::move(address));
      }
      if (from_address == 0) connectionsByAddress.erase(address);
    }
    if (const std::size_t refused = connectionRefusals.note())
      log("connection limit reached: " + std::to_string(refused) + " connection(s) refused");
    return std::nullopt;
  }

  void releaseConnection(const std::string& address) noexcept {
    std::lock_guard lock(connectionsMutex);
    --connections;
    const auto it = connectionsByAddress.find(address);
    if (it != connectionsByAddress.end() && --it->second == 0) connectionsByAddress.erase(it);
  }

  // Runs `job` on the worker pool unless maxQueuedJobs jobs already wait there for a thread;
  // false then, and the caller answers at once. Waiting jobs are bounded so that a flood of
  // requests costs memory and latency only up to a point, and each job checks its own deadline
  // when it starts.
  template <class Job>
  bool tryPost(Job job) {
    if (queuedJobs.fetch_add(1, std::memory_order_relaxed) >= options.maxQueuedJobs) {
      queuedJobs.fetch_sub(1, std::memory_order_relaxed);
      if (const std::size_t refused = queueRefusals.note())
        log("work queue full: " + std::to_string(refused) + " job(s) refused");
      return false;
    }
    asio::post(workers, [this, job = std::move(job)]() mutable {
      queuedJobs.fetch_sub(1, std::memory_order_relaxed);
      job();
    });
    return true;
  }

  // Asks for a turn to run one stream opening: given at once while fewer than
  // maxRunningOpenings run, else as turns end, to the connections in the order they asked.
  void askTurn(const std::shared_ptr<OpeningQueue>& queue) {
    {
      std::lock_guard lock(turnsMutex);
      if (runningOpenings >= options.maxRunningOpenings) {
        turnQueue.push_back(queue);
        return;
      }
      ++runningOpenings;
    }
    queue->takeTurn();
  }

  void endTurn() {
    std::shared_ptr<OpeningQueue> next;
    {
      std::lock_guard lock(turnsMutex);
      while (!next && !turnQueue.empty()) {
        next = turnQueue.front().lock();  // a connection that is gone has no use for it
        turnQueue.pop_front();
      }
      if (!next) {
        --runningOpenings;
        return;
      }
    }
    next->takeTurn();
  }

  // A closed WebSocket connection gave up `bytes` of unsent frames. Once enough has been given
  // up, memory is handed back a second later: by then the rest of a burst of closes is in.
  void noteReleased(std::size_t bytes) {
    if (!options.returnMemory) return;
    std::lock_guard lock(releaseMutex);
    releasedBytes += bytes;
    if (releasedBytes < options.returnMemoryAfterBytes || returnArmed) return;
    returnArmed = true;
    returnTimer.expires_after(std::chrono::seconds(1));
    returnTimer.async_wait([this](boost::system::error_code ec) {
      {
        std::lock_guard lock(releaseMutex);
        returnArmed = false;
        releasedBytes = 0;
      }
      if (!ec) asio::post(workers, [this] { options.returnMemory(); });
    });
  }

  // The context of the I/O thread that takes the next connection: they take turns. Called only
  // from the acceptor's strand.
  asio::io_context& nextContext() { return *ioContexts[nextContextIndex++ % ioContexts.size()]; }

  // One per I/O thread, each run by its thread alone: a connection does all its I/O on the
  // thread that accepted it, so that threads neither share one queue of work nor wake each other
  // for it. A connection's executor is its context's: with one thread, a strand.
  static std::vector<std::unique_ptr<asio::io_context>> makeContexts(unsigned count) {
    std::vector<std::unique_ptr<asio::io_context>> contexts;
    for (unsigned i = 0; i < count; ++i) contexts.push_back(std::make_unique<asio::io_context>(1));
    return contexts;
  }

  // Declared first so that they outlive the io_contexts and the pool, whose destructors may
  // still destroy sessions (handlers that never ran).
  std::mutex logMutex;
  std::mutex mutex;
  std::condition_variable sessionsEmpty;
  std::unordered_map<const Session*, std::weak_ptr<Session>> sessions;
  bool stopping = false;

  std::mutex connectionsMutex;
  std::size_t connections = 0;
  std::unordered_map<std::string, std::size_t> connectionsByAddress;
  LogThrottle connectionRefusals;

  std::atomic<std::size_t> openWebSockets{0};
  std::atomic<std::size_t> openStreams{0};

  std::atomic<std::size_t> queuedJobs{0};
  LogThrottle queueRefusals;
  LogThrottle streamLimitRefusals;  // a client may send openings as fast as it likes

  std::mutex turnsMutex;
  std::size_t runningOpenings = 0;  // turns given out
  std::deque<std::weak_ptr<OpeningQueue>> turnQueue;

  std::mutex releaseMutex;
  std::size_t releasedBytes = 0;
  bool returnArmed = false;

  const ServerOptions options;
  const Calls calls;
  const std::shared_ptr<StreamOpener> streams;
  const LogFunction logFn;

  std::vector<std::unique_ptr<asio::io_context>> ioContexts;
  std::size_t nextContextIndex = 0;
  asio::thread_pool workers;
  asio::steady_timer returnTimer{*ioContexts.front()};  // guarded by releaseMutex
};

inline void ConnectionSlot::release() noexcept {
  if (core_) core_->releaseConnection(address_);
  core_ = nullptr;
}

// Takes over an upgraded connection: accepts the WebSocket handshake of `request` and runs
// the method-stream protocol on it.
void runWebSocketSession(ServerCore& core, ConnectionStream stream,
                         http::request<http::string_body> request, ConnectionSlot slot);

}  // namespace dzr::transport::detail
