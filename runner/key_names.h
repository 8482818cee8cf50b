// BIOS key words (scan code high, character low) for key names and characters,
// as key scripts and the window use them.
//
// Names: Up Down Left Right PgUp PgDn Home End Esc Tab Shift+Tab Enter Ctrl+Enter
// Space Backspace F1..F10; a single character (a letter, digit or punctuation of
// the US keyboard) stands for its own key, an upper-case letter with Shift.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quill::run {

// The key word of a name or single character; nothing when unknown. Names are
// matched without regard to case; single characters keep their case.
std::optional<uint16_t> key_word_of(std::string_view name);

// Splits a key script at blanks into key words. On an unknown token returns
// false with error naming it (for example "unknown key \"Fx\"").
bool parse_key_script(std::string_view script, std::vector<uint16_t>& keys, std::string& error);

} // namespace quill::run
