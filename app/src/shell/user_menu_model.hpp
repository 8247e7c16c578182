#pragma once
// The user menu at the end of every main page's app bar: the signed-in user's initials, and the
// choices "Locatie wisselen", "Instellingen" and "Uitloggen".

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace dzr::app {
class AppGlobals;
}

namespace dzr::shell {

/// "Anna de Vries" → "AV", "anna" → "A", blank → "?".
QString initials(const QString& name);

class UserMenuModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool hasUser READ hasUser NOTIFY userChanged)
  Q_PROPERTY(QString initials READ userInitials NOTIFY userChanged)
  /// The user's name, or "Account" without a signed-in user.
  Q_PROPERTY(QString tooltip READ tooltip NOTIFY userChanged)
  Q_PROPERTY(QString name READ name NOTIFY userChanged)
  Q_PROPERTY(QString email READ email NOTIFY userChanged)

 public:
  explicit UserMenuModel(QObject* parent = nullptr);

  bool hasUser() const;
  QString userInitials() const;
  QString tooltip() const;
  QString name() const;
  QString email() const;

  /// "Locatie wisselen": loads the active locations, then offers them with locationsOffered.
  /// When the list cannot be loaded nothing is offered and nothing is shown.
  Q_INVOKABLE void switchLocation();
  /// A location of the dialog was chosen: it becomes the selected location.
  Q_INVOKABLE void chooseLocation(qint64 id);
  /// "Instellingen": the settings page, when the shell is shown.
  Q_INVOKABLE void openSettings();
  /// "Uitloggen": forgets the stored token; the gate shows the login card.
  Q_INVOKABLE void logout();

 Q_SIGNALS:
  void userChanged();
  /// The dialog's options, in the server's order: [{ id, name, checked }]; checked marks the
  /// selected location.
  void locationsOffered(const QVariantList& options);

 private:
  app::AppGlobals& globals_;
};

}  // namespace dzr::shell
