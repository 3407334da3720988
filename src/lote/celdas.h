#pragma once

// What the batch program reads out of one cell: a number in the strict form a spreadsheet writes
// (no thousands separators, one decimal mark), a header name, UTF-8 checks.

#include <optional>
#include <string>
#include <string_view>

namespace lote {

// A number as a cell holds it: blanks around allowed, an optional sign, digits with at most one
// decimal mark ("," or "."), an optional exponent. Nothing else: "1,2,3", "1.234,5" and "1 234"
// are not numbers.
struct Numero_Celda {
    std::string texto;  // trimmed, as written
    char marca = 0;     // the decimal mark used: ',' or '.', 0 when there is none
    // One to three digits, the mark and exactly three digits ("8.760", "1,250"): a decimal
    // number or a thousands group, and the cell alone cannot tell which.
    bool ambiguo = false;
    bool negativo = false;
};

std::optional<Numero_Celda> Analiza_Numero(std::string_view celda);

// The number's text with "." as the decimal point, the form the core's number rules read.
std::string Con_Punto(const Numero_Celda&);

// The text without the space and tab characters at its ends.
std::string_view Recorta(std::string_view texto);

// The letter in lower case when it is an ASCII capital; any other byte as it is.
constexpr char Minuscula(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The text with its ASCII capitals in lower case: names, routes and options compared in any case.
std::string Minusculas(std::string_view texto);

// A header as a spreadsheet user writes it, reduced to compare: lower case, no accents, "°"
// dropped, "³" as "3" and "₂" as "2", blanks and hyphens as "_", and a unit in round or square
// brackets at the end apart: "Diámetro (m)" gives the name "diametro" and the unit "m".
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
