/*
 * Holds the offline key of at most one user in memory, with the lasting copy in the system's key
 * storage, and names the paths of the offline files. open() reads or creates the key
 * asynchronously, and keyFor() gives it only after that has succeeded. Each open() that has to
 * read storage, and each forget(), raises generation_, so an answer that arrives late cannot put
 * back a key that is no longer wanted.
 */
#include "offline/offline_key.hpp"

#include <memory>

#include <qt6keychain/keychain.h>
#include <QDir>
#include <QFile>
#include <QPromise>
#include <QStandardPaths>

#include "offline/action_queue.hpp"
#include "offline/last_user.hpp"
#include "offline/sealed_box.hpp"

namespace dzr::offline {
namespace {

const QString kService = QStringLiteral("dazuRurare");

QString entryKey(std::int64_t userId) {
  return QStringLiteral("offline_cache_key.%1").arg(userId);
}

QString offlineRoot() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
         QStringLiteral("/offline");
}

/// Runs a keychain job (it deletes itself once finished) and hands it to `done`.
template <class Job, class Done>
void run(Job* job, const QString& key, Done done) {
  job->setKey(key);
  // Connected before start(), so the end of the job cannot be missed. The context object is the
  // instance that lives as long as the process, so the callback stays connected.
  QObject::connect(
      job, &QKeychain::Job::finished, &OfflineKeys::instance(),
      [done = std::move(done)](QKeychain::Job* finished) { done(*static_cast<Job*>(finished)); });
  job->start();
}

}  // namespace

QString userFolder(std::int64_t userId) {
  return offlineRoot() + QStringLiteral("/user-%1").arg(userId);
}

QString queuePath() {
  return offlineRoot() + QStringLiteral("/queue.dzq");
}

QString lastUserPath() {
  return offlineRoot() + QStringLiteral("/last-user.dzu");
}

OfflineKeys& OfflineKeys::instance() {
  static OfflineKeys* keys = new OfflineKeys;  // used until the process ends
  return *keys;
}

QByteArray OfflineKeys::keyFor(std::int64_t userId) const {
  // An empty key means not open, for another user as well as during a read.
  return user_ == userId ? key_ : QByteArray();
}

QFuture<bool> OfflineKeys::open(std::int64_t userId) {
  auto promise = std::make_shared<QPromise<bool>>();
  promise->start();
  if (user_ == userId && !key_.isEmpty()) {
    promise->addResult(true);
    promise->finish();
    return promise->future();
  }
  // Cleared before the read, so a failure never leaves the previous user's key in use.
  user_.reset();
  key_.clear();
  const int generation = ++generation_;
  const auto take = [this, promise, generation, userId](const QByteArray& key) {
    // Example: open(1) runs as generation 1, then open(2) makes it 2. The late answer for user 1
    // finds 1 against 2, reports false and leaves user_ and key_ alone.
    const bool usable = key.size() == kKeyBytes && generation == generation_;
    if (usable) {
      user_ = userId;
      key_ = key;
    }
    promise->addResult(usable);
    promise->finish();
  };
  run(new QKeychain::ReadPasswordJob(kService), entryKey(userId),
      [take, userId](QKeychain::ReadPasswordJob& job) {
        if (job.error() == QKeychain::NoError) {
          take(QByteArray::fromBase64(job.textData().toLatin1()));
          return;
        }
        // Only a missing entry may lead to a new key. After another error a key may well exist,
        // and overwriting it would make the files sealed with it unreadable.
        if (job.error() != QKeychain::EntryNotFound) {
          take({});  // no secure storage: nothing is kept on disk
          return;
        }
        // The first time for this user: a fresh key, used once the storage holds it.
        const QByteArray key = makeKey();
        if (key.isEmpty()) {
          take({});
          return;
        }
        auto* write = new QKeychain::WritePasswordJob(kService);
        // The entry is stored as text, so the raw bytes go in as base64 and are decoded on
        // reading.
        write->setTextData(QString::fromLatin1(key.toBase64()));
        run(write, entryKey(userId), [take, key](QKeychain::WritePasswordJob& written) {
          take(written.error() == QKeychain::NoError ? key : QByteArray());
        });
      });
  return promise->future();
}

QFuture<void> OfflineKeys::forget(std::int64_t userId) {
  if (user_ == userId) {
    user_.reset();
    key_.clear();
  }
  // Makes an open() still under way end with false, so it cannot bring the key back into memory.
  ++generation_;
  QDir(userFolder(userId)).removeRecursively();
  // The queue and last-user files are shared between users, so they go only when they belong to
  // this one.
  ActionQueue::removeIfOwnedBy(queuePath(), userId);
  removeLastUserIfOwnedBy(lastUserPath(), userId);
  auto promise = std::make_shared<QPromise<void>>();
  promise->start();
  // A failing storage leaves a key that opens nothing any more: its files are gone.
  run(new QKeychain::DeletePasswordJob(kService), entryKey(userId),
      [promise](QKeychain::DeletePasswordJob&) { promise->finish(); });
  return promise->future();
}

}  // namespace dzr::offline
