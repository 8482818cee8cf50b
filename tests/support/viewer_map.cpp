#include "tests/support/viewer_map.h"

#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace quill::test_support {

namespace {

std::optional<uint32_t> hex_value(const std::string& word) {
    if (word.empty() || word.find_first_not_of("0123456789ABCDEFabcdef") != std::string::npos)
        return std::nullopt;
    return static_cast<uint32_t>(std::stoul(word, nullptr, 16));
}

} // namespace

// Lines are "VALUE NAME" for constants and "REAL VIRTUAL NAME" for the labels
// of the image; headings and blank lines hold no hexadecimal value.
ViewerSymbols read_viewer_map(const std::string& path) {
    ViewerSymbols symbols;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words_of(line);
        std::vector<std::string> words;
        for (std::string word; words_of >> word;)
            words.push_back(word);
        if (words.size() < 2 || words.size() > 3) continue;
        std::optional<uint32_t> value = hex_value(words[0]);
        if (!value || (words.size() == 3 && !hex_value(words[1]))) continue;
        symbols[words.back()] = *value;
    }
    return symbols;
}

} // namespace quill::test_support
