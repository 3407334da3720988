#include "lote/celdas.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "archivos/texto1252.h"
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

constexpr std::array<Letra, 41> Letras = {{
    {"á", "a"}, {"à", "a"}, {"ä", "a"},     {"â", "a"}, {"é", "e"}, {"è", "e"}, {"ë", "e"},
    {"ê", "e"}, {"í", "i"}, {"ì", "i"},     {"ï", "i"}, {"ó", "o"}, {"ò", "o"}, {"ö", "o"},
    {"ô", "o"}, {"ú", "u"}, {"ù", "u"},     {"ü", "u"}, {"ñ", "n"}, {"Á", "a"}, {"É", "e"},
    {"Í", "i"}, {"Ó", "o"}, {"Ú", "u"},     {"Ü", "u"}, {"Ñ", "n"}, {"°", ""},  {"º", ""},
    {"ª", ""},  {"³", "3"}, {Bom_Utf8, ""}, {"₀", "0"}, {"₁", "1"}, {"₂", "2"}, {"₃", "3"},
    {"₄", "4"}, {"₅", "5"}, {"₆", "6"},     {"₇", "7"}, {"₈", "8"}, {"₉", "9"},
}};

// The superscript digits but "³" (of "m³"), which a header uses as a note's call
// ("Temperatura¹"): dropped from header names.
constexpr std::array<std::string_view, 9> Llamadas = {"¹", "²", "⁰", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};

// The Unicode blanks and line breaks besides space and tab, as UTF-8: a spreadsheet's cell may
// hold a line typed with Alt+Intro, or a non-breaking space where a space looks the same.
constexpr std::array<std::string_view, 20> Blancos_Unicode = {
    "\u00A0", "\u0085", "\u1680", "\u2000", "\u2001", "\u2002", "\u2003",
    "\u2004", "\u2005", "\u2006", "\u2007", "\u2008", "\u2009", "\u200A",
    "\u2028", "\u2029", "\u202F", "\u205F", "\u3000", "\u180E",
};

// The bytes of the blank or line break at `i`, 0 when there is none there.
std::size_t Largo_Blanco(std::string_view texto, std::size_t i) {
    const char c = texto[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') return 1;
    if (static_cast<unsigned char>(c) < 0x80) return 0;
    for (std::string_view blanco : Blancos_Unicode) {
        if (texto.substr(i, blanco.size()) == blanco) return blanco.size();
    }
    return 0;
}

// Lower case without accents; every run of blanks (any of Unicode's, line breaks too),
// hyphens and underscores becomes one "_", none at the ends. For a header (`cabecera`), a full
// stop also separates ("Temp." is "temp"), a note's call is dropped, and blanks around a "/"
// go ("Horas / año" is "horas/ano").
std::string Simplifica(std::string_view texto, bool cabecera = false) {
    std::string simple;
    simple.reserve(texto.size());
    bool separa = false;
    for (std::size_t i = 0; i < texto.size();) {
        char c = texto[i];
        if (const std::size_t blanco = Largo_Blanco(texto, i); blanco > 0) {
            separa = true;
            i += blanco;
            continue;
        }
        if (c == '-' || c == '_' || (cabecera && c == '.')) {
            separa = true;
            ++i;
            continue;
        }
        if (cabecera && c == '/') {
            simple += '/';
            separa = false;
            ++i;
            continue;
        }
        std::string_view trozo;
        std::size_t largo = 1;
        if (static_cast<unsigned char>(c) >= 0x80) {
            bool llamada = false;
            if (cabecera) {
                for (std::string_view marca : Llamadas) {
                    if (texto.substr(i, marca.size()) == marca) {
                        largo = marca.size();
                        llamada = true;
                        break;
                    }
                }
            }
            if (!llamada) {
                for (const auto& letra : Letras) {
                    if (texto.substr(i, letra.utf8.size()) == letra.utf8) {
                        trozo = letra.simple;
                        largo = letra.utf8.size();
                        break;
                    }
                }
                if (largo == 1) trozo = texto.substr(i, 1);
            }
        } else {
            trozo = texto.substr(i, 1);
        }
        if (!trozo.empty()) {
            if (separa && !simple.empty() && !(cabecera && simple.back() == '/')) simple += '_';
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

std::string_view Recorta_Cabecera(std::string_view texto) {
    std::size_t inicio = 0;
    while (inicio < texto.size()) {
        const std::size_t blanco = Largo_Blanco(texto, inicio);
        if (blanco == 0) break;
        inicio += blanco;
    }
    texto.remove_prefix(inicio);
    // From the end: a blank's last byte is ASCII or a UTF-8 continuation byte, so the blank is
    // looked for at each of the three places before the end where one may begin.
    for (bool recortado = true; recortado && !texto.empty();) {
        recortado = false;
        for (std::size_t largo = 1; largo <= 3 && largo <= texto.size(); ++largo) {
            if (Largo_Blanco(texto, texto.size() - largo) == largo) {
                texto.remove_suffix(largo);
                recortado = true;
                break;
            }
        }
    }
    return texto;
}

namespace {

// A header without its notes' calls: a bracketed number or asterisk ("Temperatura(1)",
// "Presión [2]", "Caudal (*)") and asterisks at its end.
std::string Sin_Llamadas(std::string_view texto) {
    std::string limpio;
    limpio.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const char c = texto[i];
        if (c == '(' || c == '[') {
            const char cierre = c == '(' ? ')' : ']';
            const std::size_t fin = texto.find(cierre, i + 1);
            if (fin != std::string_view::npos) {
                const std::string_view dentro = Recorta(texto.substr(i + 1, fin - i - 1));
                if (!dentro.empty() &&
                    dentro.find_first_not_of("0123456789*") == std::string_view::npos) {
                    i = fin;
                    continue;
                }
            }
        }
        limpio += c;
    }
    std::string_view resto = Recorta_Cabecera(limpio);
    while (!resto.empty() && resto.back() == '*')
        resto = Recorta_Cabecera(resto.substr(0, resto.size() - 1));
    return std::string(resto);
}

}  // namespace

Nombre_Cabecera Normaliza_Cabecera(std::string_view utf8) {
    Nombre_Cabecera cabecera;
    const std::string limpio = Sin_Llamadas(Recorta_Cabecera(utf8));
    std::string_view texto = limpio;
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
    cabecera.nombre = Simplifica(texto, true);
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
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const Secuencia_Utf8 secuencia = Lee_Utf8(bytes, i);
        if (!secuencia.valida) return cortado && secuencia.cortado;
        i += secuencia.largo;
    }
    return true;
}

}  // namespace lote
