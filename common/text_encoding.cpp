/*
 * Wraps iconv in a converter that is opened, used piece by piece and closed; the outcome of each
 * piece comes back as byte counts and a reason for stopping.
 */
#include "common/text_encoding.h"

#include <cerrno>
#include <iconv.h>

namespace quill {

namespace {

iconv_t handle_of(const TextConverter& converter) {
    return static_cast<iconv_t>(converter.handle);
}

} // namespace

bool open_converter(TextConverter& converter, const char* to, const char* from) {
    // Releases a handle still held, so that a converter can be reopened; if iconv_open then fails,
    // the converter stays closed.
    close_converter(converter);
    iconv_t handle = iconv_open(to, from);
    if (handle == reinterpret_cast<iconv_t>(-1)) return false;
    converter.handle = handle;
    return true;
}

void close_converter(TextConverter& converter) {
    if (converter.handle == nullptr) return;
    iconv_close(handle_of(converter));
    converter.handle = nullptr;
}

ConversionStep convert_text(TextConverter& converter, const uint8_t* input, size_t input_size,
                            uint8_t* output, size_t output_size) {
    ConversionStep step;
    char* in = const_cast<char*>(reinterpret_cast<const char*>(input));
    char* out = reinterpret_cast<char*>(output);
    size_t in_left = input_size;
    size_t out_left = output_size;
    // iconv moves the pointers and lowers the counts even when it stops early, so the differences
    // below hold for a failed call too.
    size_t result = iconv(handle_of(converter), &in, &in_left, &out, &out_left);
    step.read = input_size - in_left;
    step.written = output_size - out_left;
    if (result == static_cast<size_t>(-1)) {
        if (errno == EILSEQ)
            step.stop = ConversionStep::not_convertible;
        else if (errno == EINVAL)
            step.stop = ConversionStep::cut_short;
        else
            step.stop = ConversionStep::output_full;
    }
    return step;
}

} // namespace quill
