/*
 * Converts text between the single-byte code page and UTF-8, one character at a time. Both
 * directions meet in the Unicode code point: decoding takes it from the table or from the byte's
 * own number and writes it with Pon_Utf8, while encoding reads it with Lee_Utf8 and searches the
 * same table backwards. No state is kept between calls, and malformed input ends as a question
 * mark instead of an error.
 */
#include "archivos/texto1252.h"

#include <array>
#include <cstdint>

namespace {

// Unicode code points of the bytes 0x80 to 0x9F. The five bytes that the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) keep their own number, as Windows decodes them.
constexpr std::array<char32_t, 32> Bloque_80 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Outside 0x80 to 0x9F a byte equals its code point, so only that block needs the search: U+20AC
// sits at index 0 and gives 0x80.
char Byte_De(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<char>(c);
    for (std::size_t i = 0; i < Bloque_80.size(); ++i) {
        if (Bloque_80[i] == c) return static_cast<char>(0x80 + i);
    }
    return '?';
}

}  // namespace

std::string De_1252(std::string_view bytes) {
    std::string salida;
    salida.reserve(bytes.size());
    for (char b : bytes) {
        auto byte = static_cast<unsigned char>(b);
        if (byte < 0x80) {
            salida += b;
        } else {
            Pon_Utf8(salida, byte < 0xA0 ? Bloque_80[byte - 0x80] : char32_t{byte});
        }
    }
    return salida;
}

std::string A_1252(std::string_view utf8) {
    std::string salida;
    salida.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const Secuencia_Utf8 secuencia = Lee_Utf8(utf8, i);
        salida += secuencia.valida ? Byte_De(secuencia.punto) : '?';
        // The length is at least 1 even for an invalid sequence, so the loop advances on malformed
        // input too.
        i += secuencia.largo;
    }
    return salida;
}

// Each continuation byte carries six bits and the lead byte the rest: U+20AC becomes E2 82 AC.
void Pon_Utf8(std::string& destino, char32_t punto) {
    if (punto < 0x80) {
        destino += static_cast<char>(punto);
    } else if (punto < 0x800) {
        destino += static_cast<char>(0xC0 | (punto >> 6));
        destino += static_cast<char>(0x80 | (punto & 0x3F));
    } else if (punto < 0x10000) {
        destino += static_cast<char>(0xE0 | (punto >> 12));
        destino += static_cast<char>(0x80 | ((punto >> 6) & 0x3F));
        destino += static_cast<char>(0x80 | (punto & 0x3F));
    } else {
        destino += static_cast<char>(0xF0 | (punto >> 18));
        destino += static_cast<char>(0x80 | ((punto >> 12) & 0x3F));
        destino += static_cast<char>(0x80 | ((punto >> 6) & 0x3F));
        destino += static_cast<char>(0x80 | (punto & 0x3F));
    }
}

Secuencia_Utf8 Lee_Utf8(std::string_view texto, std::size_t i) {
    const auto primero = static_cast<unsigned char>(texto[i]);
    if (primero < 0x80) return {primero, 1, true, false};
    std::size_t largo = 0;
    char32_t punto = 0;
    // C0 and C1 could only begin overlong forms of ASCII; leaving them out here means two-byte
    // sequences need no overlong check below.
    if (primero >= 0xC2 && primero <= 0xDF) {
        largo = 2;
        punto = primero & 0x1F;
    } else if (primero >= 0xE0 && primero <= 0xEF) {
        largo = 3;
        punto = primero & 0x0F;
    } else if (primero >= 0xF0 && primero <= 0xF4) {
        largo = 4;
        punto = primero & 0x07;
    } else {
        return {};
    }
    std::size_t j = 1;
    for (; j < largo && i + j < texto.size(); ++j) {
        const auto siguiente = static_cast<unsigned char>(texto[i + j]);
        if ((siguiente & 0xC0) != 0x80) break;
        punto = (punto << 6) | (siguiente & 0x3F);
    }
    // Only running out of text counts as cut: E2 82 at the end sets it, while E2 followed by a
    // letter is merely invalid, with length 1.
    const bool cortado = j < largo && i + j == texto.size();
    const bool valida = j == largo &&
                        !(largo == 3 && (punto < 0x800 || (punto >= 0xD800 && punto <= 0xDFFF))) &&
                        !(largo == 4 && (punto < 0x10000 || punto > 0x10FFFF));
    return {punto, j, valida, cortado};
}
