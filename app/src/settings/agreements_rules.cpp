/*
 * Decides which organisations show up as agreements or search results, what an edited note should
 * send, and how arrangement categories translate to and from their keys. The functions keep no
 * state besides one constant table of categories, which both key lookups walk. Lists come back as
 * copies, except that the rules are sorted in place.
 */
#include "settings/agreements_rules.hpp"

#include <algorithm>

namespace dzr::settings {

// A note of only spaces counts as no agreement. The presence test comes first because reading an
// absent note would be undefined.
bool hasAgreement(const Organization& organization) {
  return organization.standingMaterialsNote &&
         !QString::fromStdString(*organization.standingMaterialsNote).trimmed().isEmpty();
}

std::vector<Organization> withAgreement(const std::vector<Organization>& organizations) {
  std::vector<Organization> out;
  std::copy_if(organizations.begin(), organizations.end(), std::back_inserter(out), hasAgreement);
  // Byte order of UTF-8 is code-point order.
  std::stable_sort(out.begin(), out.end(),
                   [](const Organization& a, const Organization& b) { return a.name < b.name; });
  return out;
}

QString organizationTitle(const Organization& organization) {
  // Both values go into a single arg call, so a name that itself contains "%2" is not filled in a
  // second time.
  return QStringLiteral("%1 (%2)").arg(QString::fromStdString(organization.name),
                                       QString::fromStdString(organization.debtorNumber));
}

std::vector<Organization> searchOrganizations(const std::vector<Organization>& organizations,
                                              const QString& search) {
  const QString needle = search.trimmed().toLower();
  std::vector<Organization> out;
  // Every text contains the empty text, so without this return a blank search would list the first
  // 20 organisations.
  if (needle.isEmpty()) return out;
  for (const Organization& organization : organizations) {
    if (QString::fromStdString(organization.name).toLower().contains(needle) ||
        QString::fromStdString(organization.debtorNumber).toLower().contains(needle)) {
      out.push_back(organization);
      // Stops at the limit, so later matches are dropped in favour of earlier ones; the order of
      // the input decides which are seen.
      if (out.size() == kMaxSearchResults) break;
    }
  }
  return out;
}

// Typing "koffie" gives save with the text untrimmed, and leaving the field then gives keep.
// Clearing it gives keep while the user is still in it and end once they leave.
NoteChange noteChange(const QString& text, bool fieldLeft) {
  if (text.trimmed().isEmpty()) return {fieldLeft ? NoteStep::end : NoteStep::keep, std::nullopt};
  if (fieldLeft) return {NoteStep::keep, std::nullopt};
  return {NoteStep::save, text.toStdString()};
}

const std::array<CategoryChoice, 4>& categoryChoices() {
  static const std::array<CategoryChoice, 4> choices{{
      {ArrangementCategory::koeken, "koeken", "Koeken op zaal"},
      {ArrangementCategory::lunch, "lunch", "Lunch"},
      {ArrangementCategory::diner, "diner", "Diner"},
      {ArrangementCategory::borrel, "borrel", "Borrel"},
  }};
  return choices;
}

// Gives an empty text for a category that is not in the table, so a new category needs an entry
// there.
QString categoryKey(ArrangementCategory category) {
  for (const CategoryChoice& choice : categoryChoices()) {
    if (choice.category == category) return QString::fromLatin1(choice.key);
  }
  return {};
}

// The match is exact, including case: "lunch" is found, "Lunch" gives none.
std::optional<ArrangementCategory> categoryFromKey(const QString& key) {
  for (const CategoryChoice& choice : categoryChoices()) {
    if (key == QLatin1String(choice.key)) return choice.category;
  }
  return std::nullopt;
}

void sortByArticleText(std::vector<ArrangementRule>& rules) {
  std::stable_sort(rules.begin(), rules.end(),
                   [](const ArrangementRule& a, const ArrangementRule& b) {
                     return a.articleText < b.articleText;
                   });
}

}  // namespace dzr::settings
