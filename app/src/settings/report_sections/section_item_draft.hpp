#pragma once
// The form of a new fixed item of a report section (SectionItemFormDialog).

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "common/entered_text.hpp"
#include "dzr/protocol/models.hpp"

namespace dzr::settings {

/// The form of a new item: its label and kind; it can be added once the label is not blank.
class SectionItemDraft : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString label READ label WRITE setLabel NOTIFY changed)
  /// 0: "Checkbox", 1: "Invulveld" (the segments' order).
  Q_PROPERTY(int kindIndex READ kindIndex WRITE setKindIndex NOTIFY changed)
  Q_PROPERTY(bool canSave READ canSave NOTIFY changed)

 public:
  explicit SectionItemDraft(QObject* parent = nullptr) : QObject(parent) {}

  QString label() const { return label_; }
  void setLabel(const QString& label);
  int kindIndex() const { return kind_ == ReportSectionItemKind::textField ? 1 : 0; }
  void setKindIndex(int index);
  ReportSectionItemKind kind() const { return kind_; }
  bool canSave() const { return !app::isBlank(label_); }

 Q_SIGNALS:
  void changed();

 private:
  QString label_;
  ReportSectionItemKind kind_ = ReportSectionItemKind::checkbox;
};

}  // namespace dzr::settings
