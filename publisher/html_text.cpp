#include "publisher/html_text.h"

namespace quill {

const char* html_reference_of(uint8_t byte) {
    switch (byte) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    case '\'':
        return "&#39;";
    case 0x1A: // the text-end mark the extractor writes last: no character of a page
        return "";
    default:
        return nullptr;
    }
}

} // namespace quill
