/*
 * Builds the display rows and Dutch texts for the lists ordered by hand. sectionRows() and
 * itemRows() supply the words, and orderedRows() adds the id and button flags.
 */
#include "settings/report_sections/report_sections_rules.hpp"

namespace dzr::settings {

namespace {

// The flags come from the position alone, so rows must be rebuilt after a change of order or
// length. Three entries give up/down as no/yes, yes/yes, yes/no; a single entry gets neither.
template <class T, class Text>
std::vector<OrderedRow> orderedRows(const std::vector<T>& list, Text text) {
  std::vector<OrderedRow> rows;
  rows.reserve(list.size());
  for (std::size_t at = 0; at < list.size(); ++at) {
    OrderedRow row = text(list[at]);
    row.id = list[at].id;
    row.canMoveUp = at > 0;
    row.canMoveDown = at + 1 < list.size();
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace

std::vector<OrderedRow> sectionRows(const std::vector<ReportSectionDefinition>& sections) {
  return orderedRows(sections, [](const ReportSectionDefinition& s) {
    return OrderedRow{.title = QString::fromStdString(s.title)};
  });
}

std::vector<OrderedRow> itemRows(const std::vector<ReportSectionItemDefinition>& items) {
  return orderedRows(items, [](const ReportSectionItemDefinition& i) {
    return OrderedRow{.title = QString::fromStdString(i.label), .subtitle = itemKindLabel(i.kind)};
  });
}

QString itemKindLabel(ReportSectionItemKind kind) {
  switch (kind) {
    case ReportSectionItemKind::checkbox:
      return QStringLiteral("Checkbox");
    case ReportSectionItemKind::textField:
      return QStringLiteral("Invulveld");
  }
  // A value outside the enumerators gets an empty label.
  return {};
}

QString sectionItemsTitle(const std::string& sectionTitle) {
  return QStringLiteral("Vaste onderdelen — ") + QString::fromStdString(sectionTitle);
}

}  // namespace dzr::settings
