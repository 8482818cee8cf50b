// The bundle the emulator runs: a zip, made with libzip in memory, of
// `.jsdos/dosbox.conf`, `.jsdos/jsdos.json` and the program under its DOS
// name, in that order, deflated, every entry stamped 1980-01-01 00:00 so that
// the same program always gives the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quill {

inline constexpr char bundle_conf_entry[] = ".jsdos/dosbox.conf";
inline constexpr char bundle_jsdos_entry[] = ".jsdos/jsdos.json";
// 1980-01-01 00:00 in the zip's MS-DOS date and time fields.
inline constexpr uint16_t bundle_dos_date = (0 << 9) | (1 << 5) | 1;
inline constexpr uint16_t bundle_dos_time = 0;

struct Bundle {
    void* archive = nullptr; // the libzip source holding the finished zip
    std::string error;       // libzip's words for a failure
};

struct BundleContents {
    std::string dosbox_conf; // with the program's name in place
    std::string jsdos_json;
    std::string program_path; // host path of the program file
    std::string program_name; // its DOS name in the bundle
};

// Makes the zip; false with `error` set when libzip fails (also when the
// program cannot be read).
bool make_bundle(Bundle& bundle, const BundleContents& contents);

// Hands the zip's bytes to `take` in pieces of at most `size` bytes through
// `buffer`; false when the zip cannot be read back or `take` refuses.
bool read_bundle(Bundle& bundle, uint8_t* buffer, size_t size,
                 bool (*take)(void* context, const uint8_t* bytes, size_t size), void* context);

// Frees the zip; does nothing to a bundle not made.
void free_bundle(Bundle& bundle);

} // namespace quill
