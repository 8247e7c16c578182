// One WebSocket connection carrying live method streams (server side). Beast/Asio lives in this
// file and in http_server.cpp only.
//
// Threading: everything named "strand only" runs on the connection's strand. Publishers call
// StreamSink::send()/close()/fail() from any thread; those only take `mutex_`, append to the
// outgoing queue and post to the strand, so a slow client never blocks them. Nothing calls out of
// this file (opener, stream handles, log) while holding `mutex_`.

#include "server_core.hpp"
#include "wire.hpp"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include <algorithm>
#include <chrono>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace dzr::transport::detail {
namespace {

namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace json = boost::json;
using Clock = std::chrono::steady_clock;

// Bookkeeping cost of a queued frame on top of its text.
constexpr std::size_t kFrameOverhead = 64;

std::size_t costOf(const std::string& frame) {
  return frame.size() + kFrameOverhead;
}

class WsSession;

class Stream final : public StreamSink, public std::enable_shared_from_this<Stream> {
 public:
  Stream(std::weak_ptr<WsSession> owner, std::string en_, std::string m_, std::string cid_)
      : en(std::move(en_)),
        m(std::move(m_)),
        cid(std::move(cid_)),
        key(wire::streamKey(cid, en, m)),
        msmPrefix(wire::msmPrefix(en, m, cid)),
        session(std::move(owner)) {}

  bool send(const json::value& wrappedPayload) override;
  void close() override;
  void fail(const json::value& wrappedException) override;

  const std::string en, m, cid, key, msmPrefix;
  const std::weak_ptr<WsSession> session;

  // Guarded by the session's mutex_.
  enum class State { opening, open, closed } state = State::opening;
  std::vector<std::string> pending;     // sent before the open was answered
  std::optional<std::string> endFrame;  // ended by us before the open was answered

  // Strand only.
  std::unique_ptr<StreamHandle> handle;
  bool opening = true;    // the opener has not answered yet
  bool detached = false;  // cancelled by the client while its opener ran: still counted
};

// An opening waiting in its connection for a turn on the worker pool.
struct WaitingOpen {
  std::shared_ptr<Stream> stream;
  StreamOpen request;
  Clock::time_point deadline;
};

class WsSession final : public Session,
                        public OpeningQueue,
                        public std::enable_shared_from_this<WsSession> {
 public:
  WsSession(ServerCore& core, ConnectionStream stream, ConnectionSlot slot)
      : core_(core),
        opts_(core.options.webSocket),
        executor_(stream.get_executor()),
        ws_(std::move(stream)),
        pingTimer_(executor_),
        idleTimer_(executor_),
        closeTimer_(executor_),
        streamlessTimer_(executor_),
        slot_(std::move(slot)),
        remote_(slot_.address()) {
    core_.openWebSockets.fetch_add(1, std::memory_order_relaxed);
  }

  ~WsSession() override {
    releaseAll();
    core_.openWebSockets.fetch_sub(1, std::memory_order_relaxed);
    core_.remove(this);
    core_.noteReleased(queuedPeak_);
  }

  void run(http::request<http::string_body> request) {
    upgradeRequest_ = std::move(request);
    websocket::stream_base::timeout timeouts{};
    timeouts.handshake_timeout = opts_.closeTimeout;
    timeouts.idle_timeout = websocket::stream_base::none();  // our own receive timer, see armIdle()
    timeouts.keep_alive_pings = false;
    ws_.set_option(timeouts);
    ws_.read_message_max(opts_.maxFrameBytes);
    ws_.text(true);
    beast::get_lowest_layer(ws_).expires_never();
    ws_.async_accept(upgradeRequest_,
                     beast::bind_front_handler(&WsSession::onAccept, shared_from_this()));
  }

  void beginShutdown() override {
    asio::post(executor_, [self = shared_from_this()] {
      self->startClose(websocket::close_code::going_away);
    });
  }

  void abort() override {
    asio::post(executor_, [self = shared_from_this()] { self->abortSocket(); });
  }

  void takeTurn() override {
    asio::post(executor_, [self = shared_from_this()] { self->onTurn(); });
  }

  // ---- called by Stream, from any thread ----

  bool sendOnStream(Stream& stream, std::string frame) {
    After after;
    bool queued = false;
    {
      std::lock_guard lock(mutex_);
      if (sendsClosed_) return false;
      switch (stream.state) {
        case Stream::State::closed:
          return false;
        case Stream::State::opening:
          // Held back until the "omsr" is queued; counts against the same limit.
          if (queuedBytes_ + costOf(frame) > opts_.maxQueuedBytes) {
            overflowLocked(after);
          } else {
            queuedBytes_ += costOf(frame);
            queuedPeak_ = std::max(queuedPeak_, queuedBytes_);
            stream.pending.push_back(std::move(frame));
            queued = true;
          }
          break;
        case Stream::State::open:
          queued = pushLocked(std::move(frame), after);
          break;
      }
    }
    apply(after);
    return queued;
  }

  // Ends a stream from our side with `frame` ("cmsc" done or "msse").
  void endFromServer(Stream& stream, std::string frame) {
    After after;
    bool release = false;
    {
      std::lock_guard lock(mutex_);
      if (stream.state == Stream::State::open) {
        pushLocked(std::move(frame), after);
        stream.state = Stream::State::closed;
        release = true;
      } else if (stream.state == Stream::State::opening && !stream.endFrame) {
        stream.endFrame = std::move(frame);  // sent once the open is answered
      }
    }
    apply(after);
    if (release) {
      asio::post(executor_, [self = shared_from_this(), s = stream.shared_from_this()] {
        self->forget(*s);
        auto handle = std::move(s->handle);
      });
    }
  }

 private:
  // What to do once mutex_ is released.
  struct After {
    bool write = false;
    bool overflow = false;
  };

  // ---- outgoing queue (mutex_ held) ----

  bool pushLocked(std::string frame, After& after) {
    if (sendsClosed_) return false;
    if (queuedBytes_ + costOf(frame) > opts_.maxQueuedBytes) {
      overflowLocked(after);
      return false;
    }
    queuedBytes_ += costOf(frame);
    queuedPeak_ = std::max(queuedPeak_, queuedBytes_);
    queue_.push_back(std::move(frame));
    if (!writeScheduled_) {
      writeScheduled_ = true;
      after.write = true;
    }
    return true;
  }

  void overflowLocked(After& after) {
    sendsClosed_ = true;
    queue_.clear();
    after.overflow = true;
  }

  void dropPendingLocked(Stream& stream) {
    for (const std::string& frame : stream.pending) queuedBytes_ -= costOf(frame);
    stream.pending.clear();
  }

  void apply(const After& after) {
    if (after.overflow) asio::post(executor_, [self = shared_from_this()] { self->onOverflow(); });
    if (after.write) asio::post(executor_, [self = shared_from_this()] { self->doWrite(); });
  }

  bool enqueue(std::string frame) {
    After after;
    bool queued;
    {
      std::lock_guard lock(mutex_);
      queued = pushLocked(std::move(frame), after);
    }
    apply(after);
    return queued;
  }

  // ---- strand only ----

  void onAccept(beast::error_code ec) {
    if (ec) return finish();
    accepted_ = true;
    lastReceived_ = Clock::now();
    armPing();
    armIdle(opts_.receiveTimeout);
    armStreamless();
    doRead();
  }

  void doRead() {
    ws_.async_read(buffer_, beast::bind_front_handler(&WsSession::onRead, shared_from_this()));
  }

  void onRead(beast::error_code ec, std::size_t) {
    if (ec) return finish();
    lastReceived_ = Clock::now();
    const bool text = ws_.got_text();
    std::string frame = beast::buffers_to_string(buffer_.data());
    buffer_.consume(buffer_.size());
    // Keep a read pending at all times: it is what completes a close handshake.
    doRead();

    if (closing_ || ignoringInput_) return;
    if (!text) {
      core_.log("websocket " + remote_ + ": binary frame received; closing");
      return startClose(websocket::close_code::unknown_data);
    }
    handleFrame(frame);
  }

  void handleFrame(const std::string& text) {
    std::optional<wire::Frame> frame = wire::parseFrame(text);
    if (!frame) return badRequest(text);
    switch (frame->type) {
      case wire::FrameType::ping:
        enqueue(wire::pongFrame());
        break;
      case wire::FrameType::pong:
      case wire::FrameType::omsr:  // only we answer opens
      case wire::FrameType::msse:  // we accept no input streams
        break;
      case wire::FrameType::brm:
        core_.log("websocket " + remote_ +
                  ": the client could not read one of our frames; closing");
        startClose(websocket::close_code::normal);
        break;
      case wire::FrameType::omsc:
        openStream(std::move(*frame));
        break;
      case wire::FrameType::msm:
        // No stream of ours takes input: a message for an input stream, or for an output
        // stream we do not know, is answered by closing that stream with an error.
        if (frame->p || !streams_.contains(wire::streamKey(frame->cid, frame->en, frame->m)))
          enqueue(wire::cmscFrame(frame->en, frame->m, frame->cid, true, frame->p));
        break;
      case wire::FrameType::cmsc:
        if (!frame->p) closeFromClient(wire::streamKey(frame->cid, frame->en, frame->m));
        break;
    }
  }

  void badRequest(const std::string& text) {
    core_.log("websocket " + remote_ + ": unreadable frame; closing");
    ignoringInput_ = true;
    After after;
    {
      std::lock_guard lock(mutex_);
      pushLocked(wire::brmFrame(text), after);
      sendsClosed_ = true;  // nothing after the "brm"
      closeAfterFlush_ = true;
      if (!after.write && !writeScheduled_) {
        // Nothing queued or being written (e.g. the queue had just overflowed).
        writeScheduled_ = true;
        after.write = true;
      }
    }
    apply(after);
  }

  void openStream(wire::Frame frame) {
    const auto arrived = Clock::now();
    const std::string key = wire::streamKey(frame.cid, frame.en, frame.m);
    const auto refuse = [&](OpenResult result) {
      enqueue(wire::omsrFrame(frame.cid, result, frame.en, frame.m));
    };
    if (streams_.contains(key) || !frame.inputStreams.empty() || !frame.args)
      return refuse(OpenResult::invalidArguments);
    // Openings count from their arrival, cancelled ones until their opener has answered: a
    // client cannot queue more work than this.
    if (streams_.size() + detachedOpenings_ >= opts_.maxStreams) {
      if (const std::size_t refused = core_.streamLimitRefusals.note())
        core_.log("websocket " + remote_ + ": too many streams on one connection; " +
                  std::to_string(refused) + " opening(s) refused");
      return refuse(OpenResult::authorizationDeclined);
    }
    boost::system::error_code ec;
    json::parse_options parse_options;
    parse_options.max_depth = 64;
    json::value args = json::parse(*frame.args, ec, {}, parse_options);
    if (ec || !args.is_object()) return refuse(OpenResult::invalidArguments);
    if (!core_.streams) return refuse(OpenResult::endpointNotFound);

    auto stream = std::make_shared<Stream>(weak_from_this(), frame.en, frame.m, frame.cid);

    StreamOpen request;
    request.endpoint = std::move(frame.en);
    request.method = std::move(frame.m);
    request.connectionId = std::move(frame.cid);
    request.arguments = std::move(args.get_object());
    if (frame.auth) request.bearerToken = wire::bearerToken(*frame.auth);
    request.remoteAddress = remote_;

    // The opening waits here for its turn rather than in the worker pool's queue: calls, and
    // other connections' openings, never wait behind the openings of one connection.
    waiting_.push_back({stream, std::move(request), arrived + core_.options.callDeadline});
    addStream(key, std::move(stream));
    askTurn();
  }

  // Asks for a turn when an opening waits and this connection may run one more.
  void askTurn() {
    if (turnAsked_ || waiting_.empty() || runningOpenings_ >= opts_.maxRunningOpenings) return;
    turnAsked_ = true;
    core_.askTurn(shared_from_this());
  }

  void onTurn() {
    turnAsked_ = false;
    while (!waiting_.empty()) {
      WaitingOpen next = std::move(waiting_.front());
      waiting_.pop_front();
      if (Clock::now() > next.deadline) {
        completeOpen(next.stream, OpenOutcome::refused(OpenResult::authorizationDeclined));
        continue;
      }
      ++runningOpenings_;
      asio::post(core_.workers, [self = shared_from_this(), next = std::move(next)]() mutable {
        OpenOutcome outcome = Clock::now() > next.deadline
                                  ? OpenOutcome::refused(OpenResult::authorizationDeclined)
                                  : self->runOpener(next.request, next.stream);
        self->core_.endTurn();
        auto executor = self->executor_;
        asio::post(executor, [self = std::move(self), stream = std::move(next.stream),
                              outcome = std::move(outcome)]() mutable {
          --self->runningOpenings_;
          self->completeOpen(stream, std::move(outcome));
          self->askTurn();
        });
      });
      askTurn();
      return;
    }
    core_.endTurn();  // cancelled meanwhile, or the connection is gone: nothing to run
  }

  // Worker pool.
  OpenOutcome runOpener(const StreamOpen& request, const std::shared_ptr<Stream>& stream) {
    try {
      return core_.streams->open(request, stream);
    } catch (const std::exception& e) {
      core_.log("stream open " + wire::forLog(request.endpoint + "." + request.method, 100) +
                " failed: " + wire::describeException(e));
    } catch (...) {
      core_.log("stream open " + wire::forLog(request.endpoint + "." + request.method, 100) +
                " failed");
    }
    return OpenOutcome::refused(OpenResult::invalidArguments);
  }

  void completeOpen(const std::shared_ptr<Stream>& stream, OpenOutcome outcome) {
    stream->opening = false;
    if (stream->detached) --detachedOpenings_;
    std::unique_ptr<StreamHandle> release;
    bool ended = false;
    After after;
    {
      std::lock_guard lock(mutex_);
      if (stream->state == Stream::State::closed) {
        // Cancelled by the client, or the connection went, while the opener ran.
        release = std::move(outcome.handle);
      } else if (outcome.result == OpenResult::success) {
        pushLocked(wire::omsrFrame(stream->cid, OpenResult::success, stream->en, stream->m), after);
        std::vector<std::string> pending = std::move(stream->pending);
        stream->pending.clear();
        for (std::string& frame : pending) {
          queuedBytes_ -= costOf(frame);
          pushLocked(std::move(frame), after);
        }
        stream->state = Stream::State::open;
        if (stream->endFrame) {
          pushLocked(std::move(*stream->endFrame), after);
          stream->endFrame.reset();
          stream->state = Stream::State::closed;
          release = std::move(outcome.handle);
          ended = true;
        } else {
          stream->handle = std::move(outcome.handle);
        }
      } else {
        dropPendingLocked(*stream);
        pushLocked(wire::omsrFrame(stream->cid, outcome.result, stream->en, stream->m), after);
        stream->state = Stream::State::closed;
        release = std::move(outcome.handle);
        ended = true;
      }
    }
    apply(after);
    if (ended) forget(*stream);
    release.reset();
  }

  void closeFromClient(const std::string& key) {
    const auto it = streams_.find(key);
    if (it == streams_.end()) return;  // unknown or already ended: nothing to do
    std::shared_ptr<Stream> stream = std::move(it->second);
    eraseStream(it);
    const auto waiting = std::find_if(waiting_.begin(), waiting_.end(),
                                      [&](const WaitingOpen& w) { return w.stream == stream; });
    if (waiting != waiting_.end()) {
      waiting_.erase(waiting);  // its opener never runs
    } else if (stream->opening) {
      stream->detached = true;
      ++detachedOpenings_;
    }
    {
      std::lock_guard lock(mutex_);
      dropPendingLocked(*stream);
      stream->state = Stream::State::closed;
    }
    auto handle = std::move(stream->handle);
  }

  // Removes an ended stream from the table (if it is still the one under its key).
  void forget(const Stream& stream) {
    const auto it = streams_.find(stream.key);
    if (it != streams_.end() && it->second.get() == &stream) eraseStream(it);
  }

  // Every change to the table goes through these two: they run the streamless timer.
  void addStream(const std::string& key, std::shared_ptr<Stream> stream) {
    if (streams_.emplace(key, std::move(stream)).second)
      core_.openStreams.fetch_add(1, std::memory_order_relaxed);
    if (streams_.size() == 1) {
      ++streamlessGeneration_;
      streamlessTimer_.cancel();
    }
  }

  void eraseStream(std::unordered_map<std::string, std::shared_ptr<Stream>>::iterator it) {
    streams_.erase(it);
    core_.openStreams.fetch_sub(1, std::memory_order_relaxed);
    if (streams_.empty()) armStreamless();
  }

  // A connection must hold a stream to stay: pings alone would keep an idle socket (and its
  // file descriptor) forever.
  void armStreamless() {
    if (closing_) return;
    const std::uint64_t generation = ++streamlessGeneration_;
    streamlessTimer_.expires_after(opts_.streamlessTimeout);
    streamlessTimer_.async_wait([self = shared_from_this(), generation](beast::error_code ec) {
      if (ec || generation != self->streamlessGeneration_ || !self->streams_.empty()) return;
      self->startClose(websocket::close_code::normal);
    });
  }

  void doWrite() {
    bool close_now = false;
    {
      std::lock_guard lock(mutex_);
      if (closing_ || queue_.empty()) {
        writeScheduled_ = false;
        close_now = !closing_ && closeAfterFlush_;
        queue_.clear();
      } else {
        current_ = std::move(queue_.front());
        queue_.pop_front();
      }
    }
    if (close_now) return startClose(websocket::close_code::policy_error);
    if (current_.empty()) return;
    ws_.async_write(asio::buffer(current_),
                    beast::bind_front_handler(&WsSession::onWrite, shared_from_this()));
  }

  void onWrite(beast::error_code ec, std::size_t) {
    {
      std::lock_guard lock(mutex_);
      queuedBytes_ -= costOf(current_);
    }
    current_.clear();
    if (ec) {
      {
        std::lock_guard lock(mutex_);
        sendsClosed_ = true;
        writeScheduled_ = false;
        queue_.clear();
      }
      return abortSocket();
    }
    doWrite();
  }

  void onOverflow() {
    if (finished_) return;
    core_.log("websocket " + remote_ + ": client does not keep up (outgoing queue full); closing");
    abortSocket();
  }

  void armPing() {
    pingTimer_.expires_after(opts_.pingInterval);
    pingTimer_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (ec || self->closing_) return;
      self->enqueue(wire::pingFrame());
      self->armPing();
    });
  }

  void armIdle(Clock::duration wait) {
    idleTimer_.expires_after(wait);
    idleTimer_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (ec || self->closing_) return;
      const auto quiet = Clock::now() - self->lastReceived_;
      if (quiet < self->opts_.receiveTimeout)
        return self->armIdle(self->opts_.receiveTimeout - quiet);
      self->core_.log("websocket " + self->remote_ + ": nothing received in time; closing");
      self->startClose(websocket::close_code::normal);
    });
  }

  // Close handshake; the socket goes after closeTimeout in any case.
  void startClose(websocket::close_code code) {
    if (closing_ || finished_) return;
    if (!accepted_) return abortSocket();  // still in the opening handshake
    closing_ = true;
    pingTimer_.cancel();
    idleTimer_.cancel();
    streamlessTimer_.cancel();
    {
      std::lock_guard lock(mutex_);
      sendsClosed_ = true;
      queue_.clear();
    }
    closeTimer_.expires_after(opts_.closeTimeout);
    closeTimer_.async_wait([self = shared_from_this()](beast::error_code ec) {
      if (!ec) self->abortSocket();
    });
    ws_.async_close(code, [self = shared_from_this()](beast::error_code) {});
  }

  void abortSocket() { beast::get_lowest_layer(ws_).close(); }

  // The read loop has ended: the connection is over.
  void finish() {
    if (finished_) return;
    finished_ = true;
    closing_ = true;
    pingTimer_.cancel();
    idleTimer_.cancel();
    closeTimer_.cancel();
    streamlessTimer_.cancel();
    abortSocket();
    releaseAll();
  }

  // Ends every stream and destroys their handles (outside the lock).
  void releaseAll() {
    std::vector<std::unique_ptr<StreamHandle>> handles;
    {
      std::lock_guard lock(mutex_);
      sendsClosed_ = true;
      queue_.clear();
      for (auto& [key, stream] : streams_) {
        stream->state = Stream::State::closed;
        stream->pending.clear();
      }
    }
    for (auto& [key, stream] : streams_)
      if (stream->handle) handles.push_back(std::move(stream->handle));
    core_.openStreams.fetch_sub(streams_.size(), std::memory_order_relaxed);
    streams_.clear();
    waiting_.clear();
    handles.clear();
  }

  ServerCore& core_;
  const WebSocketOptions& opts_;
  const asio::any_io_executor executor_;  // the connection's strand
  websocket::stream<ConnectionStream> ws_;
  asio::steady_timer pingTimer_;
  asio::steady_timer idleTimer_;
  asio::steady_timer closeTimer_;
  asio::steady_timer streamlessTimer_;
  ConnectionSlot slot_;
  const std::string remote_;

  // Strand only.
  http::request<http::string_body> upgradeRequest_;
  beast::flat_buffer buffer_;
  std::string current_;  // the frame being written
  Clock::time_point lastReceived_;
  bool accepted_ = false;       // opening handshake done
  bool closing_ = false;        // close handshake started: no more writes
  bool finished_ = false;       // read loop over
  bool ignoringInput_ = false;  // after a "brm"
  std::unordered_map<std::string, std::shared_ptr<Stream>> streams_;  // open and opening
  std::size_t detachedOpenings_ = 0;
  std::deque<WaitingOpen> waiting_;  // openings without a turn yet, in the order they came
  std::size_t runningOpenings_ = 0;  // openings of this connection on the worker pool
  bool turnAsked_ = false;
  std::uint64_t streamlessGeneration_ = 0;

  // Guarded by mutex_.
  std::mutex mutex_;
  std::deque<std::string> queue_;
  std::size_t queuedBytes_ = 0;  // queue_, pending frames of opening streams, the frame in flight
  std::size_t queuedPeak_ = 0;   // the most queuedBytes_ has been
  bool writeScheduled_ = false;  // a doWrite() is posted or the write loop runs
  bool sendsClosed_ = false;     // overflow, closing or closed: drop whatever comes
  bool closeAfterFlush_ = false;
};

bool Stream::send(const json::value& wrappedPayload) {
  const std::shared_ptr<WsSession> owner = session.lock();
  if (!owner) return false;
  std::string frame;
  frame.reserve(msmPrefix.size() + 256);
  frame += msmPrefix;
  frame += json::serialize(wrappedPayload);
  frame += "}}";
  return owner->sendOnStream(*this, std::move(frame));
}

void Stream::close() {
  if (const std::shared_ptr<WsSession> owner = session.lock())
    owner->endFromServer(*this, wire::cmscFrame(en, m, cid, false));
}

void Stream::fail(const json::value& wrappedException) {
  if (const std::shared_ptr<WsSession> owner = session.lock())
    owner->endFromServer(*this, wire::msseFrame(en, m, cid, wrappedException));
}

}  // namespace

void runWebSocketSession(ServerCore& core, ConnectionStream stream,
                         http::request<http::string_body> request, ConnectionSlot slot) {
  auto session = std::make_shared<WsSession>(core, std::move(stream), std::move(slot));
  if (!core.add(session)) return;  // stopping: the socket closes with the session
  session->run(std::move(request));
}

}  // namespace dzr::transport::detail
