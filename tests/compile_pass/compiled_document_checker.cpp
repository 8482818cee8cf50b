/*
 * Checks the bytes written by a compile pass by walking them item by item and comparing the layout
 * with three far pointers in the viewer image. Pointer 5 gives the document's size, so it is
 * checked first and a bad value ends the check. The walk then counts line ends and end tokens,
 * from which the place of pointer 0 follows, and whatever lies behind the document must be the
 * status line of pointer 7. Both walks add to one list of problems.
 */
#include "compiled_document_checker.h"

namespace quill_test {

namespace {

constexpr uint32_t viewer_end = 0x1840;    // the document starts here
constexpr uint32_t builtin_status = 0x167; // far pointer 7 of the template

// Slots are four bytes, the offset word before the segment word, both low byte first. The bytes 00
// 00 84 01 give 0x0184 * 16 + 0 = 0x1840.
uint32_t pointer_at(const uint8_t* viewer, int slot) {
    const uint8_t* p = viewer + 4 * slot;
    uint32_t offset = p[0] | p[1] << 8;
    uint32_t segment = p[2] | p[3] << 8;
    return segment * 16 + offset;
}

// Holds a reference to the caller's list, which must outlive it; `where` tells document problems
// from status line problems.
struct Walk {
    std::vector<std::string>& problems;
    std::string where;
    void fail(const std::string& what, size_t at) {
        problems.push_back(where + " at byte " + std::to_string(at) + ": " + what);
    }
};

// Steps through bytes [0, size) as items, counting columns per line, line
// ends and end tokens.
struct LineStats {
    size_t line_ends = 0;
    size_t end_tokens = 0;
    // Stays 0 until a line end is met, so read it only when line_ends is not 0.
    size_t first_line_end_behind = 0;
};

// A problem is recorded and the walk goes on, except at an item that is cut off, where no second
// byte can be read.
LineStats walk_items(const uint8_t* bytes, size_t size, size_t glyph_count, Walk& walk) {
    LineStats stats;
    int columns = 0;
    size_t at = 0;
    while (at < size) {
        uint8_t first = bytes[at];
        if (first >= 0x0B && first <= 0xA0) {
            columns += 1;
            at += 1;
        } else {
            if (at + 1 >= size) {
                walk.fail("item cut off", at);
                break;
            }
            uint8_t second = bytes[at + 1];
            if (first >= 0xA1) {
                // Lead byte 0xA1 covers indexes 0 to 255 and 0xA2 the next 256: A2 05 is 1 * 256 +
                // 5 = 261.
                size_t index = (first - 0xA1) * 256u + second;
                if (index >= glyph_count) walk.fail("glyph reference beyond the glyph list", at);
                columns += 2;
            } else if (first == 0x0A) {
                if (second != 0x09) walk.fail("0x0A without 0x09", at);
                ++stats.line_ends;
                if (stats.line_ends == 1) stats.first_line_end_behind = at + 2;
                columns = 0;
            } else if (first == 0x09) {
                walk.fail("0x09 begins an item", at);
            } else if (first == 0x00 && second == 0x00) {
                ++stats.end_tokens;
                if (at + 2 != size) walk.fail("end token before the end", at);
            } else if (first == 0x00 && second >= 0x01 && second <= 0x1F) {
                if (second < 0x10 || second > 0x13) walk.fail("style outside 0x10..0x13", at);
            } else if (first == 0x00 && second >= 0x80 && second <= 0x9F) {
                walk.fail("token 0x00 with operand 0x80..0x9F", at);
            } else if (first == 0x04 || first == 0x05) {
                walk.fail("token code never written", at);
            } else if (first == 0x06) {
                // Only looks ahead: the 0x01 token is then walked as an item of its own.
                if (at + 2 >= size || bytes[at + 2] != 0x01)
                    walk.fail("link token without its highlight token", at);
            } else if (first == 0x08) {
                if (second == 0) walk.fail("empty skip", at);
                columns += second;
            }
            at += 2;
        }
        // Tested after each item, so exactly 80 columns pass and the reported byte is the one
        // behind the item that went over.
        if (columns > 80) {
            walk.fail("line wider than 80 columns", at);
            columns = 0; // report each line once
        }
    }
    return stats;
}

} // namespace

std::vector<std::string> check_compiled_output(const std::vector<uint8_t>& written,
                                               const uint8_t* viewer, size_t glyph_count) {
    std::vector<std::string> problems;
    uint32_t end_position = pointer_at(viewer, 5);
    // The first comparison keeps the unsigned subtraction from wrapping; the second keeps the two
    // end token bytes, and so all reads below, inside `written`.
    if (end_position < viewer_end || end_position - viewer_end + 2 > written.size()) {
        problems.push_back("far pointer 5 outside the output");
        return problems;
    }
    size_t document_size = end_position - viewer_end + 2;
    if (written[document_size - 2] != 0 || written[document_size - 1] != 0)
        problems.push_back("far pointer 5 is not at an end token");

    Walk document_walk{problems, "document"};
    LineStats stats = walk_items(written.data(), document_size, glyph_count, document_walk);
    if (stats.end_tokens != 1) problems.push_back("document without exactly one end token");

    uint32_t body = pointer_at(viewer, 0);
    // The title is the first line, so the body starts behind its line end, or at the document's
    // start when there is no line end.
    size_t expected_body = stats.line_ends == 0 ? 0 : stats.first_line_end_behind;
    if (body != viewer_end + expected_body)
        problems.push_back("far pointer 0 not behind the title");

    uint32_t status = pointer_at(viewer, 7);
    // Still the template's value: no status line of its own, so nothing may follow the end token.
    if (status == builtin_status) {
        if (written.size() != document_size)
            problems.push_back("bytes behind the document without a status line");
        return problems;
    }
    if (status != viewer_end + document_size) {
        problems.push_back("far pointer 7 not behind the document");
        return problems;
    }
    size_t status_size = written.size() - document_size;
    const uint8_t* line = written.data() + document_size;
    if (status_size > 160) problems.push_back("status line longer than 160 bytes");
    // The size test comes first because the other two would read before the line when it holds
    // fewer than two bytes.
    if (status_size < 2 || line[status_size - 2] != 0x0A || line[status_size - 1] != 0x09)
        problems.push_back("status line does not end with a line end");
    Walk status_walk{problems, "status line"};
    LineStats status_stats = walk_items(line, status_size, glyph_count, status_walk);
    if (status_stats.line_ends != 1 || status_stats.end_tokens != 0)
        problems.push_back("status line is not a single line");
    return problems;
}

} // namespace quill_test
