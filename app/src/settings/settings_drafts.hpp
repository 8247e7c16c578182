#pragma once
// The drafts of the agreements, arrangements and quick-links dialogs. A dialog binds its fields
// to its draft and its confirm button to canSave; the tab's view-model takes the result and makes
// the calls. Every field setter emits changed(), so QML re-reads what depends on it.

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

/// "Nieuwe afspraak": first an organisation is searched (or a new one chosen), then the note.
class AgreementDraft : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The agreements tab creates its dialog's draft")
  /// The search stage; false once an organisation (or a new one) is chosen.
  Q_PROPERTY(bool searching READ searching NOTIFY changed)
  Q_PROPERTY(QString search READ search WRITE setSearch NOTIFY changed)
  /// The search's results as [{ organizationId, name, debtorNumber }].
  Q_PROPERTY(QVariantList results READ results NOTIFY changed)
  /// A new organisation is made: its debtor number and name are asked.
  Q_PROPERTY(bool isNew READ isNew NOTIFY changed)
  /// "Acme BV (4711)" for a chosen organisation.
  Q_PROPERTY(QString chosenTitle READ chosenTitle NOTIFY changed)
  Q_PROPERTY(QString debtorNumber READ debtorNumber WRITE setDebtorNumber NOTIFY changed)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
  Q_PROPERTY(QString note READ note WRITE setNote NOTIFY changed)
  Q_PROPERTY(bool canSave READ canSave NOTIFY changed)

 public:
  /// organizations: all of them, in the tab's order (the search keeps it).
  explicit AgreementDraft(std::vector<Organization> organizations, QObject* parent = nullptr);

  bool searching() const { return searching_; }
  QString search() const { return search_; }
  QVariantList results() const;
  bool isNew() const { return !searching_ && !chosen_; }
  QString chosenTitle() const;
  QString debtorNumber() const { return debtorNumber_; }
  QString name() const { return name_; }
  QString note() const { return note_; }
  bool canSave() const;

  void setSearch(const QString& text) { set(search_, text); }
  void setDebtorNumber(const QString& text) { set(debtorNumber_, text); }
  void setName(const QString& text) { set(name_, text); }
  void setNote(const QString& text) { set(note_, text); }

  /// A result row was tapped: on to the note, for that organisation.
  Q_INVOKABLE void chooseOrganization(qint64 organizationId);
  /// "Organisatie niet gevonden — nieuwe aanmaken": on to the note, for a new organisation.
  Q_INVOKABLE void chooseNew();

  struct Result {
    /// The chosen organisation; for a new one its debtor number and name, without id.
    Organization organization;
    std::string note;
  };
  /// The trimmed texts; only when canSave().
  std::optional<Result> result() const;

 Q_SIGNALS:
  void changed();

 private:
  void set(QString& field, const QString& text);

  std::vector<Organization> organizations_;
  bool searching_ = true;
  std::optional<Organization> chosen_;
  QString search_;
  QString debtorNumber_;
  QString name_;
  QString note_;
};

/// "Nieuw arrangement": an article text and one of the four categories.
class ArrangementRuleDraft : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("The arrangements tab creates its dialog's draft")
  Q_PROPERTY(QString articleText READ articleText WRITE setArticleText NOTIFY changed)
  /// The chosen category's key ("koeken" at first).
  Q_PROPERTY(QString category READ category WRITE setCategory NOTIFY changed)
  Q_PROPERTY(bool canSave READ canSave NOTIFY changed)

 public:
  explicit ArrangementRuleDraft(QObject* parent = nullptr) : QObject(parent) {}

  QString articleText() const { return articleText_; }
  QString category() const;
  bool canSave() const { return !articleText_.trimmed().isEmpty(); }
  void setArticleText(const QString& text);
  /// An unknown key changes nothing: a rule is always made with one category.
  void setCategory(const QString& key);

  /// The trimmed text and the category; only when canSave().
  std::optional<ArrangementRule> result() const;

 Q_SIGNALS:
  void changed();

 private:
  QString articleText_;
  ArrangementCategory category_ = ArrangementCategory::koeken;
};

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
