#pragma once
// The draft of the new-user dialog: a user invited before their first sign-in. The dialog binds
// to the draft and its confirm button to canSave; the roles tab's model takes the result and
// makes the call.

#include <string>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "common/entered_text.hpp"

namespace dzr::settings {

/// "Nieuwe gebruiker aanmaken": a name and an address, both needed.
class InviteDraft : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The roles tab creates its dialogs' drafts")
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
  Q_PROPERTY(QString email READ email WRITE setEmail NOTIFY changed)
  Q_PROPERTY(bool canSave READ canSave NOTIFY changed)

 public:
  using QObject::QObject;

  QString name() const { return name_; }
  void setName(const QString& name);
  QString email() const { return email_; }
  void setEmail(const QString& email);
  bool canSave() const;
  std::string trimmedName() const { return app::trimmedText(name_); }
  std::string trimmedEmail() const { return app::trimmedText(email_); }

 Q_SIGNALS:
  void changed();

 private:
  QString name_;
  QString email_;
};

}  // namespace dzr::settings
