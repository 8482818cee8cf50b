#include "runner/session.h"

#include <algorithm>
#include <cstdio>

#include "runner/mz_loader.h"
#include "runner/services.h"
#include "runner/session_state.h"
#include "runner/write_watch.h"

namespace quill::run {

namespace {

constexpr uint32_t read_only = UC_PROT_READ | UC_PROT_EXEC;
constexpr uint32_t writable = UC_PROT_ALL;

uint64_t linear(uint16_t segment, uint16_t offset) {
    return (static_cast<uint64_t>(segment) << 4) + offset;
}

std::string place_of(const Session& s, uint64_t linear) {
    const uint16_t cs = read_reg16(s, UC_X86_REG_CS);
    char text[16];
    std::snprintf(text, sizeof text, "%04X:%04X", cs,
                  static_cast<unsigned>((linear - (static_cast<uint64_t>(cs) << 4)) & 0xFFFF));
    return text;
}

// The bytes at a linear address, straight from the machine's memory; nullptr
// where no memory holds all of them (video memory).
uint8_t* memory_bytes(Session& s, uint64_t address, uint32_t size) {
    if (address + size <= conventional_memory_end) return s.memory->conventional.data() + address;
    if (address >= upper_memory_start && address + size <= upper_memory_end)
        return s.memory->upper.data() + (address - upper_memory_start);
    return nullptr;
}

bool inside_block(const Session& s, uint64_t address) {
    return address >= s.block.address && address < s.block.address + s.block.size;
}

// Where the instruction pointer points, as a linear address in the current
// block when it lies there. Where hooks on memory writes exist, the emulator
// keeps its own reckoning of it up to date before each write, a linear
// address, as the instruction hook leaves it too.
uint64_t instruction_pointer(const Session& s) {
    uint32_t eip = 0;
    uc_reg_read(s.engine, UC_X86_REG_EIP, &eip);
    if (inside_block(s, eip)) return eip;
    return linear(read_reg16(s, UC_X86_REG_CS), static_cast<uint16_t>(eip));
}

// Counts instructions and stops exactly at the budget, before the instruction
// at address runs.
void on_instruction(uc_engine* engine, uint64_t address, uint32_t size, void* user) {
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
    if (s.fast_memory) note_code(*s.blocks, address, size);
}

// Counts a block's instructions before it runs. A budget that ends inside the
// block stops the run before it, to be counted out by the instruction hook.
void on_block(uc_engine* engine, uint64_t address, uint32_t size, void* user) {
    Session& s = *static_cast<Session*>(user);
    if (s.stopping) {
        s.stopped_before_instruction = true;
        s.next_instruction_address = address;
        uc_emu_stop(engine);
        return;
    }
    // The emulator runs no code from video memory; were it to, one
    // instruction a block.
    BlockCount block{1, address};
    if (const BlockSlot* kept = kept_block(*s.blocks, address, size))
        block = {kept->count, kept->last};
    else if (const uint8_t* bytes = memory_bytes(s, address, size))
        block = decode_block(*s.blocks, address, bytes, size);
    if (block.count > s.budget - s.run_count) {
        s.block.counted = false;
        s.stopped_before_instruction = true;
        s.next_instruction_address = address;
        if (s.run_count == s.budget)
            request_stop(s, StopReason::budget);
        else
            s.budget_in_block = true;
        uc_emu_stop(engine);
        return;
    }
    s.run_count += block.count;
    s.total_count += block.count;
    s.block.counted = true;
    s.block.address = address;
    s.block.size = size;
    s.block.count = block;
}

// In fast emulation, every write of the program to memory: the bytes go into
// memory here (the emulator drops the write), the page is kept for a run
// played again, a write to text memory is activity, and translated code
// written over goes, so that it is translated and counted afresh. A block
// that rewrites its own code would run on as it was decoded: the run stops,
// to be played again in the reference emulation.
bool on_store(uc_engine* engine, uc_mem_type, uint64_t address, int size, int64_t value,
              void* user) {
    Session& s = *static_cast<Session*>(user);
    const uint32_t first = static_cast<uint32_t>(address);
    const uint32_t count = std::min(static_cast<uint32_t>(size), 8u);
    const auto bits = static_cast<uint64_t>(value);
    if (uint8_t* bytes = memory_bytes(s, first, count);
        bytes && first / page_size == (first + count - 1) / page_size) {
        if (!s.start.saved[first / page_size]) save_page(s, first / page_size);
        for (uint32_t i = 0; i < count; ++i)
            bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    } else {
        // Across a page or into video memory: byte by byte.
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t at = first + i;
            uint8_t* byte = memory_bytes(s, at, 1);
            if (!byte) continue;
            if (!s.start.saved[at / page_size]) save_page(s, at / page_size);
            *byte = static_cast<uint8_t>(bits >> (8 * i));
        }
    }
    if (first < text_memory_end && first + count > upper_memory_start) ++s.idle.activity;
    if (forget_blocks(*s.blocks, first, count)) {
        uc_ctl_remove_cache(engine, first, first + count);
        if (s.per_instruction ||
            (first < s.block.address + s.block.size && s.block.address < first + count))
            request_stop(s, StopReason::error);
    }
    return true;
}

// Makes memory (but video memory) read-only to the emulator, or writable.
bool protect_memory(Session& s, uint32_t protection) {
    return uc_mem_protect(s.engine, 0, conventional_memory_end, protection) == UC_ERR_OK &&
           uc_mem_protect(s.engine, upper_memory_start, upper_memory_end - upper_memory_start,
                          protection) == UC_ERR_OK;
}

void on_interrupt(uc_engine*, uint32_t number, void* user) {
    Session& s = *static_cast<Session*>(user);
    // In fast emulation, a software interrupt (or a trap) comes after the
    // block's last instruction; a fault leaves the instruction pointer on the
    // faulting instruction inside the block.
    if (!s.per_instruction) {
        const uint64_t pointer = instruction_pointer(s);
        s.current_address = inside_block(s, pointer) ? pointer : s.block.count.last;
    }
    // In fast emulation the emulator drops writes made through it: a service
    // that writes memory (the video service, on a mode set: the BIOS data and
    // text memory) gets memory writable for the call, its pages kept first.
    // A new service that writes memory belongs here too.
    const bool writes_memory = number == 0x10 && s.fast_memory;
    if (writes_memory) {
        for (uint32_t page = upper_memory_start / page_size; page < text_memory_end / page_size;
             ++page)
            if (!s.start.saved[page]) save_page(s, page);
        if (!s.start.saved[0]) save_page(s, 0);
        protect_memory(s, writable);
    }
    handle_interrupt(s, number);
    if (writes_memory) {
        protect_memory(s, read_only);
        forget_blocks(*s.blocks, 0, bios_data_end);
        forget_blocks(*s.blocks, upper_memory_start, text_memory_end - upper_memory_start);
    }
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
    write_video_bytes(s.adapter, static_cast<uint32_t>(offset), std::min(size, 8u), value);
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
    Session& s = *static_cast<Session*>(user);
    const auto first = static_cast<uint32_t>(address);
    const auto count = static_cast<unsigned>(size);
    for (WriteWatch* watch : s.watches) {
        if (write_allowed(*watch, first, count)) continue;
        if (!s.per_instruction) s.current_address = instruction_pointer(s);
        note_write(*watch, first, count);
    }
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
    return uc_mem_map_ptr(s.engine, 0, conventional_memory_end, UC_PROT_ALL,
                          s.memory->conventional.data()) == UC_ERR_OK &&
           uc_mmio_map(s.engine, video_memory_start, plane_size, on_video_read, &s, on_video_write,
                       &s) == UC_ERR_OK &&
           uc_mem_map_ptr(s.engine, upper_memory_start, upper_memory_end - upper_memory_start,
                          UC_PROT_ALL, s.memory->upper.data()) == UC_ERR_OK &&
           uc_hook_add(s.engine, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(on_interrupt), &s, 1,
                       0) == UC_ERR_OK &&
           uc_hook_add(s.engine, &hook, UC_HOOK_MEM_WRITE_PROT, reinterpret_cast<void*>(on_store),
                       &s, 0, upper_memory_end - 1) == UC_ERR_OK &&
           uc_hook_add(s.engine, &hook, UC_HOOK_INSN, reinterpret_cast<void*>(on_port_out), &s, 1,
                       0, UC_X86_INS_OUT) == UC_ERR_OK &&
           uc_hook_add(s.engine, &hook, UC_HOOK_INSN, reinterpret_cast<void*>(on_port_in), &s, 1, 0,
                       UC_X86_INS_IN) == UC_ERR_OK;
}

bool drop_translated_code(Session& s) {
    s.block = {};
    return uc_ctl_remove_cache(s.engine, 0, upper_memory_end) == UC_ERR_OK;
}

// The emulator takes a deleted hook out of its lists only when its run ends,
// and code translated until then is built as if the hook were still there
// (with a deleted memory hook, every load and store through the slow path).
bool delete_hook(Session& s, uc_hook& hook) {
    if (uc_hook_del(s.engine, hook) != UC_ERR_OK) return false;
    hook = 0;
    s.hook_deleted = true;
    return true;
}

// After a run of the emulator that followed a deleted hook: the code it
// translated goes, to be translated again without the hook.
void drop_code_of_deleted_hooks(Session& s) {
    if (!s.hook_deleted) return;
    s.hook_deleted = false;
    uc_ctl_remove_cache(s.engine, 0, upper_memory_end);
}

// Puts the instruction hook or the block hook in place, and drops the code the
// emulator has translated with the other one.
bool count_per_instruction(Session& s, bool on) {
    if (s.per_instruction == on && (on ? s.instruction_hook : s.block_hook) != 0) return true;
    uc_hook& old_hook = on ? s.block_hook : s.instruction_hook;
    if (old_hook != 0 && !delete_hook(s, old_hook)) return false;
    const bool added =
        on ? uc_hook_add(s.engine, &s.instruction_hook, UC_HOOK_CODE,
                         reinterpret_cast<void*>(on_instruction), &s, 1, 0) == UC_ERR_OK
           : uc_hook_add(s.engine, &s.block_hook, UC_HOOK_BLOCK, reinterpret_cast<void*>(on_block),
                         &s, 1, 0) == UC_ERR_OK;
    s.per_instruction = on;
    return added && drop_translated_code(s);
}

// Fast memory: memory read-only to the emulator, writes through on_store, no
// hook on memory writes (whose mere presence slows every instruction).
// Otherwise the reference: the emulator writes memory itself and the text
// hook sees writes to text memory.
bool use_fast_memory(Session& s, bool on) {
    if (s.fast_memory == on && (on || s.text_hook != 0)) return true;
    // Writes made meanwhile went past the store: start it empty.
    if (on && !(s.blocks = make_block_counts(0, upper_memory_end))) return false;
    if (!protect_memory(s, on ? read_only : writable)) return false;
    if (on && s.text_hook != 0) {
        if (!delete_hook(s, s.text_hook)) return false;
    }
    if (!on && s.text_hook == 0 &&
        uc_hook_add(s.engine, &s.text_hook, UC_HOOK_MEM_WRITE,
                    reinterpret_cast<void*>(on_text_write), &s, upper_memory_start,
                    text_memory_end - 1) != UC_ERR_OK)
        return false;
    s.fast_memory = on;
    return drop_translated_code(s);
}

bool use_emulation(Session& s, Emulation emulation) {
    const bool fast = emulation == Emulation::fast;
    return use_fast_memory(s, fast) && count_per_instruction(s, !fast);
}

// After a stop from a hook before the instruction at next_instruction_address:
// the instruction hook leaves its linear address in EIP, and after a block
// that jumps straight into the next one, EIP still points into the first. Puts
// the offset of the instruction that has not run in IP.
void point_at_next_instruction(Session& s) {
    const uint16_t cs = read_reg16(s, UC_X86_REG_CS);
    write_reg16(
        s, UC_X86_REG_IP,
        static_cast<uint16_t>(s.next_instruction_address - (static_cast<uint64_t>(cs) << 4)));
}

// Lets the emulator retire the hooks deleted since it last ran before a run
// translates code with them: a run that ends where it begins, at once, and
// leaves the counts as they were.
void retire_deleted_hooks(Session& s) {
    if (!s.hook_deleted) return;
    const uint64_t total = s.total_count;
    const uint64_t current = s.current_address;
    const StopReason stop = s.stop;
    const uint64_t start = linear(read_reg16(s, UC_X86_REG_CS), read_reg16(s, UC_X86_REG_IP));
    uc_emu_start(s.engine, start, start, 0, 0);
    drop_code_of_deleted_hooks(s);
    s.total_count = total;
    s.current_address = current;
    s.stop = stop;
}

// Runs until a stop, in the emulation in place.
void run_to_stop(Session& s) {
    retire_deleted_hooks(s);
    s.run_count = 0;
    s.stopping = false;
    s.stopped_before_instruction = false;
    s.budget_in_block = false;
    s.block = {};
    while (!s.stopping) {
        const uint16_t cs = read_reg16(s, UC_X86_REG_CS);
        const uint16_t ip = read_reg16(s, UC_X86_REG_IP);
        const uc_err err = uc_emu_start(s.engine, linear(cs, ip), UINT64_MAX, 0, 0);
        drop_code_of_deleted_hooks(s);
        // Where a stop comes from the emulator itself, in fast emulation: the
        // current block's last instruction. The exact place comes from the
        // reference when the run is played again.
        if (!s.per_instruction) s.current_address = s.block.count.last;
        if (err != UC_ERR_OK) {
            fail_run(s, engine_failure(s, err));
            break;
        }
        if (s.budget_in_block) {
            // The block the budget ends in runs again under the instruction hook.
            s.budget_in_block = false;
            s.stopped_before_instruction = false;
            point_at_next_instruction(s);
            if (!count_per_instruction(s, true))
                fail_run(s, "the CPU emulator cannot count instructions");
            continue;
        }
        if (!s.stopping) {
            // The emulator ends on its own only at HLT.
            fail_run(s, "unsupported: hlt at " + current_place(s));
        }
    }
    if (s.stopped_before_instruction) point_at_next_instruction(s);
}

} // namespace

void SessionDeleter::operator()(Session* session) const {
    if (session->start.registers) uc_context_free(session->start.registers);
    if (session->engine) uc_close(session->engine);
    delete session;
}

SessionPtr make_session(Machine machine) {
    SessionPtr session(new Session);
    session->machine = machine;
    // The reference until the first run: the loader writes memory.
    if (!session->memory || !open_engine(*session) ||
        !use_emulation(*session, Emulation::reference)) {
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
    // Where the fast emulation cannot be set up (no disassembler), the
    // reference runs.
    if (s.emulation == Emulation::fast && !use_emulation(s, Emulation::fast))
        s.emulation = Emulation::reference;
    const bool fast = s.emulation == Emulation::fast;
    if (!use_emulation(s, s.emulation) || (fast && !save_run_start(s))) {
        s.error = "the CPU emulator cannot be prepared";
        return s.stop = StopReason::error;
    }
    run_to_stop(s);
    if (fast && s.stop == StopReason::error) {
        // Played again in the reference emulation, a failure, its place, the
        // counts and the machine it leaves are the reference's exactly; so is
        // a run whose block rewrote itself.
        restore_run_start(s);
        if (!use_emulation(s, Emulation::reference) || !drop_translated_code(s)) {
            s.error = "the CPU emulator cannot be prepared";
            return s.stop = StopReason::error;
        }
        run_to_stop(s);
    }
    return s.stop;
}

void set_emulation(Session& s, Emulation emulation) {
    s.emulation = emulation;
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
    if (!s.engine) return false;
    uc_hook hook;
    if (s.watches.empty() &&
        uc_hook_add(s.engine, &hook, UC_HOOK_MEM_WRITE, reinterpret_cast<void*>(on_watched_write),
                    &s, 0, conventional_memory_end - 1) != UC_ERR_OK)
        return false;
    s.watches.push_back(&watch);
    return true;
}

uint16_t psp_segment(const Session& s) {
    return s.psp;
}
uint16_t load_segment(const Session& s) {
    return s.load;
}

Registers registers(const Session& s) {
    Registers r;
    if (!s.engine) return r;
    r.ax = read_reg16(s, UC_X86_REG_AX);
    r.bx = read_reg16(s, UC_X86_REG_BX);
    r.cx = read_reg16(s, UC_X86_REG_CX);
    r.dx = read_reg16(s, UC_X86_REG_DX);
    r.si = read_reg16(s, UC_X86_REG_SI);
    r.di = read_reg16(s, UC_X86_REG_DI);
    r.bp = read_reg16(s, UC_X86_REG_BP);
    r.sp = read_reg16(s, UC_X86_REG_SP);
    r.cs = read_reg16(s, UC_X86_REG_CS);
    r.ds = read_reg16(s, UC_X86_REG_DS);
    r.es = read_reg16(s, UC_X86_REG_ES);
    r.ss = read_reg16(s, UC_X86_REG_SS);
    r.ip = read_reg16(s, UC_X86_REG_IP);
    r.flags = read_reg16(s, UC_X86_REG_FLAGS);
    return r;
}

bool read_memory(const Session& s, uint32_t address, void* bytes, size_t size) {
    return s.engine && uc_mem_read(s.engine, address, bytes, size) == UC_ERR_OK;
}

bool write_memory(Session& s, uint32_t address, const void* bytes, size_t size) {
    if (!s.engine) return false;
    if (!s.fast_memory) return uc_mem_write(s.engine, address, bytes, size) == UC_ERR_OK;
    // The emulator writes memory only while it is writable; the store forgets
    // the code written over.
    const bool written =
        protect_memory(s, writable) && uc_mem_write(s.engine, address, bytes, size) == UC_ERR_OK;
    forget_blocks(*s.blocks, address, static_cast<uint32_t>(size));
    return protect_memory(s, read_only) && written;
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
