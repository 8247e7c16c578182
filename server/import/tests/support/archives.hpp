// Hand-made zip archives for files no spreadsheet program would write, built in memory: for
// the tests, the benchmarks and the fuzz targets.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dzr::import::testing {

/// A zip archive holding these files (name, content), deflated.
std::vector<std::uint8_t> zipOf(const std::vector<std::pair<std::string, std::string>>& files);

/// Letters that deflate poorly (the same each time), for large parts that must not be refused
/// for their compression ratio.
std::string noise(std::size_t bytes);

/// The parts of a minimal workbook around this sheet XML (the <sheetData> content).
std::vector<std::pair<std::string, std::string>> minimalWorkbook(const std::string& sheetData,
                                                                 const std::string& prolog = {});

}  // namespace dzr::import::testing
