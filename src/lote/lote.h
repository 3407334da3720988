#pragma once

// emisiones-lote: a whole inventory at once. Reads a CSV with one row per stack and pollutant,
// computes each row with the wizard's formulas and writes every input column followed by the
// molar volume, the concentration in mg/m³, the mass in g, kg and t per year, the row's error
// and its warning (and, with reference conditions, the flows and the concentrations at them),
// as CSV or XLSX.
//
// Data flow: the input's bytes stream through a block buffer into libcsv (entrada), each record
// becomes one output row (calculo, over the core in calc/ and settings/) and goes straight to
// the writer (salida); nothing grows with the number of rows. The first block also decides the
// encoding, the separator and the decimal mark.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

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

// The form a CSV input was read in: its separator and decimal mark, and the encoding a report
// of it is written in (the input's own; UTF-8 with its mark for plain ASCII).
struct Forma_Leida {
    Forma_Csv csv;
    char decimal = '.';
};

// What Lee_Csv hands over: the form, once recognized and before any record; every record in
// order; after every block, the bytes read so far (the reading stops when it returns false).
struct Receptores_Csv {
    std::function<void(const Forma_Leida&)> forma;
    Lector_Csv::Receptor registro;
    std::function<bool(std::uintmax_t leidos)> avance;
};

// Reads a CSV file as Ejecuta reads its input: the form recognized from the first block (what
// the options name is taken as given), then the records. Throws Error_Entrada, with the Spanish
// message, when the file cannot be read or has no header; what a receptor throws comes out as
// it is. False when `avance` stopped it.
bool Lee_Csv(const std::filesystem::path& entrada, const Opciones&, const Receptores_Csv&);

// Writes a report to `salida` as Ejecuta writes its own: a workbook for .xlsx, else a CSV of
// the given form, into a temporary file beside it that takes its name once complete. `escribe`
// puts the header and the rows into the writer. Throws Error_Entrada with the Spanish message
// (the file's name and the reason) when it cannot be written; then no file is left and an
// earlier one by that name stays as it was.
void Escribe_Informe(const std::filesystem::path& salida, const Forma_Csv&, const Documento&,
                     const std::function<void(Escritor&)>& escribe);

}  // namespace lote
