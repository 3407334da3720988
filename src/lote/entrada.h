#pragma once

// The input of the batch program: its bytes from a file or from standard input (UTF-16 made
// UTF-8 on the way), and the CSV records in them. The reader works over its own buffer of the
// input and hands out each record's fields as views into it: a field is copied only when its
// bytes are not its text (doubled quotes, Windows-1252).

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace lote {

// The input or the options cannot be used at all; what() is the one-line message, in Spanish.
class Error_Entrada : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class Codificacion { Utf8, Utf8_Bom, Windows_1252, Utf16_Le, Utf16_Be };

// A path as UTF-8 text, for messages.
std::string Texto_Ruta(const std::filesystem::path&);

// The bytes of the input, in blocks: a file, or standard input for "-".
class Fuente {
  public:
    explicit Fuente(const std::filesystem::path& ruta);

    // Up to `tamano` bytes into `destino`; 0 at the end. Throws Error_Entrada on a read error.
    std::size_t Lee(char* destino, std::size_t tamano);

    // The size of a file, when the input is one; for the progress line.
    std::optional<std::uintmax_t> Tamano() const { return tamano_; }

    const std::string& Nombre() const { return nombre_; }

  private:
    std::unique_ptr<std::ifstream> archivo_;
    std::optional<std::uintmax_t> tamano_;
    std::string nombre_;
};

// Up to `tamano` more bytes of an input into `destino`; 0 at its end.
using Lee_Bytes = std::function<std::size_t(char* destino, std::size_t tamano)>;

// UTF-16 text (after its byte-order mark) as UTF-8, block by block: a pair of bytes or a
// surrogate pair cut by a block's end waits for the next block; a lone surrogate becomes U+FFFD.
class Utf16_A_Utf8 {
  public:
    Utf16_A_Utf8(bool little_endian, Lee_Bytes fuente);
    std::size_t Lee(char* destino, std::size_t tamano);

  private:
    bool le_;
    Lee_Bytes fuente_;
    std::string crudo_;      // UTF-16 bytes read and not yet converted
    std::string pendiente_;  // UTF-8 bytes converted and not yet handed out
    std::size_t entregado_ = 0;
    bool fin_ = false;
};

// A field may hold at most this many bytes; a longer one is an error of its row.
inline constexpr std::size_t Limite_Campo = std::size_t{1} << 20;
// A row (all its fields) at most this many; this bounds the reader's buffer.
inline constexpr std::size_t Limite_Registro = std::size_t{2} << 20;

// What a workbook's cell was, for the reading of its text.
enum class Celda_Libro : unsigned char {
    Texto,   // a text: a number in it has no known decimal mark, as a CSV's cell
    Numero,  // a number (a percentage as "14 %"): its text is exact, in the reader's mark
    Formula_Sin_Valor,  // a formula saved without its value: its text is empty, and wrong
};

// One record of the input. The views are valid until the reader gives the next record.
struct Registro {
    std::vector<std::string_view> campos;  // UTF-8
    std::size_t fila = 0;                  // the row as a spreadsheet numbers it: the first is 1
    // The first field whose bytes were not UTF-8 in a UTF-8 input (read as Windows-1252).
    std::optional<std::size_t> campo_no_utf8;
    // The first field longer than Limite_Campo, or the row is longer than Limite_Registro: its
    // fields are not kept.
    std::optional<std::size_t> campo_largo;
    bool fila_larga = false;
    // The line of the file (as a text editor numbers it) where a quote opened that the input
    // never closes: the record ends at the end of that line, and the reading goes on after it.
    std::optional<std::size_t> comilla_abierta;
    // The first field with text after its closing quote ("ppm"x), and the first with a NUL byte.
    std::optional<std::size_t> texto_tras_comilla;
    std::optional<std::size_t> campo_con_nul;
    // A workbook's record: what each field's cell was. Empty for a CSV's.
    std::vector<Celda_Libro> celdas_libro;
};

// What the reader found wrong with the record (a field too long, a quote never closed), as
// its row's error; nothing when its fields are the input's.
std::optional<std::string> Fallo_De_Lectura(const Registro&);

// A record kept past the next one (a title line, the header): its own copy of its fields.
class Registro_Copia {
  public:
    explicit Registro_Copia(const Registro&);
    Registro_Copia(const Registro_Copia& otro) : Registro_Copia(otro.Vista()) {}
    Registro_Copia& operator=(const Registro_Copia& otro);
    Registro_Copia(Registro_Copia&&) noexcept = default;
    Registro_Copia& operator=(Registro_Copia&&) noexcept = default;
    ~Registro_Copia() = default;

    const Registro& Vista() const { return registro_; }
    // The fields as texts, as Columnas::De_Cabecera takes them.
    const std::vector<std::string>& Textos() const { return textos_; }

  private:
    std::vector<std::string> textos_;
    Registro registro_;  // its views point into textos_, whose strings a move does not move
};

// Records out of a stream of bytes. Blank lines, and rows whose fields are all blank, are left
// out but counted, so that a row's number is the one the spreadsheet shows. A quoted field may
// hold the separator, quotes (doubled) and line ends; blanks around an unquoted field are not
// part of it; a quote inside an unquoted field is a character of the field; text after a
// closing quote ("ppm"x) is kept in the field, the quote too, up to the separator, and is an
// error of its row (Registro::texto_tras_comilla).
class Lector_Csv {
  public:
    // Reads the whole input, which stays where it is and must outlive the reader.
    Lector_Csv(char separador, Codificacion, std::string_view entrada);
    // Reads `primero` (the bytes already read, which become the start of its buffer), then the
    // rest through `resto`, if given.
    Lector_Csv(char separador, Codificacion, std::string primero, Lee_Bytes resto);
    Lector_Csv(const Lector_Csv&) = delete;
    Lector_Csv& operator=(const Lector_Csv&) = delete;
    Lector_Csv(Lector_Csv&&) = delete;
    Lector_Csv& operator=(Lector_Csv&&) = delete;
    ~Lector_Csv() = default;

    // The next record, or nullptr at the end of the input. Throws Error_Entrada when the input
    // cannot be read, or when a quote that is never closed leaves too much to read again.
    const Registro* Siguiente();

    // Bytes of the input taken by the records so far.
    std::uintmax_t Leidos() const { return leidos_ + inicio_; }

    // The input read so far is ASCII and its encoding was not given: the first record with
    // other bytes decides it, UTF-8 when they are UTF-8, else Windows-1252.
    void Sin_Decidir() { indecisa_ = true; }

  private:
    enum class Paso { Registro, Vacia, Falta };
    struct Tramo {
        std::size_t inicio = 0;  // in the buffer, or in copias_ when `copia`
        std::size_t largo = 0;
        bool copia = false;
    };
    struct Comillas;

    Paso Analiza();
    bool Campo_Entre_Comillas(std::size_t& p, Tramo& tramo, Comillas& comillas);
    std::size_t Fin_De_Linea(std::size_t p);
    bool Entrega(std::size_t fin);
    void Corta_En_Comilla(const Comillas& comillas);
    bool Rellena();
    void Salta_Registro();
    void Cuenta_Lineas(std::size_t desde, std::size_t hasta);

    char separador_;
    std::array<bool, 256> corta_{};  // the bytes that end an unquoted field
    Codificacion codificacion_;
    bool indecisa_ = false;
    Lee_Bytes resto_;
    std::size_t inicio_ = 0;
    std::size_t fin_ = 0;
    std::string bufer_;  // the input from byte leidos_ on, unless the input is given whole
    const char* datos_ = nullptr;  // bufer_, or the whole input: [inicio_, fin_) still to read
    bool final_ = false;           // nothing more to read after fin_
    bool tras_cr_ = false;         // the last line ended in CR: a LF right after belongs to it
    std::uintmax_t leidos_ = 0;
    std::size_t filas_ = 0;   // rows so far, blank ones included
    std::size_t lineas_ = 0;  // line ends so far, those inside quotes included
    std::vector<Tramo> tramos_;
    std::string copias_;               // the texts of the fields that are not their bytes
    std::size_t lineas_registro_ = 0;  // line ends inside the quotes of the record at hand
    Registro registro_;
};

// The separator the first lines (up to 20) of the input show: ";" when one holds a ";" outside
// quotes, else "," when one holds a ",", else a tab; nothing when none does.
std::optional<char> Separador_De_Cabecera(std::string_view bytes);

}  // namespace lote
