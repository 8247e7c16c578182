#pragma once

// A real HttpServer on an ephemeral port with small test doubles on the application's side of
// its interfaces: an admitter with a few fixed rules, an echoing call handler and a stream
// opener whose behaviour the arguments choose.

#include <dzr/transport/http_server.hpp>

#include <boost/json.hpp>

#include <chrono>
#include <condition_variable>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dzr::transport::testing {

namespace json = boost::json;
using namespace std::chrono_literals;

// A latch that work on the server waits at until the test opens it.
class Gate {
 public:
  void wait() {
    std::unique_lock lock(mutex_);
    ++waiting_;
    changed_.notify_all();
    changed_.wait(lock, [&] { return open_; });
  }

  void open() {
    {
      std::lock_guard lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }

  // Waits until `count` callers have arrived at wait() (opened or not).
  bool waitArrivals(int count, std::chrono::milliseconds timeout = 5s) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return waiting_ >= count; });
  }

  int arrivals() {
    std::lock_guard lock(mutex_);
    return waiting_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  int waiting_ = 0;
};

// The exception a stream ends with in tests.
inline json::value streamFailure() {
  return json::object{{"className", "AccessRevoked"}, {"data", json::object{{"reason", "test"}}}};
}

// Stream arguments:
//   {"refuse": "<result>"}   answered with that result
//   {"throw": true}          the opener throws
//   {"greet": true}          one event {"className":"Hello"} is sent from inside open()
//   {"hold": true}           open() waits at `gate` first
//   {"failInOpen": true}     the stream is failed with streamFailure() from inside open()
//   anything else            success
class TestOpener final : public StreamOpener {
 public:
  OpenOutcome open(const StreamOpen& request, std::shared_ptr<StreamSink> sink) override {
    const json::object& args = request.arguments;
    if (args.contains("hold")) gate.wait();
    if (args.contains("throw")) throw std::runtime_error("opener failure");
    if (const json::value* refuse = args.if_contains("refuse")) {
      static const std::map<std::string, OpenResult, std::less<>> results{
          {"endpointNotFound", OpenResult::endpointNotFound},
          {"authenticationFailed", OpenResult::authenticationFailed},
          {"authorizationDeclined", OpenResult::authorizationDeclined},
          {"invalidArguments", OpenResult::invalidArguments},
      };
      return OpenOutcome::refused(results.at(std::string(refuse->as_string())));
    }
    {
      std::lock_guard lock(mutex_);
      sinks_[request.connectionId] = sink;
      requests_[request.connectionId] = request;
      ++live_;
    }
    changed_.notify_all();
    if (args.contains("greet"))
      sink->send(json::object{{"className", "Hello"}, {"data", json::object{}}});
    if (args.contains("failInOpen")) sink->fail(streamFailure());
    return OpenOutcome::accepted(makeStreamHandle([this, cid = request.connectionId] {
      {
        std::lock_guard lock(mutex_);
        --live_;
        released_.push_back(cid);
      }
      changed_.notify_all();
    }));
  }

  // The sink of an opened stream (null when it was not opened within 5 s).
  std::shared_ptr<StreamSink> sink(const std::string& cid) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, 5s, [&] { return sinks_.contains(cid); });
    return sinks_.contains(cid) ? sinks_[cid] : nullptr;
  }

  StreamOpen request(const std::string& cid) {
    std::lock_guard lock(mutex_);
    return requests_.at(cid);
  }

  // Waits until exactly `count` handles are alive.
  bool waitLiveHandles(int count, std::chrono::milliseconds timeout = 5s) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return live_ == count; });
  }

  int liveHandles() {
    std::lock_guard lock(mutex_);
    return live_;
  }

  Gate gate;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::map<std::string, std::shared_ptr<StreamSink>> sinks_;
  std::map<std::string, StreamOpen> requests_;
  std::vector<std::string> released_;
  int live_ = 0;
};

// Options with short timers, so that no test waits for the real 20 to 40 seconds.
inline ServerOptions testOptions() {
  ServerOptions options;
  options.port = 0;
  options.drainTimeout = 5s;
  options.webSocket.closeTimeout = 1s;
  return options;
}

// Admission by endpoint:
//   "unknown"    refused 404 (as for a method the application does not have)
//   "secure"     refused 401 with a JSON body unless the token is "good"
//   "failAdmit"  the admitter throws
//   "import"     admitted with no limit of its own (so the server's largest applies)
//   anything     admitted with the default limit
// Admitted calls carry the caller "endpoint/method".
inline Admission admitCall(const CallHead& head) {
  if (head.endpoint == "unknown")
    return {.refusal = CallResponse{.status = 404, .contentType = {}}};
  if (head.endpoint == "secure" && head.bearerToken != "good")
    return {.refusal = CallResponse{.status = 401, .body = R"({"error":"unauthenticated"})"}};
  if (head.endpoint == "failAdmit") throw std::runtime_error("admission failed: " + head.method);
  Admission admission;
  if (head.endpoint == "import") admission.maxBodyBytes = std::numeric_limits<std::size_t>::max();
  admission.caller = std::make_shared<const std::string>(head.endpoint + "/" + head.method);
  return admission;
}

// Echoes the call as JSON: {"endpoint","method","body","token" (or null),"remote","caller"
// (or null),"msLeft" (until the deadline)}; a call with a token reports user 7 to the access log.
// "fail/throw" throws with the body in its message.
inline CallResponse echoCall(const CallRequest& call) {
  if (call.endpoint == "fail") throw std::runtime_error("failed on " + call.body);
  json::object echo{{"endpoint", call.endpoint},
                    {"method", call.method},
                    {"body", call.body},
                    {"remote", call.remoteAddress}};
  echo["token"] = call.bearerToken ? json::value(*call.bearerToken) : json::value(nullptr);
  echo["caller"] = call.caller
                       ? json::value(*std::static_pointer_cast<const std::string>(call.caller))
                       : json::value(nullptr);
  echo["msLeft"] = std::chrono::duration_cast<std::chrono::milliseconds>(
                       call.deadline - std::chrono::steady_clock::now())
                       .count();
  CallResponse response;
  response.body = json::serialize(echo);
  if (call.bearerToken) response.userId = 7;
  return response;
}

class TestServer {
  // Before `server`, which may still log while it stops.
  std::mutex logMutex_;
  std::condition_variable logged_;
  std::vector<std::string> log_;

 public:
  explicit TestServer(ServerOptions options = testOptions(), Calls calls = {admitCall, echoCall})
      : opener(std::make_shared<TestOpener>()),
        server(std::move(options), std::move(calls), opener, [this](std::string_view line) {
          {
            std::lock_guard lock(logMutex_);
            log_.emplace_back(line);
          }
          logged_.notify_all();
        }) {
    server.start();
  }

  TestServer(ServerOptions options, CallHandler handler)
      : TestServer(std::move(options), Calls{admitCall, std::move(handler)}) {}

  // Held openers must not keep stop() waiting for the worker pool.
  ~TestServer() { opener->gate.open(); }

  std::uint16_t port() const { return server.port(); }

  std::vector<std::string> log() {
    std::lock_guard lock(logMutex_);
    return log_;
  }

  // The log once it has at least `lines` lines (a call is logged just after its answer went
  // out, so the client may see the answer first).
  std::vector<std::string> log(std::size_t lines) {
    std::unique_lock lock(logMutex_);
    logged_.wait_for(lock, 5s, [&] { return log_.size() >= lines; });
    return log_;
  }

  std::shared_ptr<TestOpener> opener;
  HttpServer server;
};

}  // namespace dzr::transport::testing
