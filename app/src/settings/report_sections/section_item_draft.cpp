/*
 * Holds the label and kind of a new item, signalling only real changes.
 */
#include "settings/report_sections/section_item_draft.hpp"

namespace dzr::settings {

void SectionItemDraft::setLabel(const QString& label) {
  if (label == label_) return;
  label_ = label;
  Q_EMIT changed();
}

// An index other than 1 selects the checkbox, so out-of-range values also end there.
void SectionItemDraft::setKindIndex(int index) {
  const auto kind = index == 1 ? ReportSectionItemKind::textField : ReportSectionItemKind::checkbox;
  if (kind == kind_) return;
  kind_ = kind;
  Q_EMIT changed();
}

}  // namespace dzr::settings
