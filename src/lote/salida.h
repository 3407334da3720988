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
};

// A CSV written to a file (through the settings store's file operations) or, with an empty
// path, to standard output.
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
