/*
 * Fills a scheme by expanding the generated role list into one colour assignment per role.
 */
#include "color_scheme.hpp"

namespace dzr::theme {

void ColorScheme::generated(bool dark, ColorScheme& scheme) {
#define DZR_SCHEME_ROLE(role, light, darkValue) \
  scheme.role = QColor::fromRgba(dark ? (darkValue) : (light));
#include "material_schemes.inc"
#undef DZR_SCHEME_ROLE
}

}  // namespace dzr::theme
