// The page template's placeholders: each is an exact string, every occurrence
// is replaced and every other byte is copied as it is.
#pragma once

#include <cstddef>
#include <string>

namespace quill {

enum class Placeholder {
    title,        // the title line, HTML-escaped
    text,         // the plain text, HTML-escaped; empty without the flag
    bundle,       // base64 of the zip bundle
    emulators_js, // base64 of the emulator's files
    wdosbox_js,
    wdosbox_wasm,
    emulators_version, // "version" of the emulator's package.json
    program,           // the program's DOS name in the bundle
};
inline constexpr int placeholder_count = 8;

// The placeholder's string, such as "{{TITLE}}".
const char* placeholder_text(Placeholder placeholder);

// The placeholder that starts at `at` of the text, if any.
bool placeholder_at(const std::string& text, size_t at, Placeholder& found);

// The text with every occurrence of one placeholder replaced.
std::string replace_placeholder(const std::string& text, Placeholder placeholder,
                                const std::string& value);

// The value of the first "version" member of a package.json; "" when it has
// none or one of other characters than letters, digits and ". + -".
std::string package_version(const std::string& package_json);

} // namespace quill
