// Writes generated programs of versions 2 to 6, with pictures and every kind
// of item, as a seed corpus for the extractor's fuzz target.
#include "program_fixture.h"

#include <fstream>
#include <string>

int main(int argc, char** argv) {
    // The one argument is the directory for the seeds. It must exist already, since ofstream
    // creates files but no directories.
    if (argc != 2) return 2;
    using quill::test::Bytes;
    Bytes document = {0x01, 0x07, 0x00, 0x10, 0x41, 0x0A, 0x09, 0x00, 0xF1, 0x07, 0x01,
                      0x01, 0x07, 0x00, 0x10, 0x00, 0x71, 0x01, 0x1E, 0x06, 0x01, 0x01,
                      0xE1, 0x42, 0x01, 0x07, 0x00, 0x13, 0x02, 0xF8, 0x03, 0x01, 0x03,
                      0x02, 0x03, 0x01, 0x08, 0x05, 0x0B, 0x60, 0x7F, 0x87, 0x87, 0x87,
                      0x88, 0x9F, 0xA1, 0x31, 0xA1, 0x40, 0x0A, 0x09, 0x00, 0x00};
    // Five versions, each with and without information, give ten files from v2_info.exe to
    // v6_plain.exe. All share the same document, so they differ only in the program around it.
    for (int version = 2; version <= 6; ++version) {
        for (bool information : {true, false}) {
            quill::test::FixtureProgram p;
            p.version = version;
            p.information = information;
            p.document = document;
            p.glyph_codes = quill::test::example_glyph_codes();
            // The byte counts fit rows of half the first number, rounded up: 8 / 2 * 2 = 8, and
            // for the odd 9, 5 * 3 = 15.
            p.pictures = {quill::test::picture_block(8, 2, Bytes(8, 0x12)),
                          quill::test::picture_block(9, 3, Bytes(15, 0x9A))};
            p.colour_byte = 0x10;
            Bytes file = quill::test::build_program(p);
            std::string name = std::string(argv[1]) + "/v" + std::to_string(version) +
                               (information ? "_info" : "_plain") + ".exe";
            // Binary mode keeps bytes equal to a line feed from being changed on hosts that
            // translate line ends.
            std::ofstream out(name, std::ios::binary);
            out.write(reinterpret_cast<const char*>(file.data()),
                      static_cast<std::streamsize>(file.size()));
        }
    }
    return 0;
}
