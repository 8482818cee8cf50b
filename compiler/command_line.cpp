/*
 * Splits the command tail into a source text name, a program name and option switches. One pass
 * collects the options wherever they stand; a second walk picks out the names, stopping at blanks
 * and slashes. The result starts out asking for the usage text, and each early return leaves it so
 * until both names are stored.
 */
#include "compiler/command_line.h"

#include "common/dos_name.h"

namespace quill {

namespace {

bool ends_word(char c) {
    return c == ' ' || c == '/' || c == '\r';
}

// Every '/' starts an option: a known letter followed by '/', a blank or the end.
bool read_options(const CommandTail& tail, Options& options) {
    // The tail needs a carriage return behind its counted characters: for an option letter in the
    // last place, text[i + 2] is that byte, and the name scans below stop at it.
    for (int i = 0; i < tail.length; ++i) {
        if (tail.text[i] != '/') continue;
        if (i + 1 >= tail.length) return false;
        char letter = tail.text[i + 1];
        if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter + ('a' - 'A'));
        char after = tail.text[i + 2];
        if (after != '/' && after != ' ' && after != '\r') return false;
        switch (letter) {
        case 'c':
            options.compress = true;
            break;
        case 'e':
            options.save_information = true;
            break;
        case 'p':
            options.print = true;
            break;
        case 'r':
            options.run_after = true;
            break;
        case 's':
            options.self_export = true;
            break;
        case 'u':
            options.utf8 = true;
            break;
        default:
            return false;
        }
    }
    return true;
}

} // namespace

CommandLine parse_command_line(const CommandTail& tail) {
    CommandLine line;
    if (tail.length < 2) return line;
    if (!read_options(tail, line.options)) return line;

    const char* at = tail.text;
    while (*at == ' ')
        ++at;
    if (*at == '/' || *at == '?') return line;
    std::string text_file;
    while (!ends_word(*at))
        text_file += *at++;
    // In "a.txt/c out" the name stops at the slash; the option is passed over up to the blank, so
    // "out" is still read as the output name.
    if (*at == '/') {
        while (*at != ' ' && *at != '\r')
            ++at;
    }
    if (text_file.empty() || names_directory(text_file)) return line;

    while (*at == ' ')
        ++at;
    std::string output_name;
    while (!ends_word(*at))
        output_name += *at++;
    if (!output_name.empty() && output_name.back() == '.') output_name += '\\';

    std::string exe_file;
    append_without_extension(exe_file, output_name.empty() ? text_file : output_name);
    // An output name that gives just a directory takes the text file's base name.
    if (names_directory(exe_file))
        append_without_extension(exe_file, text_file.substr(base_name_start(text_file)));
    exe_file += ".exe";

    if (text_file.size() > dos_name_max || output_name.size() > dos_name_max ||
        exe_file.size() > dos_name_max)
        return line;
    lower_case_dos(text_file);
    lower_case_dos(exe_file);
    line.text_file = text_file;
    line.exe_file = exe_file;
    line.show_usage = false;
    return line;
}

} // namespace quill
