#pragma once

// The inventory window's document without the window: its header and rows, each row computed by
// the batch program's engine (lote/), the totals per pollutant, the texts of its numbers in the
// user's format, and its reading and writing through the batch program's reader and writers.
// No Qt here, so that an opening and a save run off the window's thread with no shared state
// but what they are handed.
//
// Data flow: a file's records become rows (Fila: the fields as the file holds them); a row is
// computed by lote::Calcula_Fila over the document's columns (Columnas_Documento) and the
// settings values, into the batch program's result texts and a summary (Resumen) that the
// totals add up. A save computes every row again into the batch program's writers, so a saved
// document is the batch program's report of the same rows.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lote/calculo.h"
#include "lote/entrada.h"
#include "lote/lote.h"
#include "lote/salida.h"

namespace inventario {

// One row's fields, packed into one string: each field as its length (one byte, or the byte 255
// and four bytes for 255 and more) followed by its bytes. A million rows of ten fields take a
// hundred bytes or so each, where a vector of strings would take over three hundred.
class Fila {
  public:
    Fila() = default;
    explicit Fila(const std::vector<std::string>& campos);
    // A record as the reader gave it, with what the reader found wrong with it.
    explicit Fila(const lote::Registro& registro);

    std::size_t Campos() const;
    // The field's text; empty beyond the last field.
    std::string_view Campo(std::size_t i) const;
    // Sets a field, adding empty fields before it when the row is shorter. The row is then the
    // user's: what the reader found wrong with it no longer holds.
    void Fija(std::size_t i, std::string_view texto);
    // True when every field is blank: a row the batch program's reader leaves out.
    bool En_Blanco() const;
    // The fields into a record, as views into the row, which must outlive the record's use.
    void A_Registro(lote::Registro& registro) const;

    bool operator==(const Fila&) const = default;

  private:
    template <class Funcion>
    void Recorre(Funcion funcion) const;
    template <class Lista>
    void Empaqueta(const Lista& campos);

    // What the reader found wrong with the record, its numbers one past the field's or the
    // line's (0 for nothing): the row's error says it, as the batch program's does.
    struct Lectura {
        std::uint32_t campo_no_utf8 = 0;
        std::uint32_t campo_largo = 0;
        std::uint32_t comilla_abierta = 0;
        std::uint32_t texto_tras_comilla = 0;
        std::uint32_t campo_con_nul = 0;
        bool fila_larga = false;
        bool operator==(const Lectura&) const = default;
    };

    std::string datos_;
    Lectura lectura_;
};

// What a document's rows are read and written in: the decimal mark of the number texts the rows
// hold (the file's, or the user's for a new document), the decimal mark, separator and encoding
// of a save, and the file's title lines.
struct Forma {
    char decimal = '.';
    bool decimal_dudoso = false;  // the file's numbers did not show it: "1.500" is an error
    char decimal_salida = '.';    // of a report of the document
    lote::Forma_Csv csv;
    // The file's title lines above its header, written above it again by a save.
    std::vector<std::vector<std::string>> titulos;
};

// The form of a new document: the user's decimal mark when it is "," or ".", ";" between the
// fields and UTF-8 with its mark, which the spreadsheets of every region open.
Forma Forma_Nueva(std::string_view decimal_local);

// A document's columns: the fields of its header, what the engine makes of each, and the result
// columns that follow. The columns of an earlier run's results are fields of the rows but not
// columns shown: they are computed afresh, as the batch program does.
class Columnas_Documento {
  public:
    // Throws lote::Error_Entrada when the engine cannot use the header.
    explicit Columnas_Documento(std::vector<std::string> cabecera);

    // The header of a new document: the columns the engine reads for a source at its stack's
    // own conditions, by their names.
    static std::vector<std::string> Cabecera_Nueva();

    const std::vector<std::string>& Cabecera() const { return cabecera_; }
    const lote::Columnas& Motor() const { return motor_; }

    // The columns shown: the input columns, then the results.
    std::size_t Entradas() const { return visibles_.size(); }
    std::size_t Resultados() const;
    std::size_t Total() const { return Entradas() + Resultados(); }
    bool Es_Resultado(std::size_t columna) const { return columna >= Entradas(); }
    // The field of the row that an input column shows.
    std::size_t Campo(std::size_t columna) const { return visibles_[columna]; }
    // What the engine reads in an input column.
    lote::Columna Tipo(std::size_t columna) const { return motor_.de_campo[visibles_[columna]]; }
    // True where a number is typed: the number columns and the gas, which may be a molecular
    // weight.
    bool Lleva_Numero(std::size_t columna) const;
    // The header of a column: the file's text for an input, the result's name.
    std::string Nombre(std::size_t columna) const;
    // The unit of a column, as a spreadsheet header shows it; empty for texts.
    std::string Unidad(std::size_t columna) const;
    // The first input column the engine reads as the given one.
    std::optional<std::size_t> De(lote::Columna tipo) const;
    // The column of a result; nothing when the document's results lack it.
    std::optional<std::size_t> De(lote::Resultado resultado) const;
    lote::Resultado Resultado_De(std::size_t columna) const;

  private:
    std::vector<std::string> cabecera_;
    lote::Columnas motor_;
    std::vector<std::size_t> visibles_;
};

// What the totals need of a computed row.
struct Resumen {
    enum class Estado : std::uint8_t { Vacia, Calculada, Error };
    Estado estado = Estado::Vacia;
    std::uint32_t gas = 0;  // the pollutant, an index into the document's list of them
    double kg = 0;          // the kg/año and t/año cells' numbers, when computed
    double t = 0;
};

// The pollutant a row's totals go to: the name of the gas of the table that its gas cell names
// in any of its ways ("so2", "SO₂", "dióxido de azufre": SO2), or the cell as written, blanks
// around left out; "peso molecular 32" for a molecular weight, "(sin gas)" when it names none
// (a mg/m³ row without its gas).
std::string Clave_Gas(std::string_view gas);

// The settings values the rows are computed with, or why there are none.
struct Ajustes {
    std::optional<lote::Valores_Dat> dat;
    std::string fallo;  // the Spanish reason when `dat` is missing

    // Reads the settings file; never throws.
    static Ajustes Lee(const std::filesystem::path& ruta);
};

// One row computed: the batch program's result texts ("." as the decimal mark) and its
// summary.
struct Resultado {
    std::vector<std::string> textos;
    bool error = false;
    Resumen resumen;
};

// Computes rows; each thread that computes has its own, over a document's columns, form and
// settings, which must outlive it.
class Calculador {
  public:
    Calculador(const Columnas_Documento&, const Forma&, const Ajustes&);

    // The row as the batch program computes the record of that row number of a file (the
    // header's row is 1). Its gas goes into `gases` when the list lacks it.
    Resultado Calcula(const Fila& fila, std::size_t numero_fila, std::vector<std::string>& gases);

    // Only the summary, for the totals.
    Resumen Resume(const Fila& fila, std::size_t numero_fila, std::vector<std::string>& gases);

    // The row into a report's writer, in the document's decimal mark.
    void Escribe(const Fila& fila, std::size_t numero_fila, lote::Escritor& escritor);

  private:
    // False, with the reason in the error cell, when there are no settings values.
    bool Calcula_Motor(const Fila& fila, std::size_t numero_fila, const lote::Forma_Numeros&);
    Resumen Resumen_De(const Fila& fila, std::vector<std::string>& gases) const;

    const Columnas_Documento& columnas_;
    const Forma& forma_;
    const Ajustes& ajustes_;
    lote::Registro registro_;
    lote::Memoria_Filas memoria_;
    lote::Fila_Salida salida_;
};

// The index of a pollutant in the list, added at the end when it is not there.
std::uint32_t Indice_Gas(std::vector<std::string>& gases, std::string_view clave);

// The totals of one pollutant.
struct Total_Gas {
    std::string gas;
    std::size_t filas = 0;  // rows computed
    double kg = 0;
    double t = 0;
};

struct Totales {
    std::vector<Total_Gas> gases;  // in the order of their first computed row
    std::size_t con_error = 0;
    std::size_t calculadas = 0;
};

// Adds up the computed rows' masses per pollutant, row after row.
Totales Suma(const std::vector<Resumen>& resumenes, const std::vector<std::string>& gases);

// The texts the user reads and types. The rows hold numbers in the document's decimal mark; the
// user reads and types them in the locale's, and may type the point as well (the number rule of
// the program's boxes, calc/numeros).

// A stored text as shown: a plain number of a number column in the locale's decimal mark, any
// other text as it is.
std::string Texto_Visible(std::string_view guardado, bool lleva_numero, char decimal_documento,
                          std::string_view decimal_local);
// A typed text as stored: a number by the boxes' rule, in a number column, as the document's
// decimal mark writes it; any other text as typed, for the row's error to name.
std::string Texto_Guardado(std::string_view tecleado, bool lleva_numero, char decimal_documento);
// A result text ("." as its mark) in the locale's decimal mark.
std::string Resultado_Visible(std::string_view resultado, std::string_view decimal_local);

// What an opening reads, handed over as it goes.
struct Receptores {
    // The header and the form, once found: before any row.
    std::function<void(const Columnas_Documento&, const Forma&, std::size_t fila_cabecera)>
        cabecera;
    // Rows read and computed, a batch at a time, with their summaries and the pollutants the
    // summaries name (indices into that batch's list).
    std::function<void(std::vector<Fila>&&, std::vector<Resumen>&&, std::vector<std::string>&&)>
        filas;
    // The fraction of the file read, from 0 to 1.
    std::function<void(double)> avance;
};

// Reads a document: a CSV through the batch program's reader. Each row is computed for the
// totals on the way. Returns false when `cancelada` stopped it. Throws lote::Error_Entrada with
// the Spanish message when the file cannot be read or used.
bool Lee_Documento(const std::filesystem::path& ruta, const Ajustes& ajustes,
                   const std::atomic<bool>& cancelada, const Receptores& receptores);

// What a save writes: the document's columns, form and rows, the settings values they are
// computed with, and what the workbook's second sheet names as the input.
struct Escritura {
    const Columnas_Documento* columnas = nullptr;
    const Forma* forma = nullptr;
    const Ajustes* ajustes = nullptr;
    const std::vector<Fila>* filas = nullptr;
    std::size_t fila_cabecera = 1;
    std::string entrada;
};

// Writes the rows as the batch program writes its report of them: a CSV of the document's form
// or, for a name ending in .xlsx, a workbook; atomically, through a temporary file beside it.
// Blank rows are left out, as the batch program's reader leaves them out. `avance` is told the
// fraction written. Throws lote::Error_Entrada with the Spanish message (the file's name and
// the reason).
void Escribe_Documento(const std::filesystem::path& ruta, const Escritura& escritura,
                       const std::function<void(double)>& avance);

}  // namespace inventario
