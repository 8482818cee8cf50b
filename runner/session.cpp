#include "runner/session.h"

#include <cstdio>

#include "runner/mz_loader.h"
#include "runner/services.h"
#include "runner/session_state.h"
#include "runner/write_watch.h"

namespace quill::run {

namespace {

// Counts instructions and stops exactly at the budget, before the instruction
// at address runs.
void on_instruction(uc_engine* engine, uint64_t address, uint32_t, void* user) {
    Session& s = *static_cast<Session*>(user);
    // A stop asked for inside the last instruction (a service, a port, video
    // memory) takes effect here: this instruction does not run.
    if (s.stopping || s.run_count == s.budget) {
        s.stopped_before_instruction = true;
        s.next_instruction_address = address;
        request_stop(s, StopReason::budget);
        uc_emu_stop(engine);
        return;
    }
    ++s.run_count;
    ++s.total_count;
    s.current_address = address;
}

void on_interrupt(uc_engine*, uint32_t number, void* user) {
    handle_interrupt(*static_cast<Session*>(user), number);
}

uint64_t on_video_read(uc_engine*, uint64_t offset, unsigned size, void* user) {
    Session& s = *static_cast<Session*>(user);
    uint64_t value = 0;
    for (unsigned i = 0; i < size && offset + i < plane_size; ++i)
        value |=
            static_cast<uint64_t>(read_video_byte(s.adapter, static_cast<uint16_t>(offset + i)))
            << (8 * i);
    return value;
}

void on_video_write(uc_engine*, uint64_t offset, unsigned size, uint64_t value, void* user) {
    Session& s = *static_cast<Session*>(user);
    for (unsigned i = 0; i < size && offset + i < plane_size; ++i)
        write_video_byte(s.adapter, static_cast<uint16_t>(offset + i),
                         static_cast<uint8_t>(value >> (8 * i)));
    ++s.idle.activity;
    ++s.screen_changes;
    if (s.adapter.unsupported) {
        s.adapter.unsupported = false;
        fail_run(s, "unsupported: write mode " + std::to_string(s.adapter.unsupported_write_mode) +
                        " at " + current_place(s));
    }
}

void on_text_write(uc_engine*, uc_mem_type, uint64_t, int, int64_t, void* user) {
    ++static_cast<Session*>(user)->idle.activity;
}

void on_watched_write(uc_engine*, uc_mem_type, uint64_t address, int size, int64_t, void* user) {
    note_write(*static_cast<WriteWatch*>(user), static_cast<uint32_t>(address),
               static_cast<unsigned>(size));
}

void port_name(char* text, size_t size, uint32_t port) {
    std::snprintf(text, size, "%04Xh", port & 0xFFFF);
}

void on_port_out(uc_engine*, uint32_t port, int size, uint32_t value, void* user) {
    Session& s = *static_cast<Session*>(user);
    ++s.idle.activity;
    bool known =
        write_adapter_port(s.adapter, static_cast<uint16_t>(port), static_cast<uint8_t>(value));
    // A word OUT writes the index port, then the data port behind it.
    if (known && size == 2)
        known = write_adapter_port(s.adapter, static_cast<uint16_t>(port + 1),
                                   static_cast<uint8_t>(value >> 8));
    if (!known || size == 4) {
        char name[8];
        port_name(name, sizeof name, port);
        fail_run(s, std::string("unsupported: out ") + name + " at " + current_place(s));
    }
}

uint32_t on_port_in(uc_engine*, uint32_t port, int size, void* user) {
    Session& s = *static_cast<Session*>(user);
    uint8_t first = 0, second = 0;
    bool known = read_adapter_port(s.adapter, static_cast<uint16_t>(port), first);
    if (known && size == 2)
        known = read_adapter_port(s.adapter, static_cast<uint16_t>(port + 1), second);
    if (!known || size == 4) {
        char name[8];
        port_name(name, sizeof name, port);
        fail_run(s, std::string("unsupported: in ") + name + " at " + current_place(s));
        return 0xFFFFFFFF;
    }
    return static_cast<uint32_t>(first | second << 8);
}

std::string place_of(const Session& s, uint64_t linear) {
    const uint16_t cs = read_reg16(s, UC_X86_REG_CS);
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%04X", cs,
                  static_cast<unsigned>((linear - (static_cast<uint64_t>(cs) << 4)) & 0xFFFF));
    return text;
}

std::string engine_failure(const Session& s, uc_err err) {
    const char* what = nullptr;
    switch (err) {
    case UC_ERR_INSN_INVALID:
        what = "invalid instruction";
        break;
    case UC_ERR_READ_UNMAPPED:
        what = "read outside memory";
        break;
    case UC_ERR_WRITE_UNMAPPED:
        what = "write outside memory";
        break;
    case UC_ERR_FETCH_UNMAPPED:
        what = "jump outside memory";
        break;
    default:
        what = uc_strerror(err);
        break;
    }
    return std::string("CPU fault: ") + what + " at " + current_place(s);
}

bool open_engine(Session& s) {
    if (uc_open(UC_ARCH_X86, UC_MODE_16, &s.engine) != UC_ERR_OK) return false;
    uc_hook hook;
    return uc_mem_map(s.engine, 0, conventional_memory_end, UC_PROT_ALL) == UC_ERR_OK &&
           uc_mmio_map(s.engine, video_memory_start, plane_size, on_video_read, &s, on_video_write,
                       &s) == UC_ERR_OK &&
           uc_mem_map(s.engine, upper_memory_start, upper_memory_end - upper_memory_start,
                      UC_PROT_ALL) == UC_ERR_OK &&
           uc_hook_add(s.engine, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(on_instruction), &s,
                       1, 0) == UC_ERR_OK &&
           uc_hook_add(s.engine, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(on_interrupt), &s, 1,
                       0) == UC_ERR_OK &&
           uc_hook_add(s.engine, &hook, UC_HOOK_MEM_WRITE, reinterpret_cast<void*>(on_text_write),
                       &s, upper_memory_start, upper_memory_start + 0xFFFF) == UC_ERR_OK &&
           uc_hook_add(s.engine, &hook, UC_HOOK_INSN, reinterpret_cast<void*>(on_port_out), &s, 1,
                       0, UC_X86_INS_OUT) == UC_ERR_OK &&
           uc_hook_add(s.engine, &hook, UC_HOOK_INSN, reinterpret_cast<void*>(on_port_in), &s, 1, 0,
                       UC_X86_INS_IN) == UC_ERR_OK;
}

} // namespace

void SessionDeleter::operator()(Session* session) const {
    if (session->engine) uc_close(session->engine);
    delete session;
}

SessionPtr make_session(Machine machine) {
    SessionPtr session(new Session);
    session->machine = machine;
    if (!open_engine(*session)) {
        session->error = "the CPU emulator cannot be started";
        session->stop = StopReason::error;
        return session;
    }
    set_video_mode(*session, machine == Machine::mono ? 0x07 : 0x03);
    session->idle = {};
    return session;
}

void request_stop(Session& s, StopReason reason) {
    if (s.stopping) return;
    s.stopping = true;
    s.stop = reason;
    uc_emu_stop(s.engine);
}

void fail_run(Session& s, const std::string& message) {
    if (s.stopping) return;
    s.error = message;
    request_stop(s, StopReason::error);
}

std::string current_place(const Session& s) {
    return place_of(s, s.current_address);
}

uint16_t read_reg16(const Session& s, int reg) {
    uint32_t value = 0;
    uc_reg_read(s.engine, reg, &value);
    return static_cast<uint16_t>(value);
}

void write_reg16(Session& s, int reg, uint16_t value) {
    uint32_t wide = value;
    uc_reg_write(s.engine, reg, &wide);
}

bool load_program(Session& s, const std::string& path, const std::string& command_tail,
                  std::string& error) {
    if (!s.engine) {
        error = path + " cannot be loaded: " + s.error + ".";
        return false;
    }
    return load_mz_program(s, path, command_tail, error);
}

StopReason run(Session& s, uint64_t instruction_budget) {
    s.run_count = 0;
    if (s.stop == StopReason::exited || s.stop == StopReason::error) return s.stop;
    if (!s.loaded) {
        s.error = "no program loaded";
        return s.stop = StopReason::error;
    }
    s.budget = instruction_budget;
    s.stopping = false;
    s.stopped_before_instruction = false;
    while (!s.stopping) {
        const uint16_t cs = read_reg16(s, UC_X86_REG_CS);
        const uint16_t ip = read_reg16(s, UC_X86_REG_IP);
        const uint64_t begin = (static_cast<uint64_t>(cs) << 4) + ip;
        const uc_err err = uc_emu_start(s.engine, begin, UINT64_MAX, 0, 0);
        if (err != UC_ERR_OK) {
            fail_run(s, engine_failure(s, err));
            break;
        }
        if (!s.stopping) {
            // The emulator ends on its own only at HLT.
            fail_run(s, "unsupported: hlt at " + current_place(s));
        }
    }
    if (s.stopped_before_instruction) {
        // A stop from the instruction hook leaves the linear address in EIP; put
        // back the offset of the instruction that has not run.
        const uint16_t cs = read_reg16(s, UC_X86_REG_CS);
        write_reg16(
            s, UC_X86_REG_IP,
            static_cast<uint16_t>(s.next_instruction_address - (static_cast<uint64_t>(cs) << 4)));
    }
    return s.stop;
}

void push_key(Session& s, uint16_t key_word) {
    s.keys.push_back(key_word);
}
size_t pending_keys(const Session& s) {
    return s.keys.size();
}
void set_clock(Session& s, Clock clock) {
    s.clock_now = clock;
}
Clock clock(const Session& s) {
    return s.clock_now;
}
uint64_t last_run_instructions(const Session& s) {
    return s.run_count;
}
uint64_t total_instructions(const Session& s) {
    return s.total_count;
}
StopReason last_stop(const Session& s) {
    return s.stop;
}
int exit_code(const Session& s) {
    return s.exit_code;
}
const std::string& error_message(const Session& s) {
    return s.error;
}
const std::string& printer_bytes(const Session& s) {
    return s.printer;
}
const std::string& dos_output(const Session& s) {
    return s.output;
}

std::string take_printer_bytes(Session& s) {
    std::string bytes;
    bytes.swap(s.printer);
    return bytes;
}

std::string take_dos_output(Session& s) {
    std::string bytes;
    bytes.swap(s.output);
    return bytes;
}

bool watch_writes(Session& s, WriteWatch& watch) {
    watch.session = &s;
    uc_hook hook;
    return s.engine && uc_hook_add(s.engine, &hook, UC_HOOK_MEM_WRITE,
                                   reinterpret_cast<void*>(on_watched_write), &watch, 0,
                                   conventional_memory_end - 1) == UC_ERR_OK;
}

uint16_t psp_segment(const Session& s) {
    return s.psp;
}
uint16_t load_segment(const Session& s) {
    return s.load;
}

bool read_memory(const Session& s, uint32_t address, void* bytes, size_t size) {
    return s.engine && uc_mem_read(s.engine, address, bytes, size) == UC_ERR_OK;
}

bool write_memory(Session& s, uint32_t address, const void* bytes, size_t size) {
    return s.engine && uc_mem_write(s.engine, address, bytes, size) == UC_ERR_OK;
}

int video_mode(const Session& s) {
    return s.adapter.mode;
}
bool graphics_mode(const Session& s) {
    return is_graphics_mode(s.adapter.mode);
}
int screen_width(const Session& s) {
    return mode_width(s.adapter.mode);
}
int screen_height(const Session& s) {
    return mode_height(s.adapter.mode);
}
std::array<uint8_t, 4> latches(const Session& s) {
    return s.adapter.latches;
}

uint8_t plane_byte(const Session& s, int plane, uint16_t offset) {
    return s.adapter.planes[static_cast<size_t>(plane & 3)][offset];
}

uint8_t graphics_register(const Session& s, int index) {
    return index >= 0 && index < gc_register_count ? s.adapter.graphics[static_cast<size_t>(index)]
                                                   : 0;
}

uint8_t map_mask(const Session& s) {
    return s.adapter.sequencer[seq_map_mask];
}
uint64_t screen_changes(const Session& s) {
    return s.screen_changes;
}

} // namespace quill::run
