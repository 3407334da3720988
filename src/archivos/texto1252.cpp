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

void Agrega_Utf8(std::string& salida, char32_t c) {
    if (c < 0x80) {
        salida += static_cast<char>(c);
    } else if (c < 0x800) {
        salida += static_cast<char>(0xC0 | (c >> 6));
        salida += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        salida += static_cast<char>(0xE0 | (c >> 12));
        salida += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        salida += static_cast<char>(0x80 | (c & 0x3F));
    }
}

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
            Agrega_Utf8(salida, byte < 0xA0 ? Bloque_80[byte - 0x80] : char32_t{byte});
        }
    }
    return salida;
}

std::string A_1252(std::string_view utf8) {
    std::string salida;
    salida.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        auto primero = static_cast<unsigned char>(utf8[i]);
        if (primero < 0x80) {
            salida += static_cast<char>(primero);
            ++i;
            continue;
        }
        std::size_t largo = 0;
        char32_t c = 0;
        if (primero >= 0xC2 && primero <= 0xDF) {
            largo = 2;
            c = primero & 0x1F;
        } else if (primero >= 0xE0 && primero <= 0xEF) {
            largo = 3;
            c = primero & 0x0F;
        } else if (primero >= 0xF0 && primero <= 0xF4) {
            largo = 4;
            c = primero & 0x07;
        } else {
            salida += '?';
            ++i;
            continue;
        }
        std::size_t j = 1;
        for (; j < largo && i + j < utf8.size(); ++j) {
            auto siguiente = static_cast<unsigned char>(utf8[i + j]);
            if ((siguiente & 0xC0) != 0x80) break;
            c = (c << 6) | (siguiente & 0x3F);
        }
        // An incomplete or overlong sequence, a surrogate or a number beyond Unicode is one "?".
        bool valido = j == largo && !(largo == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) &&
                      !(largo == 4 && (c < 0x10000 || c > 0x10FFFF));
        salida += valido ? Byte_De(c) : '?';
        i += j;
    }
    return salida;
}
