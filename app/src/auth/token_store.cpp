#include "auth/token_store.hpp"

#include <memory>
#include <vector>

#include <qt6keychain/keychain.h>
#include <QCoreApplication>
#include <QPromise>

#include "auth/sign_in_error.hpp"

namespace dzr::auth {

namespace {

// The keychain entry is (service, key); the service names the application.
const QString kService = QStringLiteral("dazuRurare");
// What the entry holds when the token is kept in parts. An ID token (three Base64url parts
// joined by ".") never starts with it.
const QString kPartsPrefix = QStringLiteral("parts:");

#ifdef Q_OS_WIN
// The Credential Manager refuses a secret over 2,560 bytes; with room for UTF-16.
constexpr qsizetype kPlatformEntryLength = 1024;
#else
constexpr qsizetype kPlatformEntryLength = 0;
#endif

QString mainKey() {
  return QString::fromLatin1(kIdTokenKey);
}
QString partKey(qsizetype index) {
  return mainKey() + QStringLiteral(".part%1").arg(index);
}

/// How many parts the entry's value points to; 0 when it is the token itself.
qsizetype partCount(const std::optional<QString>& value) {
  if (!value || !value->startsWith(kPartsPrefix)) return 0;
  bool ok = false;
  const qsizetype count = value->mid(kPartsPrefix.size()).toLongLong(&ok);
  return ok && count > 0 && count <= 1024 ? count : 0;
}

// Whatever the keychain reports (no backend, no session bus, access refused), the user's remedy
// is the same: the system's secure storage has to work. The token is never kept elsewhere.
SignInError storageError(const QKeychain::Job& job) {
  return SignInError(
      "STORAGE",
      "The secure storage failed (" + std::to_string(job.error()) +
          "): " + job.errorString().toStdString(),
      QStringLiteral("De beveiligde opslag van deze computer (de sleutelbos) werkt niet, en zonder "
                     "die opslag bewaren we je aanmelding niet. Vraag je beheerder om hulp."));
}

template <class T>
std::shared_ptr<QPromise<T>> startedPromise() {
  auto promise = std::make_shared<QPromise<T>>();
  promise->start();
  return promise;
}

template <class T>
QFuture<T> ready(T value) {
  QPromise<T> promise;
  promise.start();
  promise.addResult(std::move(value));
  promise.finish();
  return promise.future();
}

/// Runs a keychain job (it deletes itself once finished) and hands its outcome to `done`.
template <class Job, class Done>
void run(Job* job, const QString& key, Done done) {
  job->setKey(key);
  QObject::connect(
      job, &QKeychain::Job::finished, &TokenStore::instance(),
      [done = std::move(done)](QKeychain::Job* finished) { done(*static_cast<Job*>(finished)); });
  job->start();
}

/// One entry's value; nothing when there is no such entry.
QFuture<std::optional<QString>> readEntry(const QString& key) {
  auto promise = startedPromise<std::optional<QString>>();
  run(new QKeychain::ReadPasswordJob(kService), key, [promise](QKeychain::ReadPasswordJob& job) {
    if (job.error() == QKeychain::NoError) {
      promise->addResult(job.textData());
    } else if (job.error() == QKeychain::EntryNotFound) {
      promise->addResult(std::nullopt);
    } else {
      promise->setException(std::make_exception_ptr(storageError(job)));
    }
    promise->finish();
  });
  return promise->future();
}

QFuture<void> writeEntry(const QString& key, const QString& value) {
  auto promise = startedPromise<void>();
  auto* job = new QKeychain::WritePasswordJob(kService);
  job->setTextData(value);
  run(job, key, [promise](QKeychain::WritePasswordJob& finished) {
    if (finished.error() != QKeychain::NoError) {
      promise->setException(std::make_exception_ptr(storageError(finished)));
    }
    promise->finish();
  });
  return promise->future();
}

/// Deletes an entry; a missing one is fine.
QFuture<void> deleteEntry(const QString& key) {
  auto promise = startedPromise<void>();
  run(new QKeychain::DeletePasswordJob(kService), key,
      [promise](QKeychain::DeletePasswordJob& job) {
        if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound) {
          promise->setException(std::make_exception_ptr(storageError(job)));
        }
        promise->finish();
      });
  return promise->future();
}

/// All of them at once; fails when one fails.
QFuture<void> allOf(std::vector<QFuture<void>> jobs) {
  if (jobs.empty()) return QtFuture::makeReadyFuture();
  return QtFuture::whenAll(jobs.begin(), jobs.end()).then([](QList<QFuture<void>> done) {
    for (QFuture<void>& job : done) job.waitForFinished();  // rethrows a failure
  });
}

QFuture<void> deleteParts(qsizetype from, qsizetype to) {
  std::vector<QFuture<void>> jobs;
  for (qsizetype index = from; index < to; ++index) jobs.push_back(deleteEntry(partKey(index)));
  return allOf(std::move(jobs));
}

}  // namespace

TokenStore& TokenStore::instance() {
  static TokenStore* store = new TokenStore;  // used until the process ends
  return *store;
}

TokenStore::TokenStore() : maxEntryLength_(kPlatformEntryLength) {}

QFuture<std::optional<QString>> TokenStore::entryBefore() const {
  // Only where tokens are split can there be parts to clean up; elsewhere no read is needed.
  if (maxEntryLength_ == 0) return ready(std::optional<QString>());
  return readEntry(mainKey());
}

QFuture<std::optional<QString>> TokenStore::read() {
  return readEntry(mainKey())
      .then(this,
            [](std::optional<QString> value) -> QFuture<std::optional<QString>> {
              const qsizetype count = partCount(value);
              if (count == 0) return ready(std::move(value));
              std::vector<QFuture<std::optional<QString>>> parts;
              for (qsizetype index = 0; index < count; ++index)
                parts.push_back(readEntry(partKey(index)));
              return QtFuture::whenAll(parts.begin(), parts.end())
                  .then([](QList<QFuture<std::optional<QString>>> done) -> std::optional<QString> {
                    QString token;
                    for (auto& part : done) {
                      const std::optional<QString> piece = part.result();  // rethrows a failure
                      if (!piece) return std::nullopt;  // half a token is no token: sign in again
                      token += *piece;
                    }
                    return token;
                  });
            })
      .unwrap()
      .then(this, [this, removals = removals_](std::optional<QString> token) {
        if (removals == removals_) current_ = token;  // a sign-out since stays signed out
        return token;
      });
}

QFuture<void> TokenStore::write(const QString& token) {
  // Longer than the platform takes in one entry: the parts first, then the entry that names
  // them, and the parts of an earlier, longer token go last.
  std::vector<QString> parts;
  if (maxEntryLength_ > 0 && token.size() > maxEntryLength_) {
    for (qsizetype at = 0; at < token.size(); at += maxEntryLength_)
      parts.push_back(token.mid(at, maxEntryLength_));
  }
  const qsizetype count = static_cast<qsizetype>(parts.size());
  return entryBefore()
      .then(this,
            [parts = std::move(parts), count, token](std::optional<QString> earlier) {
              const qsizetype earlierCount = partCount(earlier);
              std::vector<QFuture<void>> jobs;
              for (qsizetype index = 0; index < count; ++index)
                jobs.push_back(writeEntry(partKey(index), parts[index]));
              return allOf(std::move(jobs))
                  .then([count, token] {
                    return writeEntry(mainKey(),
                                      count ? kPartsPrefix + QString::number(count) : token);
                  })
                  .unwrap()
                  .then([count, earlierCount] { return deleteParts(count, earlierCount); })
                  .unwrap();
            })
      .unwrap()
      .then(this, [this, token, removals = removals_] {
        if (removals == removals_) current_ = token;
      });
}

QFuture<void> TokenStore::remove() {
  current_.reset();
  ++removals_;
  return entryBefore()
      .then(this,
            [](std::optional<QString> value) {
              return deleteEntry(mainKey())
                  .then([count = partCount(value)] { return deleteParts(0, count); })
                  .unwrap();
            })
      .unwrap();
}

}  // namespace dzr::auth
