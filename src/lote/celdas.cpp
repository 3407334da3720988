#include "lote/celdas.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "calc/numeros.h"

namespace lote {

namespace {

bool Es_Digito(char c) {
    return c >= '0' && c <= '9';
}

// The number rules' format for texts with "." as the decimal point.
const Formato Con_Punto_Decimal{".", ""};

// Accented letters of Spanish headers (both cases, UTF-8) and what they compare as.
struct Letra {
    std::string_view utf8;
    std::string_view simple;
};

constexpr std::array<Letra, 40> Letras = {{
    {"á", "a"}, {"à", "a"},     {"ä", "a"}, {"â", "a"}, {"é", "e"}, {"è", "e"}, {"ë", "e"},
    {"ê", "e"}, {"í", "i"},     {"ì", "i"}, {"ï", "i"}, {"ó", "o"}, {"ò", "o"}, {"ö", "o"},
    {"ô", "o"}, {"ú", "u"},     {"ù", "u"}, {"ü", "u"}, {"ñ", "n"}, {"Á", "a"}, {"É", "e"},
    {"Í", "i"}, {"Ó", "o"},     {"Ú", "u"}, {"Ü", "u"}, {"Ñ", "n"}, {"°", ""},  {"º", ""},
    {"³", "3"}, {Bom_Utf8, ""}, {"₀", "0"}, {"₁", "1"}, {"₂", "2"}, {"₃", "3"}, {"₄", "4"},
    {"₅", "5"}, {"₆", "6"},     {"₇", "7"}, {"₈", "8"}, {"₉", "9"},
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

namespace {

// The digits and marks of a number (no sign, no exponent) read with `decimal` as the decimal
// mark and `miles` as the thousands mark: the whole and decimal digits with "." between them,
// or nothing when it is not a number so.
std::optional<std::string> Cuerpo_Con(std::string_view cuerpo, char decimal, char miles,
                                      bool con_exponente) {
    std::size_t marca = cuerpo.find(decimal);
    std::string_view entera = cuerpo.substr(0, marca);
    std::string_view fraccion =
        marca == std::string_view::npos ? std::string_view() : cuerpo.substr(marca + 1);
    if (entera.size() + fraccion.size() == 0) return std::nullopt;
    for (char c : fraccion) {
        if (!Es_Digito(c)) return std::nullopt;
    }
    std::string digitos;
    if (entera.find(miles) == std::string_view::npos) {
        for (char c : entera) {
            if (!Es_Digito(c)) return std::nullopt;
        }
        digitos = entera;
    } else {
        // Thousands marks: a first group of one to three digits that does not begin with 0,
        // then groups of exactly three.
        if (con_exponente) return std::nullopt;
        std::size_t grupo = 0;
        bool primero = true;
        for (std::size_t i = 0; i <= entera.size(); ++i) {
            if (i == entera.size() || entera[i] == miles) {
                if (primero ? (grupo == 0 || grupo > 3 || entera[0] == '0') : grupo != 3) {
                    return std::nullopt;
                }
                primero = false;
                grupo = 0;
            } else if (Es_Digito(entera[i])) {
                digitos += entera[i];
                ++grupo;
            } else {
                return std::nullopt;
            }
        }
    }
    if (marca != std::string_view::npos) {
        digitos += '.';
        digitos += fraccion;
    }
    return digitos;
}

// A number's value as a Spanish reader writes it, for messages: "," as the decimal mark,
// without the zeros at the end of its decimals.
std::string Para_Mensaje(std::string con_punto) {
    if (con_punto.find('.') != std::string::npos) {
        while (!con_punto.empty() && con_punto.back() == '0')
            con_punto.pop_back();
        if (!con_punto.empty() && con_punto.back() == '.') con_punto.pop_back();
    }
    for (char& c : con_punto) {
        if (c == '.') c = ',';
    }
    return con_punto;
}

}  // namespace

namespace {

// The usual number in one pass: a sign, digits with at most one mark, an exponent, and not
// ambiguous. Where its one mark is (npos for none); nothing for any other text, which the
// general reading below takes.
std::optional<std::size_t> Forma_Sencilla(std::string_view texto) {
    std::size_t i = 0;
    const std::size_t n = texto.size();
    if (i < n && (texto[i] == '+' || texto[i] == '-')) ++i;
    const std::size_t inicio = i;
    while (i < n && Es_Digito(texto[i]))
        ++i;
    const std::size_t enteros = i - inicio;
    std::size_t marca = std::string_view::npos;
    std::size_t decimales = 0;
    if (i < n && (texto[i] == ',' || texto[i] == '.')) {
        marca = i++;
        while (i < n && Es_Digito(texto[i]))
            ++i;
        decimales = i - marca - 1;
    }
    if (enteros + decimales == 0) return std::nullopt;
    bool exponente = false;
    if (i < n && (texto[i] == 'e' || texto[i] == 'E')) {
        exponente = true;
        ++i;
        if (i < n && (texto[i] == '+' || texto[i] == '-')) ++i;
        const std::size_t cifras = i;
        while (i < n && Es_Digito(texto[i]))
            ++i;
        if (i == cifras) return std::nullopt;
    }
    if (i != n) return std::nullopt;
    if (marca != std::string_view::npos && !exponente && decimales == 3 && enteros >= 1 &&
        enteros <= 3 && texto[inicio] != '0') {
        return std::nullopt;  // "1.500": two readings
    }
    return marca;
}

// The usual number with its one reading, with "." as the point, in place. False for any other
// text.
bool Numero_Sencillo(std::string_view texto, Numero_Celda& numero) {
    const std::optional<std::size_t> marca = Forma_Sencilla(texto);
    if (!marca) return false;
    numero.negativo = texto[0] == '-';
    numero.texto.assign(texto);
    std::string* lectura = &numero.con_punto;
    if (*marca != std::string_view::npos) {
        numero.marca = texto[*marca];
        // With its one mark a thousands mark the text would need groups, and it has none: the
        // mark is the decimal one.
        if (numero.marca == ',') lectura = &numero.con_coma;
    }
    lectura->assign(texto);
    if (*marca != std::string_view::npos) (*lectura)[*marca] = '.';
    return true;
}

}  // namespace

std::optional<char> Marca_Sencilla(std::string_view celda) {
    const std::string_view texto = Recorta(celda);
    const std::optional<std::size_t> marca = Forma_Sencilla(texto);
    if (!marca) return std::nullopt;
    return *marca == std::string_view::npos ? '\0' : texto[*marca];
}

std::optional<double> Valor_Sencillo(std::string_view celda, char decimal) {
    const std::string_view texto = Recorta(celda);
    // Longer texts are rare enough to take the general way.
    std::array<char, 40> con_punto{};
    if (texto.size() > con_punto.size()) return std::nullopt;
    const std::optional<std::size_t> marca = Forma_Sencilla(texto);
    if (!marca) return std::nullopt;
    std::memcpy(con_punto.data(), texto.data(), texto.size());
    if (*marca != std::string_view::npos) {
        if (texto[*marca] != decimal) return std::nullopt;
        con_punto[*marca] = '.';
    }
    try {
        return Valor(std::string_view(con_punto.data(), texto.size()), Con_Punto_Decimal);
    } catch (const Error_Aritmetico&) {
        return std::nullopt;
    }
}

std::optional<Numero_Celda> Analiza_Numero(std::string_view celda) {
    std::string_view texto = Recorta(celda);
    Numero_Celda numero;
    if (Numero_Sencillo(texto, numero)) return numero;
    std::string_view signo;
    std::string_view resto = texto;
    if (!resto.empty() && (resto[0] == '+' || resto[0] == '-')) {
        numero.negativo = resto[0] == '-';
        signo = resto.substr(0, 1);
        resto.remove_prefix(1);
    }
    std::string_view exponente;
    if (std::size_t e = resto.find_first_of("eE"); e != std::string_view::npos) {
        exponente = resto.substr(e);
        resto = resto.substr(0, e);
        std::size_t i = 1;
        if (i < exponente.size() && (exponente[i] == '+' || exponente[i] == '-')) ++i;
        if (i == exponente.size()) return std::nullopt;
        for (; i < exponente.size(); ++i) {
            if (!Es_Digito(exponente[i])) return std::nullopt;
        }
    }
    const bool con_exponente = !exponente.empty();
    auto coma = Cuerpo_Con(resto, ',', '.', con_exponente);
    auto punto = Cuerpo_Con(resto, '.', ',', con_exponente);
    if (!coma && !punto) return std::nullopt;
    auto entero = [&](const std::optional<std::string>& cuerpo) {
        return cuerpo ? std::string(signo) + *cuerpo + std::string(exponente) : std::string();
    };
    numero.con_coma = entero(coma);
    numero.con_punto = entero(punto);
    const bool con_marca = resto.find_first_of(",.") != std::string_view::npos;
    if (coma && punto) {
        // Both readings: no mark, or one mark before exactly three digits.
        numero.ambiguo = con_marca && *coma != *punto;
        if (con_marca) numero.marca = resto[resto.find_first_of(",.")];
    } else if (con_marca) {
        numero.marca = coma ? ',' : '.';
    }
    numero.texto = std::string(texto);
    return numero;
}

std::optional<std::string> Con_Decimal(Numero_Celda& numero, char decimal, bool dudoso) {
    if (!numero.ambiguo) {
        if (numero.marca == 0 || numero.marca == decimal) return std::nullopt;
        return " no es un número con el separador decimal del archivo, «" +
               std::string(1, decimal) + "»";
    }
    if (!dudoso) {
        numero.marca = decimal;
        return std::nullopt;
    }
    // The mark as thousands is the reading with the other mark as the decimal one.
    const char marca = numero.marca;
    const std::string& de_miles = marca == ',' ? numero.con_punto : numero.con_coma;
    const std::string& de_decimal = marca == ',' ? numero.con_coma : numero.con_punto;
    const std::string m(1, marca);
    return " puede ser " + Para_Mensaje(de_miles) + " («" + m + "» de millares) o " +
           Para_Mensaje(de_decimal) + " («" + m +
           "» decimal), y el archivo no deja ver cuál es su separador decimal: dígalo con "
           "--decimal";
}

const std::string& Con_Punto(const Numero_Celda& numero) {
    return numero.marca == ',' ? numero.con_coma : numero.con_punto;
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
