/*
 * Reads the release feed and carries out an update. checkForUpdate() turns every network failure
 * into an empty result, whereas downloadAndInstall() reports failures through its future. Each
 * installation is a separate object that runs as a chain of callbacks: download to a temporary
 * folder, fetch the detached signature (not on Windows), verify, start the installer, then end the
 * client. Each step starts only after the one before it has succeeded, and the failures along the
 * chain end in fail(), which cleans up and completes the future.
 */
#include "update/update_checker.hpp"

#include <memory>
#include <stdexcept>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QPromise>
#include <QTemporaryDir>
#include <QTimer>

#include "dzr_build_settings.hpp"
#include "dzr_update_trust_anchor.hpp"
#include "update/installer_signature.hpp"

// An unreachable feed is ordinary (offline, no release service): said only at debug level.
Q_LOGGING_CATEGORY(lcUpdate, "dzr.update", QtInfoMsg)

namespace dzr::update {
namespace {

// A feed or a signature is a few hundred bytes; anything far larger is not one.
constexpr qint64 kSmallDocumentLimit = 1 << 20;
// Limits the time without any transferred bytes, not the whole download, so a slow but steady
// transfer is not cut off.
constexpr int kTransferTimeoutMs = 60'000;

QNetworkRequest plainGet(const QUrl& url) {
  QNetworkRequest request(url);
  request.setTransferTimeout(kTransferTimeoutMs);
  // Bypasses any cache, so that an old feed or installer is not served in place of the current
  // one.
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  return request;
}

int statusOf(const QNetworkReply* reply) {
  // Without an HTTP response the attribute is invalid and becomes 0, so comparing with 200 covers
  // that case too.
  return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

/// Aborts a reply whose body outgrows a small document.
void limitToSmallDocument(QNetworkReply* reply) {
  // The limit is 1,048,576 bytes. Aborting makes the reply finish with an error, so the finished
  // handlers take their failure branch and do not use the partial body.
  QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                   [reply](qint64 received, qint64) {
                     if (received > kSmallDocumentLimit) reply->abort();
                   });
}

/// One download and installation; it deletes itself when it fails. On success the client ends.
class Installation : public QObject {
 public:
  Installation(const UpdateSettings& settings, LumoraRelease release,
               std::function<void(double)> onProgress, std::function<void()> onStarting,
               QObject* parent)
      : QObject(parent),
        settings_(settings),
        release_(std::move(release)),
        onProgress_(std::move(onProgress)),
        onStarting_(std::move(onStarting)) {}

  QFuture<void> start() {
    promise_.start();
    // The future is taken before anything can fail, so the early returns below hand back one that
    // already holds the exception. fail() only schedules deletion, which keeps this object valid
    // until start() has returned.
    QFuture<void> future = promise_.future();
    folder_ = std::make_unique<QTemporaryDir>(
        QDir(QDir::tempPath()).filePath(QStringLiteral("dazururare-update-XXXXXX")));
    if (!folder_->isValid()) {
      fail(QStringLiteral("cannot create a temporary folder: ") + folder_->errorString());
      return future;
    }
    // The folder's own separator: the installer lies inside it on every system.
    file_.setFileName(QDir(folder_->path()).filePath(installerFileName(release_.version)));
    if (!file_.open(QIODevice::WriteOnly)) {
      fail(QStringLiteral("cannot write the installer: ") + file_.errorString());
      return future;
    }
    download_ = network_.get(plainGet(QUrl(release_.apk)));
    connect(download_, &QNetworkReply::readyRead, this, [this] { writeArrived(); });
    connect(download_, &QNetworkReply::finished, this, [this] { downloadFinished(); });
    return future;
  }

 private:
  /// Writes what has arrived; false when the download has failed.
  bool writeArrived() {
    if (statusOf(download_) != 200) {
      download_->readAll();  // not an installer: dropped; finished() reports the status
      return false;
    }
    // length_ is -1 until the first piece arrives, and 0 when the server announces no length; in
    // that case no progress is reported.
    if (length_ < 0) {
      const QVariant announced = download_->header(QNetworkRequest::ContentLengthHeader);
      length_ = announced.isValid() ? announced.toLongLong() : 0;
    }
    const QByteArray chunk = download_->readAll();
    if (chunk.isEmpty()) return true;
    if (file_.write(chunk) != chunk.size()) {
      const QString reason = file_.errorString();
      // abort() emits finished() at once. Without disconnecting first, downloadFinished() would
      // run and call fail() a second time for the same download.
      download_->disconnect(this);
      download_->abort();
      fail(QStringLiteral("cannot write the installer: ") + reason);
      return false;
    }
    total_ += chunk.size();
    // With 3,000,000 of 12,000,000 bytes written, the callback receives 0.25.
    if (length_ > 0 && onProgress_) onProgress_(static_cast<double>(total_) / length_);
    return true;
  }

  void downloadFinished() {
    download_->deleteLater();
    if (download_->error() != QNetworkReply::NoError || statusOf(download_) != 200) {
      fail(QStringLiteral("the download failed (status %1): %2")
               .arg(statusOf(download_))
               .arg(download_->errorString()));
      return;
    }
    // The status is already known to be 200, so false here can only mean a write error, for which
    // fail() has already run.
    if (!writeArrived()) return;  // what is left after the last readyRead
    // Writes are buffered, so a full disk may only show up now. Flushing before the close turns
    // that into a reported failure.
    if (!file_.flush()) {
      fail(QStringLiteral("cannot write the installer: ") + file_.errorString());
      return;
    }
    // The check and the start below both open the file by name, so it must be complete and closed
    // by then.
    file_.close();
#ifdef _WIN32
    // The Authenticode signature is embedded in the installer, so there is nothing more to fetch.
    verifyAndStart({});
#else
    QNetworkReply* signature = network_.get(plainGet(signatureUrl(release_.apk)));
    limitToSmallDocument(signature);
    connect(signature, &QNetworkReply::finished, this, [this, signature] {
      signature->deleteLater();
      if (signature->error() != QNetworkReply::NoError || statusOf(signature) != 200) {
        fail(QStringLiteral("the installer's signature could not be fetched (status %1): %2")
                 .arg(statusOf(signature))
                 .arg(signature->errorString()));
        return;
      }
      verifyAndStart(signature->readAll());
    });
#endif
  }

  void verifyAndStart([[maybe_unused]] const QByteArray& detachedSignature) {
#ifdef _WIN32
    // The publisher is compared inside this check; the configured trust anchors are not used on
    // Windows.
    const QString problem = authenticodeProblem(file_.fileName(), settings_.publisher);
#else
    const QString problem = detachedSignatureProblem(
        file_.fileName(), detachedSignature, settings_.trustAnchorsPem, settings_.publisher);
#endif
    if (!problem.isEmpty()) {
      fail(QStringLiteral("the installer is not trusted: ") + problem);
      return;
    }
#ifndef _WIN32
    // A verified installer that is a program of this system (tests use a signed script).
    file_.setPermissions(file_.permissions() | QFileDevice::ExeOwner);
#endif
    // Called before the start is attempted, so a caller may still see the future fail after
    // hearing this.
    if (onStarting_) onStarting_();
    // A detached process is not tied to the client's lifetime, which it needs because the client
    // exits shortly afterwards.
    if (!QProcess::startDetached(file_.fileName(), UpdateChecker::installerArguments(),
                                 folder_->path())) {
      fail(QStringLiteral("the installer could not be started"));
      return;
    }
    qCInfo(lcUpdate) << "installer for version" << release_.version << "started; the client ends";
    // Otherwise destroying this object at exit would delete the folder while the installer is
    // still running from it.
    folder_->setAutoRemove(false);  // the installer runs from it
    std::function<void()> endClient = settings_.endClient;
    if (!endClient) endClient = [] { QCoreApplication::exit(0); };
    // The delay lets the event loop go on for half a second before the end. The promise stays
    // unfinished and this object is not deleted here, so the timer's context remains valid.
    QTimer::singleShot(500, this, endClient);
  }

  // Callers must return straight after this, because the promise may be finished only once.
  void fail(const QString& reason) {
    qCWarning(lcUpdate).noquote() << "update to version" << release_.version << "failed:" << reason;
    // Closed before the folder is removed, since Windows does not delete a file that is still
    // open.
    file_.close();
    if (folder_) folder_->remove();  // nothing unverified stays behind
    // The exception has to be stored before finish(), otherwise the future would look like a
    // success.
    promise_.setException(std::make_exception_ptr(std::runtime_error(reason.toStdString())));
    promise_.finish();
    // Deletion is deferred because this often runs inside a signal handler of a reply owned by
    // network_, which is a member of this object.
    deleteLater();
  }

  UpdateSettings settings_;
  LumoraRelease release_;
  std::function<void(double)> onProgress_;
  std::function<void()> onStarting_;
  QPromise<void> promise_;
  QNetworkAccessManager network_;  // a client of its own for each download
  // Declared before file_ and therefore destroyed after it: the file is closed by the time the
  // folder removes itself.
  std::unique_ptr<QTemporaryDir> folder_;
  QFile file_;
  QNetworkReply* download_ = nullptr;
  qint64 length_ = -1;
  qint64 total_ = 0;
};

}  // namespace

// endClient is left empty here, which makes the installation fall back to
// QCoreApplication::exit(0).
UpdateSettings builtInUpdateSettings() {
  return {
      .feedUrl = releaseFeedUrl(QString::fromUtf8(app::buildSettings::releaseServiceUrl)),
      .runningVersion = QString::fromLatin1(app::buildSettings::version),
      .publisher = QString::fromUtf8(app::buildSettings::installerPublisher),
      .trustAnchorsPem = QByteArray(app::buildSettings::updateTrustAnchorPem),
      .endClient = {},
  };
}

UpdateChecker::UpdateChecker(UpdateSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)) {}

QStringList UpdateChecker::installerArguments() {
  return {QStringLiteral("/SILENT"), QStringLiteral("/SUPPRESSMSGBOXES"),
          QStringLiteral("/NORESTART")};
}

QFuture<std::optional<LumoraRelease>> UpdateChecker::checkForUpdate() {
  // Shared with the callback, so the promise lives on after this function returns and until the
  // reply has finished.
  auto promise = std::make_shared<QPromise<std::optional<LumoraRelease>>>();
  promise->start();
  QNetworkReply* reply = network_.get(plainGet(settings_.feedUrl));
  limitToSmallDocument(reply);
  connect(reply, &QNetworkReply::finished, this, [this, reply, promise] {
    reply->deleteLater();
    std::optional<LumoraRelease> release;
    if (reply->error() == QNetworkReply::NoError && statusOf(reply) == 200)
      release = offeredRelease(reply->readAll(), settings_.runningVersion);
    else
      qCDebug(lcUpdate) << "release feed not read:" << statusOf(reply) << reply->errorString();
    // A result is added even when there is no release, so the finished future holds a value that
    // can be read without a check.
    promise->addResult(std::move(release));
    promise->finish();
  });
  return promise->future();
}

QFuture<void> UpdateChecker::downloadAndInstall(const LumoraRelease& release,
                                                std::function<void(double)> onProgress,
                                                std::function<void()> onStarting) {
  // Owned by this checker: a failed installation deletes itself, and one still running ends with
  // the checker. Every call gets its own folder, file and network manager, so calls do not share a
  // download.
  auto* installation =
      new Installation(settings_, release, std::move(onProgress), std::move(onStarting), this);
  return installation->start();
}

}  // namespace dzr::update
