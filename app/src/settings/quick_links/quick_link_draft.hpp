#pragma once
// The draft of the quick-link dialog, for the quick links tab and the user's own links. The
// dialog binds its fields to it and its confirm button to canSave; the list's view-model takes
// the result and makes the calls. Every field setter emits changed(), so QML re-reads what
// depends on it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "dzr/protocol/models.hpp"

namespace dzr::settings {

/// The link dialog: adding ("Nieuwe snelle link") or editing a link's roles and group
/// ("Rollen/groep bewerken") or only its group ("Groep bewerken", a personal link).
class QuickLinkDraft : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("A quick-links list creates its dialog's draft")
  Q_PROPERTY(bool editing READ editing CONSTANT)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString confirmText READ confirmText CONSTANT)
  Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY changed)
  Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY changed)
  Q_PROPERTY(QString group READ group WRITE setGroup NOTIFY changed)
  /// The groups already in use, offered as chips.
  Q_PROPERTY(QStringList existingGroups READ existingGroups CONSTANT)
  /// Roles to choose from are shown (a role's link, with at least one role).
  Q_PROPERTY(bool showsRoles READ showsRoles CONSTANT)
  /// [{ roleId, name, ticked }] in the roles' order.
  Q_PROPERTY(QVariantList roles READ roles NOTIFY changed)
  Q_PROPERTY(bool canSave READ canSave NOTIFY changed)

 public:
  struct RoleChoice {
    std::int64_t id;
    QString name;
  };
  /// roles: absent for a personal link; chosen: the role ids ticked at opening.
  QuickLinkDraft(std::optional<std::vector<RoleChoice>> roles, std::vector<std::int64_t> chosen,
                 std::vector<std::string> existingGroups, QObject* parent = nullptr);
  /// Editing this link.
  QuickLinkDraft(const QuickLink& link, std::optional<std::vector<RoleChoice>> roles,
                 std::vector<std::int64_t> chosen, std::vector<std::string> existingGroups,
                 QObject* parent = nullptr);

  bool editing() const { return link_.has_value(); }
  QString title() const;
  QString confirmText() const;
  QString label() const { return label_; }
  QString url() const { return url_; }
  QString group() const { return group_; }
  QStringList existingGroups() const { return existingGroups_; }
  bool showsRoles() const { return roles_ && !roles_->empty(); }
  QVariantList roles() const;
  bool canSave() const;

  void setLabel(const QString& text) { set(label_, text); }
  void setUrl(const QString& text) { set(url_, text); }
  void setGroup(const QString& text) { set(group_, text); }
  Q_INVOKABLE void setRoleTicked(qint64 roleId, bool ticked);

  /// The link edited; absent when adding.
  const std::optional<QuickLink>& link() const { return link_; }

  struct Result {
    std::string label;
    std::string url;
    /// Absent for a personal link.
    std::optional<std::vector<std::int64_t>> roleIds;
    /// Absent when blank.
    std::optional<std::string> group;
  };
  /// The trimmed texts and the ticked roles in their order; only when canSave().
  std::optional<Result> result() const;

 Q_SIGNALS:
  void changed();

 private:
  void set(QString& field, const QString& text);

  std::optional<QuickLink> link_;
  std::optional<std::vector<RoleChoice>> roles_;
  std::vector<std::int64_t> atOpening_;
  std::vector<std::int64_t> ticked_;  // in the order of ticking
  QStringList existingGroups_;
  QString label_;
  QString url_;
  QString group_;
};

}  // namespace dzr::settings
