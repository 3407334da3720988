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

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "lote/calculo.h"
#include "lote/entrada.h"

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

}  // namespace lote
