#pragma once
// The draft of the new-arrangement dialog. The dialog binds its fields to it and its confirm
// button to canSave; the arrangements tab's view-model takes the result and makes the call.

#include <optional>

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "common/entered_text.hpp"
#include "dzr/protocol/models.hpp"

namespace dzr::settings {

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
  bool canSave() const { return !app::isBlank(articleText_); }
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

}  // namespace dzr::settings
