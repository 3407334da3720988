#pragma once

// The output of the batch program: a CSV in the input's form (or the form asked for) to a file
// or to standard output, or an XLSX workbook with numbers as numbers and a second sheet that
// records the settings values and the program's version.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "archivos/archivos.h"
#include "lote/calculo.h"
#include "lote/entrada.h"

namespace lote {

// A character of the output that its encoding lacks; what() names it, in Spanish.
class Error_Caracter : public Error_Entrada {
  public:
    using Error_Entrada::Error_Entrada;
};

// A workbook that cannot be written; what() is why, in Spanish.
class Error_Hoja : public Error_Entrada {
  public:
    using Error_Entrada::Error_Entrada;
};

// The output's header: the names of the copied input columns, then the result names; for a
// spreadsheet, the unit each shows and the reference conditions for the second sheet.
struct Cabecera_Salida {
    std::vector<std::string> nombres;
    std::vector<std::string> unidades;  // one per name; empty for none
    std::vector<Dato_Hoja> referencia;
};

class Escritor {
  public:
    virtual ~Escritor() = default;
    // The input's title lines, above the header (in a workbook, on its second sheet).
    virtual void Titulos(const std::vector<std::vector<std::string>>& titulos) = 0;
    virtual void Cabecera(const Cabecera_Salida&) = 0;
    virtual void Fila(const Fila_Salida&) = 0;
    // Writes out and closes; throws when the output cannot be completed.
    virtual void Termina() = 0;
    // Whether the rows want Celda::numero filled.
    virtual bool Quiere_Numeros() const { return false; }
};

struct Forma_Csv {
    char separador = ';';
    Codificacion codificacion = Codificacion::Utf8;
    bool sustituir = false;  // a character the encoding lacks becomes "?" instead of an error
};

// A CSV written to a file (through the settings store's file operations) or, with an empty
// path, to standard output. A text that a spreadsheet would take for a formula ("=", "+", "-",
// "@", a tab or a CR first) is written after a "'", which shows it as text; a number ("-5")
// stays as it is. A character of Windows-1252 output that the code page lacks throws
// Error_Caracter unless the form says to replace it.
std::unique_ptr<Escritor> Escritor_Csv(const std::filesystem::path& ruta, const Forma_Csv&);

// What the XLSX's second sheet records.
struct Documento {
    std::string version;
    std::string entrada;
    const Valores_Dat* dat = nullptr;
};

// An XLSX workbook at the path; rows beyond a sheet's limit are a failure of the whole output.
std::unique_ptr<Escritor> Escritor_Xlsx(const std::filesystem::path& ruta, const Documento&);

}  // namespace lote
