/*
 * Answers the program's INT instructions in host code. handle_interrupt first tells a real call
 * from a CPU exception, then passes it by number to a service, which takes its arguments from the
 * emulated registers and leaves its results there or in the session's output buffers. Whatever
 * cannot be served ends the run through fail_run, where the first stop wins. The services share
 * the idle.activity counter: keyboard_service compares it between two polls to notice a program
 * that is merely waiting for a key.
 */
#include "runner/services.h"

#include <cstdio>
#include <string>

namespace quill::run {

namespace {

constexpr uint32_t carry_flag = 0x0001;
constexpr uint32_t zero_flag = 0x0040;

constexpr uint8_t int_opcode = 0xCD;
constexpr uint8_t int3_opcode = 0xCC;
constexpr uint8_t into_opcode = 0xCE;

// BIOS data area fields kept in step with the mode.
constexpr uint32_t bda_video_mode = 0x449;
constexpr uint32_t bda_columns = 0x44A;

// Display combination code for a VGA with a colour analogue display.
constexpr uint8_t vga_colour_display = 0x08;
// Printer status: not busy, selected.
constexpr uint8_t printer_ready = 0x90;

// 0x4C becomes "4Ch". Callers that print a whole word cut the "h" off the high half with substr(0,
// 2), so 0x1A01 reads "1A01h".
std::string hex2(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02Xh", value & 0xFF);
    return text;
}

const char* fault_name(uint32_t number) {
    switch (number) {
    case 0:
        return "divide error";
    case 1:
        return "single step";
    case 3:
        return "breakpoint";
    case 4:
        return "overflow";
    case 5:
        return "bound range exceeded";
    case 6:
        return "invalid instruction";
    case 7:
        return "no coprocessor";
    case 8:
        return "double fault";
    case 13:
        return "general protection fault";
    default:
        return "exception";
    }
}

uint8_t high(uint16_t word) {
    return static_cast<uint8_t>(word >> 8);
}
uint8_t low(uint16_t word) {
    return static_cast<uint8_t>(word);
}

uint32_t read_flags(const Session& s) {
    uint32_t flags = 0;
    uc_reg_read(s.engine, UC_X86_REG_EFLAGS, &flags);
    return flags;
}

// Reads and writes back the whole register so that the other flags survive. The program tests the
// result right after its INT.
void set_flag(Session& s, uint32_t flag, bool on) {
    uint32_t flags = read_flags(s);
    flags = on ? (flags | flag) : (flags & ~flag);
    uc_reg_write(s.engine, UC_X86_REG_EFLAGS, &flags);
}

void set_al(Session& s, uint8_t value) {
    const uint16_t ax = read_reg16(s, UC_X86_REG_AX);
    write_reg16(s, UC_X86_REG_AX, static_cast<uint16_t>((ax & 0xFF00) | value));
}

// Ends the run with a message such as "unsupported: int 21h AH=30h at 1234:0100". It returns
// normally, so the caller must leave the service itself.
void unsupported(Session& s, uint32_t number, const std::string& detail) {
    fail_run(s, "unsupported: int " + hex2(number) + (detail.empty() ? "" : " " + detail) + " at " +
                    current_place(s));
}

void append_output(Session& s, std::string& buffer, char byte) {
    // The byte that would exceed the limit is dropped and the run fails, which keeps a program
    // that prints in an endless loop from filling host memory.
    if (buffer.size() >= output_limit) {
        fail_run(s,
                 "output beyond " + std::to_string(output_limit) + " bytes at " + current_place(s));
        return;
    }
    buffer.push_back(byte);
    ++s.idle.activity;
}

// Guards the program's own mode requests in video_service; set_video_mode does not check its
// argument against the machine.
bool mode_available(Machine machine, int mode) {
    switch (machine) {
    case Machine::vga:
        return mode == 0x03 || mode == 0x07 || mode == 0x10 || mode == 0x12;
    case Machine::ega:
        return mode == 0x03 || mode == 0x10;
    case Machine::mono:
        return mode == 0x07;
    case Machine::none:
        return mode == 0x03;
    }
    return false;
}

void video_service(Session& s) {
    const uint16_t ax = read_reg16(s, UC_X86_REG_AX);
    const uint16_t bx = read_reg16(s, UC_X86_REG_BX);
    switch (high(ax)) {
    case 0x00: {
        // Bit 7 of AL is a request to keep video memory, not part of the mode number, so 83h
        // selects mode 03h. The error text shows AL as the program passed it.
        const int mode = low(ax) & 0x7F;
        if (!mode_available(s.machine, mode)) {
            unsupported(s, 0x10, "AH=00h AL=" + hex2(low(ax)));
            return;
        }
        set_video_mode(s, mode);
        return;
    }
    case 0x0E:
        append_output(s, s.output, static_cast<char>(low(ax)));
        return;
    case 0x0F:
        // AH is the column count and AL the mode, so mode 03h returns 5003h. Clearing BH reports
        // page 0 as the active one, and BL stays as it was.
        write_reg16(s, UC_X86_REG_AX, static_cast<uint16_t>(80 << 8 | s.adapter.mode));
        write_reg16(s, UC_X86_REG_BX, static_cast<uint16_t>(bx & 0x00FF));
        return;
    case 0x12:
        if (low(bx) != 0x10) {
            unsupported(s, 0x10, "AH=12h BL=" + hex2(low(bx)));
            return;
        }
        // Without an EGA the call returns with BH as the caller left it.
        if (s.machine == Machine::vga || s.machine == Machine::ega) {
            write_reg16(s, UC_X86_REG_BX, 0x0003); // colour display, 256 KB
            write_reg16(s, UC_X86_REG_CX, 0x0009); // no feature bits, switch setting 9
        }
        return;
    case 0x1A:
        if (low(ax) != 0x00) {
            unsupported(s, 0x10, "AX=" + hex2(high(ax)).substr(0, 2) + hex2(low(ax)));
            return;
        }
        // Only a VGA knows the call; older adapters leave AL unchanged.
        if (s.machine == Machine::vga) {
            // AL = 1Ah is how the caller learns that the call exists. BX then has the active
            // display in BL and 0, no second display, in BH.
            set_al(s, 0x1A);
            write_reg16(s, UC_X86_REG_BX, vga_colour_display);
        }
        return;
    default:
        unsupported(s, 0x10, "AH=" + hex2(high(ax)));
        return;
    }
}

// Undoes an INT that could not complete. IP is already past the two-byte instruction, so an INT at
// 0150h has left 0152h and goes back to 0150h. Both counters drop by one because the instruction
// is counted again when it is repeated. AX must still be untouched then, as the repeated call
// reads its function number from AH.
void rewind_to_call(Session& s) {
    const uint16_t ip = read_reg16(s, UC_X86_REG_IP);
    write_reg16(s, UC_X86_REG_IP, static_cast<uint16_t>(ip - 2));
    --s.run_count;
    --s.total_count;
}

void keyboard_service(Session& s) {
    const uint16_t ax = read_reg16(s, UC_X86_REG_AX);
    switch (high(ax)) {
    case 0x00:
        if (s.keys.empty()) {
            // The call waits for a key: stop before it, so it is made again.
            rewind_to_call(s);
            request_stop(s, StopReason::idle);
            return;
        }
        write_reg16(s, UC_X86_REG_AX, s.keys.front());
        s.keys.pop_front();
        ++s.idle.activity;
        return;
    case 0x01: {
        if (!s.keys.empty()) {
            // A look at the queue: the key stays at the front until AH=00h takes it.
            write_reg16(s, UC_X86_REG_AX, s.keys.front());
            set_flag(s, zero_flag, false);
            ++s.idle.activity;
            return;
        }
        // Set before the idle check, so a program resumed after that stop continues behind the INT
        // with a valid "no key" answer. This call is not rewound, unlike the waiting one.
        set_flag(s, zero_flag, true);
        IdleWatch& w = s.idle;
        const uint32_t here = static_cast<uint32_t>(s.current_address);
        // A second empty poll from the same address with no activity in between means a waiting
        // loop. If the first poll saw activity 40 and the count is still 40, the run stops; one
        // printed byte makes it 41, and the poll is merely recorded anew.
        if (w.polled && w.poll_address == here && w.activity_at_poll == w.activity) {
            request_stop(s, StopReason::idle);
            return;
        }
        w.polled = true;
        w.poll_address = here;
        w.activity_at_poll = w.activity;
        return;
    }
    default:
        unsupported(s, 0x16, "AH=" + hex2(high(ax)));
        return;
    }
}

// Puts the tens in the high four bits and the units in the low ones: 59 becomes 0x59. Holds for
// values up to 99.
uint8_t to_bcd(uint8_t value) {
    return static_cast<uint8_t>((value / 10) << 4 | (value % 10));
}

bool same_reading(const Clock& a, const Clock& b) {
    if (a.available != b.available) return false;
    // Two unavailable clocks are equal whatever their time fields contain.
    return !a.available || (a.hours == b.hours && a.minutes == b.minutes && a.seconds == b.seconds);
}

void clock_service(Session& s) {
    const uint16_t ax = read_reg16(s, UC_X86_REG_AX);
    if (high(ax) != 0x02) {
        unsupported(s, 0x1A, "AH=" + hex2(high(ax)));
        return;
    }
    const Clock now = s.clock_now;
    // Compared before last_reading is replaced. A reading that shows a new time counts as
    // activity; repeated readings of the same second do not, so a loop that polls both clock and
    // keyboard can still be found idle.
    if (!s.last_reading.taken || !same_reading(s.last_reading.value, now)) ++s.idle.activity;
    s.last_reading = {true, now};
    if (!now.available) {
        // Carry tells the program that there is no clock; CX and DX keep their old values.
        set_flag(s, carry_flag, true);
        return;
    }
    write_reg16(s, UC_X86_REG_CX,
                static_cast<uint16_t>(to_bcd(now.hours) << 8 | to_bcd(now.minutes)));
    const uint16_t dx = read_reg16(s, UC_X86_REG_DX);
    // 12:34:56 gives CX = 1234h and DH = 56h, while DL is preserved.
    write_reg16(s, UC_X86_REG_DX, static_cast<uint16_t>(to_bcd(now.seconds) << 8 | low(dx)));
    set_flag(s, carry_flag, false);
}

void printer_service(Session& s) {
    const uint16_t ax = read_reg16(s, UC_X86_REG_AX);
    const uint16_t dx = read_reg16(s, UC_X86_REG_DX);
    if (high(ax) != 0x00) {
        unsupported(s, 0x17, "AH=" + hex2(high(ax)));
        return;
    }
    // DX selects the printer, and the first one, number 0, is the one provided.
    if (dx != 0) {
        unsupported(s, 0x17, "AH=00h DX=" + hex2(high(dx)).substr(0, 2) + hex2(low(dx)));
        return;
    }
    append_output(s, s.printer, static_cast<char>(low(ax)));
    write_reg16(s, UC_X86_REG_AX, static_cast<uint16_t>(printer_ready << 8 | low(ax)));
}

void dos_service(Session& s) {
    const uint16_t ax = read_reg16(s, UC_X86_REG_AX);
    switch (high(ax)) {
    case 0x02: {
        const uint8_t dl = low(read_reg16(s, UC_X86_REG_DX));
        append_output(s, s.output, static_cast<char>(dl));
        set_al(s, dl);
        return;
    }
    case 0x09: {
        const uint32_t base = static_cast<uint32_t>(read_reg16(s, UC_X86_REG_DS)) << 4;
        // Sixteen bits wide on purpose: after FFFFh it wraps to 0000h and stays in the segment,
        // and the loop's count ends the search after one full pass.
        uint16_t offset = read_reg16(s, UC_X86_REG_DX);
        // A string runs to "$" within its segment.
        for (uint32_t n = 0; n < 0x10000; ++n, ++offset) {
            uint8_t byte = 0;
            // Unreadable memory leaves the loop and is reported like a string without its end
            // mark.
            if (uc_mem_read(s.engine, base + offset, &byte, 1) != UC_ERR_OK) break;
            if (byte == '$') {
                set_al(s, '$');
                return;
            }
            append_output(s, s.output, static_cast<char>(byte));
            // append_output may have ended the run at its limit; without this check the loop would
            // go on reading for nothing.
            if (s.stopping) return;
        }
        unsupported(s, 0x21, "AH=09h string without \"$\"");
        return;
    }
    case 0x4C:
        s.exit_code = low(ax);
        // After this stop, further calls of run return at once without executing anything.
        request_stop(s, StopReason::exited);
        return;
    default:
        unsupported(s, 0x21, "AH=" + hex2(high(ax)));
        return;
    }
}

// An INT instruction at the current address calls number; anything else that
// arrives here is a CPU exception.
bool is_software_interrupt(const Session& s, uint32_t number) {
    // Depends on current_address being the instruction that raised the interrupt. A DIV that
    // raises number 0 has no INT opcode there and counts as a fault, while the bytes CD 00 are a
    // call of interrupt 0. Bytes that cannot be read count as a fault too.
    uint8_t code[2] = {};
    if (uc_mem_read(s.engine, s.current_address, code, 2) != UC_ERR_OK) return false;
    if (code[0] == int_opcode) return code[1] == number;
    return (code[0] == int3_opcode && number == 3) || (code[0] == into_opcode && number == 4);
}

} // namespace

// Writes emulated memory through the engine, so that memory must be writable at the time. In fast
// emulation on_interrupt opens it around int 10h; a new caller has to arrange the same.
void set_video_mode(Session& s, int mode) {
    reset_adapter(s.adapter, mode);
    if (!is_graphics_mode(mode)) {
        // Text screens: blanks in light grey on black.
        const uint32_t text_base = mode == 0x07 ? 0xB0000 : 0xB8000;
        // One row of 80 cells, each a character byte followed by its colour byte.
        uint8_t blank[160];
        for (size_t i = 0; i < sizeof blank; i += 2) {
            blank[i] = ' ';
            blank[i + 1] = 0x07;
        }
        for (uint32_t row = 0; row < 25; ++row)
            uc_mem_write(s.engine, text_base + row * sizeof blank, blank, sizeof blank);
    }
    const uint8_t bda_mode = static_cast<uint8_t>(mode);
    // The column count is a word in the BIOS data area, low byte first.
    const uint8_t columns[2] = {80, 0};
    uc_mem_write(s.engine, bda_video_mode, &bda_mode, 1);
    uc_mem_write(s.engine, bda_columns, columns, 2);
    ++s.idle.activity;
    ++s.screen_changes;
}

void handle_interrupt(Session& s, uint32_t number) {
    if (!is_software_interrupt(s, number)) {
        fail_run(s, std::string("CPU fault: ") + fault_name(number) + " at " + current_place(s));
        return;
    }
    // Key polls and clock readings decide for themselves whether they show activity.
    if (number != 0x16 && number != 0x1A) ++s.idle.activity;
    switch (number) {
    case 0x10:
        video_service(s);
        return;
    case 0x16:
        keyboard_service(s);
        return;
    case 0x17:
        printer_service(s);
        return;
    case 0x1A:
        clock_service(s);
        return;
    case 0x21:
        dos_service(s);
        return;
    // The one-byte forms INT3 and INTO also arrive here, as calls without a service and not as CPU
    // faults.
    default: {
        const uint16_t ax = read_reg16(s, UC_X86_REG_AX);
        unsupported(s, number, "AH=" + hex2(high(ax)));
        return;
    }
    }
}

} // namespace quill::run
