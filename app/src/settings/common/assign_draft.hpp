#pragma once
// The draft of the assignment dialog, for the roles and users tabs: a role given to a user (who
// or which role, and an optional period). The dialog binds to the draft and its confirm button
// to canSave; the tab's model takes the result and makes the call.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "dzr/protocol/models.hpp"

namespace dzr::settings {

/// "Gebruiker toewijzen" (users to choose, for one role) or "Rol toewijzen" (roles to choose,
/// for one user), with the "Tijdelijk" period where the role is bound to a location.
class AssignDraft : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The roles and users tabs create their dialogs' drafts")
  Q_PROPERTY(QString title READ title CONSTANT)
  /// The single-choice list: [{ title, subtitle }].
  Q_PROPERTY(QVariantList choices READ choicesValue CONSTANT)
  /// -1 until one is chosen.
  Q_PROPERTY(int chosenIndex READ chosenIndex WRITE setChosenIndex NOTIFY changed)
  /// The divider, "Tijdelijk" and its days are shown.
  Q_PROPERTY(bool temporaryOffered READ temporaryOffered NOTIFY changed)
  Q_PROPERTY(bool temporary READ temporary WRITE setTemporary NOTIFY changed)
  /// "Geldig vanaf — kies datum" or "Vanaf 01-03-2026"; "Geldig tot — …" or "Tot …".
  Q_PROPERTY(QString fromText READ fromText NOTIFY changed)
  Q_PROPERTY(QString untilText READ untilText NOTIFY changed)
  /// The date picker: it opens on today, a year either side, as "2026-12-16".
  Q_PROPERTY(QString pickerStart READ pickerStart CONSTANT)
  Q_PROPERTY(QString pickerFirst READ pickerFirst CONSTANT)
  Q_PROPERTY(QString pickerLast READ pickerLast CONSTANT)
  Q_PROPERTY(bool canSave READ canSave NOTIFY changed)

 public:
  struct Choice {
    std::int64_t id = 0;
    QString title;
    QString subtitle;
    /// A role bound to a location: the assignment may be temporary.
    bool allowsTemporary = false;
  };
  /// forId: the role (roles tab) or the user (users tab) the choice is given with.
  /// temporaryBeforeChoice: the period is offered before anything is chosen.
  AssignDraft(QString title, std::int64_t forId, std::vector<Choice> choices,
              bool temporaryBeforeChoice, QDate today, QObject* parent = nullptr);

  QString title() const { return title_; }
  std::int64_t forId() const { return forId_; }
  QVariantList choicesValue() const;
  int chosenIndex() const { return chosen_; }
  void setChosenIndex(int index);
  bool temporaryOffered() const;
  bool temporary() const { return temporary_; }
  void setTemporary(bool on);
  QString fromText() const;
  QString untilText() const;
  QString pickerStart() const;
  QString pickerFirst() const;
  QString pickerLast() const;
  bool canSave() const { return chosen_ >= 0; }

  /// A day picked for "Geldig vanaf" / "Geldig tot", as "2026-12-16".
  Q_INVOKABLE void setFromDate(const QString& date);
  Q_INVOKABLE void setUntilDate(const QString& date);

  /// The chosen user or role; null while none is chosen.
  std::optional<std::int64_t> chosenId() const;
  /// The days to send, as midnight UTC; both absent unless the period is offered and on.
  std::optional<DateTime> validFrom() const;
  std::optional<DateTime> validUntil() const;

 Q_SIGNALS:
  void changed();

 private:
  QString title_;
  std::int64_t forId_ = 0;
  std::vector<Choice> choices_;
  bool temporaryBeforeChoice_ = false;
  QDate today_;
  int chosen_ = -1;
  bool temporary_ = false;
  std::optional<QDate> from_;
  std::optional<QDate> until_;
};

}  // namespace dzr::settings
