/*
 * Turns key names and characters into BIOS key words, and whole scripts into lists of them. A
 * token of one character is looked up by its place in the keyboard rows, a longer one in the name
 * table. Both searches return nothing when they fail, which the script parser reports as an error
 * naming the token.
 */
#include "runner/key_names.h"

#include <array>
#include <cctype>

namespace quill::run {

namespace {

struct NamedKey {
    const char* name;
    uint16_t word;
};

constexpr NamedKey named_keys[] = {
    {"Up", 0x4800},         {"Down", 0x5000},  {"Left", 0x4B00},      {"Right", 0x4D00},
    {"PgUp", 0x4900},       {"PgDn", 0x5100},  {"PageUp", 0x4900},    {"PageDown", 0x5100},
    {"Home", 0x4700},       {"End", 0x4F00},   {"Insert", 0x5200},    {"Delete", 0x5300},
    {"Esc", 0x011B},        {"Tab", 0x0F09},   {"Shift+Tab", 0x0F00}, {"Enter", 0x1C0D},
    {"Ctrl+Enter", 0x1C0A}, {"Space", 0x3920}, {"Backspace", 0x0E08}, {"F1", 0x3B00},
    {"F2", 0x3C00},         {"F3", 0x3D00},    {"F4", 0x3E00},        {"F5", 0x3F00},
    {"F6", 0x4000},         {"F7", 0x4100},    {"F8", 0x4200},        {"F9", 0x4300},
    {"F10", 0x4400},
};

// Scan codes of the US keyboard: each row lists the plain and the shifted character.
struct KeyRow {
    uint8_t first_scan;
    const char* plain;
    // Must be as long as plain: one index reads both strings.
    const char* shifted;
};

constexpr KeyRow key_rows[] = {
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2B, "\\zxcvbnm,./", "|ZXCVBNM<>?"},
};

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The scan code is the row's first code plus the character's place in it: 'd' is third in the row
// from 0x1E, so it gives 0x20 in the high byte and 0x2064 in all; 'D' gives 0x2044.
std::optional<uint16_t> character_key(char c) {
    if (c == ' ') return 0x3920;
    for (const KeyRow& row : key_rows) {
        const std::string_view plain(row.plain), shifted(row.shifted);
        for (size_t i = 0; i < plain.size(); ++i) {
            if (plain[i] == c || shifted[i] == c)
                return static_cast<uint16_t>((row.first_scan + i) << 8 |
                                             static_cast<unsigned char>(c));
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<uint16_t> key_word_of(std::string_view name) {
    if (name.size() == 1) return character_key(name[0]);
    for (const NamedKey& key : named_keys)
        if (same_name(name, key.name)) return key.word;
    return std::nullopt;
}

bool parse_key_script(std::string_view script, std::vector<uint16_t>& keys, std::string& error) {
    size_t at = 0;
    while (at < script.size()) {
        if (script[at] == ' ') {
            ++at;
            continue;
        }
        // The last token may have no blank after it; find then returns npos, which min turns into
        // the script's end.
        const size_t end = std::min(script.find(' ', at), script.size());
        const std::string_view token = script.substr(at, end - at);
        const std::optional<uint16_t> word = key_word_of(token);
        if (!word) {
            error = "unknown key \"" + std::string(token) + "\"";
            return false;
        }
        // Keys before an unknown token stay in the list when parsing fails.
        keys.push_back(*word);
        at = end;
    }
    return true;
}

} // namespace quill::run
