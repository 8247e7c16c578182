// What both workbook fuzz targets do with a file: read it as the sheet's rows or as one of the
// three lists, and check what comes out against the promises of the reader's headers.
#pragma once

#include <cstdint>
#include <span>

#include "dzr/import/workbook.hpp"

namespace dzr::import::fuzz {

enum class Reading { rows, draaiboek, keukenlijst, hulpmiddelenlijst };

/// Aborts when a promise is broken; an UnreadableFile is a fine outcome.
void readAndCheck(std::span<const std::uint8_t> bytes, Reading reading, const Limits& limits);

/// Limits small enough that short inputs run into each of them.
Limits tightLimits();

}  // namespace dzr::import::fuzz
