#include "dzr/storage/database.hpp"

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <random>
#include <thread>

#include "drivers.hpp"
#include "sql.hpp"
#include "url.hpp"

namespace dzr::db {

namespace detail {

// Subscribers of this Database, by channel.
class Hub {
 public:
  using Callback = std::function<void(const Notification&)>;

  explicit Hub(std::function<void(std::string_view)> log) : log_(std::move(log)) {}

  std::uint64_t add(std::string channel, Callback callback) {
    std::lock_guard lock(registry_);
    const auto id = ++lastId_;
    entries_.emplace(id,
                     Entry{std::move(channel), std::make_shared<Callback>(std::move(callback))});
    return id;
  }

  // Waits for a running delivery, unless it is this thread's own.
  void remove(std::uint64_t id) noexcept {
    std::lock_guard delivery(delivery_);
    std::lock_guard lock(registry_);
    entries_.erase(id);
  }

  void deliver(const Notification& n) noexcept {
    std::lock_guard delivery(delivery_);
    std::vector<std::pair<std::uint64_t, std::shared_ptr<Callback>>> targets;
    {
      std::lock_guard lock(registry_);
      for (const auto& [id, entry] : entries_) {
        if (entry.channel == n.channel) targets.emplace_back(id, entry.callback);
      }
    }
    for (const auto& [id, callback] : targets) {
      {  // skip subscribers removed by an earlier callback of this delivery
        std::lock_guard lock(registry_);
        if (!entries_.contains(id)) continue;
      }
      try {
        (*callback)(n);
      } catch (const std::exception& e) {
        warn("a subscriber of channel " + n.channel + " failed: " + e.what());
      } catch (...) {
        warn("a subscriber of channel " + n.channel + " failed");
      }
    }
  }

 private:
  struct Entry {
    std::string channel;
    std::shared_ptr<Callback> callback;
  };
  void warn(const std::string& message) noexcept {
    if (!log_) return;
    try {
      log_(message);
    } catch (...) {
    }
  }

  std::function<void(std::string_view)> log_;
  std::recursive_mutex delivery_;  // held while callbacks run
  std::mutex registry_;
  std::map<std::uint64_t, Entry> entries_;
  std::uint64_t lastId_ = 0;
};

using Clock = std::chrono::steady_clock;

// Connections opened on demand up to a limit, reused afterwards.
class Pool {
 public:
  // Opens a connection, giving up at the deadline.
  using Factory = std::function<std::unique_ptr<Connection>(Clock::time_point)>;

  Pool(Factory factory, std::size_t size, std::chrono::milliseconds acquireTimeout)
      : factory_(std::move(factory)),
        size_(std::max<std::size_t>(1, size)),
        timeout_(acquireTimeout) {}

  class Lease {
   public:
    Lease(Pool& pool, std::unique_ptr<Connection> c) : pool_(pool), connection_(std::move(c)) {}
    Lease(const Lease&) = delete;
    ~Lease() { pool_.giveBack(std::move(connection_), discard_); }
    Connection* operator->() const noexcept { return connection_.get(); }
    Connection& operator*() const noexcept { return *connection_; }
    void discard() noexcept { discard_ = true; }

   private:
    Pool& pool_;
    std::unique_ptr<Connection> connection_;
    bool discard_ = false;
  };

  // Waits up to the acquire timeout for a free place; a connection it must open has until
  // `openBy`.
  Lease acquire(Clock::time_point openBy) {
    std::unique_lock lock(mutex_);
    if (!available_.wait_for(lock, timeout_, [&] { return !idle_.empty() || open_ < size_; })) {
      throw StorageError(ErrorKind::connection, "no database connection became free within " +
                                                    std::to_string(timeout_.count()) +
                                                    " ms (pool of " + std::to_string(size_) + ")");
    }
    if (!idle_.empty()) {
      auto c = std::move(idle_.back());
      idle_.pop_back();
      return Lease(*this, std::move(c));
    }
    ++open_;
    lock.unlock();
    try {
      return Lease(*this, factory_(openBy));
    } catch (...) {
      lock.lock();
      --open_;
      available_.notify_one();
      throw;
    }
  }

  // Closes the idle connections: after a broken link they are likely broken too.
  void discardIdle() noexcept {
    std::vector<std::unique_ptr<Connection>> old;
    {
      std::lock_guard lock(mutex_);
      old.swap(idle_);
      open_ -= old.size();
    }
    available_.notify_all();
  }

 private:
  void giveBack(std::unique_ptr<Connection> c, bool discard) noexcept {
    if (!c) return;
    if (discard || !c->reusable()) {
      c.reset();
      std::lock_guard lock(mutex_);
      --open_;
    } else {
      std::lock_guard lock(mutex_);
      idle_.push_back(std::move(c));
    }
    available_.notify_one();
  }

  Factory factory_;
  const std::size_t size_;
  const std::chrono::milliseconds timeout_;
  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<Connection>> idle_;
  std::size_t open_ = 0;
};

namespace {

void checkNotification(std::string_view channel, std::string_view payload) {
  if (channel.empty() || channel.size() > 63 || channel.find('\0') != std::string_view::npos) {
    throw std::invalid_argument("a notification channel has 1 to 63 bytes");
  }
  if (payload.size() >= 8000) {
    throw std::invalid_argument("a notification payload has less than 8000 bytes");
  }
}

// Databases with a transaction open on this thread.
thread_local std::vector<const void*> openTransactions;

class NestingGuard {
 public:
  explicit NestingGuard(const void* db) : db_(db) {
    if (std::find(openTransactions.begin(), openTransactions.end(), db) != openTransactions.end()) {
      throw std::logic_error("a transaction is already open on this thread for this database");
    }
    openTransactions.push_back(db);
  }
  ~NestingGuard() { std::erase(openTransactions, db_); }

 private:
  const void* db_;
};

std::chrono::milliseconds jittered(int ceiling) {
  thread_local std::minstd_rand random{std::random_device{}()};
  return std::chrono::milliseconds(
      std::uniform_int_distribution<int>(ceiling / 2, ceiling)(random));
}

std::chrono::milliseconds retryDelay(int attempt) {
  return jittered(std::min(5 << std::min(attempt, 6), 200));
}

// After the `failures`-th unreachable try in a row. The first comes at once: most often only an
// idle connection of the pool was stale (the server restarted since), and a new one will do.
// Then 50 ms doubling up to 500 ms, so that a restart of a fraction of a second costs little and
// a server that stays down is not hammered by every waiting call.
std::chrono::milliseconds reconnectDelay(int failures) {
  if (failures <= 1) return std::chrono::milliseconds(0);
  return jittered(std::min(25 << std::min(failures - 1, 5), 500));
}

// How long one try may spend opening a connection.
Clock::time_point openDeadline(Clock::time_point windowEnd, const Options& options) {
  const auto now = Clock::now();
  const auto latest = now + std::chrono::duration_cast<Clock::duration>(options.connectTimeout);
  const auto earliest = now + std::chrono::milliseconds(500);
  return std::min(latest, std::max(earliest, windowEnd));
}

}  // namespace

}  // namespace detail

// ---------------------------------------------------------------------------------------------

struct Database::Impl {
  Dialect dialect;
  std::string displayUrl;
  Options options;
  std::optional<detail::PostgresTarget> postgres;
  // SQLite file: kept from restores until the pool's connections are closed (declared before it).
  std::shared_ptr<void> fileHold;
  std::shared_ptr<detail::Hub> hub;
  std::unique_ptr<detail::Pool> pool;
  std::mutex listenerMutex;
  std::unique_ptr<detail::PgListener> listener;  // started by the first subscription

  ~Impl() {
    listener.reset();  // no more deliveries before the rest goes
  }
};

Database::Database(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Database::Database(Database&&) noexcept = default;
Database& Database::operator=(Database&&) noexcept = default;
Database::~Database() = default;

Database Database::open(std::string_view url, Options options) {
  auto impl = std::make_unique<Impl>();
  auto target = detail::parseDatabaseUrl(url);
  impl->hub = std::make_shared<detail::Hub>(options.log);
  if (auto* sqlite = std::get_if<detail::SqliteTarget>(&target)) {
    impl->dialect = Dialect::sqlite;
    impl->displayUrl = sqlite->display;
    if (sqlite->path != ":memory:") impl->fileHold = detail::holdSqliteFile(sqlite->path);
    // Every connection to :memory: would be a database of its own.
    const std::size_t size = sqlite->path == ":memory:" ? 1 : options.poolSize;
    impl->pool = std::make_unique<detail::Pool>(
        [path = sqlite->path, options](detail::Clock::time_point) {
          return detail::openSqlite(path, options);
        },
        size, options.acquireTimeout);
  } else {
    auto& pg = std::get<detail::PostgresTarget>(target);
    impl->dialect = Dialect::postgresql;
    impl->displayUrl = pg.address;
    impl->postgres = pg;
    impl->pool = std::make_unique<detail::Pool>(
        [pg, options](detail::Clock::time_point deadline) {
          return detail::openPostgres(pg, options, deadline);
        },
        options.poolSize, options.acquireTimeout);
  }
  impl->options = std::move(options);
  // Fail now, with a clear message, when the database cannot be opened.
  impl->pool->acquire(detail::Clock::now() + impl->options.connectTimeout);
  return Database(std::move(impl));
}

Dialect Database::dialect() const noexcept {
  return impl_->dialect;
}
const std::string& Database::displayUrl() const noexcept {
  return impl_->displayUrl;
}

void Database::runTransaction(bool readOnly, Isolation isolation,
                              const std::function<void(Transaction&)>& body) {
  std::vector<Notification> committed;
  {
    detail::NestingGuard guard(impl_.get());
    const Options& options = impl_->options;
    const int maxAttempts = std::max(1, options.maxAttempts);
    auto windowEnd = detail::Clock::now() + options.reconnectWindow;
    int conflicts = 0, unreachable = 0;
    // Told on every way out, an exception's included.
    struct Report {
      const Options& options;
      TransactionEnd end;
      ~Report() {
        if (!options.onTransactionEnd) return;
        try {
          options.onTransactionEnd(end);
        } catch (...) {
        }
      }
    } report{options, {.readOnly = readOnly}};
    for (int attempt = 1;; ++attempt) {
      report.end.attempts = attempt;
      enum class Phase { acquire, begin, body, commit, done } phase = Phase::acquire;
      std::chrono::milliseconds delay{0};
      try {
        // Inside the try: an unreachable database is one more reason to run again.
        auto connection = impl_->pool->acquire(detail::openDeadline(windowEnd, options));
        phase = Phase::begin;
        try {
          connection->begin(readOnly, isolation);
          phase = Phase::body;
          Transaction tx(*connection, readOnly);
          body(tx);
          phase = Phase::commit;
          connection->commit();
          phase = Phase::done;
          report.end.committed = true;
          committed = std::move(tx.pending_);
        } catch (const StorageError& e) {
          connection->rollback();
          if (e.kind() == ErrorKind::connection) {
            connection.discard();
            impl_->pool->discardIdle();  // after a broken link they are likely broken too
          }
          throw;
        } catch (...) {
          connection->rollback();
          throw;
        }
      } catch (const StorageError& e) {
        bool again = false;
        report.end.error = e.kind();
        if (e.kind() == ErrorKind::connection && phase == Phase::commit) {
          report.end.error = ErrorKind::outcomeUnknown;
          // The COMMIT may have gone through before the link broke: running the function again
          // could apply it twice, and "nothing was stored" cannot be said.
          throw StorageError(ErrorKind::outcomeUnknown,
                             std::string("the link broke during COMMIT: ") + e.what(), e.code());
        }
        if (e.kind() == ErrorKind::connection) {
          // A long transaction whose link broke under it gets the whole window still.
          if (unreachable == 0 && phase != Phase::acquire) {
            windowEnd = std::max(windowEnd, detail::Clock::now() + options.reconnectWindow);
          }
          delay = detail::reconnectDelay(++unreachable);
          again = detail::Clock::now() + delay < windowEnd;
        } else if (e.kind() == ErrorKind::conflict) {
          ++conflicts;
          delay = detail::retryDelay(conflicts);
          again = conflicts < maxAttempts;
        }
        if (!again) throw;
        report.end.error.reset();
        if (options.onRetry) options.onRetry(attempt, e);
      }
      if (phase == Phase::done) break;
      if (delay.count() > 0) std::this_thread::sleep_for(delay);
    }
  }
  // After the guard: a subscriber may start a transaction of its own.
  for (const auto& n : committed) impl_->hub->deliver(n);
}

Subscription Database::subscribe(std::string channel,
                                 std::function<void(const Notification&)> callback) {
  detail::checkNotification(channel, "");
  if (!callback) throw std::invalid_argument("subscribe needs a callback");
  const auto id = impl_->hub->add(channel, std::move(callback));
  Subscription subscription(impl_->hub, id);
  if (impl_->postgres) {
    detail::PgListener* listener;
    {
      std::lock_guard lock(impl_->listenerMutex);
      if (!impl_->listener) {
        impl_->listener = std::make_unique<detail::PgListener>(
            *impl_->postgres, impl_->options,
            [hub = impl_->hub.get()](const Notification& n) { hub->deliver(n); });
      }
      listener = impl_->listener.get();
    }
    listener->listen(channel, impl_->options.connectTimeout);
  }
  return subscription;
}

void Database::probe(std::chrono::milliseconds wait) {
  auto connection = impl_->pool->acquire(detail::Clock::now() + wait);
  try {
    std::vector<Row> rows;
    connection->run("SELECT 1", {}, &rows, true);
  } catch (const StorageError& e) {
    if (e.kind() == ErrorKind::connection) {
      connection.discard();
      impl_->pool->discardIdle();
    }
    throw;
  }
}

bool Database::listening() const {
  std::lock_guard lock(impl_->listenerMutex);
  return !impl_->listener || impl_->listener->listening();
}

// ---------------------------------------------------------------------------------------------

std::int64_t Transaction::execute(std::string_view sql, const Params& params) {
  return connection_.run(sql, params, nullptr, readOnly_);
}

std::vector<Row> Transaction::query(std::string_view sql, const Params& params) {
  std::vector<Row> rows;
  connection_.run(sql, params, &rows, readOnly_);
  return rows;
}

std::optional<Row> Transaction::queryOptional(std::string_view sql, const Params& params) {
  auto rows = query(sql, params);
  if (rows.size() > 1) {
    throw StorageError(ErrorKind::general, "expected at most one row, got " +
                                               std::to_string(rows.size()) + ": " +
                                               detail::excerpt(sql));
  }
  if (rows.empty()) return std::nullopt;
  return std::move(rows.front());
}

Row Transaction::queryOne(std::string_view sql, const Params& params) {
  auto row = queryOptional(sql, params);
  if (!row) throw StorageError(ErrorKind::notFound, "no row found: " + detail::excerpt(sql));
  return std::move(*row);
}

std::int64_t Transaction::insert(std::string_view sql, const Params& params) {
  auto row = queryOptional(sql, params);
  if (!row || row->size() != 1) {
    throw StorageError(
        ErrorKind::general,
        "insert expects one row with one column (RETURNING id): " + detail::excerpt(sql));
  }
  return row->int64(0);
}

void Transaction::notify(std::string_view channel, std::string_view payload) {
  detail::checkNotification(channel, payload);
  if (readOnly_) throw std::logic_error("notify in a read-only transaction");
  if (connection_.dialect() == Dialect::postgresql) {
    connection_.run("SELECT pg_notify(?, ?)", Params{channel, payload}, nullptr, false);
    return;
  }
  // PostgreSQL sends identical notifications of one transaction once: so do we.
  for (const auto& n : pending_) {
    if (n.channel == channel && n.payload == payload) return;
  }
  pending_.push_back({std::string(channel), std::string(payload)});
}

Dialect Transaction::dialect() const noexcept {
  return connection_.dialect();
}

// ---------------------------------------------------------------------------------------------

Subscription::Subscription(Subscription&& other) noexcept
    : hub_(std::move(other.hub_)), id_(std::exchange(other.id_, 0)) {}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
  if (this != &other) {
    reset();
    hub_ = std::move(other.hub_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

Subscription::~Subscription() {
  reset();
}

void Subscription::reset() noexcept {
  if (id_ == 0) return;
  if (auto hub = hub_.lock()) hub->remove(id_);
  hub_.reset();
  id_ = 0;
}

}  // namespace dzr::db
