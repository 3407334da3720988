#pragma once

// Where the header of an input is: the first row, within the first 20, that holds the columns
// the batch program needs (as Columnas::De_Cabecera finds them). The rows above it are the
// input's title lines ("Inventario de emisiones 2024", a plant's name), which are copied, not
// computed. Every reader of records (CSV, workbooks, the inventory window) finds it so.

#include <cstddef>
#include <span>

#include "lote/calculo.h"
#include "lote/entrada.h"

namespace lote {

// The header is looked for in the rows numbered up to this.
inline constexpr std::size_t Filas_Hasta_Cabecera = 20;
// Below them a header is still told up to this row, only to say that it is too low.
inline constexpr std::size_t Filas_Hasta_Cabecera_Baja = 1000;

// The header is where it is not looked for: below the first Filas_Hasta_Cabecera rows, or in a
// row that the first block of a CSV cuts short. What it says (the row, what to do) is more to
// the point than what the rows above say of themselves, so it is kept over their errors.
class Error_Cabecera_Fuera : public Error_Entrada {
  public:
    using Error_Entrada::Error_Entrada;
};

struct Cabecera_Hallada {
    std::size_t indice = 0;  // the header's position among the records given
    Columnas columnas;       // its columns
};

// The header among the first records of an input, in their order (records of a row past
// Filas_Hasta_Cabecera are not looked at; fewer may be given when the input is shorter): the
// first whose fields hold the needed columns. The records before it are its title lines.
// Throws Error_Entrada when none does, with what Columnas::De_Cabecera says of the record most
// like a header (the one with the most non-blank fields, the first of equals), naming its row
// when it is not the first.
// The options are the run's, as Columnas::De_Cabecera takes them.
Cabecera_Hallada Busca_Cabecera(std::span<const Registro> primeros,
                                const Opciones_Calculo& opciones = {});

// For a record of a row past Filas_Hasta_Cabecera, when none above it is the header: throws
// Error_Cabecera_Fuera, naming its row and the limit, when its fields hold the needed columns.
void Revisa_Cabecera_Baja(const Registro&, const Opciones_Calculo& opciones = {});

}  // namespace lote
