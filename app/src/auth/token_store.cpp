#include "auth/token_store.hpp"

#include <memory>

#include <qt6keychain/keychain.h>
#include <QCoreApplication>
#include <QPromise>

#include "auth/sign_in_error.hpp"

namespace dzr::auth {

namespace {

// The keychain entry is (service, key); the service names the application.
const QString kService = QStringLiteral("dazuRurare");

// Whatever the keychain reports (no backend, no session bus, access refused), the user's remedy
// is the same: the system's secure storage has to work. The token is never kept elsewhere.
SignInError storageError(const QKeychain::Job& job) {
  return SignInError(
      "STORAGE",
      "The secure storage failed (" + std::to_string(job.error()) + "): " + job.errorString().toStdString(),
      QStringLiteral("De beveiligde opslag van deze computer (de sleutelbos) werkt niet, en zonder "
                     "die opslag bewaren we je aanmelding niet. Vraag je beheerder om hulp."));
}

template <class Job>
Job* newJob() {
  auto* job = new Job(kService);  // deletes itself once finished
  job->setKey(QString::fromLatin1(kIdTokenKey));
  return job;
}

template <class T>
std::shared_ptr<QPromise<T>> startedPromise() {
  auto promise = std::make_shared<QPromise<T>>();
  promise->start();
  return promise;
}

}  // namespace

TokenStore& TokenStore::instance() {
  static TokenStore* store = new TokenStore;  // used until the process ends
  return *store;
}

QFuture<std::optional<QString>> TokenStore::read() {
  auto promise = startedPromise<std::optional<QString>>();
  auto* job = newJob<QKeychain::ReadPasswordJob>();
  connect(job, &QKeychain::Job::finished, this, [this, promise](QKeychain::Job* finished) {
    auto* read = static_cast<QKeychain::ReadPasswordJob*>(finished);
    if (read->error() == QKeychain::NoError) {
      current_ = read->textData();
      promise->addResult(current_);
    } else if (read->error() == QKeychain::EntryNotFound) {
      current_.reset();
      promise->addResult(std::nullopt);
    } else {
      promise->setException(std::make_exception_ptr(storageError(*read)));
    }
    promise->finish();
  });
  job->start();
  return promise->future();
}

QFuture<void> TokenStore::write(const QString& token) {
  auto promise = startedPromise<void>();
  auto* job = newJob<QKeychain::WritePasswordJob>();
  job->setTextData(token);
  connect(job, &QKeychain::Job::finished, this,
          [this, promise, token, removals = removals_](QKeychain::Job* finished) {
            if (finished->error() == QKeychain::NoError) {
              if (removals == removals_) current_ = token;
            } else {
              promise->setException(std::make_exception_ptr(storageError(*finished)));
            }
            promise->finish();
          });
  job->start();
  return promise->future();
}

QFuture<void> TokenStore::remove() {
  current_.reset();
  ++removals_;
  auto promise = startedPromise<void>();
  auto* job = newJob<QKeychain::DeletePasswordJob>();
  connect(job, &QKeychain::Job::finished, this, [promise](QKeychain::Job* finished) {
    if (finished->error() != QKeychain::NoError && finished->error() != QKeychain::EntryNotFound) {
      promise->setException(std::make_exception_ptr(storageError(*finished)));
    }
    promise->finish();
  });
  job->start();
  return promise->future();
}

}  // namespace dzr::auth
