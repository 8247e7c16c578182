#pragma once
// What the screens show of the application update: the update dialog, the version section of
// Instellingen, and the shell's periodic check that offers a new version once.

#include <optional>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QTimer>

#include "update/update_rules.hpp"

namespace dzr::update {

class UpdateChecker;

/// The update dialog for one release: idle, installing (progress) or failed (the failure text),
/// with the two buttons. A download goes on when the dialog closes; from then on its progress
/// and failure are no longer applied.
class UpdateDialogModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the version section and the shell's update check")
  Q_PROPERTY(QString title READ title CONSTANT)
  /// The release notes without surrounding white space; empty when there are none.
  Q_PROPERTY(QString notes READ notes CONSTANT)
  Q_PROPERTY(bool installing READ installing NOTIFY stateChanged)
  Q_PROPERTY(bool hasProgress READ hasProgress NOTIFY stateChanged)
  Q_PROPERTY(double progress READ progress NOTIFY stateChanged)
  /// Under the bar: "Downloaden…", "Downloaden… 13%", or that the installer starts.
  Q_PROPERTY(QString caption READ caption NOTIFY stateChanged)
  /// "Bijwerken mislukt: " + the friendly text; empty without a failure.
  Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
  /// "Nu bijwerken", or "Bezig…" while installing.
  Q_PROPERTY(QString installText READ installText NOTIFY stateChanged)

 public:
  UpdateDialogModel(LumoraRelease release, UpdateChecker& checker, QObject* parent = nullptr);

  QString title() const;
  const QString& notes() const { return notes_; }
  bool installing() const { return installing_; }
  bool hasProgress() const { return progress_.has_value(); }
  double progress() const { return progress_.value_or(0.0); }
  QString caption() const;
  const QString& errorText() const { return errorText_; }
  QString installText() const;

  /// "Nu bijwerken": downloads and installs; ignored while installing.
  Q_INVOKABLE void install();
  /// The dialog is no longer shown.
  Q_INVOKABLE void markClosed();

 Q_SIGNALS:
  void stateChanged();

 private:
  LumoraRelease release_;
  UpdateChecker& checker_;
  QString notes_;
  bool shown_ = true;
  bool installing_ = false;
  bool starting_ = false;
  std::optional<double> progress_;
  QString errorText_;
};

/// The version row of Instellingen: the running version and what the feed offers.
class VersionSectionModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool checking READ checking NOTIFY changed)
  /// "Versie…" until the running version is known, then "Versie " + it.
  Q_PROPERTY(QString versionText READ versionText NOTIFY changed)
  Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
  Q_PROPERTY(bool hasRelease READ hasRelease NOTIFY changed)

 public:
  explicit VersionSectionModel(QObject* parent = nullptr);

  bool checking() const { return checking_; }
  QString versionText() const;
  QString statusText() const { return versionStatusText(checking_, release_); }
  bool hasRelease() const { return release_.has_value(); }

  /// A new dialog for the release found (owned by QML); null without one.
  Q_INVOKABLE QObject* updateDialog();
  /// Reads the version and asks the feed again, keeping the texts until the answer is in.
  Q_INVOKABLE void reload();

 Q_SIGNALS:
  void changed();

 private:
  UpdateChecker& checker_;
  bool checking_ = true;
  std::optional<QString> version_;
  std::optional<LumoraRelease> release_;
};

/// The shell's update check: once when the shell appears and then every two hours. A release
/// is offered once per shell; a later, different version is offered again.
class UpdateSchedule : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString lastPromptedVersion READ lastPromptedVersion NOTIFY offered)

 public:
  static constexpr int kIntervalSeconds = 7200;

  explicit UpdateSchedule(QObject* parent = nullptr);

  const QString& lastPromptedVersion() const { return lastPromptedVersion_; }
  /// Asks the feed now (the timer's work).
  Q_INVOKABLE void checkNow();

 Q_SIGNALS:
  /// Show the update dialog for this dialog model (owned by QML).
  void offered(QObject* dialog);

 private:
  UpdateChecker& checker_;
  QTimer timer_;
  QString lastPromptedVersion_;
};

}  // namespace dzr::update
