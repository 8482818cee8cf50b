// Key names and characters as BIOS key words, and key scripts.
#include <gtest/gtest.h>

#include "runner/key_names.h"

namespace quill::run {
namespace {

// Looks up a table of key names with key_word_of and compares each answer with a fixed word, then
// has parse_key_script translate whole lines. The high byte is the scan code and the low byte the
// character, so a and A share 0x1E but end in 0x61 and 0x41, while Up has no character and ends in
// 0.
struct KeyCase {
    const char* name;
    uint16_t word;
};

class KeyWord : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyWord, IsTheBiosWord) {
    const std::optional<uint16_t> word = key_word_of(GetParam().name);
    // Has to be an ASSERT, because reading an empty optional on the next line would be undefined.
    ASSERT_TRUE(word.has_value()) << GetParam().name;
    EXPECT_EQ(*word, GetParam().word) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyWord,
    ::testing::Values(KeyCase{"Up", 0x4800}, KeyCase{"Down", 0x5000}, KeyCase{"PgUp", 0x4900},
                      KeyCase{"PgDn", 0x5100}, KeyCase{"Home", 0x4700}, KeyCase{"End", 0x4F00},
                      KeyCase{"Esc", 0x011B}, KeyCase{"F1", 0x3B00}, KeyCase{"F7", 0x4100},
                      KeyCase{"Tab", 0x0F09}, KeyCase{"Shift+Tab", 0x0F00},
                      KeyCase{"Enter", 0x1C0D}, KeyCase{"Ctrl+Enter", 0x1C0A},
                      KeyCase{"esc", 0x011B}, KeyCase{"a", 0x1E61}, KeyCase{"A", 0x1E41},
                      KeyCase{"z", 0x2C7A}, KeyCase{"q", 0x1071}, KeyCase{"1", 0x0231},
                      KeyCase{"0", 0x0B30}, KeyCase{"!", 0x0221}, KeyCase{"/", 0x352F},
                      KeyCase{"?", 0x353F}, KeyCase{"Space", 0x3920}));

TEST(KeyScript, SplitsAtBlanksAndNamesAnUnknownToken) {
    std::vector<uint16_t> keys;
    std::string error;
    // The two blanks between the first names must count as one separator and not give an empty
    // token.
    ASSERT_TRUE(parse_key_script("Down  Down F1 a Esc", keys, error)) << error;
    EXPECT_EQ(keys, (std::vector<uint16_t>{0x5000, 0x5000, 0x3B00, 0x1E61, 0x011B}));
    // Emptied so that the failing script starts without the five keys of the first.
    keys.clear();
    EXPECT_FALSE(parse_key_script("Down Fx", keys, error));
    EXPECT_EQ(error, "unknown key \"Fx\"");
    EXPECT_FALSE(key_word_of("").has_value());
    EXPECT_FALSE(key_word_of("\x01").has_value());
}

} // namespace
} // namespace quill::run
