#pragma once

// Windows-1252 <-> UTF-8, at the boundary of the files. Every one of the 256 bytes decodes to a
// character (the five bytes the code page leaves undefined become the C1 controls of the same
// number), so decoding and encoding back gives the same bytes.

#include <cstddef>
#include <string>
#include <string_view>

std::string De_1252(std::string_view bytes);

// A character that the code page lacks, or a malformed UTF-8 sequence, becomes "?".
std::string A_1252(std::string_view utf8);

// The end of every line the program writes into one of its text files (the settings file, the
// log).
inline constexpr std::string_view Fin_Linea_Texto = "\r\n";

// UTF-8 itself, for every reader and writer of text.

// A code point's UTF-8 bytes at the end of `destino`.
void Pon_Utf8(std::string& destino, char32_t punto);

// The sequence that begins at texto[i] (i < texto.size()): its code point and how many bytes it
// takes. One not valid (a byte that begins none, an incomplete or overlong sequence, a surrogate,
// a number beyond Unicode) takes its first byte and the continuation bytes that follow it, up to
// its length; `cortado` says that the text ends inside it.
struct Secuencia_Utf8 {
    char32_t punto = 0;
    std::size_t largo = 1;
    bool valida = false;
    bool cortado = false;
};
Secuencia_Utf8 Lee_Utf8(std::string_view texto, std::size_t i);
