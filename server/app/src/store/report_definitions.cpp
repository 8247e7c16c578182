/*
 * Stores the sections of a location's report and the items within each section. Nothing is deleted
 * here: sections and items are switched on and off through their active flag, and the lists return
 * the active ones. The sort order counts from 0 among the active rows of one parent; creating
 * appends at the end, and switching rebuilds the list and renumbers it through orderSections or
 * orderItems. Sections and items follow the same pattern, so a change to one half usually belongs
 * in the other too.
 */
#include "dzr/server/store/report_definitions.hpp"

namespace dzr::server::store {

namespace {

// The column order is the contract with sectionFromRow, which reads by position.
constexpr const char* kSections =
    "SELECT id, location_id, title, sort_order, active FROM report_section_definition";
constexpr const char* kItems =
    "SELECT id, section_definition_id, label, kind, sort_order, active"
    " FROM report_section_item_definition";

ReportSectionDefinition sectionFromRow(const db::Row& row) {
  return {.id = row.int64(0),
          .locationId = row.int64(1),
          .title = row.text(2),
          .sortOrder = row.int64(3),
          .active = row.boolean(4)};
}

// The kind is stored as the text that enumName gives in createItem and is turned back into the
// enum here.
ReportSectionItemDefinition itemFromRow(const db::Row& row) {
  return {.id = row.int64(0),
          .sectionDefinitionId = row.int64(1),
          .label = row.text(2),
          .kind = enumFromName<ReportSectionItemKind>(row.text(3)),
          .sortOrder = row.int64(4),
          .active = row.boolean(5)};
}

}  // namespace

// Answers for inactive sections too; empty means that no section has this id.
std::optional<std::int64_t> ReportDefinitions::sectionLocation(std::int64_t sectionId) {
  const auto row = tx_.queryOptional(
      "SELECT location_id FROM report_section_definition WHERE id = ?", {sectionId});
  if (!row) return std::nullopt;
  return row->int64(0);
}

std::vector<ReportSectionDefinition> ReportDefinitions::sections(std::int64_t locationId) {
  std::vector<ReportSectionDefinition> out;
  for (const db::Row& row : tx_.query(
           std::string(kSections) + " WHERE location_id = ? AND active = 1 ORDER BY sort_order, id",
           {locationId})) {
    out.push_back(sectionFromRow(row));
  }
  return out;
}

// Finds inactive sections as well, which setSectionActive needs to bring one back. The id must
// exist, since queryOne expects a row.
ReportSectionDefinition ReportDefinitions::section(std::int64_t id) {
  return sectionFromRow(tx_.queryOne(std::string(kSections) + " WHERE id = ?", {id}));
}

// The number of active sections is the next free position as long as those are numbered without
// gaps: with 0, 1 and 2 in use the new one gets 3. Inactive sections keep an old number and are
// not counted. The location is bound twice, for the row and for the count.
std::int64_t ReportDefinitions::createSection(std::int64_t locationId, const std::string& title) {
  return tx_.insert(
      "INSERT INTO report_section_definition (location_id, title, sort_order, active)"
      " VALUES (?, ?, (SELECT COUNT(*) FROM report_section_definition"
      " WHERE location_id = ? AND active = 1), 1) RETURNING id",
      {locationId, title, locationId});
}

void ReportDefinitions::setSectionActive(std::int64_t id, bool active) {
  const ReportSectionDefinition before = section(id);
  // Without this return, switching on a section that is already active would move it to the end.
  if (before.active == active) return;
  std::vector<std::int64_t> order;
  // The list is read before the flag changes, so a section being switched off is still in it and
  // has to be left out by id. With A, B, C at 0, 1, 2, switching B off gives A 0 and C 1;
  // switching it on again gives A 0, C 1, B 2.
  for (const auto& section : sections(before.locationId)) {
    if (*section.id != id) order.push_back(*section.id);
  }
  // A section that comes back goes to the end; the others close ranks.
  if (active) order.push_back(id);
  tx_.execute("UPDATE report_section_definition SET active = ? WHERE id = ?", {active, id});
  orderSections(order);
}

// Each id gets its index as sort order. Sections left out keep their old number and may then share
// one with a listed section, so pass the complete active list.
void ReportDefinitions::orderSections(const std::vector<std::int64_t>& ids) {
  for (std::size_t i = 0; i < ids.size(); ++i) {
    tx_.execute("UPDATE report_section_definition SET sort_order = ? WHERE id = ?",
                {static_cast<std::int64_t>(i), ids[i]});
  }
}

std::optional<std::int64_t> ReportDefinitions::itemSection(std::int64_t itemId) {
  const auto row = tx_.queryOptional(
      "SELECT section_definition_id FROM report_section_item_definition WHERE id = ?", {itemId});
  if (!row) return std::nullopt;
  return row->int64(0);
}

std::vector<ReportSectionItemDefinition> ReportDefinitions::items(std::int64_t sectionId) {
  std::vector<ReportSectionItemDefinition> out;
  for (const db::Row& row :
       tx_.query(std::string(kItems) +
                     " WHERE section_definition_id = ? AND active = 1 ORDER BY sort_order, id",
                 {sectionId})) {
    out.push_back(itemFromRow(row));
  }
  return out;
}

ReportSectionItemDefinition ReportDefinitions::item(std::int64_t id) {
  return itemFromRow(tx_.queryOne(std::string(kItems) + " WHERE id = ?", {id}));
}

// Works like createSection, with the position counted among the active items of the same section.
std::int64_t ReportDefinitions::createItem(std::int64_t sectionId, const std::string& label,
                                           ReportSectionItemKind kind) {
  return tx_.insert(
      "INSERT INTO report_section_item_definition"
      " (section_definition_id, label, kind, sort_order, active)"
      " VALUES (?, ?, ?, (SELECT COUNT(*) FROM report_section_item_definition"
      " WHERE section_definition_id = ? AND active = 1), 1) RETURNING id",
      {sectionId, label, std::string(enumName(kind)), sectionId});
}

// Same steps as setSectionActive, within the item's section: read the remaining active items,
// append this one if it comes back, then store the flag and renumber.
void ReportDefinitions::setItemActive(std::int64_t id, bool active) {
  const ReportSectionItemDefinition before = item(id);
  if (before.active == active) return;
  std::vector<std::int64_t> order;
  for (const auto& item : items(before.sectionDefinitionId)) {
    if (*item.id != id) order.push_back(*item.id);
  }
  if (active) order.push_back(id);
  tx_.execute("UPDATE report_section_item_definition SET active = ? WHERE id = ?", {active, id});
  orderItems(order);
}

// As with orderSections, the list must hold all active items of the section, or numbers may
// collide.
void ReportDefinitions::orderItems(const std::vector<std::int64_t>& ids) {
  for (std::size_t i = 0; i < ids.size(); ++i) {
    tx_.execute("UPDATE report_section_item_definition SET sort_order = ? WHERE id = ?",
                {static_cast<std::int64_t>(i), ids[i]});
  }
}

}  // namespace dzr::server::store
