/*
 * Turns the answers of the shared update checker into state that QML can show. The version section
 * and the schedule each ask checkForUpdate and build their dialogs through newDialog, from a copy
 * of the release they received. A dialog starts the download itself and follows it through
 * callbacks, which take it from idle to downloading, on to the installer starting, or back to idle
 * with an error text. They hold the checker by reference, so it has to outlive them.
 */
#include "update/update_models.hpp"

#include <QPointer>
#include <QQmlEngine>

#include "app/app_globals.hpp"
#include "common/friendly_error.hpp"
#include "dzr/client/future.hpp"
#include "update/update_checker.hpp"

namespace dzr::update {
namespace {

// The dialog gets no parent, so the QML garbage collector must own it. Ownership is set by hand
// because QML takes it over only for objects returned from an invokable method, not for one passed
// as a signal argument, as offered does.
UpdateDialogModel* newDialog(const LumoraRelease& release, UpdateChecker& checker) {
  auto* dialog = new UpdateDialogModel(release, checker);
  QQmlEngine::setObjectOwnership(dialog, QQmlEngine::JavaScriptOwnership);
  return dialog;
}

}  // namespace

// notes_ reads release_, not the parameter, which has been moved from by then. This relies on
// release_ being declared before notes_ in the class.
UpdateDialogModel::UpdateDialogModel(LumoraRelease release, UpdateChecker& checker, QObject* parent)
    : QObject(parent),
      release_(std::move(release)),
      checker_(checker),
      notes_(release_.notes.trimmed()) {}

QString UpdateDialogModel::title() const {
  return updateDialogTitle(release_.version);
}

QString UpdateDialogModel::caption() const {
  // Tested first because progress_ still holds the last fraction when the installer starts.
  if (starting_) return QStringLiteral("De installatie start; dazuRurare sluit zo af.");
  return progressCaption(progress_);
}

QString UpdateDialogModel::installText() const {
  return installing_ ? QStringLiteral("Bezig…") : QStringLiteral("Nu bijwerken");
}

void UpdateDialogModel::install() {
  // Only a failure sets installing_ back to false. After a success the button stays on "Bezig…"
  // and further calls end here.
  if (installing_) return;
  installing_ = true;
  starting_ = false;
  progress_.reset();
  errorText_.clear();
  Q_EMIT stateChanged();
  // The download belongs to the checker and outlives this dialog; what it reports reaches the
  // dialog only while the dialog exists and is shown. A new attempt starts only after the last
  // one has failed, so nothing of an old attempt arrives.
  QPointer<UpdateDialogModel> self(this);
  // QPointer turns null when the dialog is deleted, so self has to be tested before shown_ is read
  // through it.
  auto stillShown = [self] { return self && self->shown_; };
  client::whenDone(
      checker_.downloadAndInstall(
          release_,
          [self, stillShown](double fraction) {
            if (!stillShown()) return;
            self->progress_ = fraction;
            Q_EMIT self->stateChanged();
          },
          [self, stillShown] {
            if (!stillShown()) return;
            self->starting_ = true;
            Q_EMIT self->stateChanged();
          }),
      this, [] {},
      [this, stillShown](const std::exception_ptr& error) {
        if (!stillShown()) return;
        installing_ = false;
        starting_ = false;
        errorText_ = QStringLiteral("Bijwerken mislukt: ") + app::friendlyError(error);
        Q_EMIT stateChanged();
      });
}

void UpdateDialogModel::markClosed() {
  shown_ = false;
}

VersionSectionModel::VersionSectionModel(QObject* parent)
    : QObject(parent), checker_(app::AppGlobals::current().updates()) {
  reload();
}

QString VersionSectionModel::versionText() const {
  return version_ ? QStringLiteral("Versie ") + *version_ : QStringLiteral("Versie…");
}

QObject* VersionSectionModel::updateDialog() {
  return release_ ? newDialog(*release_, checker_) : nullptr;
}

void VersionSectionModel::reload() {
  const QString running = checker_.settings().runningVersion;
  client::whenDone(
      checker_.checkForUpdate(), this,
      [this, running](std::optional<LumoraRelease> release) {
        version_ = running;
        release_ = std::move(release);
        checking_ = false;
        Q_EMIT changed();
      },
      [](const std::exception_ptr&) {});  // a check never fails
}

UpdateSchedule::UpdateSchedule(QObject* parent)
    : QObject(parent), checker_(app::AppGlobals::current().updates()) {
  timer_.setInterval(kIntervalSeconds * 1000);
  connect(&timer_, &QTimer::timeout, this, &UpdateSchedule::checkNow);
  timer_.start();
  // QTimer fires first after a full interval, so without this call the first check would come two
  // hours late.
  checkNow();
}

void UpdateSchedule::checkNow() {
  client::whenDone(
      checker_.checkForUpdate(), this,
      [this](std::optional<LumoraRelease> release) {
        // Only the last offered version is remembered: after 1.3.0 was offered, a check that finds
        // 1.3.0 stays silent and one that finds 1.4.0 prompts.
        if (!release || release->version == lastPromptedVersion_) return;
        lastPromptedVersion_ = release->version;
        Q_EMIT offered(newDialog(*release, checker_));
      },
      [](const std::exception_ptr&) {});
}

}  // namespace dzr::update
