/*
 * Decides which organisations show as agreements, what the dialog's search finds and what a note
 * field's text leads to. hasAgreement is the filter behind withAgreement, while
 * searchOrganizations looks at names and debtor numbers whether or not there is an agreement. The
 * functions keep no state and return copies, so the lists passed in stay as they were.
 */
#include "settings/agreements/agreements_rules.hpp"

#include <algorithm>

namespace dzr::settings {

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
  return QStringLiteral("%1 (%2)").arg(QString::fromStdString(organization.name),
                                       QString::fromStdString(organization.debtorNumber));
}

std::vector<Organization> searchOrganizations(const std::vector<Organization>& organizations,
                                              const QString& search) {
  const QString needle = search.trimmed().toLower();
  std::vector<Organization> out;
  // Every string contains an empty needle, so without this a blank search would return the first
  // 20 organisations.
  if (needle.isEmpty()) return out;
  for (const Organization& organization : organizations) {
    if (QString::fromStdString(organization.name).toLower().contains(needle) ||
        QString::fromStdString(organization.debtorNumber).toLower().contains(needle)) {
      out.push_back(organization);
      if (out.size() == kMaxSearchResults) break;
    }
  }
  return out;
}

NoteChange noteChange(const QString& text, bool fieldLeft) {
  // Typing "abc" saves it, clearing the field keeps, and leaving it blank ends; spaces alone count
  // as blank.
  if (text.trimmed().isEmpty()) return {fieldLeft ? NoteStep::end : NoteStep::keep, std::nullopt};
  if (fieldLeft) return {NoteStep::keep, std::nullopt};
  return {NoteStep::save, text.toStdString()};
}

}  // namespace dzr::settings
