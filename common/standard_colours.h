// The nearest of the 16 standard colours to any colour, for pictures whose
// palette is not the standard one and for true-colour pictures.
#pragma once

#include <cstdint>

namespace quill {

// The colour number (0..15) nearest to a colour. Both the standard BMP
// palette and the adapter's own colours count as exact, so either gives its
// number back unchanged.
uint8_t nearest_standard_colour(uint8_t red, uint8_t green, uint8_t blue);

} // namespace quill
