#pragma once

// Windows-1252 <-> UTF-8, at the boundary of the files. Every one of the 256 bytes decodes to a
// character (the five bytes the code page leaves undefined become the C1 controls of the same
// number), so decoding and encoding back gives the same bytes.

#include <string>
#include <string_view>

std::string De_1252(std::string_view bytes);

// A character that the code page lacks, or a malformed UTF-8 sequence, becomes "?".
std::string A_1252(std::string_view utf8);

// The end of every line the program writes into one of its text files (the settings file, the
// log).
inline constexpr std::string_view Fin_Linea_Texto = "\r\n";
