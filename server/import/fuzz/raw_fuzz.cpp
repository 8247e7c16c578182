// The workbook reader on a file's bytes as an upload brings them: whatever they are, reading
// ends in rows or in UnreadableFile, within the limits.
#include <cstddef>
#include <cstdint>
#include <span>

#include "check_lists.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using dzr::import::fuzz::Reading;
  const std::span<const std::uint8_t> bytes(data, size);
  for (const Reading reading :
       {Reading::rows, Reading::draaiboek, Reading::keukenlijst, Reading::hulpmiddelenlijst})
    dzr::import::fuzz::readAndCheck(bytes, reading, {});
  return 0;
}
