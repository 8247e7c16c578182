/*
 * Looks up, creates and annotates organisations, which are identified by an internal id and by a
 * debtor number. The readers that return whole organisations share one column list and one row
 * conversion. Nothing here renames an organisation; only its note on standing materials can be
 * changed.
 */
#include "dzr/server/store/organizations.hpp"

#include <algorithm>

namespace dzr::server::store {

namespace {

constexpr const char* kSelect =
    "SELECT id, debtor_number, name, standing_materials_note FROM organization";

// The id is filled in for each row read, which the sort in all() depends on.
Organization fromRow(const db::Row& row) {
  return {.id = row.int64(0),
          .debtorNumber = row.text(1),
          .name = row.text(2),
          .standingMaterialsNote = row.optionalText(3)};
}

}  // namespace

std::vector<Organization> Organizations::all() {
  std::vector<Organization> out;
  for (const db::Row& row : tx_.query(kSelect)) out.push_back(fromRow(row));
  // Sorted here: the engines' collations differ.
  std::sort(out.begin(), out.end(), [](const Organization& a, const Organization& b) {
    // Plain string comparison, so capitals sort before lower-case letters: "Zon" comes before
    // "appel". Equal names are ordered by id. Dereferencing the ids is fine because fromRow has
    // set them.
    return std::tie(a.name, *a.id) < std::tie(b.name, *b.id);
  });
  return out;
}

std::optional<Organization> Organizations::find(std::int64_t id) {
  const auto row = tx_.queryOptional(std::string(kSelect) + " WHERE id = ?", {id});
  if (!row) return std::nullopt;
  return fromRow(*row);
}

bool Organizations::debtorNumberTaken(const std::string& debtorNumber) {
  return idOfDebtorNumber(debtorNumber).has_value();
}

// Matches the number exactly as given, without trimming or padding: "0123" and "123" are different
// debtors.
std::optional<std::int64_t> Organizations::idOfDebtorNumber(const std::string& debtorNumber) {
  const auto row =
      tx_.queryOptional("SELECT id FROM organization WHERE debtor_number = ?", {debtorNumber});
  if (!row) return std::nullopt;
  return row->int64(0);
}

// Does not check for an existing debtor number itself; a caller can ask debtorNumberTaken first.
std::int64_t Organizations::create(const std::string& debtorNumber, const std::string& name,
                                   const std::optional<std::string>& standingMaterialsNote) {
  return tx_.insert(
      "INSERT INTO organization (debtor_number, name, standing_materials_note) VALUES (?, ?, ?)"
      " RETURNING id",
      {debtorNumber, name, standingMaterialsNote});
}

// Passing no value clears the note.
void Organizations::setStandingMaterialsNote(std::int64_t id,
                                             const std::optional<std::string>& note) {
  tx_.execute("UPDATE organization SET standing_materials_note = ? WHERE id = ?", {note, id});
}

}  // namespace dzr::server::store
