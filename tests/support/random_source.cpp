/*
 * Builds a random byte string piece by piece, drawing a kind for each piece and then its content
 * from the caller's generator. About half the pieces are fragments, three in ten are single bytes
 * and the rest are runs. The generator's state moves on with each draw, so successive calls give
 * different texts.
 */
#include "tests/support/random_source.h"

#include <iterator>

namespace quill::test_support {

namespace {

// Pieces that make the random texts reach every command and its edges.
const char* const fragments[] = {
    "`",        "``",         "`c",       "`c1e",       "`cZZ",     "`u",
    "`a",       "`=",         "`_",       "`-",         "`x",       "`x5C",
    "`x0b",     "`xA0",       "`x09",     "`r",         "\xa9\xa4", "\xa9\xa6",
    "\xa9\xb0", "`k",         "`kq",      "`t",         "`tQ",      "`e",
    "`epd",     "`dnp",       "`df1",     "`\\",        "`\\01",    "`\\021e4f",
    "\\",       "`#",         "`#07",     "`{",         "`{pic}",   "`{a.b",
    "`<01",     "`<",         "`s",       "`s79",       "`s05",     "`l",
    "`l20",     "`[",         "`[1f_ab]", "`[\xb0\xa1", "`|",       "`|_8a8b8c8d8e8f",
    "`!",       "`!",         "\n",       "\r\n",       "\t",       "\xa1\xa1",
    "\xb0\xa1", "\xc4\xda",   "\x1a",     "\xff",       "\xa1\x0a", "\xb0\x09",
    "    ",     "abcdefghij",
};

} // namespace

std::string random_source(std::mt19937& random, size_t pieces) {
    std::string s;
    std::uniform_int_distribution<int> kind(0, 9);
    // Both bounds are inclusive, hence the - 1.
    std::uniform_int_distribution<size_t> fragment(0, std::size(fragments) - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> run(1, 120);
    for (size_t i = 0; i < pieces; ++i) {
        int k = kind(random);
        if (k < 5) {
            s += fragments[fragment(random)];
        } else if (k < 8) {
            s += static_cast<char>(byte(random));
        } else {
            // Here k is 8 or 9: a run of 1 to 120 letters or of as many tabs.
            s += std::string(static_cast<size_t>(run(random)), k == 8 ? 'w' : '\t');
        }
    }
    // 0x1A would end most texts early; keep only some of them.
    if (random() % 4 != 0)
        for (char& c : s)
            if (c == '\x1a') c = 'z';
    // The text can hold zero bytes, so its length must come from size().
    return s;
}

} // namespace quill::test_support
