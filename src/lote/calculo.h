#pragma once

// One row of the inventory: its columns found by their header names, its numbers computed by
// the same core calls the wizard makes for the same entries, or the Spanish text of what is
// wrong with it.

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/numeros.h"
#include "lote/entrada.h"
#include "settings/ajustes.h"

namespace lote {

enum class Columna {
    Fuente,
    Ruta,
    Concentracion,
    Gas,
    Velocidad,
    Diametro,
    Horas,
    Temperatura,
    Temperatura_C,
    Presion,
    Ninguna,            // a column the program does not read, copied as it is
    Resultado_Anterior  // a result column of an earlier run: computed afresh, not copied
};

inline constexpr std::size_t Columnas_Leidas = 10;

// The names of the input columns, as the messages and the unit headers write them.
std::string_view Nombre_Columna(Columna);

// The unit of a column, as a spreadsheet header shows it ("m/s"); empty for texts.
std::string_view Unidad_Columna(Columna);

// The result columns, named exactly so.
inline constexpr std::array<std::string_view, 6> Nombres_Resultado = {
    "volumen_molar", "concentracion_mg_m3", "masa_g_año", "masa_kg_año", "masa_t_año", "error"};
inline constexpr std::array<std::string_view, 6> Unidades_Resultado = {"L/mol",  "mg/m³", "g/año",
                                                                       "kg/año", "t/año", ""};

// Where each column is in the input, found from the header.
struct Columnas {
    std::array<std::optional<std::size_t>, Columnas_Leidas> indice;
    std::vector<Columna> de_campo;  // the column of each header field
    std::size_t campos = 0;
    std::vector<std::string> avisos;  // header names that are not read, for standard error

    // Throws Error_Entrada when a needed column is missing, one is given twice, or a unit in
    // brackets does not fit its column.
    static Columnas De_Cabecera(const std::vector<std::string>& cabecera);

    std::optional<std::size_t> De(Columna c) const { return indice[static_cast<std::size_t>(c)]; }
};

// True for the columns that hold numbers.
bool Es_Numerica(Columna);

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

    std::string_view Texto() const { return de_entrada ? *de_entrada : std::string_view(texto); }
};

// The output row: the copied input cells, then the six result cells.
struct Fila_Salida {
    std::vector<Celda> celdas;
    bool error = false;
};

// How the row's numbers are read and written.
struct Forma_Numeros {
    char decimal_entrada = '.';
    // The input does not show its decimal mark (decimal_entrada is a guess): a number that
    // reads with either mark ("1.500") is an error of its row, never a choice.
    bool decimal_dudoso = false;
    char decimal_salida = '.';
    bool con_numeros = false;  // fill Celda::numero (the spreadsheet wants numbers)
};

// What one row leaves to the next: its buffers, and the value of each number column's last
// text, since the rows of one stack repeat its velocity, diameter, hours and conditions for
// every pollutant.
struct Memoria_Filas {
    std::vector<std::optional<double>> valores;
    std::array<std::string, Columnas_Leidas> texto;
    std::array<double, Columnas_Leidas> valor{};
    std::array<bool, Columnas_Leidas> hay{};
    std::optional<double> volumen;
    std::string volumen_texto;
    std::string mg_texto;  // the row's mg/m³ as the duct step's box holds it
};

// Computes one row. The result cells hold the texts of the numbers as the wizard shows them
// (15 significant digits), or are empty with the error text in the last cell.
void Calcula_Fila(const Columnas&, const Registro&, const Valores_Dat&, const Forma_Numeros&,
                  Memoria_Filas&, Fila_Salida&);

}  // namespace lote
