// Soak of a running server with WebSocket clients that never read, next to ordinary callers.
//
// Talks to a dazururare-server on 127.0.0.1 (scripts/soak-slow-readers starts one) in four
// phases and samples the server's VmRSS and VmHWM (/proc/PID/status) all along:
//   1. before:  only the callers, for --settle seconds: the server's working size;
//   2. stalled: --connections WebSockets, each with a small receive buffer and Ethernet-sized
//               segments, send --streams "omsc" each and then only a ping every 10 s, reading
//               nothing, until the server has closed all of them (at most --stall-max seconds),
//               then they are closed here;
//   3. after:   the callers go on for --after seconds;
//   4. summary: before, peak, after, the callers' answers (503s above all) and the goals.
// One more client, a screen, holds one stream and reads it: it counts the events it gets.
// The callers (--callers, one keep-alive connection each) call location.list,
// booking.forLocationAndDay and, now and then, booking.setKeyStatus: the writes make the
// location's streams, those of the stalled clients too, get change events.
//
//   dazururare-slow-readers-soak --port P --pid PID --token T --location L --booking B --day D
//       [--connections 200] [--streams 256] [--callers 5] [--settle 10] [--stall-max 150]
//       [--after 120]
// Exit status 0 when the goals are met: peak at most before + 300 MiB, no 503, and the RSS back
// within 100 MiB of before by the end.

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json.hpp>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace json = boost::json;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr double kMiB = 1024.0 * 1024.0;

struct Args {
  std::uint16_t port = 0;
  int pid = 0;
  std::string token;
  std::int64_t location = 0;
  std::int64_t booking = 0;
  std::string day;  // "2024-05-01T00:00:00.000Z"
  int connections = 200;
  int streams = 256;
  int callers = 5;
  int settle = 10;
  int stallMax = 150;
  int after = 120;
};

[[noreturn]] void usage(const std::string& problem) {
  std::cerr << "dazururare-slow-readers-soak: " << problem
            << "\nusage: dazururare-slow-readers-soak --port P --pid PID --token T --location L "
               "--booking B --day D [--connections N] [--streams N] [--callers N] [--settle S] "
               "[--stall-max S] [--after S]\n";
  std::exit(2);
}

Args parseArgs(int argc, char** argv) {
  Args a;
  std::map<std::string, std::string> values;
  for (int i = 1; i + 1 < argc; i += 2) values[argv[i]] = argv[i + 1];
  if (argc % 2 == 0) usage("every option takes a value");
  const auto number = [&](const char* name, long long fallback, long long low, long long high) {
    const auto it = values.find(name);
    if (it == values.end()) {
      if (fallback < 0) usage(std::string(name) + " is required");
      return fallback;
    }
    char* end = nullptr;
    const long long v = std::strtoll(it->second.c_str(), &end, 10);
    if (*end != '\0' || v < low || v > high) usage(std::string(name) + " is out of range");
    return v;
  };
  a.port = static_cast<std::uint16_t>(number("--port", -1, 1, 65535));
  a.pid = static_cast<int>(number("--pid", -1, 1, 1 << 30));
  a.location = number("--location", -1, 1, 1LL << 53);
  a.booking = number("--booking", -1, 1, 1LL << 53);
  a.connections = static_cast<int>(number("--connections", 200, 1, 1000));
  a.streams = static_cast<int>(number("--streams", 256, 1, 1024));
  a.callers = static_cast<int>(number("--callers", 5, 1, 64));
  a.settle = static_cast<int>(number("--settle", 10, 1, 600));
  a.stallMax = static_cast<int>(number("--stall-max", 150, 1, 600));
  a.after = static_cast<int>(number("--after", 120, 1, 600));
  if (!values.contains("--token") || !values.contains("--day"))
    usage("--token and --day are required");
  a.token = values["--token"];
  a.day = values["--day"];
  return a;
}

// ---- the server's memory

struct Memory {
  double rss = 0;  // MiB
  double hwm = 0;  // MiB
};

std::optional<Memory> readMemory(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  if (!in) return std::nullopt;
  Memory m;
  std::string line;
  while (std::getline(in, line)) {
    long kib = 0;
    if (std::sscanf(line.c_str(), "VmRSS: %ld kB", &kib) == 1) m.rss = kib / 1024.0;
    if (std::sscanf(line.c_str(), "VmHWM: %ld kB", &kib) == 1) m.hwm = kib / 1024.0;
  }
  return m;
}

class Sampler {
 public:
  explicit Sampler(int pid) : pid_(pid), start_(Clock::now()) {
    thread_ = std::thread([this] { run(); });
  }
  ~Sampler() {
    stop_ = true;
    thread_.join();
  }

  Memory now() const {
    std::lock_guard lock(mutex_);
    return last_;
  }
  // The largest VmRSS seen since the last reset.
  double peakSinceReset() const {
    std::lock_guard lock(mutex_);
    return peak_;
  }
  void resetPeak() {
    std::lock_guard lock(mutex_);
    peak_ = last_.rss;
  }
  bool alive() const { return alive_; }

 private:
  void run() {
    while (!stop_) {
      if (const auto m = readMemory(pid_)) {
        std::lock_guard lock(mutex_);
        last_ = *m;
        peak_ = std::max(peak_, m->rss);
      } else {
        alive_ = false;
      }
      std::this_thread::sleep_for(100ms);
    }
  }

  const int pid_;
  const Clock::time_point start_;
  mutable std::mutex mutex_;
  Memory last_;
  double peak_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<bool> alive_{true};
  std::thread thread_;
};

// ---- ordinary callers

struct Answers {
  std::atomic<long> calls{0};
  std::atomic<long> ok{0};
  std::atomic<long> busy{0};    // 503
  std::atomic<long> other{0};   // any other status
  std::atomic<long> failed{0};  // no answer (connection failures)
};

class Caller {
 public:
  Caller(const Args& args, int index, Answers& answers, std::atomic<bool>& stop)
      : args_(args), index_(index), answers_(answers), stop_(stop) {
    thread_ = std::thread([this] { run(); });
  }
  ~Caller() { thread_.join(); }

 private:
  void run() {
    const json::object day{{"locationId", args_.location}, {"day", args_.day}};
    int n = 0;
    while (!stop_) {
      const auto started = Clock::now();
      // Every caller reads; one in five calls of the first caller is a write (about two a
      // second), which the change feed turns into at most two events a second anyway.
      if (index_ == 0 && n % 5 == 4) {
        const char* status = (n / 5) % 2 ? "issued" : "notIssued";
        call("booking/setKeyStatus",
             json::serialize(json::object{{"bookingId", args_.booking}, {"status", status}}));
      } else if (n % 2) {
        call("location/list", "{}");
      } else {
        call("booking/forLocationAndDay", json::serialize(day));
      }
      ++n;
      std::this_thread::sleep_until(started + 100ms);
    }
  }

  void call(const std::string& target, std::string body) {
    ++answers_.calls;
    try {
      if (!stream_) connect();
      http::request<http::string_body> request{http::verb::post, "/" + target, 11};
      request.set(http::field::host, "127.0.0.1");
      request.set(http::field::content_type, "application/json");
      request.set(http::field::authorization, "Bearer " + args_.token);
      request.body() = std::move(body);
      request.prepare_payload();
      stream_->expires_after(30s);
      http::write(*stream_, request);
      http::response<http::string_body> response;
      http::read(*stream_, buffer_, response);
      const unsigned status = response.result_int();
      if (status == 200) {
        ++answers_.ok;
      } else if (status == 503) {
        ++answers_.busy;
      } else {
        if (answers_.other++ < 5)
          std::cerr << "soak: " << target << " answered " << status << ": " << response.body()
                    << "\n";
      }
      if (!response.keep_alive()) stream_.reset();
    } catch (const std::exception& e) {
      if (answers_.failed++ < 5) std::cerr << "soak: " << target << " failed: " << e.what() << "\n";
      stream_.reset();
    }
  }

  void connect() {
    stream_.emplace(ioc_);
    buffer_.clear();
    stream_->expires_after(10s);
    stream_->connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), args_.port));
  }

  const Args& args_;
  const int index_;
  Answers& answers_;
  std::atomic<bool>& stop_;
  asio::io_context ioc_;
  std::optional<beast::tcp_stream> stream_;
  beast::flat_buffer buffer_;
  std::thread thread_;
};

// ---- stalled WebSocket clients

class Stalled {
 public:
  explicit Stalled(asio::io_context& ioc) : ws_(ioc) {}

  // Connects with a 4 KiB receive buffer, upgrades and sends `streams` openings; false when the
  // connection could not be set up.
  bool open(const Args& args, int index) {
    try {
      auto& socket = ws_.next_layer();
      socket.open(tcp::v4());
      socket.set_option(asio::socket_base::receive_buffer_size(4096));
      // Segments of an Ethernet path rather than loopback's 64 KiB, which would let the
      // server's kernel buffer megabytes per connection before the server itself holds any.
      const int segment = 1448;
      setsockopt(socket.native_handle(), IPPROTO_TCP, TCP_MAXSEG, &segment, sizeof segment);
      socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), args.port));
      ws_.text(true);
      ws_.handshake("127.0.0.1", "/v1/websocket");
      for (int s = 0; s < args.streams; ++s) {
        const json::object data{
            {"en", "realtime"},
            {"m", "watchLocation"},
            {"cid", "soak-" + std::to_string(index) + "-" + std::to_string(s)},
            {"args", json::serialize(json::object{{"locationId", args.location}})},
            {"is", json::array{}},
            {"auth", "Bearer " + args.token}};
        const std::string frame = json::serialize(json::object{{"type", "omsc"}, {"data", data}});
        ws_.write(asio::buffer(frame));
      }
      return true;
    } catch (const std::exception& e) {
      std::cerr << "soak: stalled connection " << index << " failed: " << e.what() << "\n";
      close();
      return false;
    }
  }

  // A ping, so that silence does not close the connection; false when it can no longer be sent.
  bool ping() {
    if (!established()) return false;
    beast::error_code ec;
    ws_.write(asio::buffer(std::string_view(R"({"type":"ping"})")), ec);
    return !ec;
  }

  // Still open from the server's side (it has neither closed nor reset the connection).
  bool established() {
    auto& socket = ws_.next_layer();
    if (!socket.is_open()) return false;
    tcp_info info{};
    socklen_t size = sizeof info;
    if (getsockopt(socket.native_handle(), IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return false;
    return info.tcpi_state == TCP_ESTABLISHED;
  }

  void close() {
    beast::error_code ec;
    ws_.next_layer().close(ec);
  }

 private:
  websocket::stream<tcp::socket> ws_;
};

// An ordinary screen: one stream, read all along; counts the change events it gets.
class Watcher {
 public:
  explicit Watcher(const Args& args) {
    thread_ = std::thread([this, &args] { run(args); });
  }
  ~Watcher() {
    stop_ = true;
    beast::error_code ec;
    ws_.next_layer().shutdown(tcp::socket::shutdown_both, ec);
    thread_.join();
  }

  std::string result() const {
    std::lock_guard lock(mutex_);
    return result_;
  }
  long events() const { return events_; }

 private:
  void run(const Args& args) {
    try {
      ws_.next_layer().connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), args.port));
      ws_.text(true);
      ws_.handshake("127.0.0.1", "/v1/websocket");
      const json::object data{
          {"en", "realtime"},
          {"m", "watchLocation"},
          {"cid", "watcher"},
          {"args", json::serialize(json::object{{"locationId", args.location}})},
          {"is", json::array{}},
          {"auth", "Bearer " + args.token}};
      ws_.write(asio::buffer(json::serialize(json::object{{"type", "omsc"}, {"data", data}})));
      auto lastPing = Clock::now();
      while (!stop_) {
        beast::flat_buffer buffer;
        ws_.read(buffer);
        const json::value frame = json::parse(beast::buffers_to_string(buffer.data()));
        const json::string& type = frame.at("type").as_string();
        if (type == "omsr") {
          std::lock_guard lock(mutex_);
          result_ = frame.at("data").at("res").as_string();
        } else if (type == "msm") {
          ++events_;
        } else if (type == "ping") {
          ws_.write(asio::buffer(std::string_view(R"({"type":"pong"})")));
        }
        if (Clock::now() - lastPing > 10s) {
          ws_.write(asio::buffer(std::string_view(R"({"type":"ping"})")));
          lastPing = Clock::now();
        }
      }
    } catch (const std::exception& e) {
      if (!stop_) {
        std::lock_guard lock(mutex_);
        result_ += std::string(result_.empty() ? "" : ", then ") + "failed: " + e.what();
      }
    }
  }

  asio::io_context ioc_;
  websocket::stream<tcp::socket> ws_{ioc_};
  mutable std::mutex mutex_;
  std::string result_ = "no answer";
  std::atomic<long> events_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

void raiseFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

double seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
  const Args args = parseArgs(argc, argv);
  raiseFileLimit();
  Sampler sampler(args.pid);
  std::this_thread::sleep_for(300ms);
  const auto log = [&](const std::string& what) {
    const Memory m = sampler.now();
    std::printf("  %-34s VmRSS %7.1f MiB  VmHWM %7.1f MiB\n", what.c_str(), m.rss, m.hwm);
    std::fflush(stdout);
  };

  Answers answers;
  std::atomic<bool> stopCallers{false};
  std::vector<std::unique_ptr<Caller>> callers;
  for (int i = 0; i < args.callers; ++i)
    callers.push_back(std::make_unique<Caller>(args, i, answers, stopCallers));

  Watcher watcher(args);

  // 1. The working size under the callers alone.
  log("start");
  std::this_thread::sleep_for(std::chrono::seconds(args.settle));
  const double before = sampler.now().rss;
  const long busyBefore = answers.busy;
  const long eventsBefore = watcher.events();
  log("before (callers only)");

  // 2. Stalled clients.
  sampler.resetPeak();
  const auto stallStart = Clock::now();
  asio::io_context ioc;
  std::vector<std::unique_ptr<Stalled>> stalled;
  int connected = 0;
  for (int i = 0; i < args.connections; ++i) {
    stalled.push_back(std::make_unique<Stalled>(ioc));
    if (stalled.back()->open(args, i)) ++connected;
  }
  std::printf("  %d of %d stalled connections open, %d openings sent in %.1f s\n", connected,
              args.connections, connected * args.streams, seconds(Clock::now() - stallStart));
  log("openings sent");
  const auto stallDeadline = stallStart + std::chrono::seconds(args.stallMax);
  auto nextPing = Clock::now() + 10s;
  auto nextLog = Clock::now() + 5s;
  int open = connected;
  std::optional<double> allClosedAfter;
  while (Clock::now() < stallDeadline) {
    open = 0;
    for (auto& s : stalled) open += s->established() ? 1 : 0;
    if (open == 0) {
      allClosedAfter = seconds(Clock::now() - stallStart);
      break;
    }
    if (Clock::now() >= nextPing) {
      for (auto& s : stalled) s->ping();
      nextPing += 10s;
    }
    if (Clock::now() >= nextLog) {
      log("stalled: " + std::to_string(open) + " still open");
      nextLog += 5s;
    }
    std::this_thread::sleep_for(100ms);
  }
  for (auto& s : stalled) s->close();
  stalled.clear();
  const auto gone = Clock::now();
  const double peak = sampler.peakSinceReset();
  const double hwm = sampler.now().hwm;
  const long busyStalled = answers.busy - busyBefore;
  const long eventsStalled = watcher.events() - eventsBefore;
  if (allClosedAfter)
    std::printf("  the server closed every stalled connection within %.1f s\n", *allClosedAfter);
  else
    std::printf("  %d stalled connection(s) still open after %d s: closed by the client\n", open,
                args.stallMax);
  log("stalled connections gone");

  // 3. After: the callers go on.
  std::optional<double> backAfter;
  double after = 0;
  for (int tick = 1; tick <= args.after * 10; ++tick) {
    std::this_thread::sleep_until(gone + tick * 100ms);
    after = sampler.now().rss;
    if (!backAfter && after <= before + 100) backAfter = seconds(Clock::now() - gone);
    if (tick % 150 == 0) log("after " + std::to_string(tick / 10) + " s");
  }
  stopCallers = true;
  callers.clear();
  const long events = watcher.events();

  // 4. Summary.
  const bool alive = sampler.alive();
  const bool peakOk = peak <= before + 300;
  const bool busyOk = answers.busy == 0;
  const bool afterOk = after <= before + 100;
  std::printf("\nsummary\n");
  std::printf("  before              %7.1f MiB\n", before);
  std::printf("  peak                %7.1f MiB (+%.1f; VmHWM %.1f)\n", peak, peak - before, hwm);
  std::printf("  after %3d s         %7.1f MiB (+%.1f)", args.after, after, after - before);
  if (backAfter)
    std::printf(", within 100 MiB of before after %.1f s\n", *backAfter);
  else
    std::printf(", never within 100 MiB of before\n");
  std::printf(
      "  calls               %ld: %ld ok, %ld 503 (%ld while stalled), %ld other, %ld "
      "without answer\n",
      answers.calls.load(), answers.ok.load(), answers.busy.load(), busyStalled,
      answers.other.load(), answers.failed.load());
  std::printf("  watching screen     opening %s; %ld events (%ld while stalled)\n",
              watcher.result().c_str(), events, eventsStalled);
  std::printf("  goal peak <= before + 300 MiB: %s\n", peakOk ? "met" : "MISSED");
  std::printf("  goal no 503:                   %s\n", busyOk ? "met" : "MISSED");
  std::printf("  goal back within 100 MiB:      %s\n", afterOk ? "met" : "MISSED");
  if (!alive) std::printf("  the server went away during the soak\n");
  return alive && peakOk && busyOk && afterOk ? 0 : 1;
}
