/*
 * Fills in the page template. One table gives each placeholder its exact text; the test at a
 * single position and the replacement over a whole text both read it. Replacing builds a new
 * string and leaves the source as it was. The version of the emulator's package comes from a plain
 * search for the key, without a JSON parser.
 */
#include "publisher/page_template.h"

#include <cstring>

namespace quill {

namespace {

// In the order of Placeholder, whose values index this table.
const char* const placeholder_texts[placeholder_count] = {
    "{{TITLE}}",
    "{{TEXT}}",
    "{{BUNDLE}}",
    "{{EMULATORS_JS}}",
    "{{WDOSBOX_JS}}",
    "{{WDOSBOX_WASM}}",
    "{{EMULATORS_VERSION}}",
    "{{PROGRAM}}",
};

bool is_version_character(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
           c == '+' || c == '-';
}

size_t skip_json_blanks(const std::string& text, size_t at) {
    while (at < text.size() &&
           (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
        ++at;
    return at;
}

} // namespace

const char* placeholder_text(Placeholder placeholder) {
    return placeholder_texts[static_cast<int>(placeholder)];
}

bool placeholder_at(const std::string& text, size_t at, Placeholder& found) {
    // An at equal to the text's size matches nothing; a larger one makes compare throw.
    if (text.compare(at, 2, "{{") != 0) return false;
    for (int i = 0; i < placeholder_count; ++i) {
        const char* candidate = placeholder_texts[i];
        if (text.compare(at, std::strlen(candidate), candidate) == 0) {
            found = static_cast<Placeholder>(i);
            return true;
        }
    }
    return false;
}

std::string replace_placeholder(const std::string& text, Placeholder placeholder,
                                const std::string& value) {
    const std::string name = placeholder_text(placeholder);
    std::string result;
    size_t from = 0;
    // The search goes on behind the mark in the source text, so a placeholder inside the value is
    // copied and not replaced in turn.
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, from)) {
        result.append(text, from, at - from);
        result += value;
        from = at + name.size();
    }
    result.append(text, from, std::string::npos);
    return result;
}

std::string package_version(const std::string& package_json) {
    const std::string key = "\"version\"";
    // The word can also stand as a value, as in "name": "version"; with no colon behind it the
    // search goes on.
    for (size_t at = package_json.find(key); at != std::string::npos;
         at = package_json.find(key, at + 1)) {
        size_t colon = skip_json_blanks(package_json, at + key.size());
        if (colon >= package_json.size() || package_json[colon] != ':') continue;
        size_t quote = skip_json_blanks(package_json, colon + 1);
        if (quote >= package_json.size() || package_json[quote] != '"') continue;
        size_t end = package_json.find('"', quote + 1);
        if (end == std::string::npos) return {};
        std::string version = package_json.substr(quote + 1, end - quote - 1);
        if (version.empty()) return {};
        for (char c : version)
            if (!is_version_character(c)) return {};
        return version;
    }
    return {};
}

} // namespace quill
