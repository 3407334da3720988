#pragma once

// Workbooks as input: the first sheet of an .xlsx (Office Open XML) or an .ods (OpenDocument),
// handed out row by row as the same records the CSV reader gives, each field the cell's text.
//
// Data flow: libzip opens the archive and inflates one member at a time in blocks, expat parses
// each block as it comes, and every row of the sheet becomes a Registro as soon as its end tag
// is read; only the current row (and, for an .xlsx, its table of shared strings) is held. A
// number cell gives the shortest text that reads back as the same double, with "." as the
// decimal mark (or ",", when asked), so that the batch engine computes it as it would the same
// number in a CSV.
// Gaps are empty fields, and a record is as wide as the widest before it (blank cells at the end
// of a row are fields, as in a CSV saved from the sheet); a row whose cells are all blank is
// left out, but counted, so that Registro::fila is the row number the spreadsheet shows.
//
// Reading runs on the caller's thread (the inventory window calls it off its GUI thread): the
// receptor and the progress callback are called there, and the cancel flag may be set from any
// thread.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "lote/entrada.h"

namespace lote {

// The workbook cannot be read: damaged, not a workbook, without sheets, past the bounds.
// what() is one Spanish line that names the file and the reason.
class Error_Libro : public Error_Entrada {
  public:
    using Error_Entrada::Error_Entrada;
};

enum class Formato_Libro { Xlsx, Ods };

// What a hostile file may not make the reader do. The defaults are far above what Excel or
// LibreOffice write (1,048,576 rows, 16,384 columns, 32,767 characters in a cell).
struct Limites_Libro {
    std::uintmax_t bytes_miembro = std::uintmax_t{4} << 30;   // inflated size of one XML member
    std::uintmax_t bytes_textos = std::uintmax_t{512} << 20;  // an .xlsx's shared strings, held
    std::size_t bytes_celda = std::size_t{1} << 20;
    std::size_t bytes_fila = std::size_t{16} << 20;
    std::size_t filas = 1048576;
    std::size_t columnas = 16384;
};

// Each record of the sheet, in order; its views are valid during the call (Registro_Copia keeps
// one). It may throw to stop the reading.
using Receptor_Libro = std::function<void(const Registro&)>;

// Called now and then with the inflated bytes of the XML read so far and their expected total.
using Avance_Libro = std::function<void(std::uintmax_t hechos, std::uintmax_t total)>;

struct Opciones_Libro {
    char decimal = '.';                          // of the texts of number cells: '.' or ','
    Avance_Libro avance;                         // may be empty
    const std::atomic<bool>* cancela = nullptr;  // when it becomes true, reading stops soon
    Limites_Libro limites;
};

struct Libro_Leido {
    Formato_Libro formato = Formato_Libro::Xlsx;
    std::string hoja;           // the sheet's name, as its tab shows it
    std::size_t registros = 0;  // records handed out
    bool cancelado = false;     // stopped by the cancel flag before the end of the sheet
};

// True when the name ends in .xlsx or .ods (in any case), or the first bytes are a zip
// archive's, or those of an Excel 97-2003 or password-protected workbook (which the reader
// refuses, saying so).
bool Es_Libro(const std::filesystem::path& ruta, std::string_view primeros_bytes = {});

// Reads the first sheet of the workbook at `ruta`, handing each row that is not blank to
// `receptor`. The format is told from the archive's contents, not from the name. A failure
// thrown by the receptor stops the reading and comes out of here as it was thrown. Throws
// Error_Libro when the file cannot be read as a workbook.
Libro_Leido Lee_Libro(const std::filesystem::path& ruta, const Receptor_Libro& receptor,
                      const Opciones_Libro& opciones = {});

// The same over the bytes of the archive in memory (standard input, tests); `nombre` is how
// messages name it ("«informe.xlsx»", "la entrada estándar").
Libro_Leido Lee_Libro_Bytes(std::string_view bytes, const std::string& nombre,
                            const Receptor_Libro& receptor, const Opciones_Libro& opciones = {});

}  // namespace lote
