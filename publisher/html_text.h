// HTML text as the page holds the title and the document's text: the five
// characters that markup gives a meaning written as character references.
#pragma once

#include <cstdint>

namespace quill {

// The reference that stands for the byte in a page (`&amp;` `&lt;` `&gt;`
// `&quot;` `&#39;`), the empty text for the text-end mark 0x1A, or nullptr for
// a byte that stands for itself.
const char* html_reference_of(uint8_t byte);

} // namespace quill
