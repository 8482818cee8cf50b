/*
 * Checks an MZ file's header against the file and the memory on offer, then copies the load module
 * into the emulated machine, adds the load segment to the words the relocation table names, writes
 * the program prefix and sets the start registers. The size checks come before the first write to
 * memory, and the later subtractions rely on them. The session counts as loaded only once all
 * steps have succeeded.
 */
#include "runner/mz_loader.h"

#include "common/little_endian.h"
#include "common/mz_header.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace quill::run {

namespace {

constexpr uint64_t page_count_reach = 0x10000ull * mz_page_bytes;
constexpr size_t chunk_bytes = 16 * 1024;
constexpr size_t relocation_chunk = 1024; // entries read at a time
// The relocation loop reuses the module's read buffer, so a full batch of entries must fit in it.
static_assert(relocation_chunk * mz_relocation_bytes <= chunk_bytes);

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

uint16_t word_at(const uint8_t* bytes, size_t at) {
    return read_le16(bytes + at);
}

MzHeader parse_header(const uint8_t* h) {
    MzHeader header;
    header.last_page_bytes = word_at(h, mz_last_page_bytes);
    header.pages = word_at(h, mz_page_count);
    header.relocation_count = word_at(h, mz_relocation_count);
    header.header_paragraphs = word_at(h, mz_header_paragraphs);
    header.min_extra_paragraphs = word_at(h, mz_min_extra_paragraphs);
    header.max_extra_paragraphs = word_at(h, mz_max_extra_paragraphs);
    header.initial_ss = word_at(h, mz_initial_ss);
    header.initial_sp = word_at(h, mz_initial_sp);
    header.initial_ip = word_at(h, mz_initial_ip);
    header.initial_cs = word_at(h, mz_initial_cs);
    header.relocation_offset = word_at(h, mz_relocation_table);
    return header;
}

// A short read counts as a failure, just like a failed seek.
bool read_at(std::FILE* file, long offset, void* bytes, size_t size) {
    return std::fseek(file, offset, SEEK_SET) == 0 && std::fread(bytes, 1, size, file) == size;
}

void write_word(uc_engine* engine, uint32_t address, uint16_t value) {
    const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
    uc_mem_write(engine, address, bytes, 2);
}

// The program prefix: int 20h at 0, the top of the program's memory at 2, empty
// file control blocks, a DOS call stub at 0x50 and the command tail at 0x80.
void write_prefix(Session& s, uint16_t memory_top, const std::string& command_tail) {
    uint8_t prefix[256] = {};
    prefix[0x00] = 0xCD;
    prefix[0x01] = 0x20;
    prefix[0x02] = static_cast<uint8_t>(memory_top);
    prefix[0x03] = static_cast<uint8_t>(memory_top >> 8);
    // int 21h and a far return: a program can reach DOS by a far call to offset 0x50.
    prefix[0x50] = 0xCD;
    prefix[0x51] = 0x21;
    prefix[0x52] = 0xCB;
    std::memset(prefix + 0x5D, ' ', 11);
    std::memset(prefix + 0x6D, ' ', 11);
    // A longer tail is cut. At the limit of 126 the CR lands at 0x81 + 126 = 0xFF, the last byte
    // of the prefix.
    const size_t length = std::min(command_tail.size(), command_tail_limit);
    prefix[0x80] = static_cast<uint8_t>(length);
    std::memcpy(prefix + 0x81, command_tail.data(), length);
    prefix[0x81 + length] = '\r';
    uc_mem_write(s.engine, static_cast<uint32_t>(s.psp) << 4, prefix, sizeof prefix);
}

void set_start_registers(Session& s, const MzHeader& header) {
    // The header gives CS and SS relative to the load segment. The sum wraps at 16 bits: load
    // segment 0x1000 and initial CS 0xFFF0 give 0x0FF0.
    write_reg16(s, UC_X86_REG_CS, static_cast<uint16_t>(s.load + header.initial_cs));
    write_reg16(s, UC_X86_REG_IP, header.initial_ip);
    write_reg16(s, UC_X86_REG_SS, static_cast<uint16_t>(s.load + header.initial_ss));
    write_reg16(s, UC_X86_REG_SP, header.initial_sp);
    write_reg16(s, UC_X86_REG_DS, s.psp);
    write_reg16(s, UC_X86_REG_ES, s.psp);
    for (int reg : {UC_X86_REG_AX, UC_X86_REG_BX, UC_X86_REG_BP, UC_X86_REG_SI, UC_X86_REG_DI})
        write_reg16(s, reg, 0);
    write_reg16(s, UC_X86_REG_CX, 0x00FF);
    write_reg16(s, UC_X86_REG_DX, s.psp);
    uint32_t flags = 0x0202; // interrupts enabled
    uc_reg_write(s.engine, UC_X86_REG_EFLAGS, &flags);
}

} // namespace

bool load_mz_program(Session& s, const std::string& path, const std::string& command_tail,
                     std::string& error) {
    auto fail = [&](const char* problem) {
        error = path + problem;
        return false;
    };
    if (s.loaded) return fail(" cannot be loaded: the session already holds a program.");
    File file(std::fopen(path.c_str(), "rb"));
    if (!file) return fail(" open error.");

    uint8_t raw[mz_fixed_fields_bytes];
    const size_t got = std::fread(raw, 1, sizeof raw, file.get());
    // DOS takes the mark in either order.
    if (got < 2 || !((raw[0] == mz_mark[0] && raw[1] == mz_mark[1]) ||
                     (raw[0] == mz_mark[1] && raw[1] == mz_mark[0])))
        return fail(" is not an MZ program.");
    if (got < sizeof raw) return fail(" is not an MZ program: its header is cut short.");
    const MzHeader header = parse_header(raw);
    if (header.pages == 0 || header.last_page_bytes >= mz_page_bytes)
        return fail(" is not an MZ program: its length fields are invalid.");

    const uint32_t image_end = mz_size_of(header.pages, header.last_page_bytes);
    const uint32_t header_bytes = header.header_paragraphs * paragraph_bytes;
    // Keeps the subtraction for module_bytes from wrapping, since image_end counts from the start
    // of the file and includes the header.
    if (header_bytes < mz_fixed_fields_bytes || header_bytes > image_end)
        return fail(" is not an MZ program: its header size is invalid.");
    if (std::fseek(file.get(), 0, SEEK_END) != 0) return fail(" read error.");
    const long file_size = std::ftell(file.get());
    // Bytes behind the image are allowed but not loaded.
    if (file_size < 0 || static_cast<uint64_t>(file_size) < image_end)
        return fail(" is shorter than its header says.");
    // The page count holds 16 bits: a file this much longer than its header
    // says may be a program whose length wrapped, far too large for memory.
    if (static_cast<uint64_t>(file_size) - image_end >= page_count_reach)
        return fail(" does not fit in memory.");
    // Cannot overflow: two 16-bit fields reach at most 65535 + 65535 * 4 = 327675.
    const uint32_t relocation_end =
        header.relocation_offset + header.relocation_count * mz_relocation_bytes;
    if (header.relocation_count != 0 &&
        (header.relocation_offset < mz_fixed_fields_bytes || relocation_end > header_bytes))
        return fail(" is not an MZ program: its relocation table lies outside its header.");

    const uint32_t module_bytes = image_end - header_bytes;
    const uint32_t module_paragraphs = paragraphs_for(module_bytes);
    const uint32_t available = (conventional_memory_end >> 4) - s.load;
    if (module_paragraphs + header.min_extra_paragraphs > available)
        return fail(" does not fit in memory.");
    // The program gets its maximum if there is room and less if not, but the check above ensures
    // the minimum. With 0x9000 paragraphs available, a module of 0x1000 that asks for 0xFFFF more
    // gets 0x8000. A maximum below the minimum is raised to it.
    const uint32_t wanted_extra =
        std::max(header.max_extra_paragraphs, header.min_extra_paragraphs);
    const uint32_t extra = std::min(wanted_extra, available - module_paragraphs);
    // Linear address of the first byte behind the program's memory.
    const uint32_t block_end = (s.load + module_paragraphs + extra) << 4;

    std::vector<uint8_t> chunk(chunk_bytes);
    if (std::fseek(file.get(), static_cast<long>(header_bytes), SEEK_SET) != 0)
        return fail(" read error.");
    // A module of 40000 bytes goes over in pieces of 16384, 16384 and 7232; an empty one skips the
    // loop.
    for (uint32_t done = 0; done < module_bytes;) {
        const size_t n = std::min<size_t>(chunk_bytes, module_bytes - done);
        if (std::fread(chunk.data(), 1, n, file.get()) != n) return fail(" read error.");
        uc_mem_write(s.engine, (static_cast<uint32_t>(s.load) << 4) + done, chunk.data(), n);
        done += static_cast<uint32_t>(n);
    }

    // Must follow the copy, since each entry changes a word already in memory. With load segment
    // 0x1010, entry 0002:0005 names address 0x10125, and a word of 0x0003 there becomes 0x1013.
    for (uint32_t first = 0; first < header.relocation_count; first += relocation_chunk) {
        const uint32_t count =
            std::min<uint32_t>(relocation_chunk, header.relocation_count - first);
        if (!read_at(file.get(),
                     static_cast<long>(header.relocation_offset + first * mz_relocation_bytes),
                     chunk.data(), count * mz_relocation_bytes))
            return fail(" read error.");
        for (uint32_t i = 0; i < count; ++i) {
            const uint16_t offset = word_at(chunk.data(), i * mz_relocation_bytes);
            const uint16_t segment = word_at(chunk.data(), i * mz_relocation_bytes + 2);
            const uint32_t address = ((s.load + segment) << 4) + offset;
            // The memory granted beyond the module counts as inside, and both bytes of the word
            // must fit. No lower check is needed: segment and offset only add to the load
            // segment's start.
            if (address + 2 > block_end) return fail(" has a relocation outside its memory.");
            uint8_t word[2];
            uc_mem_read(s.engine, address, word, 2);
            write_word(s.engine, address, static_cast<uint16_t>(word_at(word, 0) + s.load));
        }
    }

    write_prefix(s, static_cast<uint16_t>(block_end >> 4), command_tail);
    set_start_registers(s, header);
    // Set last, so a failed load leaves it false even when part of the module is already in
    // memory.
    s.loaded = true;
    return true;
}

} // namespace quill::run
