// PostgreSQL engine: libpq connections, text format for values both ways.
#include <libpq-fe.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "drivers.hpp"
#include "sql.hpp"

namespace dzr::db::detail {

namespace {

// Type OIDs of the built-in types that come back as numbers.
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kOid = 26, kFloat4 = 700,
              kFloat8 = 701, kNumeric = 1700;

// Ties PQclear to a unique_ptr, so a result is freed on every way out of a function, including
// when failWith throws while its caller still holds the result.
struct ResultDeleter {
  void operator()(PGresult* r) const noexcept { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

// Maps an SQLSTATE to the error kind callers act on. The exact codes come before their class
// prefixes: 23505 is a unique violation, while another code of class 23, such as 23502, falls to
// the general constraint kind. An empty state means the error did not come from the server with a
// code, and counts as a connection problem.
ErrorKind classify(std::string_view sqlstate, bool connectionBad) {
  if (connectionBad || sqlstate.empty()) return ErrorKind::connection;
  if (sqlstate == "40001" || sqlstate == "40P01") return ErrorKind::conflict;
  // statement_timeout, lock_timeout: running the transaction again would only wait again
  if (sqlstate == "57014" || sqlstate == "55P03") return ErrorKind::general;
  if (sqlstate == "23505") return ErrorKind::uniqueViolation;
  if (sqlstate == "23503") return ErrorKind::foreignKeyViolation;
  if (sqlstate.substr(0, 2) == "23") return ErrorKind::constraintViolation;
  // connection exceptions, server shutting down or terminating the session
  if (sqlstate.substr(0, 2) == "08" || sqlstate.substr(0, 3) == "57P") return ErrorKind::connection;
  return ErrorKind::general;
}

// Builds the exception for a failed call. `result` may be null, in which case the text comes from
// the connection and the empty SQLSTATE makes classify report a connection error. The whole
// message, statement excerpt included, goes through redact with the password before it is thrown.
[[noreturn]] void failWith(PGconn* conn, const PGresult* result, std::string_view sql,
                           const std::string& password) {
  const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  std::string message = primary ? primary : PQerrorMessage(conn);
  const bool bad = PQstatus(conn) == CONNECTION_BAD;
  const std::string sqlstate = state ? state : "";
  throw StorageError(classify(sqlstate, bad),
                     redact("PostgreSQL: " + message + " [" + excerpt(sql) + "]", password),
                     sqlstate);
}

// Turns one non-null field in text format into a Value. Types without a case, and text that does
// not parse to its last character, come back as a string. The bounds are text and size, so the
// number parsing does not depend on a terminating zero.
Value parseValue(Oid type, const char* text, std::size_t size) {
  const char* end = text + size;
  // Booleans arrive as "t" or "f" and become 1 or 0.
  switch (type) {
    case kBool:
      return std::int64_t{text[0] == 't' ? 1 : 0};
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid: {
      std::int64_t n = 0;
      if (std::from_chars(text, end, n).ptr == end) return n;
      break;
    }
    case kNumeric: {  // SUM() of BIGINT is numeric: keep whole numbers as integers
      std::int64_t n = 0;
      // "42" parses to its end and stays an integer. "12.50" stops at the point and falls through
      // to become the double 12.5. A whole number beyond 64 bits is consumed to the end too, so
      // only the check of r.ec sends it on to the double.
      auto r = std::from_chars(text, end, n);
      if (r.ec == std::errc() && r.ptr == end) return n;
      [[fallthrough]];
    }
    case kFloat4:
    case kFloat8: {
      std::string_view s(text, size);
      if (s == "NaN") return std::nan("");
      if (s == "Infinity") return HUGE_VAL;
      if (s == "-Infinity") return -HUGE_VAL;
      double d = 0;
      if (std::from_chars(text, end, d).ptr == end) return d;
      break;
    }
    default:
      break;
  }
  return std::string(text, size);
}

// Opens a connection without blocking past `deadline`: a server that is down, restarting or
// unreachable must not hold a call for the whole connect_timeout (and libpq rounds that to whole
// seconds). Only the host name lookup inside PQconnectStartParams may still block.
PGconn* connect(const PostgresTarget& target, const Options& options, bool keepalive,
                std::chrono::steady_clock::time_point deadline) {
  // A copy, because the settings added below are for this connection attempt alone. They come
  // after the target's own keywords, and libpq lets the last value of a repeated keyword win.
  std::vector<std::pair<std::string, std::string>> kw = target.keywords;
  kw.emplace_back("connect_timeout",
                  std::to_string(std::max<long>(2, options.connectTimeout.count())));
  kw.emplace_back("client_encoding", "UTF8");
  kw.emplace_back("application_name", "dazururare");
  if (keepalive) {  // notice a dead peer on a connection that only waits
    kw.emplace_back("keepalives", "1");
    kw.emplace_back("keepalives_idle", "30");
    kw.emplace_back("keepalives_interval", "10");
    kw.emplace_back("keepalives_count", "3");
  }
  if (!target.password.empty()) kw.emplace_back("password", target.password);
  // These arrays only point into the strings of `kw`, so `kw` must be complete before this loop
  // and stay unchanged until PQconnectStartParams has returned. A null entry ends each array.
  std::vector<const char*> keys, values;
  for (const auto& [k, v] : kw) {
    keys.push_back(k.c_str());
    values.push_back(v.c_str());
  }
  keys.push_back(nullptr);
  values.push_back(nullptr);
  // A non-null handle must be released with PQfinish even if the attempt has already failed. From
  // here on, either `fail` does that or the caller receives the handle and owns it.
  PGconn* conn = PQconnectStartParams(keys.data(), values.data(), 0);
  if (!conn) {
    throw StorageError(ErrorKind::connection,
                       "cannot connect to " + target.display + ": out of memory");
  }
  // Takes the reason by value: text from PQerrorMessage belongs to the connection and would be
  // gone after PQfinish. Trailing newlines are cut so that the reason fits on the line of the
  // exception.
  const auto fail = [&](std::string why) {
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    why = redact(why, target.password);
    PQfinish(conn);
    throw StorageError(ErrorKind::connection, "cannot connect to " + target.display + ": " + why);
  };
  // As the libpq manual has it: start as if PQconnectPoll had asked to wait for writing.
  PostgresPollingStatusType state =
      PQstatus(conn) == CONNECTION_BAD ? PGRES_POLLING_FAILED : PGRES_POLLING_WRITING;
  while (state != PGRES_POLLING_OK) {
    if (state == PGRES_POLLING_FAILED) fail(PQerrorMessage(conn));
    // Rounding up keeps a remainder such as 0.4 ms at 1 ms. Rounded down it would be 0 and report
    // a timeout before the deadline.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) fail("timed out");
    // The socket may change from one step to the next (another address of the host).
    pollfd fd{PQsocket(conn), static_cast<short>(state == PGRES_POLLING_READING ? POLLIN : POLLOUT),
              0};
    // The cap keeps the value within an int. A longer wait just takes more rounds: with 90 s left,
    // poll waits up to 60 s, the loop recomputes the remainder, and the next round waits up to 30
    // s.
    const int ready = poll(&fd, 1, static_cast<int>(std::min<std::int64_t>(left.count(), 60000)));
    if (ready < 0 && errno != EINTR) fail(std::string("poll: ") + std::strerror(errno));
    if (ready <= 0) continue;  // interrupted or timed out: the deadline check decides
    state = PQconnectPoll(conn);
  }
  return conn;
}

// Owns the libpq handle from construction and closes it on destruction. The password is kept only
// so that error messages can be cleared of it.
class PostgresConnection final : public Connection {
 public:
  PostgresConnection(PGconn* conn, std::string password)
      : conn_(conn), password_(std::move(password)) {}
  ~PostgresConnection() override { PQfinish(conn_); }

  Dialect dialect() const noexcept override { return Dialect::postgresql; }

  // A read-only transaction runs at REPEATABLE READ whatever `isolation` says, so its statements
  // share one snapshot. The isolation argument only matters for writers.
  void begin(bool readOnly, Isolation isolation) override {
    pgExec(conn_,
           readOnly ? "BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY"
           : isolation == Isolation::serializable ? "BEGIN ISOLATION LEVEL SERIALIZABLE"
                                                  : "BEGIN ISOLATION LEVEL READ COMMITTED",
           password_);
  }
  void commit() override { pgExec(conn_, "COMMIT", password_); }
  // Anything but idle needs the ROLLBACK, including a transaction that an error has already
  // aborted. On a broken connection nothing is sent, and a failure of the ROLLBACK itself is
  // dropped because this must not throw; reusable() then tells whether the connection is idle
  // again.
  void rollback() noexcept override {
    if (PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) != PQTRANS_IDLE) {
      PQclear(PQexec(conn_, "ROLLBACK"));
    }
  }
  // Idle means no open or aborted transaction is left that the next user of the connection would
  // inherit.
  bool reusable() noexcept override {
    return PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) == PQTRANS_IDLE;
  }

  // Runs one statement with its parameters sent apart from the SQL text. The last flag is unused
  // here: the server itself refuses writes after BEGIN ... READ ONLY. Rows are appended to `rows`
  // when it is given, and the result is the row count from the command tag.
  std::int64_t run(std::string_view sql, std::span<const Value> params, std::vector<Row>* rows,
                   bool) override {
    auto translated = translate(sql, Dialect::postgresql);
    checkParameterCount(sql, translated.placeholders, params.size());

    // `values` points into these strings, so the reserve is required: if the vector grew, short
    // strings would move with their inline buffers and the earlier pointers would dangle. One slot
    // per parameter is enough, as each adds at most one string.
    std::vector<std::string> numbers;  // text of numeric parameters
    numbers.reserve(params.size());
    std::vector<const char*> values(params.size(), nullptr);
    std::vector<int> lengths(params.size(), 0);
    std::vector<Oid> types(params.size(), 0);
    for (std::size_t i = 0; i < params.size(); ++i) {
      std::visit(
          [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int64_t>) {
              numbers.push_back(std::to_string(v));
              values[i] = numbers.back().c_str();
              types[i] = kInt8;
            } else if constexpr (std::is_same_v<T, double>) {
              char buffer[64];
              // to_chars writes the shortest text that reads back as the same double, independent
              // of the locale. It adds no terminating zero, hence the copy up to r.ptr.
              auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
              numbers.emplace_back(buffer, r.ptr);
              values[i] = numbers.back().c_str();
              types[i] = kFloat8;
            } else if constexpr (std::is_same_v<T, std::string>) {
              values[i] = v.c_str();
              lengths[i] = static_cast<int>(v.size());
              types[i] = kText;
            }  // NULL: no value, type left to the server
          },
          params[i].variant());
    }
    // The null formats argument sends all parameters as text, and the final 0 asks for results as
    // text, which is what parseValue expects.
    Result result(PQexecParams(conn_, translated.text.c_str(), static_cast<int>(params.size()),
                               types.data(), values.data(), lengths.data(), nullptr, 0));
    // A null result, as when libpq runs out of memory or cannot send, is treated as a fatal error
    // so that failWith handles it.
    const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      failWith(conn_, result.get(), sql, password_);
    }
    if (rows && status == PGRES_TUPLES_OK) {
      const int nrows = PQntuples(result.get());
      const int ncols = PQnfields(result.get());
      // One list of column names is shared by all rows of the result instead of being copied into
      // each.
      auto columns = std::make_shared<std::vector<std::string>>();
      std::vector<Oid> columnTypes;
      for (int c = 0; c < ncols; ++c) {
        columns->emplace_back(PQfname(result.get(), c));
        columnTypes.push_back(PQftype(result.get(), c));
      }
      rows->reserve(rows->size() + static_cast<std::size_t>(nrows));
      for (int r = 0; r < nrows; ++r) {
        std::vector<Value> row;
        row.reserve(static_cast<std::size_t>(ncols));
        for (int c = 0; c < ncols; ++c) {
          // NULL has to be asked for separately: PQgetvalue gives an empty string for it, which
          // would look like an empty text value.
          if (PQgetisnull(result.get(), r, c)) {
            row.emplace_back();
          } else {
            row.push_back(parseValue(columnTypes[static_cast<std::size_t>(c)],
                                     PQgetvalue(result.get(), r, c),
                                     static_cast<std::size_t>(PQgetlength(result.get(), r, c))));
          }
        }
        rows->emplace_back(std::move(row), columns);
      }
    }
    // The tag "INSERT 0 3" gives "3", thus 3. Commands without a count, such as CREATE TABLE, give
    // an empty string, which leaves this at 0.
    std::int64_t affected = 0;
    const char* tuples = PQcmdTuples(result.get());
    std::from_chars(tuples, tuples + std::strlen(tuples), affected);
    return affected;
  }

 private:
  PGconn* conn_;
  std::string password_;
};

}  // namespace

// Uses the simple query protocol, which also accepts several statements separated by semicolons;
// sessionLimits relies on that. Rows that come back are discarded.
void pgExec(PGconn* conn, const std::string& sql, const std::string& password) {
  Result result(PQexec(conn, sql.c_str()));
  const auto status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
    failWith(conn, result.get(), sql, password);
  }
}

namespace {

// A hung statement or lock wait would hold its pool connection, and its caller, indefinitely.
// Session settings rather than startup options: the URL's own "options" parameter stays intact.
// The listener connection does without: it only runs LISTEN, which waits on no table lock.
std::string sessionLimits(const Options& options) {
  // Negative limits become 0, which PostgreSQL takes as no limit. A limit of 30 seconds is written
  // as 30000.
  auto milliseconds = [](std::chrono::milliseconds limit) {
    constexpr std::int64_t kMax = 2147483647;  // the server's upper bound
    return std::to_string(std::clamp<std::int64_t>(limit.count(), 0, kMax));
  };
  return "SET statement_timeout = " + milliseconds(options.statementTimeout) +
         "; SET lock_timeout = " + milliseconds(options.lockTimeout);
}

}  // namespace

std::unique_ptr<Connection> openPostgres(const PostgresTarget& target, const Options& options,
                                         std::chrono::steady_clock::time_point deadline) {
  PGconn* conn = connect(target, options, true, deadline);
  // Takes ownership before the first statement runs, so that a failure to set the limits closes
  // the connection as the exception leaves.
  auto connection = std::make_unique<PostgresConnection>(conn, target.password);
  pgExec(conn, sessionLimits(options), target.password);
  return connection;
}

// ---------------------------------------------------------------------------------------------
// Listener

PgListener::PgListener(PostgresTarget target, Options options, Deliver deliver)
    : target_(std::move(target)), options_(std::move(options)), deliver_(std::move(deliver)) {
  // The eventfd lets other threads interrupt the poll in loop(), which otherwise waits without a
  // time limit. It must exist before the thread starts.
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0) {
    throw StorageError(ErrorKind::general, std::string("eventfd: ") + std::strerror(errno));
  }
  thread_ = std::thread([this] { loop(); });
}

// Stopping needs both signals: the condition variable ends a pause or a waiting listen(), the
// eventfd ends a poll. A connection attempt in progress is not interrupted, so the join may last
// until that attempt ends. The descriptor is closed after the join because the loop still uses it
// until then.
PgListener::~PgListener() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  wake();
  thread_.join();
  close(wakeFd_);
}

// Adds 1 to the eventfd counter, which stays readable until the loop reads it. A wake-up sent
// while the loop is busy is therefore not lost, and several merge into one. The write can be
// ignored when it fails on a full counter, since the descriptor is readable then anyway.
void PgListener::wake() noexcept {
  const std::uint64_t one = 1;
  [[maybe_unused]] auto n = write(wakeFd_, &one, sizeof one);
}

// An exception from the log callback is swallowed; escaping from the listener thread it would end
// the process.
void PgListener::logLine(const std::string& message) noexcept {
  if (!options_.log) return;
  try {
    options_.log(message);
  } catch (...) {
  }
}

// Only records the wish and waits; the LISTEN itself is issued by loop(), the one place that uses
// the connection. The channel stays in wanted_ after a timeout, so the loop keeps trying and a
// later call may find it active.
void PgListener::listen(const std::string& channel, std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  wanted_.insert(channel);
  if (active_.contains(channel)) return;
  // Waiting here would block the very thread that has to issue the LISTEN, so a subscription made
  // from within a delivery returns before it is in force.
  if (std::this_thread::get_id() == thread_.get_id()) {
    wake();  // the loop picks it up after the current delivery
    return;
  }
  wake();
  // The wait releases the mutex, which the loop needs to add to active_. Being stopped also ends
  // the wait, without an exception.
  if (!changed_.wait_for(lock, wait, [&] { return stop_ || active_.contains(channel); })) {
    throw StorageError(ErrorKind::connection, "cannot listen for notifications on " +
                                                  target_.display + ": " +
                                                  (lastError_.empty() ? "timed out" : lastError_));
  }
}

// False while a connection is being restored, because drop empties active_. With no channel wanted
// both sets are empty and this is true.
bool PgListener::listening() {
  std::lock_guard lock(mutex_);
  return active_ == wanted_;
}

bool PgListener::pause(std::chrono::milliseconds delay) {
  std::unique_lock lock(mutex_);
  return !changed_.wait_for(lock, delay, [&] { return stop_; });
}

// Each round connects if needed, issues the LISTENs that are missing, delivers what has arrived
// and then sleeps in poll. The connection is local to this thread; the sets, lastError_ and stop_
// are shared and touched under the mutex. Callbacks and network calls run without it, so a
// delivery may call listen().
void PgListener::loop() {
  PGconn* conn = nullptr;
  // Clearing active_ makes the next round treat all wanted channels as missing, which is how they
  // are listened to again on the new connection. lastError_ supplies the reason when a listen()
  // call times out.
  auto drop = [&](const std::string& why) {
    if (conn) PQfinish(conn);
    conn = nullptr;
    std::lock_guard lock(mutex_);
    active_.clear();
    lastError_ = why;
  };
  std::chrono::milliseconds backoff{100};
  bool lost = false;
  // Survives a drop, unlike active_, and so tells a first LISTEN from a repeated one.
  std::set<std::string> heard;  // channels listened to before
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stop_) break;
    }
    if (!conn) {
      try {
        conn = connect(target_, options_, true,
                       std::chrono::steady_clock::now() + options_.connectTimeout);
        PQsetnonblocking(conn, 0);
        backoff = std::chrono::milliseconds{100};
        if (lost) logLine("notification listener connected again to " + target_.display);
        lost = false;
      } catch (const StorageError& e) {
        drop(e.what());
        // Only the first failure of an outage is logged; `lost` silences the repeats until a
        // connection succeeds.
        if (!lost) logLine(std::string("notification listener: ") + e.what());
        lost = true;
        if (!pause(backoff)) break;
        // The waits grow as 100, 200, 400, 800, 1600, 3200 and then 5000 ms, where they stay until
        // a connection succeeds.
        backoff = std::min(backoff * 2, std::chrono::milliseconds{5000});
        continue;
      }
    }

    // Collected under the lock, then worked off without it. A channel added meanwhile is not
    // forgotten: its wake() leaves the eventfd readable, so the poll below returns at once and the
    // next round finds it.
    std::vector<std::string> missing;
    {
      std::lock_guard lock(mutex_);
      for (const auto& channel : wanted_) {
        if (!active_.contains(channel)) missing.push_back(channel);
      }
    }
    bool ok = true;
    for (const auto& channel : missing) {
      // LISTEN takes no parameters: the channel goes in as a properly escaped identifier.
      char* quoted = PQescapeIdentifier(conn, channel.c_str(), channel.size());
      try {
        if (!quoted) throw StorageError(ErrorKind::general, PQerrorMessage(conn));
        std::string sql = std::string("LISTEN ") + quoted;
        PQfreemem(quoted);
        // Cleared because pgExec may throw, and the handler would otherwise free the identifier a
        // second time.
        quoted = nullptr;
        pgExec(conn, sql, target_.password);
        {
          std::lock_guard lock(mutex_);
          active_.insert(channel);
        }
        // Listening again after a loss: tell subscribers they may have missed something.
        if (!heard.insert(channel).second) deliver_(Notification{channel, "", true});
      } catch (const StorageError& e) {
        if (quoted) PQfreemem(quoted);
        logLine(std::string("notification listener: ") + e.what());
        drop(e.what());
        lost = true;
        ok = false;
        break;
      }
    }
    if (!missing.empty()) changed_.notify_all();
    if (!ok) {
      // The connection was dropped, so the next round opens a new one. The pause keeps a LISTEN
      // that fails repeatedly from turning into a tight loop.
      if (!pause(backoff)) break;
      continue;
    }

    // Deliver what has arrived, then wait for the socket or a wake-up.
    for (;;) {
      // libpq may have buffered notifications while reading the reply to a LISTEN. The socket
      // shows nothing for those, so polling before this queue is empty could leave them
      // undelivered until other traffic arrives.
      PGnotify* n = PQnotifies(conn);
      if (!n) break;
      // Copies the strings, so that the libpq object is already freed if the callback throws.
      Notification notification{n->relname, n->extra ? n->extra : ""};
      PQfreemem(n);
      deliver_(notification);
    }
    // revents start at 0, so after an interrupted poll both checks below are false and the loop
    // simply goes round again.
    pollfd fds[2] = {{PQsocket(conn), POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno != EINTR) {
      drop(std::string("poll: ") + std::strerror(errno));
      continue;
    }
    if (fds[1].revents & POLLIN) {
      std::uint64_t count;
      // Reading resets the counter to 0. Otherwise the descriptor would stay readable and each
      // poll would return immediately.
      [[maybe_unused]] auto r = read(wakeFd_, &count, sizeof count);
    }
    if (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) {
      // This only moves bytes into libpq's buffer; PQnotifies takes the notifications out of it in
      // the next round.
      if (!PQconsumeInput(conn) || PQstatus(conn) == CONNECTION_BAD) {
        // The message must be copied before drop, which frees the connection that holds it. There
        // is no pause here: the first attempt to reconnect follows at once.
        std::string why = redact(PQerrorMessage(conn), target_.password);
        logLine("notification listener lost its connection: " + why);
        drop(why);
        lost = true;
      }
    }
  }
  if (conn) PQfinish(conn);
}

}  // namespace dzr::db::detail
