/*
 * Reads a workbook, .xlsx or .ods, out of a zip archive and hands its rows to a receiver as the
 * same records a CSV gives. The bytes go from a libzip source to an archive member read in bounded
 * blocks, then through expat's callbacks, and the cells found there are gathered into rows. One
 * row buffer is reused for the whole sheet: a row is begun, its cells are put in, and ending it
 * delivers the record, whose views hold until the next row is written. Failures are thrown as
 * Error_Libro with a message in Spanish, while cancelling ends the reading early with a normal
 * result. Numbers are rewritten from the stored form to plain text with the decimal mark asked
 * for.
 */
#include "lote/hoja.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include "archivos/programa.h"
#include "lote/celdas.h"
#include "lote/hoja_interna.h"

namespace lote {

namespace hoja {

namespace {

// What a libzip error means to the user.
std::string Motivo(int codigo) {
    // ZIP_ER_INCONS has no case of its own: it takes the default text, and the constructor of
    // Archivo relies on that.
    switch (codigo) {
        case ZIP_ER_NOZIP:
            return "no es un libro .xlsx ni .ods (no es un archivo zip)";
        case ZIP_ER_ENCRNOTSUPP:
        case ZIP_ER_NOPASSWD:
        case ZIP_ER_WRONGPASSWD:
            return "está cifrado con contraseña; guárdelo sin ella";
        case ZIP_ER_COMPNOTSUPP:
            return "usa una compresión que el programa no lee; guárdelo otra vez desde la hoja de "
                   "cálculo";
        case ZIP_ER_MULTIDISK:
            return "es un archivo zip en varias partes";
        case ZIP_ER_MEMORY:
            return "no hay memoria para leerlo";
        case ZIP_ER_READ:
        case ZIP_ER_SEEK:
        case ZIP_ER_TELL:
        case ZIP_ER_OPEN:
            return "error de lectura del disco";
        default:
            return "el archivo está dañado o cortado";
    }
}

// Also the largest piece given to XML_Parse, whose length is an int.
constexpr std::size_t Tamano_Trozo = 1 << 16;

// Neither signature holds a NUL byte, so a string_view built from the literal gets its full
// length, 4 and 8 bytes.
constexpr std::string_view Firma_Zip = "PK\x03\x04";
// A compound file: Excel 97-2003, or an encrypted Office Open XML workbook.
constexpr std::string_view Firma_Ole = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// A size in MB, for the messages.
std::string Megas(std::uintmax_t bytes) {
    // The shift rounds down: 2621440 bytes (2.5 MB) read "2 MB", and anything under 1048576 reads
    // "0 MB".
    return std::to_string(bytes >> 20) + " MB";
}

}  // namespace

// Takes over `fuente`: once the archive is open, libzip frees the source with it; on each failure
// here it is freed before the throw, because the destructor does not run for an object whose
// constructor threw.
Archivo::Archivo(zip_source_t* fuente, std::string_view primeros, std::string nombre,
                 const Opciones_Libro& opciones)
    : nombre_(std::move(nombre)), opciones_(opciones) {
    if (primeros.substr(0, Firma_Ole.size()) == Firma_Ole) {
        zip_source_free(fuente);
        Falla(
            "es un libro de Excel 97-2003 (.xls) o un libro con contraseña; guárdelo como .xlsx "
            "sin contraseña");
    }
    zip_error_t error;
    zip_error_init(&error);
    // ZIP_CHECKCONS has libzip compare the archive's directory with its local headers, so an
    // inconsistent file fails here and not halfway through the rows.
    zip_ = zip_open_from_source(fuente, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    const int codigo = zip_error_code_zip(&error);
    zip_error_fini(&error);
    if (!zip_) {
        zip_source_free(fuente);
        const bool firma_zip = primeros.substr(0, Firma_Zip.size()) == Firma_Zip;
        // A file cut short keeps its first bytes but loses the directory at its end, and libzip
        // then says it is no zip. The signature tells the two apart: with it the message is that
        // the file is damaged, without it that it is another kind of file.
        Falla(Motivo(codigo == ZIP_ER_NOZIP && firma_zip ? ZIP_ER_INCONS : codigo));
    }
}

Archivo::~Archivo() {
    // Discards instead of closing: nothing is to be written back, and the source is released too.
    if (zip_) zip_discard(zip_);
}

void Archivo::Falla(const std::string& motivo) const {
    throw Error_Libro("no se puede leer " + nombre_ + ": " + motivo);
}

// The copy gives libzip the closing NUL that a view may lack. Case is ignored, so
// "[content_types].xml" is found as well.
std::optional<std::uint64_t> Archivo::Busca(std::string_view nombre) const {
    const std::string texto(nombre);
    const zip_int64_t indice = zip_name_locate(zip_, texto.c_str(), ZIP_FL_NOCASE);
    if (indice < 0) return std::nullopt;
    return static_cast<std::uint64_t>(indice);
}

// The unpacked size the archive declares, or 0 when it declares none. It is a claim of the file,
// so Miembro also counts the bytes that really come out.
std::uintmax_t Archivo::Tamano(std::uint64_t miembro) const {
    zip_stat_t estado;
    zip_stat_init(&estado);
    if (zip_stat_index(zip_, miembro, 0, &estado) != 0 || !(estado.valid & ZIP_STAT_SIZE)) {
        return 0;
    }
    return estado.size;
}

void Archivo::Cuenta_Bytes(std::uintmax_t bytes) {
    hechos_ += bytes;
    // More bytes may come out than total_ foresaw; the larger of the two is given as the total so
    // that progress does not pass 100 %: 120 done of 100 is told as 120 of 120.
    if (opciones_.avance) opciones_.avance(hechos_, std::max(hechos_, total_));
}

namespace {

// One member open for reading, in blocks, bounded.
class Miembro {
  public:
    // `nombre` is kept as a view for the messages, so its text must outlive the object. A declared
    // size over the limit is refused before the member is opened, when there is nothing yet to
    // close.
    Miembro(Archivo& archivo, std::uint64_t indice, std::string_view nombre, std::uintmax_t limite,
            bool con_avance)
        : archivo_(archivo), nombre_(nombre), limite_(limite), con_avance_(con_avance) {
        if (archivo.Tamano(indice) > limite) Demasiado();
        archivo_zip_ = zip_fopen_index(archivo.Zip(), indice, 0);
        if (!archivo_zip_) archivo.Falla(Motivo(zip_error_code_zip(zip_get_error(archivo.Zip()))));
    }
    ~Miembro() { zip_fclose(archivo_zip_); }
    Miembro(const Miembro&) = delete;
    Miembro& operator=(const Miembro&) = delete;

    // The next block; empty at the end.
    std::string_view Lee() {
        // The block is overwritten by the next call, so the view returned lasts only until then.
        // zip_fread gives a negative number on error and 0 at the end.
        const zip_int64_t leidos = zip_fread(archivo_zip_, trozo_.data(), trozo_.size());
        if (leidos < 0)
            archivo_.Falla(Motivo(zip_error_code_zip(zip_file_get_error(archivo_zip_))));
        total_ += static_cast<std::uintmax_t>(leidos);
        // The check on the real bytes stops a member that unpacks to more than it declares, before
        // the block that passes the limit is handed out.
        if (total_ > limite_) Demasiado();
        if (con_avance_) archivo_.Cuenta_Bytes(static_cast<std::uintmax_t>(leidos));
        return {trozo_.data(), static_cast<std::size_t>(leidos)};
    }

  private:
    [[noreturn]] void Demasiado() const {
        archivo_.Falla("su parte «" + std::string(nombre_) + "» pasa de " + Megas(limite_) +
                       " al descomprimirla");
    }

    Archivo& archivo_;
    std::string_view nombre_;
    std::uintmax_t limite_;
    bool con_avance_;
    std::uintmax_t total_ = 0;
    zip_file_t* archivo_zip_ = nullptr;
    std::vector<char> trozo_ = std::vector<char>(Tamano_Trozo);
};

}  // namespace

// For small parts wanted whole: the limit bounds the string, and these bytes are not counted in
// the progress. The member's name is looked up only for the messages.
std::string Archivo::Entero(std::uint64_t miembro, std::uintmax_t limite) {
    zip_stat_t estado;
    zip_stat_init(&estado);
    const char* nombre =
        zip_stat_index(zip_, miembro, 0, &estado) == 0 && estado.name ? estado.name : "";
    Miembro lector(*this, miembro, nombre, limite, false);
    std::string texto;
    for (std::string_view trozo = lector.Lee(); !trozo.empty(); trozo = lector.Lee())
        texto += trozo;
    return texto;
}

// Expat gives a name in a namespace as URI, byte 1, local name: "urn:x", byte 1, "row" becomes
// {"urn:x", "row"}. Without the separator the URI is empty. Both views point into expat's string,
// which lasts only for the callback.
Nombre_Xml Divide_Nombre(const XML_Char* nombre) {
    // One pass: the separator, if any, and the end.
    const XML_Char* corte = nullptr;
    const XML_Char* fin = nombre;
    for (; *fin != '\0'; ++fin) {
        if (*fin == '\x01') corte = fin;
    }
    if (!corte) return {{}, std::string_view(nombre, static_cast<std::size_t>(fin - nombre))};
    return {std::string_view(nombre, static_cast<std::size_t>(corte - nombre)),
            std::string_view(corte + 1, static_cast<std::size_t>(fin - corte - 1))};
}

std::optional<std::string_view> Atributo(const XML_Char** atributos, std::string_view uri,
                                         std::string_view local) {
    // Expat's list alternates name and value and ends in a null pointer, hence the step of 2. An
    // attribute written without a prefix has no namespace, so it is looked up with an empty URI.
    for (const XML_Char** a = atributos; *a; a += 2) {
        if (Divide_Nombre(a[0]).Es(uri, local)) return std::string_view(a[1]);
    }
    return std::nullopt;
}

// Byte 1 is no legal character in XML 1.0, so it cannot be mistaken for part of a URI or a name.
// Divide_Nombre splits at the same byte: the two must change together.
Lector_Xml::Lector_Xml(Archivo& archivo)
    : archivo_(archivo), parser_(XML_ParserCreateNS(nullptr, '\x01')) {
    if (!parser_) throw std::bad_alloc();
    // The parser keeps this address for its callbacks, so the object must stay where it is while
    // parsing.
    XML_SetUserData(parser_, this);
    XML_SetElementHandler(parser_, &Lector_Xml::Al_Abrir, &Lector_Xml::Al_Cerrar);
    XML_SetCharacterDataHandler(parser_, &Lector_Xml::Al_Texto);
    XML_SetStartDoctypeDeclHandler(parser_, &Lector_Xml::Al_Doctype);
    // No external entity is ever fetched: none is declared, and none is parsed.
    XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);
}

Lector_Xml::~Lector_Xml() {
    XML_ParserFree(parser_);
}

// XML_FALSE makes the stop final: the parser cannot be resumed, and XML_Parse returns an error
// status, which Lee must not take for bad XML. The flag is what tells it so.
void Lector_Xml::Para() {
    if (!parado_) XML_StopParser(parser_, XML_FALSE);
    parado_ = true;
}

// Called from a catch block, as it keeps the exception in flight. An exception must not unwind
// through expat's C frames, so it waits here until Lee rethrows it. Expat may still make a
// callback after a stop; the first failure is the one kept.
void Lector_Xml::Guarda_Fallo() {
    if (!fallo_) fallo_ = std::current_exception();
    Para();
}

void XMLCALL Lector_Xml::Al_Abrir(void* propio, const XML_Char* nombre,
                                  const XML_Char** atributos) {
    auto& lector = *static_cast<Lector_Xml*>(propio);
    try {
        lector.Abre(Divide_Nombre(nombre), atributos);
    } catch (...) {
        lector.Guarda_Fallo();
    }
}

void XMLCALL Lector_Xml::Al_Cerrar(void* propio, const XML_Char* nombre) {
    auto& lector = *static_cast<Lector_Xml*>(propio);
    try {
        lector.Cierra(Divide_Nombre(nombre));
    } catch (...) {
        lector.Guarda_Fallo();
    }
}

void XMLCALL Lector_Xml::Al_Texto(void* propio, const XML_Char* texto, int largo) {
    auto& lector = *static_cast<Lector_Xml*>(propio);
    try {
        // Expat's text has no closing NUL, and one run of text may come in several calls.
        lector.Texto(std::string_view(texto, static_cast<std::size_t>(largo)));
    } catch (...) {
        lector.Guarda_Fallo();
    }
}

void XMLCALL Lector_Xml::Al_Doctype(void* propio, const XML_Char*, const XML_Char*, const XML_Char*,
                                    int) {
    // Stops as the declaration opens, before the entities declared inside it could be expanded.
    // The error itself is thrown by Lee, outside expat.
    auto& lector = *static_cast<Lector_Xml*>(propio);
    lector.doctype_ = true;
    lector.Para();
}

// True when the member was read to its end or a handler stopped it with Para; false when the user
// cancelled. The parser is not reset here, so a reader serves for one member.
bool Lector_Xml::Lee(std::uint64_t miembro, std::string_view nombre, std::uintmax_t limite,
                     bool con_avance) {
    Miembro bloques(archivo_, miembro, nombre, limite, con_avance);
    for (;;) {
        const std::string_view trozo = bloques.Lee();
        if (archivo_.Cancelado()) return false;
        // The empty block at the end is passed on as the final one: that is how expat notices a
        // document that breaks off with elements still open.
        const XML_Status estado = XML_Parse(parser_, trozo.data(), static_cast<int>(trozo.size()),
                                            trozo.empty() ? XML_TRUE : XML_FALSE);
        // The order of these tests matters. A stored exception, a DOCTYPE and a wanted stop each
        // make XML_Parse return an error status too, so they are looked at before `estado`;
        // otherwise all three would be reported as invalid XML.
        if (fallo_) std::rethrow_exception(std::exchange(fallo_, nullptr));
        if (doctype_) {
            archivo_.Falla("su parte «" + std::string(nombre) +
                           "» declara un tipo de documento (DOCTYPE), que un libro no lleva");
        }
        if (parado_) return !archivo_.Cancelado();
        if (estado != XML_STATUS_OK) {
            archivo_.Falla("su parte «" + std::string(nombre) + "» no es XML válido (línea " +
                           std::to_string(XML_GetCurrentLineNumber(parser_)) + ")");
        }
        if (trozo.empty()) return true;
    }
}

Filas::Filas(Archivo& archivo, const Receptor_Libro& receptor)
    : archivo_(archivo), receptor_(receptor) {}

// The strings of the last row are left in place, to reuse their memory; setting usados_ to 0 marks
// them as stale, and Celda and Termina blank those the new row does not fill.
void Filas::Empieza(std::uintmax_t numero) {
    numero_ = numero;
    usados_ = 0;
    bytes_ = 0;
    registro_.campo_con_nul.reset();
}

// Puts one cell, repeated `veces` times, at a column counted from 0. With usados_ at 2, column 4
// and 3 repeats, fields 2 and 3 are blanked, 4 to 6 get the text and usados_ becomes 7.
void Filas::Celda(std::uintmax_t columna, std::string_view texto, std::uintmax_t veces,
                  Celda_Libro tipo) {
    // Blank cells leave before the limits are checked, so a long run of empty cells up to the
    // sheet's edge is no error. A formula without its value goes on although its text is empty,
    // because the reader must learn of it.
    if (veces == 0 || (Recorta(texto).empty() && tipo != Celda_Libro::Formula_Sin_Valor)) return;
    const Limites_Libro& limites = archivo_.Opciones().limites;
    // Written as a subtraction so that a huge `veces` cannot overflow the sum: with a limit of
    // 100, column 98 leaves room for 2, and 3 repeats fail.
    if (columna >= limites.columnas || veces > limites.columnas - columna) {
        archivo_.Falla("la fila " + std::to_string(numero_) +
                       " tiene datos más allá de la columna " + std::to_string(limites.columnas));
    }
    if (texto.size() > limites.bytes_celda) {
        archivo_.Falla("una celda de la fila " + std::to_string(numero_) + " pasa de " +
                       std::to_string(limites.bytes_celda) + " bytes");
    }
    // The product stays small because both factors have just been held to their limits.
    bytes_ += texto.size() * veces;
    if (bytes_ > limites.bytes_fila) {
        archivo_.Falla("la fila " + std::to_string(numero_) + " pasa de " +
                       std::to_string(limites.bytes_fila) + " bytes");
    }
    const auto inicio = static_cast<std::size_t>(columna);
    const auto fin = static_cast<std::size_t>(columna + veces);
    auto& campos = textos_;
    if (campos.size() < fin) {
        campos.resize(fin);
        tipos_.resize(fin);
    }
    for (std::size_t i = usados_; i < inicio; ++i) {
        campos[i].clear();
        tipos_[i] = Celda_Libro::Texto;
    }
    for (std::size_t i = inicio; i < fin; ++i) {
        campos[i].assign(texto);
        tipos_[i] = tipo;
        // Text that an "_x0000_" escape gave: a NUL is no character of a field.
        if (!registro_.campo_con_nul && texto.find('\0') != std::string_view::npos) {
            registro_.campo_con_nul = i;
        }
    }
    usados_ = std::max(usados_, fin);
}

// Delivers the row `veces` times, 0 counting as 1, and leaves numero_ at the last row of the run:
// from row 5 with 3 repeats it ends at 7. Returns false when cancelled.
bool Filas::Termina(std::uintmax_t veces) {
    if (veces == 0) veces = 1;
    // An empty row gives no record but still moves the number. It leaves before the row limit is
    // tested, so blank rows repeated far down the sheet are accepted.
    if (usados_ == 0) {
        numero_ += veces - 1;
        return !archivo_.Cancelado();
    }
    const std::size_t tope = archivo_.Opciones().limites.filas;
    // The first test keeps `tope - numero_` from wrapping below zero. With a limit of 100, row 99
    // repeated 3 times fails, as 2 is more than 1.
    if (numero_ > tope || veces - 1 > tope - numero_) {
        archivo_.Falla("la hoja tiene datos más allá de la fila " + std::to_string(tope));
    }
    // As wide as the widest row so far, as a CSV saved from the sheet is: the header's cells
    // are the fields of every row below it, also when a row's last cells are blank.
    ancho_ = std::max(ancho_, usados_);
    if (textos_.size() < ancho_) {
        textos_.resize(ancho_);
        tipos_.resize(ancho_);
    }
    for (std::size_t i = usados_; i < ancho_; ++i) {
        textos_[i].clear();
        tipos_[i] = Celda_Libro::Texto;
    }
    // The views are taken only now, after the last resize and write of this row, since either
    // could move the text they point to.
    registro_.campos.assign(textos_.begin(), textos_.begin() + static_cast<std::ptrdiff_t>(ancho_));
    registro_.celdas_libro.assign(tipos_.begin(),
                                  tipos_.begin() + static_cast<std::ptrdiff_t>(ancho_));
    for (std::uintmax_t k = 0; k < veces; ++k) {
        // The repeats share one record, and only its row number changes between calls; a receiver
        // that wants to keep it must copy it.
        registro_.fila = static_cast<std::size_t>(numero_ + k);
        receptor_(registro_);
        ++registros_;
        if (archivo_.Cancelado()) {
            numero_ += k;
            return false;
        }
    }
    numero_ += veces - 1;
    return true;
}

// Digits only: a sign, a blank or an empty text gives nothing. Larger values stay at `tope` and do
// not overflow: with 1000, "12345" goes 1, 12, 123, 1000, 1000. For this, ten times `tope` plus 9
// must fit the type.
std::optional<std::uintmax_t> Entero_Atributo(std::string_view texto, std::uintmax_t tope) {
    std::uintmax_t valor = 0;
    for (char c : texto) {
        if (c < '0' || c > '9') return std::nullopt;
        valor = std::min(tope, valor * 10 + static_cast<std::uintmax_t>(c - '0'));
    }
    if (texto.empty()) return std::nullopt;
    return valor;
}

// Writes a stored number as plain text: "0.1400" with a comma gives "0,14". `texto` is cleared
// before `valor` is parsed, so `valor` must not be a view into it.
void Texto_Numero_Libro(std::string_view valor, char decimal, std::string& texto) {
    const auto blanco = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!valor.empty() && blanco(valor.front()))
        valor.remove_prefix(1);
    while (!valor.empty() && blanco(valor.back()))
        valor.remove_suffix(1);
    texto.clear();
    double numero = 0;
    const auto leido = std::from_chars(valor.data(), valor.data() + valor.size(), numero);
    // What is not wholly a finite number ("12 kg", "nan", or a value out of a double's range) is
    // kept as it stands, without its outer blanks.
    if (leido.ec != std::errc() || leido.ptr != valor.data() + valor.size() ||
        !std::isfinite(numero)) {
        texto.assign(valor);
        return;
    }

    // The shortest digits that read back as the number, and its decimal exponent.
    std::array<char, 32> cientifico{};
    const auto escrito = std::to_chars(cientifico.data(), cientifico.data() + cientifico.size(),
                                       numero, std::chars_format::scientific);
    std::string_view forma(cientifico.data(),
                           static_cast<std::size_t>(escrito.ptr - cientifico.data()));
    if (forma.front() == '-') {
        texto += '-';
        forma.remove_prefix(1);
    }
    const std::size_t e = forma.find('e');
    std::array<char, 24> cifras{};
    std::size_t n = 0;
    // Collects the digits without the point: 0.0025 is written "2.5e-03", which gives "25" here
    // and the exponent -3 below.
    for (char c : forma.substr(0, e)) {
        if (c != '.') cifras[n++] = c;
    }
    int exponente = 0;
    std::string_view potencia = forma.substr(e + 1);
    // from_chars reads a minus sign but rejects a plus, so "+03" must become "03".
    if (potencia.front() == '+') potencia.remove_prefix(1);
    std::from_chars(potencia.data(), potencia.data() + potencia.size(), exponente);

    const std::string_view digitos(cifras.data(), n);
    if (exponente >= -6 && exponente <= 20) {
        if (exponente < 0) {
            // The point falls before the first digit: "25" with exponent -3 gets two zeros and
            // becomes "0,0025".
            texto += '0';
            texto += decimal;
            texto.append(static_cast<std::size_t>(-exponente - 1), '0');
            texto += digitos;
            return;
        }
        // The digits before the decimal mark. 1500 is "15" with exponent 3: 4 whole digits, so two
        // zeros are added. 12.5 is "125" with exponent 1: 2 whole digits, so "12,5".
        const std::size_t enteras = static_cast<std::size_t>(exponente) + 1;
        if (enteras >= n) {
            texto += digitos;
            texto.append(enteras - n, '0');
        } else {
            texto += digitos.substr(0, enteras);
            texto += decimal;
            texto += digitos.substr(enteras);
        }
        return;
    }
    // Very large or small numbers keep an exponent of at least two digits: 0.00000015 becomes
    // "1,5E-07" and 1e21 becomes "1E+21".
    texto += digitos[0];
    if (n > 1) {
        texto += decimal;
        texto += digitos.substr(1);
    }
    texto += exponente < 0 ? "E-" : "E+";
    const int absoluto = exponente < 0 ? -exponente : exponente;
    if (absoluto < 10) texto += '0';
    texto += std::to_string(absoluto);
}

void Texto_Porcentaje_Libro(std::string_view valor, char decimal, std::string& texto) {
    // The first pass uses a point whatever the caller's mark, because from_chars reads no other.
    // If the result is not a number it is left as the text, with no "%" added. For 0.125 and a
    // comma the steps are "0.125", "12.5", "12,5 %".
    Texto_Numero_Libro(valor, '.', texto);
    double numero = 0;
    const auto leido = std::from_chars(texto.data(), texto.data() + texto.size(), numero);
    if (leido.ec != std::errc() || leido.ptr != texto.data() + texto.size()) return;
    // The product rounds off in its last digits (0.14 × 100 is 14.000000000000002): the sheet
    // shows 15 significant ones at most.
    std::array<char, 40> cifras{};
    const int largo = std::snprintf(cifras.data(), cifras.size(), "%.15g", numero * 100);
    if (largo <= 0 || static_cast<std::size_t>(largo) >= cifras.size()) return;
    Texto_Numero_Libro(std::string_view(cifras.data(), static_cast<std::size_t>(largo)), decimal,
                       texto);
    texto += " %";
}

}  // namespace hoja

namespace {

// The format from the archive's contents: an OpenDocument names its type in "mimetype", an
// Office Open XML workbook has its content types and the workbook part.
Formato_Libro Reconoce(hoja::Archivo& archivo) {
    // Tried first, as it names the type outright. Any other mimetype falls through to the parts'
    // names below.
    if (auto tipo = archivo.Busca("mimetype")) {
        const std::string mime = archivo.Entero(*tipo, 1024);
        // Only the start is compared, so a longer type with this beginning, such as a spreadsheet
        // template's, is taken too.
        if (mime.rfind("application/vnd.oasis.opendocument.spreadsheet", 0) == 0) {
            return Formato_Libro::Ods;
        }
        if (mime.rfind("application/vnd.oasis.opendocument.", 0) == 0) {
            archivo.Falla("es un documento OpenDocument, pero no una hoja de cálculo");
        }
    }
    if (archivo.Busca("[Content_Types].xml")) return Formato_Libro::Xlsx;
    if (archivo.Busca("content.xml")) return Formato_Libro::Ods;
    archivo.Falla("es un archivo zip, pero no un libro .xlsx ni .ods");
}

Libro_Leido Lee_Archivo(zip_source_t* fuente, std::string_view primeros, const std::string& nombre,
                        const Receptor_Libro& receptor, const Opciones_Libro& opciones) {
    // Declared before `filas`, which works over it and so must be destroyed first. From here on
    // the source belongs to the archive.
    hoja::Archivo archivo(fuente, primeros, nombre, opciones);
    Libro_Leido libro;
    libro.formato = Reconoce(archivo);
    hoja::Filas filas(archivo, receptor);
    hoja::Leido leido = libro.formato == Formato_Libro::Xlsx ? hoja::Lee_Xlsx(archivo, filas)
                                                             : hoja::Lee_Ods(archivo, filas);
    libro.hoja = std::move(leido.hoja);
    libro.cancelado = leido.cancelado;
    // Counts the records handed to the receiver, so after a cancel it is the number delivered up
    // to then.
    libro.registros = filas.Registros();
    return libro;
}

}  // namespace

// Either sign is enough: a workbook renamed to .csv is known by its first bytes, and a file named
// .xlsx with other contents is still sent to the workbook reader, whose error explains what it is.
bool Es_Libro(const std::filesystem::path& ruta, std::string_view primeros_bytes) {
    const std::string extension = Minusculas(Texto_Ruta(ruta.extension()));
    return extension == ".xlsx" || extension == ".ods" ||
           primeros_bytes.substr(0, hoja::Firma_Zip.size()) == hoja::Firma_Zip ||
           primeros_bytes.substr(0, hoja::Firma_Ole.size()) == hoja::Firma_Ole;
}

Libro_Leido Lee_Libro(const std::filesystem::path& ruta, const Receptor_Libro& receptor,
                      const Opciones_Libro& opciones) {
    const std::string nombre = "«" + Texto_Ruta(ruta) + "»";
    std::error_code error;
    // Tested before opening, since some systems let a directory be opened for reading and fail
    // only at the first read.
    if (std::filesystem::is_directory(ruta, error)) {
        throw Error_Libro("no se puede leer " + nombre + ": es una carpeta");
    }
    std::FILE* archivo = Abre_Para_Leer(ruta);
    if (!archivo) {
        const bool hay = std::filesystem::exists(ruta, error);
        throw Error_Libro("no se puede leer " + nombre +
                          (hay ? ": no se puede abrir" : ": no existe"));
    }
    // Eight bytes hold the longer of the two signatures; a shorter file gives fewer, and the view
    // passed on below covers just those read.
    std::array<char, 8> primeros{};
    const std::size_t leidos = std::fread(primeros.data(), 1, primeros.size(), archivo);
    // Undoes the read above: it puts the position back at the start and clears the end-of-file
    // mark that a file under 8 bytes sets.
    std::rewind(archivo);
    zip_error_t fallo;
    zip_error_init(&fallo);
    // The source closes the file when it is freed.
    zip_source_t* fuente = zip_source_filep_create(archivo, 0, -1, &fallo);
    zip_error_fini(&fallo);
    if (!fuente) {
        // Without a source nothing else owns the file, so it is closed here.
        std::fclose(archivo);
        throw std::bad_alloc();
    }
    return Lee_Archivo(fuente, std::string_view(primeros.data(), leidos), nombre, receptor,
                       opciones);
}

Libro_Leido Lee_Libro_Bytes(std::string_view bytes, const std::string& nombre,
                            const Receptor_Libro& receptor, const Opciones_Libro& opciones) {
    zip_error_t fallo;
    zip_error_init(&fallo);
    // The 0 tells libzip not to free the bytes: they remain the caller's and must last until this
    // call returns, by when the reading is over.
    zip_source_t* fuente = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &fallo);
    zip_error_fini(&fallo);
    if (!fuente) throw std::bad_alloc();
    return Lee_Archivo(fuente, bytes, nombre, receptor, opciones);
}

}  // namespace lote
