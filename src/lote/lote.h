#pragma once

// emisiones-lote: a whole inventory at once. Reads a CSV, or the first sheet of an .xlsx or .ods
// workbook (hoja), with one row per stack and pollutant, computes each row with the wizard's
// formulas and writes every input column followed by the molar volume, the concentration in
// mg/m³, the mass in g, kg and t per year, the row's error and its warning (and, with reference
// conditions, the flows and the concentrations at them), as CSV or XLSX.
//
// Data flow: the input's bytes stream through the reader's buffer (entrada), which hands out each
// record's fields as views into it; each record becomes one output row (calculo, over the core
// in calc/ and settings/) and goes straight to the writer (salida); nothing grows with the
// number of rows. The first block also decides the encoding, the separator, the header (after
// any title lines) and the decimal mark. A workbook's rows stream the same way out of its XML,
// its header found among its first rows.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "lote/calculo.h"
#include "lote/entrada.h"
#include "lote/salida.h"

namespace lote {

struct Opciones {
    std::filesystem::path entrada;  // "-" for standard input
    std::filesystem::path salida;   // empty or "-" for standard output; .xlsx for a workbook
    std::optional<std::filesystem::path> dat;
    std::optional<char> separador;
    std::optional<char> decimal;
    std::optional<Codificacion> codificacion;
    std::optional<char> separador_salida;
    std::optional<char> decimal_salida;
    std::optional<Codificacion> codificacion_salida;
    Opciones_Calculo calculo;  // reference conditions, O2 of the air, headers not read
    bool sustituir = false;    // a character the output's encoding lacks becomes "?"
    bool silencioso = false;
};

inline constexpr int Salida_Bien = 0;
inline constexpr int Salida_Filas_Con_Error = 1;
inline constexpr int Salida_Fallo = 2;

// Runs one inventory. `directorio` is the program's folder, where "dat" is unless the options
// name another. Messages go to `errores`. The result is 0 when every row computed, 1 when any
// row has an error, 2 when the input, the settings file or the output could not be used (and
// then no output file is left).
int Ejecuta(const Opciones&, const std::filesystem::path& directorio, std::ostream& errores);

// True when the path ends in .xlsx, in any case.
bool Es_Xlsx(const std::filesystem::path&);

std::string Version();

// For the inventory window, which reads and writes its documents as this program does.

// The form an input was read in, once recognized.
struct Forma_Leida {
    char decimal = '.';           // the decimal mark of its number texts
    bool decimal_dudoso = false;  // its numbers do not show it
    char decimal_salida = '.';    // of a report of it
    Forma_Csv csv;                // a CSV report's separator and encoding
    std::size_t fila_cabecera = 1;
    std::vector<std::vector<std::string>> titulos;  // the rows above the header
};

// What Lee_Entrada hands over: the form, before any record; the header's record and every one
// after it, in order; the share of the file read so far, from 0 to 1, now and then.
struct Receptores_Entrada {
    std::function<void(const Forma_Leida&)> forma;
    std::function<void(const Registro&)> registro;
    std::function<void(double)> avance;
};

// Reads an input as Ejecuta does: a CSV in any form it reads, or the first sheet of a
// workbook; its header found below any title lines. Throws Error_Entrada, with the Spanish
// message naming the file, when it cannot be read or has no header; what a receptor throws
// comes out as it is. False when `cancela` stopped it.
bool Lee_Entrada(const std::filesystem::path& ruta, const Opciones& opciones,
                 const Receptores_Entrada& receptores, const std::atomic<bool>& cancela);

// Writes a report to `salida` as Ejecuta writes its own: a workbook for .xlsx, else a CSV of
// the given form, into a temporary file beside it that takes its name once complete. `escribe`
// puts the header and the rows into the writer. Throws Error_Entrada with the Spanish message
// (the file's name and the reason) when it cannot be written; then no file is left and an
// earlier one by that name stays as it was.
void Escribe_Informe(const std::filesystem::path& salida, const Forma_Csv&, const Documento&,
                     const std::function<void(Escritor&)>& escribe);

}  // namespace lote
