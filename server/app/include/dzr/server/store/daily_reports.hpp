// The daily report of a location and day: its sections and items (built from the location's
// definitions), and its points.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dzr/protocol/models.hpp"
#include "dzr/storage/database.hpp"

namespace dzr::server::store {

class DailyReports {
 public:
  explicit DailyReports(db::Transaction& tx) : tx_(tx) {}

  std::optional<DailyReport> find(std::int64_t locationId, DateTime day);
  std::optional<DailyReport> get(std::int64_t reportId);
  std::int64_t create(std::int64_t locationId, DateTime day);
  void setClosed(std::int64_t reportId, bool closed);
  /// Marks the report as worked on: changed or closed by someone, not only looked at.
  void touch(std::int64_t reportId);

  /// Whether the report lacks a section of an active definition, or an item of an active item
  /// definition of one of its sections.
  bool missesDefinitions(std::int64_t reportId);
  /// Adds what missesDefinitions() finds missing.
  void addMissingDefinitions(std::int64_t reportId);

  /// Sections in the order of their definitions, each with its items and points.
  std::vector<DailyReportSectionView> sections(std::int64_t reportId);

  /// The report a section, item or point belongs to.
  std::optional<DailyReport> reportOfSection(std::int64_t sectionId);
  std::optional<DailyReport> reportOfItem(std::int64_t itemId);
  std::optional<DailyReport> reportOfPoint(std::int64_t pointId);

  /// The section, and the title of its definition.
  std::pair<DailyReportSection, std::string> section(std::int64_t sectionId);
  DailyReportSection setSectionStatus(std::int64_t sectionId, ReportSectionStatus status);
  bool allSectionsDone(std::int64_t reportId);

  /// The item with its label and the title of its section.
  DailyReportSectionItemView item(std::int64_t itemId, std::string& sectionTitle);
  DailyReportSectionItem setItemChecked(std::int64_t itemId, bool checked);
  DailyReportSectionItem setItemText(std::int64_t itemId, const std::string& text);

  DailyReportPoint point(std::int64_t pointId);
  DailyReportPoint addPoint(std::int64_t sectionId, const std::string& text);
  DailyReportPoint setPointText(std::int64_t pointId, const std::string& text);
  DailyReportPoint setPointDone(std::int64_t pointId, bool done);
  DailyReportPoint setPointImportant(std::int64_t pointId, bool important);
  DailyReportPoint setPointAssignee(std::int64_t pointId, std::optional<std::int64_t> userId);
  void deletePoint(std::int64_t pointId);

  /// Points not done in the location's latest report before the day that someone worked on.
  std::int64_t openPointsBefore(std::int64_t locationId, DateTime day);

 private:
  DailyReportSectionItem item(std::int64_t itemId);
  /// The report selected by `rest` (joins and a condition on one id).
  std::optional<DailyReport> reportWhere(const std::string& rest, std::int64_t id);

  db::Transaction& tx_;
};

}  // namespace dzr::server::store
