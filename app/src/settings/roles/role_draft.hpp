#pragma once
// The draft of the new-role and permissions dialogs: a role, new or with its permissions
// edited. A dialog binds to the draft and its confirm button to canSave; the roles tab's model
// takes the result and makes the call.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "common/entered_text.hpp"
#include "dzr/protocol/models.hpp"

namespace dzr::settings {

/// "Nieuwe rol" (name, scope and permissions) or "Rechten — <role>" (the permissions alone).
class RoleDraft : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The roles tab creates its dialogs' drafts")
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
  /// The scope choice: 0 "Deze locatie", 1 "Locatie-overstijgend".
  Q_PROPERTY(int scopeIndex READ scopeIndex WRITE setScopeIndex NOTIFY changed)
  /// The segments offered: "Locatie-overstijgend" only to who may make such a role.
  Q_PROPERTY(QStringList scopes READ scopes CONSTANT)
  /// One chip per permission key in the fixed order: [{ key, label, on }].
  Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)
  Q_PROPERTY(bool canSave READ canSave NOTIFY changed)

 public:
  /// A new role; crossLocationOffered adds the second scope.
  explicit RoleDraft(bool crossLocationOffered, QObject* parent = nullptr);
  /// The permissions of an existing role.
  explicit RoleDraft(const Role& role, QObject* parent = nullptr);

  std::optional<std::int64_t> roleId() const { return roleId_; }
  QString title() const { return title_; }
  QString name() const { return name_; }
  void setName(const QString& name);
  int scopeIndex() const { return scopeIndex_; }
  void setScopeIndex(int index);
  QStringList scopes() const;
  QVariantList chips() const;
  /// A new role needs a name; an edit can always be saved.
  bool canSave() const;

  Q_INVOKABLE void toggle(const QString& key);

  /// The trimmed name.
  std::string trimmedName() const { return app::trimmedText(name_); }
  RoleScope scope() const;
  /// The keys to send: the role's own that are still on, then those switched on here.
  std::vector<std::string> permissions() const;

 Q_SIGNALS:
  void changed();

 private:
  std::optional<std::int64_t> roleId_;
  QString title_;
  QString name_;
  int scopeIndex_ = 0;
  bool crossLocationOffered_ = false;
  std::vector<std::string> original_;
  std::vector<std::string> switchedOn_;
  std::vector<std::string> on_;
};

}  // namespace dzr::settings
