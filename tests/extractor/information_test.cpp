/*
 * Checks that the extractor finds a generated program's information in each format version and
 * refuses files that are damaged or of another kind. The fixture builds a program in memory;
 * locate() examines it and then, depending on the place that examination found, loads the
 * information from the program or searches for it behind the program. Tests look first at the
 * failure, then at the fields of the information. The damaged files are made from a good one by
 * cutting it or by overwriting single pointers and header fields.
 */
#include "extractor/information.h"

#include "common/far_pointer.h"
#include "common/mz_header.h"
#include "common/program_layout.h"
#include "program_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace quill {
namespace {

using test::Bytes;
using test::FixtureProgram;

struct Examined {
    ReadFailure failure = ReadFailure::none;
    // Allocated together with the struct, so the steps can be handed *info without a null check.
    std::unique_ptr<ProgramInformation> info = std::make_unique<ProgramInformation>();
};

// Runs the steps of locating the information as the extractor does.
Examined locate(const Bytes& file) {
    Examined e;
    // Several callers pass a temporary that is gone once their statement ends, yet read `info`
    // afterwards, so `info` must not depend on these bytes.
    ProgramInput input = program_in_memory(file.data(), file.size());
    e.failure = examine_program(input, *e.info);
    if (e.failure != ReadFailure::none) return e;
    // The place set by examine_program picks the second step. When it is absent neither step runs,
    // and the result is no failure with info_present false.
    if (e.info->place == InformationPlace::in_program)
        e.failure = load_program_information(input, *e.info);
    else if (e.info->place == InformationPlace::appended)
        e.failure = search_appended_information(input, *e.info);
    return e;
}

// The contents are the same for each version, so one set of expected counts and positions serves
// the whole table of versions.
FixtureProgram example(int version, bool information) {
    FixtureProgram p;
    p.version = version;
    p.information = information;
    p.document = test::example_document();
    p.glyph_codes = test::example_glyph_codes();
    p.pictures = {test::picture_block(2, 1, {0x34})};
    p.colour_byte = 0x5A;
    return p;
}

// One row of expectations. When `present` is false the test returns before it looks at
// colour_mask, so the 0 in those rows is just a filler.
struct VersionCase {
    int version;
    bool information;
    InformationPlace place;
    bool present;
    uint8_t colour_mask;
    bool picture_table;
};

class Versions : public testing::TestWithParam<VersionCase> {};

TEST_P(Versions, FindTheInformationWhereTheVersionKeepsIt) {
    const VersionCase& c = GetParam();
    Examined e = locate(test::build_program(example(c.version, c.information)));
    ASSERT_EQ(e.failure, ReadFailure::none);
    const ProgramInformation& info = *e.info;
    EXPECT_EQ(info.version, c.version);
    EXPECT_EQ(info.place, c.place);
    EXPECT_EQ(info.info_present, c.present);
    EXPECT_EQ(info.picture_table_loaded, c.picture_table);
    EXPECT_EQ(info.document_offset, image_prefix_size);
    if (!c.present) return;
    EXPECT_EQ(info.colour_mask, c.colour_mask);
    EXPECT_EQ(info.glyph_count, 50u);
    uint16_t code = 0;
    // 50 glyphs have the indexes 0 to 49: the last must be found and the one behind it refused.
    ASSERT_TRUE(glyph_code_of(info, 49, code));
    EXPECT_EQ(code, 0xB0A1);
    EXPECT_FALSE(glyph_code_of(info, 50, code));
    uint64_t position = 0;
    if (c.picture_table) {
        ASSERT_TRUE(picture_position(info, 1, position));
        // The fixture puts the first picture directly behind the document, so its position is the
        // document's start plus its length.
        EXPECT_EQ(position, image_prefix_size + test::example_document().size());
    } else {
        EXPECT_FALSE(picture_position(info, 1, position));
    }
}

// Versions 2 and 3 append the information and have no picture table. There the place stays
// `appended` even when nothing is found, while from version 4 on it becomes `absent`. Version 6
// gives mask 0 although the fixture's colour byte is 0x5A.
INSTANTIATE_TEST_SUITE_P(
    Formats, Versions,
    testing::Values(VersionCase{2, true, InformationPlace::appended, true, 0x5A, false},
                    VersionCase{2, false, InformationPlace::appended, false, 0, false},
                    VersionCase{3, true, InformationPlace::appended, true, 0x5A, false},
                    VersionCase{3, false, InformationPlace::appended, false, 0, false},
                    VersionCase{4, true, InformationPlace::in_program, true, 0x5A, true},
                    VersionCase{4, false, InformationPlace::absent, false, 0, false},
                    VersionCase{5, true, InformationPlace::in_program, true, 0x5A, true},
                    VersionCase{5, false, InformationPlace::absent, false, 0, false},
                    VersionCase{6, true, InformationPlace::in_program, true, 0x00, true},
                    VersionCase{6, false, InformationPlace::absent, false, 0, false}));

TEST(Refused, OrdinaryProgramAndNewerFormat) {
    // A small DOS program: a two-paragraph header and a few bytes of code.
    Bytes small(32 + 16, 0);
    // One page with 48 bytes used, and a header of 2 paragraphs of 16 bytes, so the code starts at
    // byte 32. 0xCD 0x20 is INT 20h, which ends a DOS program.
    small[0] = 'M';
    small[1] = 'Z';
    small[2] = 48;
    small[4] = 1;
    small[8] = 2;
    small[32] = 0xCD;
    small[33] = 0x20;
    EXPECT_EQ(locate(small).failure, ReadFailure::not_generated);

    // Versions 2 to 6 are read. Version 1 is refused with the same failure as version 7.
    EXPECT_EQ(locate(test::build_program(example(7, true))).failure, ReadFailure::higher_version);
    EXPECT_EQ(locate(test::build_program(example(1, true))).failure, ReadFailure::higher_version);
}

// Every prefix of a generated program is refused or read within its bounds.
TEST(Untrusted, TruncatedProgramsEndWithAReadFailure) {
    Bytes whole = test::build_program(example(6, true));
    // Where the cut falls decides the failure: a part that is missing outright is a read error,
    // while a document that is there with a picture table pointer leading past the end is a
    // pointer error.
    struct Case {
        size_t length;
        ReadFailure failure;
    } cases[] = {
        {0, ReadFailure::read_error},
        {9, ReadFailure::read_error},
        {0x40, ReadFailure::read_error},                      // header cut off
        {header_size, ReadFailure::read_error},               // no viewer image
        {header_size + 0x0B, ReadFailure::read_error},        // far pointer 2 cut off
        {image_prefix_size, ReadFailure::read_error},         // no document
        {image_prefix_size + 19, ReadFailure::pointer_error}, // no picture table
    };
    for (const Case& c : cases) {
        Bytes cut(whole.begin(), whole.begin() + static_cast<long>(c.length));
        EXPECT_EQ(locate(cut).failure, c.failure) << c.length;
    }
    // Goes up to and including the full length. The results are dropped, as the lengths that
    // matter are compared above.
    for (size_t length = 0; length <= whole.size(); ++length) {
        Bytes cut(whole.begin(), whole.begin() + static_cast<long>(length));
        locate(cut); // must not read outside the buffer (checked by the sanitizer build)
    }
}

TEST(Untrusted, PositionsOutsideTheFileAreRefused) {
    Bytes whole = test::build_program(example(6, true));
    // `slot` is a byte offset here, not a far pointer's number. The change is made in a copy, so
    // each check starts from the good program.
    auto with_pointer = [&](uint32_t slot, uint32_t position) {
        Bytes b = whole;
        write_far_pointer(b.data() + header_size + slot, to_far_pointer(position));
        return b;
    };
    // Positions count from behind the header, so the file's size taken as a position lies
    // header_size bytes past the end.
    uint32_t beyond = static_cast<uint32_t>(whole.size());
    EXPECT_EQ(locate(with_pointer(slot_picture_table, beyond)).failure, ReadFailure::pointer_error);
    EXPECT_EQ(locate(with_pointer(slot_glyph_codes, beyond)).failure, ReadFailure::pointer_error);
    // The document's far pointer is read as a plain offset.
    Bytes document_beyond = whole;
    // Exactly the end of the file, where no document byte is left to read. The offset has 16 bits,
    // so the fixture must stay below 64 KB for this to hold.
    write_far_pointer(document_beyond.data() + header_size + slot_document_start,
                      FarPointer{static_cast<uint16_t>(beyond - header_size), 0});
    EXPECT_EQ(locate(document_beyond).failure, ReadFailure::read_error);
    // A glyph code list at the very end holds no entry.
    Examined e = locate(with_pointer(slot_glyph_codes, beyond - header_size));
    // Pointing at the end is allowed, unlike pointing past it: zero bytes remain, which makes a
    // list of zero codes and not a failure.
    ASSERT_EQ(e.failure, ReadFailure::none);
    EXPECT_EQ(e.info->glyph_count, 0u);

    Bytes huge_header = whole;
    // 0xFFFF paragraphs of 16 bytes are 1,048,560 bytes, far more than the file has.
    huge_header[mz_header_paragraphs] = 0xFF;
    huge_header[mz_header_paragraphs + 1] = 0xFF;
    EXPECT_EQ(locate(huge_header).failure, ReadFailure::read_error);
    // A header larger than what is examined, in a file long enough to hold it.
    Bytes long_file(70000, 0);
    long_file[mz_header_paragraphs] = 0x00;
    long_file[mz_header_paragraphs + 1] = 0x10; // 4096 paragraphs
    // 4096 paragraphs are 65,536 bytes, which fit into the 70,000 of the file, so the reading
    // itself succeeds and the file is refused for what it holds.
    EXPECT_EQ(locate(long_file).failure, ReadFailure::not_generated);
}

TEST(Untrusted, PictureTableEntriesBeyondWhatWasReadAreRefused) {
    // The table at the end of the file: only picture 0's entry is there.
    FixtureProgram p = example(6, true);
    // Without glyph codes and pictures nothing follows the table, so the entries for 1 and 255
    // would lie past the end of the file.
    p.glyph_codes.clear();
    p.pictures.clear();
    Examined e = locate(test::build_program(p));
    ASSERT_EQ(e.failure, ReadFailure::none);
    uint64_t position = 0;
    EXPECT_TRUE(picture_position(*e.info, 0, position));
    EXPECT_FALSE(picture_position(*e.info, 1, position));
    EXPECT_FALSE(picture_position(*e.info, 255, position));
}

TEST(Appended, BlockBeyondTheFileIsNotThere) {
    Bytes b = test::build_program(example(3, false));
    // Page count pointing far behind the end of the file.
    b[mz_page_count] = 0xFF;
    Examined e = locate(b);
    // A block that cannot be there counts as no information, the same answer as for an untouched
    // version 3 program built without it, and not as a failure.
    ASSERT_EQ(e.failure, ReadFailure::none);
    EXPECT_FALSE(e.info->info_present);
}

} // namespace
} // namespace quill
