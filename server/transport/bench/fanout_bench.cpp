// Fan-out of one location change to many live streams, end to end over real WebSockets.
//
// Starts the transport in-process on 127.0.0.1 with a small opener that keeps the sinks of each
// location (as the application's registry does), connects K streams of realtime.watchLocation
// through Beast WebSocket clients (S streams per connection), then publishes one
// LocationChangeEvent per round to all of them and measures, per delivery, the time from the
// start of the publish until the client has read the "msm" frame. Clients and server share the
// machine, so the figures include the clients' own work.
//
//   transport_fanout_bench [--streams K] [--per-connection S] [--rounds R]
//                          [--io-threads N] [--client-threads N]

#include <dzr/protocol/protocol.hpp>
#include <dzr/transport/http_server.hpp>

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace json = boost::json;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using namespace dzr::transport;

// Used for the subscriptions and for publishing; the two must match or no stream gets an event.
constexpr std::int64_t kLocation = 3;

// The application's side, reduced to a registry of sinks per location.
class LocationOpener final : public StreamOpener {
 public:
  // Checks the request, then files the sink under its location. The returned handle is the way
  // back out: running its callback removes exactly this sink.
  OpenOutcome open(const StreamOpen& request, std::shared_ptr<StreamSink> sink) override {
    const json::value* id = request.arguments.if_contains("locationId");
    if (request.endpoint != "realtime" || request.method != "watchLocation")
      return OpenOutcome::refused(OpenResult::endpointNotFound);
    // Only a JSON integer passes: a missing id, "3" in quotes or 3.0 is refused.
    if (!id || !id->is_int64()) return OpenOutcome::refused(OpenResult::invalidArguments);
    const std::int64_t location = id->as_int64();
    std::lock_guard lock(mutex_);
    // A fresh key per stream keeps streams of the same location apart, so ending one leaves the
    // others registered.
    const std::uint64_t key = next_++;
    sinks_[location][key] = std::move(sink);
    // The callback captures this, so the opener must outlive the handles. main creates it before
    // the server and keeps its own reference.
    return OpenOutcome::accepted(makeStreamHandle([this, location, key] {
      std::lock_guard lock(mutex_);
      sinks_[location].erase(key);
    }));
  }

  // Holds the mutex over the whole loop, so streams cannot join or leave halfway through a round.
  // As the mutex is not recursive, send() must not run a stream's handle on this same thread.
  void publish(std::int64_t location, const json::value& wrapped) {
    std::lock_guard lock(mutex_);
    for (auto& [key, sink] : sinks_[location]) sink->send(wrapped);
  }

 private:
  std::mutex mutex_;
  std::uint64_t next_ = 0;
  std::map<std::int64_t, std::map<std::uint64_t, std::shared_ptr<StreamSink>>> sinks_;
};

// Shared by the client threads, which fill it, and main, which waits on changed. The mutex guards
// the vector and both counters; the start time is atomic so that it can be read before locking.
struct Results {
  std::mutex mutex;
  std::condition_variable changed;
  std::atomic<std::int64_t> roundStartNs{0};
  std::vector<double> latenciesMs;  // this round
  int opened = 0;
  int failed = 0;

  void delivered() {
    // Taken before the lock, so waiting for other deliveries does not add to the measured latency.
    // The tick count is taken as nanoseconds: a difference of 2500000 gives 2.5 ms.
    const auto now = Clock::now().time_since_epoch().count();
    const double ms = static_cast<double>(now - roundStartNs.load()) / 1e6;
    std::lock_guard lock(mutex);
    latenciesMs.push_back(ms);
    changed.notify_all();
  }
};

// One WebSocket client carrying several streams. Each pending operation holds a shared pointer to
// it, so it must be created with make_shared and lives until its last handler is gone. The Results
// it refers to must live as long.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  // The strand runs this connection's handlers one at a time, even with several client threads.
  Connection(asio::io_context& ioc, Results& results, int streams, int first_id)
      : ws_(asio::make_strand(ioc)), results_(results) {
    for (int i = 0; i < streams; ++i) {
      // The id continues across connections: with two streams each, the third connection starts at
      // 4 and sends bench-4 and bench-5. The arguments travel as a string that itself contains
      // JSON.
      json::object data{{"en", "realtime"},
                        {"m", "watchLocation"},
                        {"cid", "bench-" + std::to_string(first_id + i)},
                        {"args", json::serialize(json::object{{"locationId", kLocation}})},
                        {"is", json::array{}}};
      frames_.push_back(json::serialize(json::object{{"type", "omsc"}, {"data", std::move(data)}}));
    }
  }

  void start(const tcp::endpoint& server) {
    beast::get_lowest_layer(ws_).async_connect(
        server, [self = shared_from_this()](beast::error_code ec) {
          if (ec) return self->fail("connect", ec);
          // Turns off Nagle's algorithm, which could hold back small frames and distort the
          // timing.
          beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true));
          self->ws_.async_handshake("127.0.0.1", "/v1/websocket", [self](beast::error_code ec) {
            if (ec) return self->fail("handshake", ec);
            self->ws_.text(true);
            // Reading starts before the first request is written, so answers are taken in while
            // later requests are still going out.
            self->read();
            self->writeNext(0);
          });
        });
  }

  // Called from main's thread, while the socket may only be touched on its strand; hence the post.
  void close() {
    asio::post(ws_.get_executor(),
               [self = shared_from_this()] { beast::get_lowest_layer(self->ws_).close(); });
  }

 private:
  // Sends the opening requests one after another, because Beast allows only one outstanding write
  // per stream. The buffer points into frames_, which stays unchanged and is kept alive by self.
  void writeNext(std::size_t i) {
    if (i == frames_.size()) return;
    ws_.async_write(asio::buffer(frames_[i]),
                    [self = shared_from_this(), i](beast::error_code ec, std::size_t) {
                      if (ec) return self->fail("write", ec);
                      self->writeNext(i + 1);
                    });
  }

  void read() {
    ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, std::size_t) {
      // Ends the read loop without counting a failure; closing the connection at the end of the
      // run also arrives here.
      if (ec) return;
      self->onFrame(beast::buffers_to_string(self->buffer_.data()));
      // Without this the next frame would be appended to the old one, and the prefix checks would
      // keep seeing the old frame.
      self->buffer_.consume(self->buffer_.size());
      self->read();
    });
  }

  void onFrame(const std::string& frame) {
    // Comparing the prefix avoids parsing JSON on the measured path. It depends on the server
    // writing "type" first and without spaces.
    if (frame.starts_with(R"({"type":"msm")")) {
      results_.delivered();
    } else if (frame.starts_with(R"({"type":"omsr")")) {
      std::lock_guard lock(results_.mutex);
      // Either way the stream counts as answered, so main can stop waiting as soon as all answers
      // are in.
      if (frame.find(R"("res":"success")") != std::string::npos)
        ++results_.opened;
      else
        ++results_.failed;
      results_.changed.notify_all();
    } else if (frame == R"({"type":"ping"})") {
      ws_.async_write(asio::buffer(pong_),
                      [self = shared_from_this()](beast::error_code, std::size_t) {});
    }
  }

  void fail(const char* what, beast::error_code ec) {
    std::cerr << what << " failed: " << ec.message() << "\n";
    std::lock_guard lock(results_.mutex);
    // Counts all streams of this connection, since none can be relied on now; main's wait then
    // ends early instead of running its full 60 seconds.
    results_.failed += static_cast<int>(frames_.size());
    results_.changed.notify_all();
  }

  websocket::stream<beast::tcp_stream> ws_;
  beast::flat_buffer buffer_;
  std::vector<std::string> frames_;
  const std::string pong_ = R"({"type":"pong"})";
  Results& results_;
};

// Takes its own copy because it sorts. The rank is rounded to the nearest index: for 100 values
// and p = 99, 0.99 * 99 + 0.5 = 98.51 gives index 98. So p = 0 is the smallest value and p = 100
// the largest; an empty list gives 0.
double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto rank =
      static_cast<std::size_t>(p / 100.0 * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(rank, values.size() - 1)];
}

// The first match wins, and a name without a value after it is ignored. Results are at least 1,
// and text that is no number also becomes 1, so the division and the loop step by --per-connection
// cannot be zero.
int intArg(int argc, char** argv, const char* name, int fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0) return std::max(1, std::atoi(argv[i + 1]));
  return fallback;
}

// Lifts the soft limit to the hard one. Both ends of every connection live in this process, so
// each takes two descriptors. If this fails the run goes on with the old limit.
void raiseFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::cout
          << "transport_fanout_bench [--streams K=1000] [--per-connection S=1] [--rounds R=30]\n"
             "                       [--io-threads N=2] [--client-threads N=1]\n";
      return 0;
    }
  }
  const int streams = intArg(argc, argv, "--streams", 1000);
  const int per_connection = intArg(argc, argv, "--per-connection", 1);
  const int rounds = intArg(argc, argv, "--rounds", 30);
  const int io_threads = intArg(argc, argv, "--io-threads", 2);
  const int client_threads = intArg(argc, argv, "--client-threads", 1);
  raiseFileLimit();

  auto opener = std::make_shared<LocationOpener>();
  ServerOptions options;
  options.ioThreads = static_cast<unsigned>(io_threads);
  options.webSocket.maxStreams = static_cast<std::size_t>(per_connection);
  // Every client connects from 127.0.0.1 and opens at once: lift the limits meant for outsiders.
  const auto connections_needed = static_cast<std::size_t>(streams / per_connection + 1);
  // The estimate is never too low: 1000 streams at 3 each give 1000 / 3 + 1 = 334, and an even
  // division leaves one spare. A higher default is kept.
  options.maxConnections = std::max(options.maxConnections, connections_needed);
  options.maxConnectionsPerAddress = options.maxConnections;
  options.maxQueuedJobs = std::max(options.maxQueuedJobs, static_cast<std::size_t>(streams));
  // Plain calls all get a 404, as only the streams matter here.
  HttpServer server(
      options,
      Calls{.admit = {},
            .handle =
                [](const CallRequest&) { return CallResponse{.status = 404, .contentType = {}}; }},
      opener, [](std::string_view line) { std::cerr << "server: " << line << "\n"; });
  server.start();
  const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), server.port());

  asio::io_context client_ioc;
  // Without this, run() would return at once for lack of work, before the first connection is
  // started.
  auto guard = asio::make_work_guard(client_ioc);
  std::vector<std::thread> client_pool;
  for (int i = 0; i < client_threads; ++i) client_pool.emplace_back([&] { client_ioc.run(); });

  Results results;
  std::vector<std::shared_ptr<Connection>> connections;
  const auto setup_start = Clock::now();
  // The last connection takes what is left: 10 streams at 4 each start at 0, 4 and 8 and carry 4,
  // 4 and 2.
  for (int first = 0; first < streams; first += per_connection) {
    connections.push_back(std::make_shared<Connection>(
        client_ioc, results, std::min(per_connection, streams - first), first));
    connections.back()->start(endpoint);
  }
  {
    std::unique_lock lock(results.mutex);
    // Waits for all answers, good or bad. A single refused stream ends the run, because the later
    // rounds expect one delivery for each stream.
    results.changed.wait_for(lock, std::chrono::seconds(60),
                             [&] { return results.opened + results.failed >= streams; });
    if (results.opened != streams) {
      std::cerr << "only " << results.opened << " of " << streams << " streams opened\n";
      return 1;
    }
  }
  const double setup_ms =
      std::chrono::duration<double, std::milli>(Clock::now() - setup_start).count();

  std::vector<double> all;
  std::vector<double> round_p99;
  std::vector<double> publish_ms;
  for (int round = -1; round < rounds; ++round) {  // round -1 warms up
    {
      // The previous round ended only after all its deliveries were counted, so none of them
      // should land in the cleared list.
      std::lock_guard lock(results.mutex);
      results.latenciesMs.clear();
    }
    // Built once per round and before the clock starts, so wrapping the event is not part of the
    // latency.
    const auto event = dzr::Protocol::instance().wrapWithClassName(
        dzr::LocationChangeEvent{.locationId = kLocation,
                                 .at = std::chrono::time_point_cast<std::chrono::microseconds>(
                                     std::chrono::system_clock::now())});
    const auto start = Clock::now();
    // Stored before publishing, because the first clients can read their frame while publish is
    // still going through the sinks.
    results.roundStartNs = start.time_since_epoch().count();
    opener->publish(kLocation, event);
    const double published =
        std::chrono::duration<double, std::milli>(Clock::now() - start).count();

    std::vector<double> latencies;
    {
      std::unique_lock lock(results.mutex);
      if (!results.changed.wait_for(lock, std::chrono::seconds(10), [&] {
            return results.latenciesMs.size() >= static_cast<std::size_t>(streams);
          })) {
        std::cerr << "round " << round << ": only " << results.latenciesMs.size()
                  << " deliveries\n";
        return 1;
      }
      latencies = results.latenciesMs;
    }
    // The warm-up round must complete like the others, but its figures are dropped.
    if (round >= 0) {
      all.insert(all.end(), latencies.begin(), latencies.end());
      // Kept per round as well, since one slow round shows up here but may vanish among all
      // deliveries: 1000 streams and 30 rounds pool 30000 values.
      round_p99.push_back(percentile(latencies, 99));
      publish_ms.push_back(published);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }

  std::printf(
      "fan-out: %d streams on %zu connections (%d per connection), one location, %d rounds\n",
      streams, connections.size(), per_connection, rounds);
  std::printf("  server io threads %d, client threads %d; streams opened in %.0f ms\n", io_threads,
              client_threads, setup_ms);
  std::printf("  delivery latency over %zu deliveries: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
              all.size(), percentile(all, 50), percentile(all, 99), percentile(all, 100));
  std::printf("  p99 per round: best %.2f ms, median %.2f ms, worst %.2f ms\n",
              percentile(round_p99, 0), percentile(round_p99, 50), percentile(round_p99, 100));
  std::printf("  publisher (send() to every sink): p50 %.2f ms, max %.2f ms\n",
              percentile(publish_ms, 50), percentile(publish_ms, 100));

  for (auto& connection : connections) connection->close();
  guard.reset();
  // Makes run() return even though reads may still be pending.
  client_ioc.stop();
  // Handlers use results and the connections, so the client threads must be finished before these
  // go out of scope.
  for (auto& thread : client_pool) thread.join();
  server.stop();
  return 0;
}
