/*
 * Decodes small handmade documents with uncompile and compares the complete text, closing 0x1A
 * included, with a written-out expectation. A Decoder holds the buffers, the glyph codes and the
 * state for one mode, and its run method takes a document from memory to a string. Tables of
 * ItemCase drive two parameterised suites, one with commands and one in plain text; separate tests
 * cover masked colours, document ends, window refills and long output. Every decoding uses a new
 * Decoder, so colour, style and key settings do not carry over from one case to the next.
 */
#include "extractor/uncompiler.h"

#include "program_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace quill {
namespace {

using test::Bytes;

enum class Mode { commands, plain, no_information };

// The state points into codes, so both must live equally long. The unique pointers rule out
// copying a Decoder, which would leave the copy's state pointing at the first object's list.
struct Decoder {
    std::unique_ptr<uint8_t[]> window{new uint8_t[work_block_size]};
    std::unique_ptr<uint8_t[]> block{new uint8_t[work_block_size]};
    Bytes codes;
    UncompileState state;

    explicit Decoder(Mode mode) {
        for (uint16_t code : test::example_glyph_codes()) {
            codes.push_back(static_cast<uint8_t>(code));
            codes.push_back(static_cast<uint8_t>(code >> 8));
        }
        // Only commands mode saves commands; plain and no_information differ in info_present
        // alone, which decides whether glyphs can be restored.
        state.save_commands = mode == Mode::commands;
        state.info_present = mode != Mode::no_information;
        // Taken after the list is filled, because a later push_back could move the bytes and leave
        // this pointer dangling.
        state.glyph_code_bytes = codes.data();
        state.glyph_count = codes.size() / 2;
    }

    // May be called after a test has adjusted the state, as the colour mask test does.
    std::string run(const Bytes& document) {
        ProgramInput input = program_in_memory(document.data(), document.size());
        InputWindow w{window.get()};
        OutputBlock out{block.get()};
        std::string text;
        OutputSink sink{no_file, &text};
        // An ASSERT would not compile here, since it returns nothing from a function that must
        // return the text.
        EXPECT_EQ(uncompile(state, input, w, out, sink), UncompileFailure::none);
        return text;
    }
};

// Builds the string from the byte range, so a zero byte would not cut it short.
std::string text_of(const Bytes& b) {
    return std::string(b.begin(), b.end());
}

TEST(WorkedExample, GivesItsTextInEachMode) {
    // The three texts come from one document. The bytes 0x60 0x63 0x31 0x65 are the command `c1e
    // and 0x60 0x5F is `_; plain mode drops both. Without information the glyph 0xB0 0xA1 also
    // goes, and two blanks keep its width.
    struct Case {
        Mode mode;
        Bytes text;
    } cases[] = {
        {Mode::commands,
         {0x41, 0x0D, 0x0A, 0x60, 0x63, 0x31, 0x65, 0x42, 0x60, 0x5F, 0x43, 0xB0, 0xA1, 0x1A}},
        {Mode::plain, {0x41, 0x0D, 0x0A, 0x42, 0x43, 0xB0, 0xA1, 0x1A}},
        {Mode::no_information, {0x41, 0x0D, 0x0A, 0x42, 0x43, 0x20, 0x20, 0x1A}},
    };
    for (const Case& c : cases) {
        Decoder d(c.mode);
        EXPECT_EQ(d.run(test::example_document()), text_of(c.text));
    }
}

// The text is a C string, so an expectation cannot contain a zero byte. The end token and the
// closing 0x1A are added by the tests, not by the tables.
struct ItemCase {
    const char* what;
    Bytes items;      // stream before the end token
    const char* text; // text before the closing 0x1A
};

class ItemsWithCommands : public testing::TestWithParam<ItemCase> {};

TEST_P(ItemsWithCommands, WriteTheirCommands) {
    const ItemCase& c = GetParam();
    Bytes document = c.items;
    document.push_back(0x00);
    document.push_back(0x00);
    Decoder d(Mode::commands);
    EXPECT_EQ(d.run(document), std::string(c.text) + "\x1a") << c.what;
}

// Decoding starts with colour 0x07, style 0x10 and all keys on, so restating the colour or style
// writes nothing, while a restated key mask still writes `eup. A mask writes the keys that
// changed: after 0xBE, 0xBF brings back only up. Picture numbers from 100 use a letter for the
// tens: 159 is 59 past 100 and gives f9, 255 gives p5. A link's default highlight is the current
// colour with its hex digits swapped, 0x70 for 0x07 and 0xE1 for 0x1E, and is left out when the
// text behind permits.
INSTANTIATE_TEST_SUITE_P(
    Tokens, ItemsWithCommands,
    testing::Values(
        ItemCase{"plain style restated", {0x00, 0x10}, ""},
        ItemCase{"underline", {0x00, 0x11}, "`_"}, ItemCase{"overline", {0x00, 0x12}, "`-"},
        ItemCase{"both, as the equals command", {0x00, 0x13}, "`_`-"},
        ItemCase{"underline off again", {0x00, 0x11, 0x00, 0x10}, "`_`_"},
        ItemCase{"style bits without a command", {0x00, 0x14}, ""},
        ItemCase{"hot-key mark", {0x00, 0x71}, "`kq"},
        ItemCase{"hot-key mark of a backquote", {0x00, 0x60}, "`k`"},
        ItemCase{"topic anchor", {0x00, 0xF1}, "`tq"},
        ItemCase{"colour restated", {0x01, 0x07}, ""},
        ItemCase{"colour change", {0x01, 0x1E}, "`c1e"},
        ItemCase{"colour change and back", {0x01, 0x1E, 0x01, 0x07}, "`c1e`c07"},
        ItemCase{"key mask restated", {0x02, 0xFF}, "`eup"},
        ItemCase{"up off", {0x02, 0xFE}, "`dup"}, ItemCase{"pp off", {0x02, 0xF8}, "`dup`dpu`dho"},
        ItemCase{"np off", {0x02, 0xC7}, "`ddn`dpd`den"},
        ItemCase{"pp off and on", {0x02, 0xF8, 0x02, 0xFF}, "`dup`dpu`dho`eup`epu`eho"},
        ItemCase{"F1 alone", {0x02, 0xBF}, "`df1"},
        ItemCase{"F1 and up", {0x02, 0xBE, 0x02, 0xBF}, "`dup`df1`eup"},
        ItemCase{"first picture", {0x03, 0x01}, "`{qz01}"},
        ItemCase{"picture shown again", {0x03, 0x01, 0x03, 0x01}, "`{qz01}`<01"},
        ItemCase{"picture named twice", {0x03, 0x01, 0x03, 0x02}, "`{qz01}`{qz02}"},
        ItemCase{"picture 100", {0x03, 100}, "`{qza0}"},
        ItemCase{"picture 159", {0x03, 159}, "`{qzf9}"},
        ItemCase{"picture 160 keeps a name of its own", {0x03, 160}, "`{qzg0}"},
        ItemCase{"picture 255", {0x03, 255}, "`{qzp5}"},
        // Link text behind the link: a link command needs six bytes behind its
        // letter, so one at the end of the text is written with all its arguments.
        ItemCase{"link with the default highlight",
                 {0x06, 0x01, 0x01, 0x70, 0x78, 0x79, 0x7A, 0x77},
                 "`\\01xyzw"},
        ItemCase{"link at the end of the text", {0x06, 0x01, 0x01, 0x70}, "`\\017007"},
        ItemCase{"link with its own highlight", {0x06, 0x01, 0x01, 0x1E, 0x78, 0x79}, "`\\011exy"},
        ItemCase{"link 12", {0x06, 0x0C, 0x01, 0x70, 0x78, 0x79, 0x7A, 0x77}, "`\\12xyzw"},
        ItemCase{"highlight token of any code",
                 {0x06, 0x02, 0x05, 0x70, 0x78, 0x79, 0x7A, 0x77},
                 "`\\02xyzw"},
        ItemCase{"link in a changed colour",
                 {0x01, 0x1E, 0x06, 0x01, 0x01, 0xE1, 0x41, 0x01, 0x07},
                 "`c1e`\\01A`c07"},
        ItemCase{"link anchor", {0x07, 0x01}, "`#01"},
        ItemCase{"link anchor 0", {0x07, 0x00}, "`#00"},
        ItemCase{"number above 99 in hex", {0x07, 0x64}, "`#64"},
        ItemCase{"skip", {0x08, 0x05}, "`s05"}, ItemCase{"skip 79", {0x08, 0x4F}, "`s79"},
        ItemCase{"codes never written", {0x04, 0x41, 0x05, 0x00, 0x09, 0x09}, ""},
        ItemCase{"anchors at a line start, the last command's first",
                 {0x0A, 0x09, 0x00, 0xF1, 0x07, 0x02},
                 "\r\n`#02`tq"}));

// The box command `r is written once, before the first box character, and not repeated for those
// that follow. Horizontal pieces are taken in pairs: of three, two make one line character and the
// third becomes `x87. A glyph reference beyond the list gives two blanks, so two of them give
// four.
INSTANTIATE_TEST_SUITE_P(
    FontCharacters, ItemsWithCommands,
    testing::Values(
        ItemCase{"symbol below ASCII", {0x0B}, "`x0b"},
        ItemCase{"last symbol below ASCII", {0x1D}, "`x1d"},
        ItemCase{"first plain character", {0x1E}, "\x1e"}, ItemCase{"ASCII", {0x41, 0x7E}, "A~"},
        ItemCase{"backquote doubled", {0x60}, "``"}, ItemCase{"corner", {0x7F}, "`r\xa9\xb0"},
        ItemCase{"tees", {0x83, 0x84, 0x85, 0x86}, "`r\xa9\xc0\xa9\xc8\xa9\xd0\xa9\xd8"},
        ItemCase{"vertical", {0x88}, "`r\xa9\xa6"},
        ItemCase{"horizontal pair", {0x87, 0x87}, "`r\xa9\xa4"},
        ItemCase{"three horizontal pieces", {0x87, 0x87, 0x87, 0x41}, "`r\xa9\xa4`x87A"},
        ItemCase{"lone horizontal", {0x87, 0x41}, "`x87A"}, ItemCase{"crossing", {0x9F}, "`x9f"},
        ItemCase{"symbols above the boxes", {0x89, 0xA0}, "`x89`xa0"},
        ItemCase{"glyph", {0xA1, 0x31}, "\xb0\xa1"},
        ItemCase{"glyph beyond the list", {0xA1, 0x32, 0xFF, 0x00}, "    "},
        ItemCase{"line end", {0x41, 0x0A, 0x09, 0x42}, "A\r\nB"}));

// A fixture of its own, because a parameterised test runs for every table attached to its fixture,
// and these expectations hold only in plain mode.
class PlainItems : public testing::TestWithParam<ItemCase> {};

TEST_P(PlainItems, WriteReadableText) {
    const ItemCase& c = GetParam();
    Bytes document = c.items;
    document.push_back(0x00);
    document.push_back(0x00);
    Decoder d(Mode::plain);
    EXPECT_EQ(d.run(document), std::string(c.text) + "\x1a") << c.what;
}

// The first case strings together tokens that would write commands in the other suite. Symbols and
// a lone horizontal piece shrink to one blank each, while box characters keep their two bytes but
// lose the `r in front.
INSTANTIATE_TEST_SUITE_P(
    WithoutCommands, PlainItems,
    testing::Values(ItemCase{"tokens give nothing",
                             {0x00, 0x11, 0x01, 0x1E, 0x02, 0x00, 0x03, 0x01, 0x06, 0x01,
                              0x01, 0x1E, 0x07, 0x01, 0x08, 0x05, 0x00, 0x71, 0x00, 0xF1},
                             ""},
                    ItemCase{"symbols become blanks", {0x0B, 0x1D, 0x89, 0x9F, 0xA0}, "     "},
                    ItemCase{"lone horizontal", {0x87, 0x41}, " A"},
                    ItemCase{"boxes stay", {0x7F, 0x87, 0x87, 0x80}, "\xa9\xb0\xa9\xa4\xa9\xb4"},
                    ItemCase{"backquote still doubled", {0x60}, "``"},
                    ItemCase{"glyph restored", {0xA1, 0x31}, "\xb0\xa1"}));

// With the mask 0x10, a stored 0x17 means 0x07, the starting colour, and writes nothing; 0x07
// means 0x17 and 0x0E means 0x1E. In the link case 0x70 matches the default highlight for 0x07. If
// it were masked too, it would become 0x60 and be written out.
TEST(ColourMask, OlderProgramsStoreColoursMasked) {
    struct Case {
        Bytes items;
        const char* text;
    } cases[] = {
        {{0x01, 0x17}, ""},
        {{0x01, 0x07}, "`c17"},
        {{0x01, 0x0E}, "`c1e"},
        // The highlight colour is stored as it is.
        {{0x01, 0x17, 0x06, 0x01, 0x01, 0x70, 0x78, 0x79, 0x7A, 0x77}, "`\\01xyzw"},
    };
    for (const Case& c : cases) {
        Decoder d(Mode::commands);
        // Set before run, since the mask applies from the first colour token on.
        d.state.colour_mask = 0x10;
        Bytes document = c.items;
        document.push_back(0x00);
        document.push_back(0x00);
        EXPECT_EQ(d.run(document), std::string(c.text) + "\x1a");
    }
}

// Input that simply stops still gets its closing 0x1A. An incomplete token or glyph reference is
// dropped without a trace, but a single 0x87 is a whole item and is written as a symbol. These
// expectations include the 0x1A, unlike those in ItemCase.
TEST(DocumentEnd, StreamWithoutEndTokenIsFinished) {
    struct Case {
        Bytes document;
        const char* text;
    } cases[] = {
        {{0x41, 0x42}, "AB\x1a"},
        {{0x41, 0x87}, "A`x87\x1a"},
        {{0x41, 0x01}, "A\x1a"},             // token cut off
        {{0x41, 0x06, 0x01, 0x01}, "A\x1a"}, // highlight token cut off
        {{0x41, 0xA1}, "A\x1a"},             // glyph reference cut off
        {{}, "\x1a"},
    };
    for (const Case& c : cases) {
        Decoder d(Mode::commands);
        EXPECT_EQ(d.run(c.document), c.text);
    }
}

TEST(DocumentEnd, NothingAfterTheEndTokenIsRead) {
    Decoder d(Mode::commands);
    // Both the letter and the line end behind 0x00 0x00 must be absent from the text.
    EXPECT_EQ(d.run({0x41, 0x00, 0x00, 0x42, 0x0A, 0x09}), "A\x1a");
}

// A document larger than one window, with a 4-byte item at each place around
// the first refill.
TEST(Window, ItemsAcrossTheWindowBoundaryAreDecodedWhole) {
    // The eight starts run from an item that ends two bytes before the boundary to one that begins
    // a byte after it. From three bytes before to one byte before, the boundary cuts the item
    // itself.
    for (size_t at = window_capacity - 6; at <= window_capacity + 1; ++at) {
        for (const Bytes& item : {Bytes{0x06, 0x01, 0x01, 0x1E}, Bytes{0x87, 0x87, 0x87, 0x87}}) {
            Bytes document(at, 'a');
            document.insert(document.end(), item.begin(), item.end());
            // Enough text follows for decoding to go on well past the refill, so bytes lost or
            // repeated there show in the length.
            document.insert(document.end(), 70000, 'b');
            document.push_back(0x00);
            document.push_back(0x00);
            std::string expected(at, 'a');
            // Behind the link, text of hex digits: its colours are written.
            expected += item[0] == 0x06 ? "`\\011e07" : "`r\xa9\xa4\xa9\xa4";
            expected += std::string(70000, 'b') + "\x1a";
            Decoder d(Mode::commands);
            std::string text = d.run(document);
            // Stops at a wrong length; the comparison below then reports only the position, not
            // two very long strings.
            ASSERT_EQ(text.size(), expected.size()) << at;
            EXPECT_TRUE(text == expected) << "item at " << at;
        }
    }
}

TEST(Window, OutputLargerThanTheBlockIsComplete) {
    // Each backquote gives two bytes, so the text is twice the document.
    Bytes document(100000, 0x60);
    document.push_back(0x00);
    document.push_back(0x00);
    Decoder d(Mode::plain);
    // The closing 0x1A comes once, after the last block, and a block lost or written twice would
    // change the length.
    EXPECT_EQ(d.run(document), std::string(200000, '`') + "\x1a");
}

} // namespace
} // namespace quill
