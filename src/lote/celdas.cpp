#include "lote/celdas.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lote {

namespace {

bool Es_Digito(char c) {
    return c >= '0' && c <= '9';
}

bool Es_Blanco(char c) {
    return c == ' ' || c == '\t';
}

// Accented letters of Spanish headers (both cases, UTF-8) and what they compare as.
struct Letra {
    std::string_view utf8;
    std::string_view simple;
};

constexpr std::array<Letra, 40> Letras = {{
    {"á", "a"}, {"à", "a"},           {"ä", "a"}, {"â", "a"}, {"é", "e"}, {"è", "e"}, {"ë", "e"},
    {"ê", "e"}, {"í", "i"},           {"ì", "i"}, {"ï", "i"}, {"ó", "o"}, {"ò", "o"}, {"ö", "o"},
    {"ô", "o"}, {"ú", "u"},           {"ù", "u"}, {"ü", "u"}, {"ñ", "n"}, {"Á", "a"}, {"É", "e"},
    {"Í", "i"}, {"Ó", "o"},           {"Ú", "u"}, {"Ü", "u"}, {"Ñ", "n"}, {"°", ""},  {"º", ""},
    {"³", "3"}, {"\xEF\xBB\xBF", ""}, {"₀", "0"}, {"₁", "1"}, {"₂", "2"}, {"₃", "3"}, {"₄", "4"},
    {"₅", "5"}, {"₆", "6"},           {"₇", "7"}, {"₈", "8"}, {"₉", "9"},
}};

// Lower case without accents; every run of blanks, hyphens and underscores becomes one "_",
// none at the ends.
std::string Simplifica(std::string_view texto) {
    std::string simple;
    simple.reserve(texto.size());
    bool separa = false;
    for (std::size_t i = 0; i < texto.size();) {
        char c = texto[i];
        if (c == ' ' || c == '\t' || c == '-' || c == '_') {
            separa = true;
            ++i;
            continue;
        }
        std::string_view trozo;
        std::size_t largo = 1;
        if (static_cast<unsigned char>(c) >= 0x80) {
            for (const auto& letra : Letras) {
                if (texto.substr(i, letra.utf8.size()) == letra.utf8) {
                    trozo = letra.simple;
                    largo = letra.utf8.size();
                    break;
                }
            }
            if (largo == 1) trozo = texto.substr(i, 1);
        } else {
            trozo = texto.substr(i, 1);
        }
        if (!trozo.empty()) {
            if (separa && !simple.empty()) simple += '_';
            separa = false;
            for (char d : trozo)
                simple += Minuscula(d);
        }
        i += largo;
    }
    return simple;
}

}  // namespace

std::string Minusculas(std::string_view texto) {
    std::string minusculas(texto);
    for (char& c : minusculas)
        c = Minuscula(c);
    return minusculas;
}

std::string_view Recorta(std::string_view texto) {
    std::size_t inicio = 0;
    std::size_t fin = texto.size();
    while (inicio < fin && Es_Blanco(texto[inicio]))
        ++inicio;
    while (fin > inicio && Es_Blanco(texto[fin - 1]))
        --fin;
    return texto.substr(inicio, fin - inicio);
}

std::optional<Numero_Celda> Analiza_Numero(std::string_view celda) {
    std::string_view texto = Recorta(celda);
    Numero_Celda numero;
    std::size_t i = 0;
    std::size_t n = texto.size();
    if (i < n && (texto[i] == '+' || texto[i] == '-')) {
        numero.negativo = texto[i] == '-';
        ++i;
    }
    std::size_t enteros = 0;
    std::size_t decimales = 0;
    while (i < n && Es_Digito(texto[i])) {
        ++enteros;
        ++i;
    }
    if (i < n && (texto[i] == ',' || texto[i] == '.')) {
        numero.marca = texto[i];
        ++i;
        while (i < n && Es_Digito(texto[i])) {
            ++decimales;
            ++i;
        }
    }
    if (enteros + decimales == 0) return std::nullopt;
    bool exponente = false;
    if (i < n && (texto[i] == 'e' || texto[i] == 'E')) {
        exponente = true;
        ++i;
        if (i < n && (texto[i] == '+' || texto[i] == '-')) ++i;
        std::size_t cifras = 0;
        while (i < n && Es_Digito(texto[i])) {
            ++cifras;
            ++i;
        }
        if (cifras == 0) return std::nullopt;
    }
    if (i != n) return std::nullopt;
    std::size_t inicio = (texto[0] == '+' || texto[0] == '-') ? 1 : 0;
    numero.ambiguo = numero.marca != 0 && !exponente && decimales == 3 && enteros >= 1 &&
                     enteros <= 3 && texto[inicio] != '0';
    numero.texto = std::string(texto);
    return numero;
}

std::string Con_Punto(const Numero_Celda& numero) {
    std::string texto = numero.texto;
    if (numero.marca == ',') {
        for (char& c : texto) {
            if (c == ',') c = '.';
        }
    }
    return texto;
}

Nombre_Cabecera Normaliza_Cabecera(std::string_view utf8) {
    Nombre_Cabecera cabecera;
    std::string_view texto = Recorta(utf8);
    const char cierre = texto.empty() ? '\0' : texto.back();
    std::size_t abre = cierre == ']' ? texto.rfind('[') : texto.rfind('(');
    if ((cierre == ')' || cierre == ']') && abre != std::string_view::npos) {
        cabecera.con_unidad = true;
        std::string unidad = Simplifica(texto.substr(abre + 1, texto.size() - abre - 2));
        for (char c : unidad) {
            if (c != '_') cabecera.unidad += c;
        }
        texto = texto.substr(0, abre);
    }
    cabecera.nombre = Simplifica(texto);
    return cabecera;
}

std::string Clave_Nombre(std::string_view utf8) {
    return Simplifica(Recorta(utf8));
}

bool Es_Ascii(std::string_view bytes) {
    // Eight bytes at a time: none has its high bit set.
    const char* c = bytes.data();
    const char* fin = c + bytes.size();
    for (; fin - c >= 8; c += 8) {
        std::uint64_t palabra = 0;
        std::memcpy(&palabra, c, sizeof palabra);
        if ((palabra & 0x8080808080808080ULL) != 0) return false;
    }
    for (; c != fin; ++c) {
        if (static_cast<unsigned char>(*c) >= 0x80) return false;
    }
    return true;
}

bool Es_Utf8(std::string_view bytes, bool cortado) {
    std::size_t i = 0;
    std::size_t n = bytes.size();
    while (i < n) {
        auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t largo = 0;
        unsigned minimo = 0;
        unsigned valor = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            largo = 2;
            valor = c & 0x1Fu;
            minimo = 0x80;
        } else if (c >= 0xE0 && c <= 0xEF) {
            largo = 3;
            valor = c & 0x0Fu;
            minimo = 0x800;
        } else if (c >= 0xF0 && c <= 0xF4) {
            largo = 4;
            valor = c & 0x07u;
            minimo = 0x10000;
        } else {
            return false;
        }
        for (std::size_t k = 1; k < largo; ++k) {
            if (i + k >= n) return cortado;
            auto d = static_cast<unsigned char>(bytes[i + k]);
            if ((d & 0xC0u) != 0x80u) return false;
            valor = (valor << 6u) | (d & 0x3Fu);
        }
        if (valor < minimo || valor > 0x10FFFF || (valor >= 0xD800 && valor <= 0xDFFF)) {
            return false;
        }
        i += largo;
    }
    return true;
}

}  // namespace lote
