#pragma once

// One row of the inventory: its columns found by their header names, its numbers computed by
// the same core calls the wizard makes for the same entries, or the Spanish text of what is
// wrong with it.

#include <array>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/numeros.h"
#include "calc/tablas.h"
#include "lote/columnas.h"
#include "lote/entrada.h"
#include "settings/ajustes.h"

namespace lote {

// The names of the input columns, as the messages and the unit headers write them.
std::string_view Nombre_Columna(Columna);

// The unit of a column when its header names none, as a spreadsheet header shows it ("m/s");
// empty for texts.
std::string_view Unidad_Columna(Columna);

// The gas of the table that a cell names: its name exactly, else its name or an alias in any
// case, with or without accents, "₂" for "2"; nullptr for none (the inventory window adds up
// its totals by it).
const Gas* Gas_De_Texto(std::string_view texto);

// A preset as the help and the spreadsheet name it: "25c: 298,15 K, 1 atm, base seca", its
// numbers in a decimal mark.
std::string Descripcion_Referencia(const Referencia&, char decimal);

// What the run as a whole says of the reference conditions, for the rows that do not say it.
struct Opciones_Calculo {
    const Referencia* referencia = nullptr;  // --referencia
    std::optional<double> o2_aire;           // --o2-aire
    std::vector<std::string> ignoradas;      // --ignorar-columna: headers copied, never read
};

// Where each column is in the input, found from the header, and which result columns the
// output has.
struct Columnas {
    std::array<std::optional<std::size_t>, Columnas_Leidas> indice;
    // The unit each read column is in: its header's, or the column's own.
    std::array<const Unidad*, Columnas_Leidas> unidad{};
    std::vector<Columna> de_campo;         // the column of each header field
    std::vector<std::size_t> copiadas;     // the header fields the output copies, in order
    std::vector<bool> unidad_en_cabecera;  // the header field names its unit
    std::size_t campos = 0;
    std::vector<std::string> avisos;    // about the header, one line per kind, for standard error
    std::vector<Resultado> resultados;  // the result columns of the output, in order
    std::optional<bool> ruta_ppm;       // the route the concentration's header names
    Opciones_Calculo opciones;

    // Throws Error_Entrada when a needed column is missing, one is given twice, a unit does not
    // fit its column, or a header that is not read looks like a column of data.
    static Columnas De_Cabecera(const std::vector<std::string>& cabecera,
                                const Opciones_Calculo& opciones = {});

    std::optional<std::size_t> De(Columna c) const { return indice[static_cast<std::size_t>(c)]; }
    // Where a result column is among the result cells; nothing when the output lacks it.
    std::optional<std::size_t> Posicion(Resultado) const;
    // Whether the output has what the columns (or the options) of a kind bring.
    bool Con(Aporta) const;

  private:
    bool Busca_Con(Aporta) const;
    void Exige_Columnas() const;
    void Pon_Resultados();
    std::array<std::optional<std::size_t>, Tabla_Resultados.size()> posicion{};
    std::array<bool, static_cast<std::size_t>(Aporta::O2) + 1> con{};
};

// The names of the output's columns: the input's but the results of an earlier run, then the
// result columns.
std::vector<std::string> Nombres_Salida(const Columnas&, const std::vector<std::string>& cabecera);

// The unit each output column shows in a spreadsheet's header, empty where the header already
// names one or the column has none; the reference columns name the run's reference conditions
// when the rows take them all from --referencia. `decimal` is the output's decimal mark.
std::vector<std::string> Unidades_Salida(const Columnas&, char decimal);

// The reference conditions of the run, for the spreadsheet's second sheet: pairs of a name and
// its value (a number where it is one). Empty when the output has no reference columns.
struct Dato_Hoja {
    std::string clave;
    std::string texto;
    std::optional<double> numero;
};
std::vector<Dato_Hoja> Datos_Referencia(const Columnas&);

// True for the columns that hold numbers.
constexpr bool Es_Numerica(Columna columna) {
    return static_cast<std::size_t>(columna) < Columnas_Leidas && Fila_De(columna).numerica;
}

// The values of the settings file as the batch program uses them. R and moles must be numbers
// greater than 0; the temperature and the pressure may be missing, when every row brings its
// own.
struct Valores_Dat {
    std::filesystem::path ruta;
    ValoresGas textos;
    double R = 0;
    double n = 0;
    std::optional<double> T;
    std::optional<double> P;
    std::string falta_T;  // why T is missing, for the rows that need it
    std::string falta_P;

    // Throws Error_Entrada when the file is missing, cannot be read, or lacks R or moles.
    static Valores_Dat Lee(const std::filesystem::path& ruta);
};

// A cell of the output: its text (its own, or an input field's as it stands) and, for the
// spreadsheet, its number.
struct Celda {
    std::string texto;
    const std::string_view* de_entrada = nullptr;
    std::optional<double> numero;
    // The text is a number's without blanks: digits, a decimal mark, thousands marks, E and
    // signs. No spreadsheet takes it for a formula, and a CSV needs quotes for it only where
    // its separator is one of the marks.
    bool cifras = false;

    std::string_view Texto() const { return de_entrada ? *de_entrada : std::string_view(texto); }
};

// The output row: the copied input cells, then the result cells.
struct Fila_Salida {
    std::vector<Celda> celdas;
    bool error = false;
    bool aviso = false;
    std::size_t celda_error = 0;  // where the error and the aviso texts are in `celdas`
    std::size_t celda_aviso = 0;

    std::string_view Error() const { return celdas[celda_error].Texto(); }
    std::string_view Aviso() const { return celdas[celda_aviso].Texto(); }
};

// How the row's numbers are read and written.
struct Forma_Numeros {
    char decimal_entrada = '.';
    // The input does not show its decimal mark (decimal_entrada is a guess): a number that
    // reads with either mark ("1.500") is an error of its row, never a choice.
    bool decimal_dudoso = false;
    // The same for a workbook's text cells alone (its number cells are exact): a number typed
    // as text ("8.760") that reads with either mark is an error of its row.
    bool textos_dudosos = false;
    char decimal_salida = '.';
    bool con_numeros = false;  // fill Celda::numero (the spreadsheet wants numbers)
};

// A number and its text (with "." as the point), kept from row to row for a result that the
// rows of one stack share: a row with the same number takes the text as it stands.
struct Texto_Guardado {
    std::optional<double> numero;
    std::string texto;

    // The text of `nuevo`, written only when it is not the number kept.
    const std::string& De(double nuevo);
};

// A cell's text and the value it was read as, kept from row to row for a number column: a row
// with the same text takes the value. Only short texts are kept, within the memory itself.
struct Valor_Guardado {
    std::array<char, 24> texto{};
    std::size_t largo = 0;  // 0 while none is kept
    double valor = 0;

    bool Es(std::string_view celda) const {
        return largo != 0 && celda.size() == largo &&
               std::memcmp(texto.data(), celda.data(), largo) == 0;
    }
    // `celda` is a cell with text.
    void Guarda(std::string_view celda, double nuevo) {
        largo = celda.size() <= texto.size() ? celda.size() : 0;
        std::memcpy(texto.data(), celda.data(), largo);
        valor = nuevo;
    }
};

// What one row leaves to the next: its buffers, and the value of each number column's last
// text, since the rows of one stack repeat its velocity, diameter, hours and conditions for
// every pollutant; so the texts of its molar volume and flows.
struct Memoria_Filas {
    std::vector<std::optional<double>> valores;
    std::array<Valor_Guardado, Columnas_Leidas> leidos;
    Texto_Guardado volumen;
    Texto_Guardado caudal;
    Texto_Guardado caudal_referencia;
    std::string mg_texto;  // the row's mg/m³ as the duct step's box holds it
};

// Computes one row. The result cells hold the texts of the numbers as the wizard shows them
// (15 significant digits), or are empty with the error text in the last cell.
void Calcula_Fila(const Columnas&, const Registro&, const Valores_Dat&, const Forma_Numeros&,
                  Memoria_Filas&, Fila_Salida&);

}  // namespace lote
