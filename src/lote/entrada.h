#pragma once

// The input of the batch program: its bytes from a file or from standard input, and the CSV
// records in them, read by libcsv as they stream past, each field as UTF-8 text.

#include <csv.h>
#include <cstddef>
#include <cstdint>
#include <exception>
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

enum class Codificacion { Utf8, Utf8_Bom, Windows_1252 };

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

struct Registro {
    std::vector<std::string> campos;  // UTF-8
    std::size_t fila = 0;             // the row as a spreadsheet numbers it: the header is 1
    // The first field whose bytes were not UTF-8 in a UTF-8 input (read as Windows-1252).
    std::optional<std::size_t> campo_no_utf8;
};

// Records out of a stream of bytes. Blank lines, and rows whose fields are all blank, are left
// out but counted, so that a row's number is the one the spreadsheet shows. A quoted field may
// hold the separator, quotes (doubled) and line ends.
class Lector_Csv {
  public:
    using Receptor = std::function<void(const Registro&)>;

    Lector_Csv(char separador, Codificacion, Receptor);
    ~Lector_Csv();
    Lector_Csv(const Lector_Csv&) = delete;
    Lector_Csv& operator=(const Lector_Csv&) = delete;

    // Reads a block; hands every record it completes to the receptor. A failure thrown by the
    // receptor comes out of here, and the reader takes no more.
    void Alimenta(std::string_view bytes);

    // The end of the input: the last record, when it has no line end.
    void Termina();

    // Bytes read so far.
    std::uintmax_t Leidos() const { return leidos_; }

  private:
    static void Campo(void* datos, std::size_t largo, void* propio);
    static void Fin_Fila(int caracter, void* propio);
    void Entrega(int caracter);
    void Revisa();

    csv_parser parser_{};
    Codificacion codificacion_;
    Receptor receptor_;
    Registro registro_;
    std::size_t campos_ = 0;
    std::size_t linea_ = 0;
    int terminador_ = 0;
    std::uintmax_t leidos_ = 0;
    std::exception_ptr fallo_;
};

// The separator of a header line (the bytes up to its first line end): ";" when it holds one,
// else ","; nothing when it holds neither.
std::optional<char> Separador_De_Cabecera(std::string_view bytes);

}  // namespace lote
