// How long a text and how many entries a list may be, for everything the server stores or looks
// up. Lengths count characters (code points), not bytes. A value over its limit is refused with a
// Dutch message naming the field, or, where it comes from a spreadsheet, cut to fit.
#pragma once

#include <cstddef>

namespace dzr::server::limits {

inline constexpr std::size_t kNameChars = 200;      // names, labels, titles, short fields
inline constexpr std::size_t kTextChars = 4000;     // notes and other free texts
inline constexpr std::size_t kBarcodeChars = 100;   // one barcode
inline constexpr std::size_t kBarcodesPerEntry = 64;
inline constexpr std::size_t kUrlChars = 2000;
inline constexpr std::size_t kIdsPerList = 1000;    // ids in one argument (orders, selections)

}  // namespace dzr::server::limits
