// The compile pass places runs of plain characters and glyphs at once; a
// deliberately simple model that places one character at a time must give
// the same document for texts without commands.
#include "compile_pass_io.h"

#include "common/document.h"
#include "common/work_block.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The document of a text without commands: line-start tokens at every line
// start, a line end before any character that would start at column 79,
// tabs as spaces to the next multiple of 8 (a tab at a line start restates
// the line-start tokens), controls up to 0x08 and CR
// ignored, glyph references by the list's first index of each code, the
// command character doubled and x with the hex digits of a font character
// as that character (any other command character as itself). With `boxes`
// (the text behind a box conversion command) a box-drawing code gives its
// pieces, each placed by itself.
Bytes model_document(const std::string& source, const quill::GlyphList& glyphs,
                     bool boxes = false) {
    const Bytes line_start = {0x01, 0x07, 0x00, 0x10};
    Bytes out = line_start;
    int column = 0;
    auto place = [&](std::initializer_list<uint8_t> bytes, int width) {
        if (column >= quill::wrap_column) {
            out.insert(out.end(), {0x0A, 0x09});
            out.insert(out.end(), line_start.begin(), line_start.end());
            column = 0;
        }
        out.insert(out.end(), bytes);
        column += width;
    };
    for (size_t i = 0; i < source.size(); ++i) {
        uint8_t b = static_cast<uint8_t>(source[i]);
        if (b >= 0xA1) {
            if (i + 1 == source.size()) break;
            uint16_t code = static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(source[++i]));
            if (code == 0xA1A1) {
                place({0x20, 0x20}, 2);
                continue;
            }
            const quill::BoxPiece box = quill::box_piece_of(code);
            if (boxes && box.count > 0) {
                for (int n = 0; n < box.count; ++n)
                    place({box.piece}, 1);
                continue;
            }
            int index = 0;
            while (glyphs.codes[static_cast<size_t>(index)] != code)
                ++index;
            place({static_cast<uint8_t>(0xA1 + index / 256), static_cast<uint8_t>(index % 256)}, 2);
        } else if (b == '`') {
            uint8_t code = 0;
            if (i + 1 < source.size() && source[i + 1] == '`') {
                place({b}, 1);
                ++i;
            } else if (i + 3 < source.size() && (source[i + 1] | 0x20) == 'x' &&
                       quill::read_hex_pair(static_cast<uint8_t>(source[i + 2]),
                                            static_cast<uint8_t>(source[i + 3]), code) &&
                       code >= 0x0B && code <= 0xA0) {
                place({code}, 1);
                i += 3;
            } else {
                place({b}, 1);
            }
        } else if (b == '\n') {
            out.insert(out.end(), {0x0A, 0x09});
            out.insert(out.end(), line_start.begin(), line_start.end());
            column = 0;
        } else if (b == '\t') {
            // A tab forgets the line-start tokens, so at a line start they come again.
            if (column == 0) out.insert(out.end(), line_start.begin(), line_start.end());
            for (int n = 8 - column % 8; n > 0; --n)
                place({' '}, 1);
        } else if (b > 0x08 && b != '\r') {
            place({b}, 1);
        }
    }
    out.insert(out.end(), {0x00, 0x00});
    return out;
}

std::string random_text(std::mt19937& random, size_t size) {
    std::string text;
    while (text.size() < size) {
        switch (random() % 8) {
        case 7: // Chinese after a few letters, so that whole windows of glyphs meet the wrap
                // anywhere
            text.append(random() % 64, 'b');
            for (auto n = 20 + random() % 40; n > 0; --n) {
                text += static_cast<char>(0xB2 + random() % 2);
                text += static_cast<char>(0xA1 + random() % 30);
            }
            text += '\n';
            break;
        case 6: // a line of one length, which puts words and glyphs at every wrap place
            for (auto n = random() % 100; n > 0; --n)
                text += random() % 3 ? "\xB1\xA1" : "a";
            text += '\n';
            break;
        case 0:
        case 1: // words and blanks, without the command character and the backslash
            for (auto n = random() % 120; n > 0; --n) {
                char c = static_cast<char>(0x20 + random() % 0x5F);
                text += c == '`' || c == '\\' ? ' ' : c;
            }
            break;
        case 2: // Chinese, some new, some again, a full-width space, odd second bytes
            for (auto n = random() % 50; n > 0; --n) {
                text += static_cast<char>(0xB0 + random() % 3);
                text += static_cast<char>(0xA1 + random() % 20);
            }
            text += random() % 2 ? "\xA1\xA1" : "\xB0\x0A";
            break;
        case 3: // single-width symbols and box pieces above ASCII
            for (auto n = random() % 10; n > 0; --n)
                text += static_cast<char>(0x7F + random() % 0x22);
            break;
        default: {
            const char* others[] = {"\n",   "\r\n", "\t",   "\x01", "\x08",  "\x0B",
                                    "\x0C", "\x1B", "\x1F", "\n\n", "\t\t\t"};
            text += others[random() % std::size(others)];
        }
        }
    }
    return text;
}

// The codes a text lists behind the interface glyphs: each new one in the
// order of first use, the full-width space never, with `boxes` no box piece.
std::vector<uint16_t> model_new_codes(const std::string& source, const quill::GlyphList& glyphs,
                                      bool boxes = false) {
    std::vector<uint16_t> listed(glyphs.codes.begin(),
                                 glyphs.codes.begin() + quill::interface_glyph_count);
    std::vector<uint16_t> added;
    for (size_t i = 0; i + 1 < source.size(); ++i) {
        uint8_t b = static_cast<uint8_t>(source[i]);
        if (b < 0xA1) continue;
        uint16_t code = static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(source[++i]));
        if (code == 0xA1A1 || (boxes && quill::box_piece_of(code).count > 0) ||
            std::find(listed.begin(), listed.end(), code) != listed.end())
            continue;
        listed.push_back(code);
        added.push_back(code);
    }
    return added;
}

TEST(TextRuns, DocumentsAgreeWithPlacingOneCharacterAtATime) {
    std::mt19937 random(22);
    for (int round = 0; round < 40; ++round) {
        std::string source = random_text(random, round < 30 ? 2000 : 150000);
        for (size_t read_size : {quill::largest_read, size_t{5}}) {
            quill_test::CompileRun run = quill_test::compile_text(source, read_size);
            Bytes expected = model_document(source, run.glyphs);
            Bytes document = run.document();
            ASSERT_EQ(document.size(), expected.size())
                << "round " << round << ", reads of " << read_size;
            EXPECT_TRUE(document == expected) << "round " << round << ", reads of " << read_size;
            std::vector<uint16_t> added(run.glyphs.codes.begin() + quill::interface_glyph_count,
                                        run.glyphs.codes.end());
            EXPECT_TRUE(added == model_new_codes(source, run.glyphs))
                << "glyph order, round " << round << ", reads of " << read_size;
        }
    }
}

// Font characters named by commands between the other characters of the
// random texts, and x commands that name none (placed as the command
// character and what follows), also where the text is read in pieces.
TEST(TextRuns, NamedFontCharactersAgreeWithPlacingOneCharacterAtATime) {
    std::mt19937 random(24);
    const char* const commands[] = {"``",   "`x41", "`X7e", "`x0b", "`xA0", "`x5c", "`x0a",
                                    "`x60", "`x0A", "`x00", "`xa1", "`xg1", "`x"};
    for (int round = 0; round < 30; ++round) {
        std::string text;
        while (text.size() < (round < 20 ? 2000u : 60000u)) {
            text += random_text(random, random() % 40);
            for (auto n = random() % 4; n > 0; --n)
                text += commands[random() % std::size(commands)];
        }
        for (size_t read_size : {quill::largest_read, size_t{5}, size_t{3}}) {
            quill_test::CompileRun run = quill_test::compile_text(text, read_size);
            Bytes expected = model_document(text, run.glyphs);
            Bytes document = run.document();
            ASSERT_EQ(document.size(), expected.size())
                << "round " << round << ", reads of " << read_size;
            EXPECT_TRUE(document == expected) << "round " << round << ", reads of " << read_size;
        }
    }
}

// Box-drawing characters between the other characters of the random texts,
// behind the command that turns the conversion on: horizontal lines (two
// pieces, which may wrap apart), the other pieces, and codes of the box row
// that are no pieces.
TEST(TextRuns, BoxConversionAgreesWithPlacingOneCharacterAtATime) {
    std::mt19937 random(23);
    const uint8_t box_seconds[] = {0xA4, 0xA5, 0xA6, 0xB0, 0xB7, 0xC3,
                                   0xD0, 0xDF, 0xE0, 0xEF, 0xA1, 0xF0};
    for (int round = 0; round < 30; ++round) {
        std::string text;
        while (text.size() < (round < 20 ? 2000u : 60000u)) {
            text += random_text(random, random() % 40);
            for (auto n = random() % 12; n > 0; --n) {
                text += '\xA9';
                text += static_cast<char>(box_seconds[random() % std::size(box_seconds)]);
            }
        }
        for (size_t read_size : {quill::largest_read, size_t{5}}) {
            quill_test::CompileRun run = quill_test::compile_text("`r" + text, read_size);
            Bytes expected = model_document(text, run.glyphs, true);
            Bytes document = run.document();
            ASSERT_EQ(document.size(), expected.size())
                << "round " << round << ", reads of " << read_size;
            EXPECT_TRUE(document == expected) << "round " << round << ", reads of " << read_size;
            std::vector<uint16_t> added(run.glyphs.codes.begin() + quill::interface_glyph_count,
                                        run.glyphs.codes.end());
            EXPECT_TRUE(added == model_new_codes(text, run.glyphs, true))
                << "glyph order, round " << round << ", reads of " << read_size;
        }
    }
}

} // namespace
