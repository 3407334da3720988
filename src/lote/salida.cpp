#include "lote/salida.h"

#include <xlsxwriter.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <utility>

#include "archivos/programa.h"
#include "archivos/texto1252.h"
#include "lote/celdas.h"

namespace lote {

namespace {

constexpr std::size_t Tamano_Bufer = 1 << 16;

// Excel's limit for the text of one cell, in characters.
constexpr std::size_t Caracteres_Por_Celda = 32767;

// A text that a spreadsheet opening the CSV would evaluate as a formula: one that begins with
// "=", "+", "-", "@", a tab or a CR, unless it is a number ("-5", "+1,5").
bool Parece_Formula(std::string_view texto) {
    if (texto.empty()) return false;
    switch (texto.front()) {
        case '=':
        case '@':
        case '\t':
        case '\r':
            return true;
        case '+':
        case '-':
            return !Analiza_Numero(texto);
        default:
            return false;
    }
}

// The first character of the UTF-8 text that Windows-1252 lacks.
std::string Sin_1252(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t largo = 1;
        auto c = static_cast<unsigned char>(utf8[i]);
        if (c >= 0xF0) {
            largo = 4;
        } else if (c >= 0xE0) {
            largo = 3;
        } else if (c >= 0xC0) {
            largo = 2;
        }
        std::string_view caracter = utf8.substr(i, largo);
        if (c >= 0x80 && A_1252(caracter) == "?") return std::string(caracter);
        i += largo;
    }
    return {};
}

class Csv final : public Escritor {
  public:
    Csv(const std::filesystem::path& ruta, const Forma_Csv& forma) : forma_(forma) {
        if (!ruta.empty()) {
            archivo_ = archivos::Abre_Escritura(ruta);
        } else {
            Flujo_Binario(stdout);
        }
        bufer_.resize(Tamano_Bufer * 2);
        for (char c : {'"', '\r', '\n', forma_.separador})
            Especial_[static_cast<unsigned char>(c)] = true;
        separadores_ = 0x0101010101010101ULL * static_cast<unsigned char>(forma_.separador);
        separador_en_cifras_ = forma_.separador == ',' || forma_.separador == '.';
        for (char c : {'=', '@', '\t', '\r', '+', '-', ' '})
            Raro_Al_Principio_[static_cast<unsigned char>(c)] = true;
        if (forma_.codificacion == Codificacion::Utf8_Bom) {
            std::memcpy(Sitio(Bom_Utf8.size()), Bom_Utf8.data(), Bom_Utf8.size());
            lleno_ += Bom_Utf8.size();
        }
    }

    void Titulos(const std::vector<std::vector<std::string>>& titulos) override {
        for (const auto& titulo : titulos) {
            for (std::size_t i = 0; i < titulo.size(); ++i)
                Campo(titulo[i], i == 0);
            Fin_Linea();
        }
    }

    void Cabecera(const Cabecera_Salida& cabecera) override {
        const std::vector<std::string>& nombres = cabecera.nombres;
        for (std::size_t i = 0; i < nombres.size(); ++i)
            Campo(nombres[i], i == 0);
        Fin_Linea();
    }

    // The whole row into the buffer at once: room for it at its longest (every byte a doubled
    // quote), then each cell after its separator.
    void Fila(const Fila_Salida& fila) override {
        std::size_t cabe = 2;
        for (const Celda& celda : fila.celdas)
            cabe += celda.Texto().size() * 2 + 4;
        char* p = Sitio(cabe);
        // Held here: the bytes written through `p` could, to the compiler, be any of them.
        const std::span<const Celda> celdas = fila.celdas;
        const char separador = forma_.separador;
        for (std::size_t i = 0; i < celdas.size(); ++i) {
            if (i > 0) *p++ = separador;
            const Celda& celda = celdas[i];
            if (celda.cifras && !separador_en_cifras_) {
                // A number's text (ASCII, never a formula's) without the separator.
                const std::string_view texto = celda.Texto();
                Copia(p, texto);
                p += texto.size();
                continue;
            }
            const std::string_view texto = Codifica(celda.Texto());
            p = Tal_Cual(p, texto) ? p + texto.size() : Pon_Campo(p, texto);
        }
        *p++ = '\r';
        *p++ = '\n';
        lleno_ = static_cast<std::size_t>(p - bufer_.data());
        if (lleno_ >= Tamano_Bufer) Vacia();
    }

    void Termina() override {
        Vacia();
        if (archivo_.Abierto()) {
            archivo_.Sincroniza();
            archivo_.Cierra();
        } else if (std::fflush(stdout) != 0) {
            throw Error_Entrada("no se puede escribir en la salida estándar");
        }
    }

  private:
    // Room for `cuantos` more bytes at the end of the buffer, which is emptied first when full.
    char* Sitio(std::size_t cuantos) {
        if (lleno_ + cuantos > bufer_.size()) {
            Vacia();
            if (cuantos > bufer_.size()) bufer_.resize(cuantos);
        }
        return bufer_.data() + lleno_;
    }

    // The text in the output's encoding: Windows-1252 when asked, with "?" for a character the
    // code page lacks only when the form says so.
    std::string_view Codifica(std::string_view utf8) {
        if (forma_.codificacion != Codificacion::Windows_1252 || Es_Ascii(utf8)) return utf8;
        codificado_ = A_1252(utf8);
        if (!forma_.sustituir && std::count(codificado_.begin(), codificado_.end(), '?') >
                                     std::count(utf8.begin(), utf8.end(), '?')) {
            throw Error_Caracter("«" + Sin_1252(utf8) +
                                 "» no existe en windows-1252: pida otra codificación de salida "
                                 "(--codificacion-salida utf-8) o --sustituir, que lo escribe "
                                 "como «?»");
        }
        return codificado_;
    }

    void Campo(std::string_view utf8, bool primero) {
        const std::string_view texto = Codifica(utf8);
        char* p = Sitio(texto.size() * 2 + 4);
        if (!primero) *p++ = forma_.separador;
        lleno_ = static_cast<std::size_t>(Pon_Campo(p, texto) - bufer_.data());
    }

    // The text at `p` as a field, with room for it doubled and four more bytes: quoted only
    // where a reader needs it (the separator, a quote, a line end, or blanks at an end, which a
    // reader would trim), after a "'" when a spreadsheet would take it for a formula. Returns
    // the end of what it wrote.
    char* Pon_Campo(char* p, std::string_view texto) const {
        const bool formula = Parece_Formula(texto);
        bool comillas =
            !texto.empty() && ((!formula && (texto.front() == ' ' || texto.front() == '\t')) ||
                               texto.back() == ' ' || texto.back() == '\t');
        if (!comillas) comillas = Necesita_Comillas(texto);
        if (comillas) *p++ = '"';
        if (formula) *p++ = '\'';
        if (!comillas) {
            if (!texto.empty()) std::memcpy(p, texto.data(), texto.size());
            return p + texto.size();
        }
        for (char c : texto) {
            *p++ = c;
            if (c == '"') *p++ = '"';
        }
        *p++ = '"';
        return p;
    }

    // Whether the field goes as it stands, as the usual one does: copied to `p` with its bytes
    // checked on the way. False for a field that may need quotes or a "'" (a byte that may
    // need quotes, a blank at an end, a first character of a formula or a sign), which
    // Pon_Campo then writes over.
    bool Tal_Cual(char* p, std::string_view texto) const {
        if (texto.empty()) return true;
        if (Raro_Al_Principio_[static_cast<unsigned char>(texto.front())] || texto.back() == ' ' ||
            texto.back() == '\t') {
            return false;
        }
        return !Copia(p, texto);
    }

    // Copies the text to `p`, eight bytes at a time (the last eight over some of the ones
    // before) or, when shorter, by Copia_Corta; whether a byte of it may need quotes.
    bool Copia(char* p, std::string_view texto) const {
        const std::size_t n = texto.size();
        const char* c = texto.data();
        if (n == 0) return false;
        if (n < 8) return Palabra_Especial(Copia_Corta(p, c, n));
        bool especial = false;
        auto copia_ocho = [&](std::size_t i) {
            std::uint64_t palabra = 0;
            std::memcpy(&palabra, c + i, sizeof palabra);
            especial = especial || Palabra_Especial(palabra);
            std::memcpy(p + i, &palabra, sizeof palabra);
        };
        for (std::size_t i = 0; i + 8 < n; i += 8)
            copia_ocho(i);
        copia_ocho(n - 8);
        return especial;
    }

    // Copies from 1 to 7 bytes from `c` to `p` by two loads of 4, of 2 or one of 1, the second
    // over some of the bytes of the first; returns the bytes loaded, repeated to fill a word.
    static std::uint64_t Copia_Corta(char* p, const char* c, std::size_t n) {
        auto copia = [&](auto mitad) {
            decltype(mitad) otra = 0;
            std::memcpy(&mitad, c, sizeof mitad);
            std::memcpy(&otra, c + n - sizeof otra, sizeof otra);
            std::memcpy(p, &mitad, sizeof mitad);
            std::memcpy(p + n - sizeof otra, &otra, sizeof otra);
            return std::uint64_t{mitad} | (std::uint64_t{otra} << (8 * sizeof otra));
        };
        if (n >= 4) return copia(std::uint32_t{0});
        if (n >= 2) {
            const std::uint64_t cuatro = copia(std::uint16_t{0});
            return cuatro | (cuatro << 32);
        }
        *p = *c;
        return 0x0101010101010101ULL * static_cast<unsigned char>(*c);
    }

    // Whether a byte of the eight may need quotes: a control character (a line end, a tab), a
    // quote or the separator; a control character other than those three only sends the field
    // the longer way. A byte under n leaves its high bit in (x - n…n) & ~x, and a byte equal to
    // c is a zero byte of x ^ c…c; the tests are joined without a branch.
    bool Palabra_Especial(std::uint64_t palabra) const {
        constexpr std::uint64_t Unos = 0x0101010101010101ULL;
        constexpr std::uint64_t Altos = 0x8080808080808080ULL;
        auto bajo = [](std::uint64_t x, std::uint64_t n) { return (x - Unos * n) & ~x; };
        return ((bajo(palabra, 0x20) | bajo(palabra ^ (Unos * '"'), 1) |
                 bajo(palabra ^ separadores_, 1)) &
                Altos) != 0;
    }

    // Whether a byte of the text is one of the four that need quotes.
    bool Necesita_Comillas(std::string_view texto) const {
        return std::any_of(texto.begin(), texto.end(),
                           [this](char c) { return Especial_[static_cast<unsigned char>(c)]; });
    }

    void Fin_Linea() {
        char* p = Sitio(2);
        p[0] = '\r';
        p[1] = '\n';
        lleno_ += 2;
        if (lleno_ >= Tamano_Bufer) Vacia();
    }

    void Vacia() {
        if (lleno_ == 0) return;
        const std::string_view lleno(bufer_.data(), lleno_);
        if (archivo_.Abierto()) {
            archivo_.Escribe(lleno);
        } else if (std::fwrite(lleno.data(), 1, lleno.size(), stdout) != lleno.size()) {
            throw Error_Entrada("no se puede escribir en la salida estándar");
        }
        lleno_ = 0;
    }

    Forma_Csv forma_;
    std::array<bool, 256> Especial_{};  // the bytes that make a field need quotes
    std::uint64_t separadores_ = 0;     // the separator in each byte of a word
    bool separador_en_cifras_ = false;  // the separator may be a number's decimal mark
    // The first bytes of a field that may need a "'" or quotes: a formula's, a sign, a blank.
    std::array<bool, 256> Raro_Al_Principio_{};
    archivos::Archivo archivo_;
    std::string bufer_;  // the bytes not yet written out: the first lleno_
    std::size_t lleno_ = 0;
    std::string codificado_;  // a field in Windows-1252
};

// libxlsxwriter prints its failures in English on standard error ("[ERROR] ... ZIP_ERRNO"):
// while it makes or closes the workbook, standard error goes nowhere, and the run says what
// failed in Spanish.
class Sin_Mensajes_De_La_Biblioteca {
  public:
    Sin_Mensajes_De_La_Biblioteca() : copia_(Silencia_Errores()) {}
    ~Sin_Mensajes_De_La_Biblioteca() { Devuelve_Errores(copia_); }
    Sin_Mensajes_De_La_Biblioteca(const Sin_Mensajes_De_La_Biblioteca&) = delete;
    Sin_Mensajes_De_La_Biblioteca& operator=(const Sin_Mensajes_De_La_Biblioteca&) = delete;

  private:
    int copia_ = -1;  // standard error as it was, with what was written to it so far
};

// What a failure of libxlsxwriter means, in Spanish.
std::string_view Fallo_Xlsx(lxw_error error) {
    switch (error) {
        case LXW_ERROR_MEMORY_MALLOC_FAILED:
            return "no hay memoria suficiente";
        case LXW_ERROR_CREATING_XLSX_FILE:
            return "no se puede crear el archivo";
        case LXW_ERROR_CREATING_TMPFILE:
        case LXW_ERROR_READING_TMPFILE:
            return "falla un archivo temporal (¿queda espacio en el disco?)";
        case LXW_ERROR_ZIP_FILE_OPERATION:
        case LXW_ERROR_ZIP_FILE_ADD:
        case LXW_ERROR_ZIP_CLOSE:
        case LXW_ERROR_ZIP_BAD_ZIP_FILE:
        case LXW_ERROR_ZIP_INTERNAL_ERROR:
        case LXW_ERROR_ZIP_PARAMETER_ERROR:
            return "falla la escritura del archivo (¿queda espacio en el disco?)";
        case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
            return "un texto es más largo de lo que admite una celda";
        default:
            return "error interno de la biblioteca de hojas de cálculo";
    }
}

// The header of a column in the workbook: its name with its unit.
std::string Con_Unidad(const std::string& nombre, std::string_view unidad) {
    if (unidad.empty()) return nombre;
    return nombre + " (" + std::string(unidad) + ")";
}

class Xlsx final : public Escritor {
  public:
    Xlsx(const std::filesystem::path& ruta, const Documento& documento) {
        lxw_workbook_options opciones{};
        opciones.constant_memory = LXW_TRUE;
        opciones.use_zip64 = LXW_TRUE;
        ruta_ = Texto_Ruta(ruta);
        {
            const Sin_Mensajes_De_La_Biblioteca callada;
            libro_ = workbook_new_opt(ruta_.c_str(), &opciones);
        }
        if (!libro_) throw Error_Hoja("no se puede crear el libro");
        negrita_ = workbook_add_format(libro_);
        format_set_bold(negrita_);
        hoja_ = workbook_add_worksheet(libro_, "Resultados");
        valores_ = workbook_add_worksheet(libro_, "Valores");
        if (!hoja_ || !valores_) throw Error_Hoja("no se puede crear el libro");
        Escribe_Valores(valores_, documento);
    }

    ~Xlsx() override {
        // A workbook that was not finished leaves no file of its own behind: closing it writes
        // the (partial) file, which the caller's temporary file holds and removes.
        if (libro_) {
            const Sin_Mensajes_De_La_Biblioteca callada;
            workbook_close(libro_);
        }
    }
    Xlsx(const Xlsx&) = delete;
    Xlsx& operator=(const Xlsx&) = delete;

    bool Quiere_Numeros() const override { return true; }

    // Below the values, each title line's fields from the second column on.
    void Titulos(const std::vector<std::vector<std::string>>& titulos) override {
        for (const auto& titulo : titulos) {
            Revisa(worksheet_write_string(valores_, fila_valores_, 0, "título", negrita_));
            lxw_col_t columna = 1;
            for (const auto& campo : titulo) {
                Texto_Celda(campo);
                if (!texto_.empty()) {
                    Revisa(worksheet_write_string(valores_, fila_valores_, columna, texto_.c_str(),
                                                  nullptr));
                }
                if (++columna >= LXW_COL_MAX) break;
            }
            ++fila_valores_;
        }
    }

    void Cabecera(const Cabecera_Salida& cabecera) override {
        for (std::size_t i = 0; i < cabecera.nombres.size(); ++i) {
            std::string_view unidad;
            if (i < cabecera.unidades.size()) unidad = cabecera.unidades[i];
            Revisa(worksheet_write_string(hoja_, 0, Columna_Xlsx(i),
                                          Con_Unidad(cabecera.nombres[i], unidad).c_str(),
                                          negrita_));
        }
        fila_ = 1;
        // The reference conditions of the run follow the settings values on the second sheet.
        for (const Dato_Hoja& dato : cabecera.referencia)
            Dato(valores_, fila_valores_, dato.clave, dato.texto, dato.numero);
    }

    void Fila(const Fila_Salida& fila) override {
        if (fila_ >= LXW_ROW_MAX) {
            throw Error_Entrada("una hoja XLSX no admite más de " +
                                std::to_string(LXW_ROW_MAX - 1) +
                                " filas de datos; pida una salida CSV");
        }
        for (std::size_t i = 0; i < fila.celdas.size(); ++i) {
            const Celda& celda = fila.celdas[i];
            if (celda.numero) {
                Revisa(
                    worksheet_write_number(hoja_, fila_, Columna_Xlsx(i), *celda.numero, nullptr));
            } else if (!celda.Texto().empty()) {
                Texto_Celda(celda.Texto());
                Revisa(
                    worksheet_write_string(hoja_, fila_, Columna_Xlsx(i), texto_.c_str(), nullptr));
            }
        }
        ++fila_;
    }

    void Termina() override {
        lxw_error error = LXW_NO_ERROR;
        {
            const Sin_Mensajes_De_La_Biblioteca callada;
            error = workbook_close(std::exchange(libro_, nullptr));
        }
        Revisa(error);
    }

  private:
    static lxw_col_t Columna_Xlsx(std::size_t i) {
        if (i >= LXW_COL_MAX) throw Error_Entrada("demasiadas columnas para una hoja XLSX");
        return static_cast<lxw_col_t>(i);
    }

    static void Revisa(lxw_error error) {
        if (error != LXW_NO_ERROR) {
            throw Error_Hoja(std::string(Fallo_Xlsx(error)));
        }
    }

    // A cell's text for libxlsxwriter, which takes it with a zero at its end; a text longer
    // than a cell holds is refused here, before the library would say so in English.
    void Texto_Celda(std::string_view texto) {
        if (texto.size() > Caracteres_Por_Celda &&
            static_cast<std::size_t>(std::count_if(texto.begin(), texto.end(), [](char c) {
                return (static_cast<unsigned char>(c) & 0xC0u) != 0x80u;
            })) > Caracteres_Por_Celda) {
            throw Error_Entrada("una celda de una hoja XLSX no admite más de " +
                                std::to_string(Caracteres_Por_Celda) +
                                " caracteres; pida una salida CSV");
        }
        texto_.assign(texto);
    }

    // A row of the second sheet: a name in bold, and its value as a number or as a text.
    void Dato(lxw_worksheet* hoja, lxw_row_t& fila, const std::string& clave,
              const std::string& como_texto, std::optional<double> valor) {
        Revisa(worksheet_write_string(hoja, fila, 0, clave.c_str(), negrita_));
        if (valor) {
            Revisa(worksheet_write_number(hoja, fila, 1, *valor, nullptr));
        } else {
            Revisa(worksheet_write_string(hoja, fila, 1, como_texto.c_str(), nullptr));
        }
        ++fila;
    }

    void Escribe_Valores(lxw_worksheet* hoja, const Documento& documento) {
        lxw_row_t& fila = fila_valores_;
        auto texto = [&](const std::string& clave, const std::string& valor) {
            Dato(hoja, fila, clave, valor, std::nullopt);
        };
        auto numero = [&](const std::string& clave, const std::string& como_texto,
                          std::optional<double> valor) {
            Dato(hoja, fila, clave, como_texto, valor);
        };
        texto("programa", documento.version);
        texto("entrada", documento.entrada);
        if (const Valores_Dat* dat = documento.dat) {
            texto("archivo de ajustes", Texto_Ruta(dat->ruta));
            numero("R ((l · atm)/(K · mol))", dat->textos[valor::R], dat->R);
            numero("moles", dat->textos[valor::Moles], dat->n);
            numero("temperatura (K)", dat->textos[valor::Temperatura], dat->T);
            numero("presion (atm)", dat->textos[valor::Presion], dat->P);
        }
        worksheet_set_column(hoja, 0, 0, 24, nullptr);
        worksheet_set_column(hoja, 1, 1, 40, nullptr);
    }

    std::string ruta_;
    lxw_workbook* libro_ = nullptr;
    lxw_worksheet* hoja_ = nullptr;
    lxw_worksheet* valores_ = nullptr;
    lxw_row_t fila_valores_ = 0;  // the next free row of the values sheet
    std::string texto_;           // a cell's text with its zero
    lxw_format* negrita_ = nullptr;
    lxw_row_t fila_ = 0;
};

}  // namespace

std::unique_ptr<Escritor> Escritor_Csv(const std::filesystem::path& ruta, const Forma_Csv& forma) {
    return std::make_unique<Csv>(ruta, forma);
}

std::unique_ptr<Escritor> Escritor_Xlsx(const std::filesystem::path& ruta,
                                        const Documento& documento) {
    return std::make_unique<Xlsx>(ruta, documento);
}

}  // namespace lote
