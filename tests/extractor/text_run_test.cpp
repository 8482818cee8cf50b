// The uncompiler copies runs of plain characters and glyph references at
// once; item by item through decode_item must give the same text.
#include "extractor/uncompiler.h"

#include "program_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace quill {
namespace {

using test::Bytes;

// Random documents: long runs of plain characters and glyph references (some
// beyond the glyph code list) mixed with every other kind of item, so runs
// start and stop everywhere, also around the window's refills.
Bytes random_document(std::mt19937& random, size_t size) {
    // None of these items is the end token 0x00 0x00. Adjacent items can still put two zero bytes
    // side by side, as 0x01 0x00 before 0x00 0x11 does, and only a decoder that keeps to item
    // boundaries reads on.
    const Bytes others[] = {{0x0A, 0x09}, {0x01, 0x1E}, {0x01, 0x00},
                            {0x00, 0x11}, {0x00, 0x61}, {0x00, 0xE1},
                            {0x02, 0xF7}, {0x03, 0x02}, {0x06, 0x03, 0x01, 0x70},
                            {0x07, 0x05}, {0x08, 0x04}, {0x87, 0x87},
                            {0x87},       {0x60},       {0x0B},
                            {0x1D},       {0x7F},       {0x9F},
                            {0xA0}};
    Bytes document;
    while (document.size() < size) {
        switch (random() % 4) {
        case 0:
        case 1:
            // Gives 0x1E to 0x7E, so the runs also contain the backquote 0x60, which is written
            // doubled.
            for (auto n = random() % 200; n > 0; --n)
                document.push_back(static_cast<uint8_t>(0x1E + random() % (0x7F - 0x1E)));
            break;
        case 2:
            for (auto n = random() % 40; n > 0; --n) {
                document.push_back(static_cast<uint8_t>(0xA1 + random() % 2));
                // The second byte takes any value, so a reference may hold 0x00, 0x0A or 0x60. A
                // run must step by pairs here and not test each byte on its own.
                document.push_back(static_cast<uint8_t>(random()));
            }
            break;
        default: {
            const Bytes& item = others[random() % std::size(others)];
            document.insert(document.end(), item.begin(), item.end());
        }
        }
    }
    document.push_back(0x00);
    document.push_back(0x00);
    return document;
}

// The text item by item, the deliberately simple way.
std::string text_item_by_item(UncompileState state, const Bytes& document) {
    std::string text;
    uint8_t out[longest_item_text];
    size_t at = 0;
    for (;;) {
        size_t written = 0;
        size_t consumed =
            decode_item(state, document.data() + at, document.size() - at, out, written);
        // Appended before the end check, so whatever the last call wrote is kept.
        text.append(reinterpret_cast<const char*>(out), written);
        if (consumed == 0) break;
        at += consumed;
    }
    // decode_item leaves out the closing 0x1A that uncompile writes, so it is added for the
    // comparison.
    return text + "\x1a";
}

TEST(TextRuns, UncompileAgreesWithDecodingItemByItem) {
    Bytes codes;
    for (uint16_t code : test::example_glyph_codes()) {
        // Codes are stored low byte first: 0xB0A1 becomes 0xA1, 0xB0.
        codes.push_back(static_cast<uint8_t>(code));
        codes.push_back(static_cast<uint8_t>(code >> 8));
    }
    struct Mode {
        const char* name;
        bool save_commands;
        bool info_present;
        uint8_t colour_mask;
    };
    // The mask 0x1E turns the stored colour 0x1E into 0x00 and 0x00 into 0x1E, so both colour
    // tokens above still change the colour.
    const Mode modes[] = {{"commands", true, true, 0},
                          {"commands, masked colours", true, true, 0x1E},
                          {"plain", false, true, 0},
                          {"no information", false, false, 0}};
    std::unique_ptr<uint8_t[]> window(new uint8_t[work_block_size]);
    std::unique_ptr<uint8_t[]> block(new uint8_t[work_block_size]);
    // The fixed seed gives the same documents in each run, so a reported round can be repeated.
    std::mt19937 random(6);
    for (int round = 0; round < 12; ++round) {
        Bytes document = random_document(random, round < 6 ? 3000 : 200000);
        for (const Mode& mode : modes) {
            UncompileState state;
            state.save_commands = mode.save_commands;
            state.info_present = mode.info_present;
            state.colour_mask = mode.colour_mask;
            state.glyph_code_bytes = codes.data();
            state.glyph_count = codes.size() / 2;
            // The state is passed by value, so this decoding leaves the original at its starting
            // values for uncompile below.
            std::string expected = text_item_by_item(state, document);

            ProgramInput input = program_in_memory(document.data(), document.size());
            InputWindow w{window.get()};
            OutputBlock out{block.get()};
            std::string text;
            OutputSink sink{no_file, &text};
            ASSERT_EQ(uncompile(state, input, w, out, sink), UncompileFailure::none);
            // Sizes are compared first, and the texts as a plain condition, so a failure does not
            // print the whole document.
            ASSERT_EQ(text.size(), expected.size()) << mode.name << ", round " << round;
            EXPECT_TRUE(text == expected) << mode.name << ", round " << round;
        }
    }
}

} // namespace
} // namespace quill
