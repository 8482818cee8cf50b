// The compiler's fixed texts: banner, usage text and the words around them.
#pragma once

#include <string_view>

namespace quill {

// The banner with the maker's notice: 48 characters, also in the header text.
inline constexpr char maker_notice[] = "Quillex V4.01  - hypertext to DOS program maker.";
// 20 characters, also in the header text.
inline constexpr char rights_notice[] = "(C) Quillex authors.";
static_assert(sizeof maker_notice - 1 == 48);
// The name and version that --version prints: the banner's first words.
inline constexpr char version_text[] = "Quillex V4.01";
static_assert(std::string_view(maker_notice).starts_with(version_text));
static_assert(sizeof rights_notice - 1 == 20);

inline constexpr char usage_text[] =
    "Usage: quillex  text_file  [exe_file[.exe]] [/c][/e][/p][/r][/s][/u]\r\n"
    "       text_file  standard text file.\r\n"
    "       exe_file   executable file. \r\n"
    "       /c         Compress exe_file.\r\n"
    "       /e         save the UNQUILL information in exe_file.\r\n"
    "       /p         make a Self-Printing exe_file.\r\n"
    "       /r         Run exe_file after generated.\r\n"
    "       /s         make a Self-UNQUILL exe_file.\r\n"
    "       /u         text_file is UTF-8.";

} // namespace quill
