// The report_section_definition and report_section_item_definition tables: the sections of a
// location's daily report and the fixed items of each section, in a dense order from 0.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dzr/protocol/models.hpp"
#include "dzr/storage/database.hpp"

namespace dzr::server::store {

class ReportDefinitions {
 public:
  explicit ReportDefinitions(db::Transaction& tx) : tx_(tx) {}

  /// The location of a section.
  std::optional<std::int64_t> sectionLocation(std::int64_t sectionId);
  /// The active sections of the location, in order.
  std::vector<ReportSectionDefinition> sections(std::int64_t locationId);
  /// A section known to exist.
  ReportSectionDefinition section(std::int64_t id);
  /// Appended after the active sections.
  std::int64_t createSection(std::int64_t locationId, const std::string& title);
  void setSectionActive(std::int64_t id, bool active);
  /// Rewrites the order of the location's active sections; `ids` are exactly those.
  void orderSections(const std::vector<std::int64_t>& ids);

  /// The section of an item.
  std::optional<std::int64_t> itemSection(std::int64_t itemId);
  /// The active items of the section, in order.
  std::vector<ReportSectionItemDefinition> items(std::int64_t sectionId);
  /// An item known to exist.
  ReportSectionItemDefinition item(std::int64_t id);
  /// Appended after the active items.
  std::int64_t createItem(std::int64_t sectionId, const std::string& label,
                          ReportSectionItemKind kind);
  void setItemActive(std::int64_t id, bool active);
  /// Rewrites the order of the section's active items; `ids` are exactly those.
  void orderItems(const std::vector<std::int64_t>& ids);

 private:
  db::Transaction& tx_;
};

}  // namespace dzr::server::store
