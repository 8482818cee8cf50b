// The uncompiler decodes long runs of items at once and turns the indicator
// once per block; item by item through decode_item must give the same text
// and the same indicator output.
#include "extractor/uncompiler.h"

#include "common/host.h"
#include "program_fixture.h"
#include "tests/support/captured_output.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace quill {
namespace {

using test::Bytes;

// Items of every kind but plain characters and glyph references, and line
// ends with the line-start tokens the compiler writes behind them.
const Bytes other_items[] = {{0x0A, 0x09},
                             {0x01, 0x1E},
                             {0x01, 0x00},
                             {0x01, 0x07},
                             {0x00, 0x10},
                             {0x00, 0x11},
                             {0x00, 0x61},
                             {0x00, 0xE1},
                             {0x02, 0xC0},
                             {0x02, 0xFF},
                             {0x03, 0x02},
                             {0x03, 0x07},
                             {0x04, 0x01},
                             {0x06, 0x03, 0x01, 0x70},
                             {0x07, 0x05},
                             {0x08, 0x04},
                             {0x87, 0x87},
                             {0x87},
                             {0x60},
                             {0x0B},
                             {0x1D},
                             {0x7F},
                             {0x9F},
                             {0xA0},
                             // line ends with line-start tokens behind them
                             {0x0A, 0x09, 0x01, 0x07, 0x00, 0x10},
                             {0x0A, 0x09, 0x01, 0x1E, 0x00, 0x13},
                             {0x0A, 0x09, 0x00, 0x11, 0x01, 0x04},
                             {0x0A, 0x09, 0x01, 0x05, 0x03, 0x02},
                             {0x0A, 0x09, 0x01, 0x02, 0x00, 0xE1}};

// Random documents: runs of plain characters and glyph references (some
// beyond the glyph code list) mixed with every other kind of item, so runs
// start and stop everywhere, also around the window's refills.
Bytes random_document(std::mt19937& random, size_t size) {
    Bytes document;
    while (document.size() < size) {
        switch (random() % 4) {
        case 0:
        case 1:
            for (auto n = random() % 200; n > 0; --n)
                document.push_back(static_cast<uint8_t>(0x1E + random() % (0x7F - 0x1E)));
            break;
        case 2:
            for (auto n = random() % 40; n > 0; --n) {
                document.push_back(static_cast<uint8_t>(0xA1 + random() % 2));
                document.push_back(static_cast<uint8_t>(random()));
            }
            break;
        default: {
            const Bytes& item = other_items[random() % std::size(other_items)];
            document.insert(document.end(), item.begin(), item.end());
        }
        }
    }
    document.push_back(0x00);
    document.push_back(0x00);
    return document;
}

const char* const turning[] = {"- \r", "/ \r", "| \r", "\\ \r"};

struct Extraction {
    std::string text;
    bool refused = false; // a write was refused
    std::string printed;  // the indicator
};

// The text item by item, the deliberately simple way: flushed when more than
// the flush level waits before an item; the flush numbered `refused_flush`
// (from 1; 0 for none) fails.
Extraction item_by_item(UncompileState state, const Bytes& document, int refused_flush) {
    Extraction result;
    Spinner spinner{turning, 0};
    result.printed = test_support::captured_output([&] {
        std::string waiting;
        uint8_t out[longest_item_text];
        size_t at = 0;
        int flushes = 0;
        for (;;) {
            if (waiting.size() > output_flush_level) {
                if (++flushes == refused_flush) {
                    result.refused = true;
                    return;
                }
                result.text += waiting;
                waiting.clear();
            }
            size_t written = 0;
            size_t consumed =
                decode_item(state, document.data() + at, document.size() - at, out, written);
            waiting.append(reinterpret_cast<const char*>(out), written);
            if (consumed == 0) break;
            if (document[at] == 0x0A) spin_step(spinner); // a line end
            at += consumed;
        }
        result.text += waiting + "\x1a";
    });
    return result;
}

// The uncompiler's extraction into `sink`; the text is what a capturing sink
// received.
Extraction uncompiled(UncompileState state, const Bytes& document, OutputSink sink) {
    static std::unique_ptr<uint8_t[]> window(new uint8_t[work_block_size]);
    static std::unique_ptr<uint8_t[]> block(new uint8_t[work_block_size]);
    Extraction result;
    Spinner spinner{turning, 0};
    state.spinner = &spinner;
    ProgramInput input = program_in_memory(document.data(), document.size());
    InputWindow w{window.get()};
    OutputBlock out{block.get()};
    UncompileFailure failure = UncompileFailure::none;
    result.printed =
        test_support::captured_output([&] { failure = uncompile(state, input, w, out, sink); });
    result.refused = failure == UncompileFailure::write_error;
    if (sink.capture != nullptr) result.text = *sink.capture;
    return result;
}

Extraction uncompiled(const UncompileState& state, const Bytes& document) {
    std::string text;
    return uncompiled(state, document, OutputSink{no_file, &text});
}

struct Mode {
    const char* name;
    bool save_commands;
    bool info_present;
    uint8_t colour_mask;
};
const Mode modes[] = {{"commands", true, true, 0},
                      {"commands, masked colours", true, true, 0x1E},
                      {"plain", false, true, 0},
                      {"no information", false, false, 0}};

// The example glyph code list, with `more` codes behind it.
Bytes glyph_code_bytes(const std::vector<uint16_t>& more = {}) {
    Bytes codes;
    std::vector<uint16_t> list = test::example_glyph_codes();
    list.insert(list.end(), more.begin(), more.end());
    for (uint16_t code : list) {
        codes.push_back(static_cast<uint8_t>(code));
        codes.push_back(static_cast<uint8_t>(code >> 8));
    }
    return codes;
}

UncompileState state_for(const Mode& mode, const Bytes& codes) {
    UncompileState state;
    state.save_commands = mode.save_commands;
    state.info_present = mode.info_present;
    state.colour_mask = mode.colour_mask;
    state.glyph_code_bytes = codes.data();
    state.glyph_count = codes.size() / 2;
    return state;
}

void expect_same_extraction(const UncompileState& state, const Bytes& document,
                            const std::string& label) {
    Extraction expected = item_by_item(state, document, 0);
    Extraction got = uncompiled(state, document);
    ASSERT_EQ(got.text.size(), expected.text.size()) << label;
    EXPECT_TRUE(got.text == expected.text) << label;
    EXPECT_TRUE(got.printed == expected.printed) << label;
}

// The same extraction both ways in every mode; `label` follows the mode's name.
void expect_same_in_every_mode(const Bytes& codes, const Bytes& document,
                               const std::string& label) {
    for (const Mode& mode : modes)
        expect_same_extraction(state_for(mode, codes), document, std::string(mode.name) + label);
}

TEST(TextRuns, UncompileAgreesWithDecodingItemByItem) {
    // Box-drawing glyphs that the random references reach, among other glyphs
    // listed: under the box conversion (which the box pieces among the other
    // items turn on) a reference to one is written another way.
    const struct {
        const char* name;
        std::vector<uint16_t> more;
    } glyph_lists[] = {{"", {}},
                       {", box-drawing glyphs listed", {0xB0A2, 0xA9A4, 0xB0A3, 0xA9A6, 0xA9E0}}};
    for (const auto& list : glyph_lists) {
        Bytes codes = glyph_code_bytes(list.more);
        std::mt19937 random(6);
        for (int round = 0; round < 12; ++round) {
            Bytes document = random_document(random, round < 6 ? 3000 : 200000);
            expect_same_in_every_mode(codes, document,
                                      list.name + std::string(", round ") + std::to_string(round));
        }
    }
}

// Every item kind placed at each position around the text's flush level and
// around the end of the first window, so it lands on the last bytes before a
// flush or is cut by a refill.
TEST(TextRuns, ItemsAtTheEdgesOfTheBlockAndTheWindow) {
    Bytes codes = glyph_code_bytes();
    const Bytes glyph = {0xA1, 0x31};
    for (const Bytes& item : other_items) {
        for (size_t shift = 0; shift < 12; ++shift) {
            Bytes document;
            for (size_t edge : {output_flush_level, window_capacity}) {
                document.resize(edge - 12 + shift, 'a');
                for (int copies = 0; copies < 3; ++copies) {
                    document.insert(document.end(), item.begin(), item.end());
                    document.insert(document.end(), glyph.begin(), glyph.end());
                }
            }
            document.insert(document.end(), 20, 'b');
            document.push_back(0x00);
            document.push_back(0x00);
            for (const Mode& mode : {modes[0], modes[2]}) {
                std::string label = std::string(mode.name) + ", item " + std::to_string(item[0]) +
                                    ", shift " + std::to_string(shift);
                expect_same_extraction(state_for(mode, codes), document, label);
            }
        }
    }
}

// Behind a run and a colour token (which writes nothing in plain text): the
// end token, with items behind it that the text must not take; and a link
// token whose second token is no highlight, which the link item takes
// whatever it is.
TEST(TextRuns, ItemsBehindARunAndATokenAreTakenWhole) {
    Bytes codes = glyph_code_bytes();
    const Bytes behind[] = {{0x00, 0x00}, {0x06, 0x03, 0x41, 0x42}};
    for (const Bytes& item : behind) {
        Bytes document;
        for (int n = 0; n < 300; ++n) {
            document.insert(document.end(), 20, 'a');
            document.insert(document.end(), {0x01, 0x07});
            document.insert(document.end(), item.begin(), item.end());
        }
        document.insert(document.end(), {0x0A, 0x09, 'c', 0x00, 0x00});
        expect_same_in_every_mode(codes, document, ", item " + std::to_string(item[0]));
    }
}

// Items whose text is the longest for their size, one after another over
// many blocks: key-mask tokens that switch every key (six movement keys and
// F1, four bytes of commands each) and box pieces that each bring a command.
TEST(TextRuns, ItemsWithTheLongestTextsFillBlockAfterBlock) {
    Bytes codes = glyph_code_bytes();
    const Bytes longest[] = {{0x02, 0x00, 0x02, 0xFF}, {0x7F, 0x87, 0x87, 0x80, 0x60, 0x0B}};
    for (const Bytes& items : longest) {
        Bytes document;
        while (document.size() < 3 * work_block_size)
            document.insert(document.end(), items.begin(), items.end());
        document.insert(document.end(), {0x0A, 0x09, 'a', 0x00, 0x00});
        expect_same_in_every_mode(codes, document, ", item " + std::to_string(items[0]));
    }
}

// The indicator turns for the lines decoded before a refused write, and for
// no others, also for a line end at the flush level: what a run prints before
// " write error." stays the same.
TEST(TextRuns, RefusedWriteComesAfterTheIndicatorOfTheLinesBeforeIt) {
    Bytes codes = glyph_code_bytes();
    for (size_t shift = 0; shift < 20; ++shift) {
        Bytes document(output_flush_level - 10 + shift, 'a');
        for (const Bytes& item : {Bytes{0x0A, 0x09}, Bytes{0x02, 0xC0}, Bytes{0x0A, 0x09}})
            document.insert(document.end(), item.begin(), item.end());
        document.insert(document.end(), 30, 'b');
        document.insert(document.end(), {0x0A, 0x09, 0x00, 0x00});
        for (const Mode& mode : {modes[0], modes[2]}) {
            UncompileState state = state_for(mode, codes);
            Extraction expected = item_by_item(state, document, 1);
            // A sink with no open file refuses every write.
            Extraction got = uncompiled(state, document, OutputSink{});
            std::string label = std::string(mode.name) + ", shift " + std::to_string(shift);
            EXPECT_TRUE(got.refused) << label;
            EXPECT_TRUE(got.printed == expected.printed) << label;
        }
    }
}

// Blocks are written while the next one is decoded: a write refused at the
// third block still comes after the indicator of exactly three blocks' lines,
// and nothing written behind it is lost before. A file-size limit between
// the second and the third block makes the system refuse it.
TEST(TextRuns, WriteRefusedAtALaterBlockComesAfterItsLines) {
    Bytes codes = glyph_code_bytes();
    std::mt19937 random(8);
    Bytes document = random_document(random, 400000);
    std::string path = testing::TempDir() + "text_run_limited.txt";
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    for (const Mode& mode : {modes[0], modes[2]}) {
        UncompileState state = state_for(mode, codes);
        Extraction expected = item_by_item(state, document, 3);
        HostFile file = create_file(path.c_str()); // also ignores the size-limit signal
        ASSERT_NE(file, no_file);
        rlimit limited = before;
        limited.rlim_cur = 3 * output_flush_level - 50000;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
        Extraction got = uncompiled(state, document, OutputSink{file});
        setrlimit(RLIMIT_FSIZE, &before);
        close_file(file);
        EXPECT_TRUE(got.refused) << mode.name;
        EXPECT_TRUE(got.printed == expected.printed) << mode.name;
        std::string written;
        std::FILE* text = std::fopen(path.c_str(), "rb");
        ASSERT_NE(text, nullptr);
        for (int c; (c = std::fgetc(text)) != EOF;)
            written.push_back(static_cast<char>(c));
        std::fclose(text);
        EXPECT_EQ(written.size(), static_cast<size_t>(limited.rlim_cur)) << mode.name;
        EXPECT_TRUE(item_by_item(state, document, 0).text.compare(0, written.size(), written) == 0)
            << mode.name;
    }
    std::remove(path.c_str());
}

} // namespace
} // namespace quill
