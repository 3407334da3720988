#pragma once

// What the batch program reads out of one cell: a number as a spreadsheet or a clerk writes it
// (a decimal mark, thousands marks), a header name, UTF-8 checks.

#include <optional>
#include <string>
#include <string_view>

namespace lote {

// The byte-order mark of UTF-8, which Excel writes at the start of a "CSV UTF-8" file.
inline constexpr std::string_view Bom_Utf8 = "\xEF\xBB\xBF";

// A number as a cell holds it: blanks around allowed, an optional sign, digits with a decimal
// mark ("," or "."), thousands marks (the other one, before groups of exactly three digits:
// "1.234,5", "1,234.5", "4.000"), an optional exponent (not with thousands marks). Nothing else:
// "1,2,3", "1.23.4" and "1 234" are not numbers.
struct Numero_Celda {
    std::string texto;  // trimmed, as written
    // The decimal mark: the one the text shows ("12,5", "1.234,5" and "1.234.567" say ","), or,
    // for an ambiguous text, its one mark until Con_Decimal chooses; 0 for a whole number.
    char marca = 0;
    // One to three digits, the mark and exactly three digits ("8.760", "1,250"): a decimal
    // number or a thousands group, and the cell alone cannot tell which.
    bool ambiguo = false;
    bool negativo = false;
    std::string con_coma;   // the number with "." as the point, read with decimal ","
    std::string con_punto;  // read with decimal "."; each empty when the text is not so a number
};

std::optional<Numero_Celda> Analiza_Numero(std::string_view celda);

// The number read with the file's decimal mark (`dudoso` when the file does not show it):
// nothing when it reads so, and `marca` is that mark; else why not, as the end of a message
// that begins with the cell's text: another mark, or both readings of an ambiguous text when
// the file's mark is not known.
std::optional<std::string> Con_Decimal(Numero_Celda&, char decimal, bool dudoso);

// The usual number cell, read in one pass without a copy: a sign, digits with at most one mark,
// an exponent, and not ambiguous. Its mark (0 for none), as Analiza_Numero gives it; nothing for
// any other text, which Analiza_Numero reads.
std::optional<char> Marca_Sencilla(std::string_view celda);

// The value of a usual number cell (see Marca_Sencilla) whose mark, if any, is `decimal`: the
// number rules' value of its text with "." for the mark, the value that Analiza_Numero,
// Con_Decimal and Con_Punto lead to. Nothing for any other cell, and for one out of the range of
// the numbers, which those read and say what is wrong with.
std::optional<double> Valor_Sencillo(std::string_view celda, char decimal);

// The number's text with "." as the decimal point and without thousands marks, the form the
// core's number rules read.
const std::string& Con_Punto(const Numero_Celda&);

// The text without the space and tab characters at its ends. Here, since every cell goes
// through it.
constexpr std::string_view Recorta(std::string_view texto) {
    auto blanco = [](char c) { return c == ' ' || c == '\t'; };
    std::size_t inicio = 0;
    std::size_t fin = texto.size();
    while (inicio < fin && blanco(texto[inicio]))
        ++inicio;
    while (fin > inicio && blanco(texto[fin - 1]))
        --fin;
    return texto.substr(inicio, fin - inicio);
}

// A header's text without the blanks at its ends: any of Unicode's blanks and line breaks, not
// only the space and the tab that Recorta takes off a cell.
std::string_view Recorta_Cabecera(std::string_view texto);

// The letter in lower case when it is an ASCII capital; any other byte as it is.
constexpr char Minuscula(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The text with its ASCII capitals in lower case: names, routes and options compared in any case.
std::string Minusculas(std::string_view texto);

// A header as a spreadsheet user writes it, reduced to compare: lower case, no accents, "°"
// and "ª" dropped, "³" as "3" and "₂" as "2", blanks (any of Unicode's, line breaks too),
// hyphens and full stops as "_", notes' calls ("¹", "(1)", "*") dropped, and a unit in round
// or square brackets at the end apart: "Diámetro (m)" gives the name "diametro" and the unit
// "m"; "Temp.\n(°C)" the name "temp" and the unit "c".
struct Nombre_Cabecera {
    std::string nombre;
    std::string unidad;
    bool con_unidad = false;
};

Nombre_Cabecera Normaliza_Cabecera(std::string_view utf8);

// A name reduced the way header names are, without a unit apart: "NOx (como NO₂)" gives
// "nox_(como_no2)". Names of gases, units and words of the cells compare so.
std::string Clave_Nombre(std::string_view utf8);

// True when the bytes are well-formed UTF-8. With `cortado`, a sequence cut short at the very
// end still counts as well-formed (a block of a longer stream).
bool Es_Utf8(std::string_view bytes, bool cortado = false);

bool Es_Ascii(std::string_view bytes);

}  // namespace lote
