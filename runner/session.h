// Runs a DOS MZ program on the Unicorn CPU emulator with the few BIOS and DOS
// services that generated programs use, an EGA/VGA planar adapter, a key queue,
// a settable clock, a printer buffer and a standard output buffer.
//
// Typical use in a test:
//
//   auto session = quill::run::make_session(quill::run::Machine::vga);
//   std::string error;
//   ASSERT_TRUE(quill::run::load_program(*session, "doc.exe", "", error)) << error;
//   quill::run::set_clock(*session, {9, 5, 0, true});
//   ASSERT_EQ(quill::run::run(*session, 50'000'000), quill::run::StopReason::idle);
//   quill::run::push_key(*session, 0x5000);        // Down
//   quill::run::run(*session, 50'000'000);         // until idle again
//
// Any interrupt or service that is not provided stops the run with an error that
// names it ("unsupported: int 21h AH=3Dh at 1234:0056"); a CPU fault stops it
// likewise. Nothing is silently ignored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace quill::run {

// The display adapter of the emulated machine.
//   vga:  initial mode 3; EGA information and display combination (code 8) answer.
//   ega:  initial mode 3; EGA information answers, the display combination call
//         leaves AL unchanged (not 0x1A), so programs fall back to mode 0x10.
//   mono: initial mode 7 (monochrome text); no EGA.
//   none: initial mode 3; the EGA information call leaves BH unchanged.
enum class Machine { vga, ega, mono, none };

// Time of day that int 1Ah AH=02h reports (in BCD to the program).
// available = false: the call returns with carry set (no reading).
struct Clock {
    uint8_t hours = 0;
    uint8_t minutes = 0;
    uint8_t seconds = 0;
    bool available = true;
};

enum class StopReason {
    idle,   // waiting for a key with an empty queue (see run)
    exited, // int 21h AH=4Ch; exit_code holds AL
    budget, // the instruction budget of this call is spent
    error,  // unsupported call, CPU fault or bad state; error_message says which
};

struct Session;

struct SessionDeleter {
    void operator()(Session* session) const;
};
using SessionPtr = std::unique_ptr<Session, SessionDeleter>;

// A fresh machine with 640 KB of memory, the adapter in its initial mode, an
// empty key queue and the clock at 00:00:00 (available).
SessionPtr make_session(Machine machine);

// Loads an MZ program: the load module at the load segment, relocations applied,
// the program prefix with the command tail (cut at 126 characters so that its CR
// stays inside the prefix, length at 0x80), CS:IP and SS:SP from the header. On failure returns
// false and sets error to "<path> <problem>" (for example "doc.exe is not an MZ program."). A
// session takes one program.
bool load_program(Session& session, const std::string& path, const std::string& command_tail,
                  std::string& error);

// Runs until the program is idle, exits, has executed instruction_budget
// instructions in this call, or meets an error. After idle or budget, run may be
// called again and the program continues where it stopped; after exited or error
// it stays stopped.
//
// Idle: a key-waiting call (int 16h AH=01h) finds the queue empty, and since the
// previous such call at the same place nothing has happened but polling: no video
// memory write, no port write, no other service call, and no clock reading that
// differs from the reading before it. The program has thus gone once round its
// polling loop without effect. A read-key call (int 16h AH=00h) with an empty
// queue is idle at once; it is repeated when the run continues.
StopReason run(Session& session, uint64_t instruction_budget);

// How run drives the emulator; both give the same counts, stops and machine
// states.
//   fast:      a hook at the start of each block of straight-line code adds
//              the block's instruction count, decoded once per block, and the
//              program's writes to memory pass through the runner, which drops
//              the translated code they overwrite. A budget that ends inside a
//              block is counted out instruction by instruction; a run that
//              fails, or whose block rewrites itself, is played again from its
//              start in the reference. The default, several times faster.
//   reference: a hook on every instruction and the emulator's own handling of
//              memory writes, kept as the reference that benchmarks and tests
//              compare against.
enum class Emulation { fast, reference };
void set_emulation(Session& session, Emulation emulation);

void push_key(Session& session, uint16_t key_word);
size_t pending_keys(const Session& session);
void set_clock(Session& session, Clock clock);
Clock clock(const Session& session);

// Instructions executed in the last run call, and since the program was loaded.
uint64_t last_run_instructions(const Session& session);
uint64_t total_instructions(const Session& session);

StopReason last_stop(const Session& session);
int exit_code(const Session& session);                    // -1 until the program exits
const std::string& error_message(const Session& session); // empty unless stopped by error

// Bytes sent to the printer (int 17h AH=00h) and to standard output (int 21h
// AH=02h and 09h, and the teletype int 10h AH=0Eh) so far. The take_ forms
// return them and empty the buffer.
const std::string& printer_bytes(const Session& session);
const std::string& dos_output(const Session& session);
std::string take_printer_bytes(Session& session);
std::string take_dos_output(Session& session);

// The loaded program's segments.
uint16_t psp_segment(const Session& session);
uint16_t load_segment(const Session& session);

// The program's registers as the last run left them (tests and tools).
struct Registers {
    uint16_t ax = 0, bx = 0, cx = 0, dx = 0, si = 0, di = 0, bp = 0, sp = 0;
    uint16_t cs = 0, ds = 0, es = 0, ss = 0, ip = 0, flags = 0;
    bool operator==(const Registers&) const = default;
};
Registers registers(const Session& session);

// Reads and writes emulated memory at a linear address (tests and tools).
bool read_memory(const Session& session, uint32_t address, void* bytes, size_t size);
bool write_memory(Session& session, uint32_t address, const void* bytes, size_t size);

// The adapter as the program left it.
int video_mode(const Session& session);
bool graphics_mode(const Session& session); // modes 0x10 and 0x12
int screen_width(const Session& session);   // 640
int screen_height(const Session& session);  // 350 (0x10), 480 (0x12), 400 (text modes)
std::array<uint8_t, 4> latches(const Session& session);
uint8_t plane_byte(const Session& session, int plane, uint16_t offset);
uint8_t graphics_register(const Session& session, int index); // 0x3CF registers 0..8
uint8_t map_mask(const Session& session);                     // sequencer register 2
// Grows with every write to video memory and every mode set: a window redraws
// only when it has changed.
uint64_t screen_changes(const Session& session);

} // namespace quill::run
