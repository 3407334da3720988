#include "lote/salida.h"

#include <csv.h>
#include <xlsxwriter.h>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "archivos/programa.h"
#include "archivos/texto1252.h"
#include "lote/celdas.h"

namespace lote {

namespace {

constexpr std::size_t Tamano_Bufer = 1 << 16;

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
        if (forma_.codificacion == Codificacion::Utf8_Bom) {
            constexpr std::string_view Bom = "\xEF\xBB\xBF";
            std::memcpy(Sitio(Bom.size()), Bom.data(), Bom.size());
            lleno_ += Bom.size();
        }
    }

    void Cabecera(const std::vector<std::string>& nombres, const std::vector<Columna>&) override {
        for (std::size_t i = 0; i < nombres.size(); ++i)
            Campo(nombres[i], i == 0);
        Fin_Linea();
    }

    void Fila(const Fila_Salida& fila) override {
        for (std::size_t i = 0; i < fila.celdas.size(); ++i)
            Campo(fila.celdas[i].Texto(), i == 0);
        Fin_Linea();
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

    void Campo(const std::string& utf8, bool primero) {
        std::string_view texto = utf8;
        if (forma_.codificacion == Codificacion::Windows_1252 && !Es_Ascii(texto)) {
            codificado_ = A_1252(texto);
            texto = codificado_;
        }
        // Quotes only where a reader needs them: the separator, a quote, a line end, or blanks
        // at an end, which a reader would trim.
        bool comillas = !texto.empty() && (texto.front() == ' ' || texto.front() == '\t' ||
                                           texto.back() == ' ' || texto.back() == '\t');
        if (!comillas) comillas = Necesita_Comillas(texto);
        const std::size_t cabe = comillas ? texto.size() * 2 + 2 : texto.size();
        char* p = Sitio(cabe + 1);
        if (!primero) *p++ = forma_.separador;
        if (!comillas) {
            if (!texto.empty()) std::memcpy(p, texto.data(), texto.size());
            p += texto.size();
        } else {
            p += csv_write2(p, cabe, texto.data(), texto.size(), static_cast<unsigned char>('"'));
        }
        lleno_ = static_cast<std::size_t>(p - bufer_.data());
    }

    // Whether a byte of the text is one of the four that need quotes: eight bytes at a time
    // (a byte equal to one of them is a zero byte of the word xor that byte repeated), then
    // the rest one by one.
    bool Necesita_Comillas(std::string_view texto) const {
        constexpr std::uint64_t Unos = 0x0101010101010101ULL;
        constexpr std::uint64_t Altos = 0x8080808080808080ULL;
        auto tiene_cero = [](std::uint64_t x) { return ((x - Unos) & ~x & Altos) != 0; };
        const char* c = texto.data();
        const char* fin = c + texto.size();
        for (; fin - c >= 8; c += 8) {
            std::uint64_t palabra = 0;
            std::memcpy(&palabra, c, sizeof palabra);
            if (tiene_cero(palabra ^ (Unos * '"')) || tiene_cero(palabra ^ (Unos * '\r')) ||
                tiene_cero(palabra ^ (Unos * '\n')) ||
                tiene_cero(palabra ^ (Unos * static_cast<unsigned char>(forma_.separador)))) {
                return true;
            }
        }
        for (; c != fin; ++c) {
            if (Especial_[static_cast<unsigned char>(*c)]) return true;
        }
        return false;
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
    archivos::Archivo archivo_;
    std::string bufer_;  // the bytes not yet written out: the first lleno_
    std::size_t lleno_ = 0;
    std::string codificado_;  // a field in Windows-1252
};

// The header of a column in the workbook: its name with its unit.
std::string Con_Unidad(const std::string& nombre, std::string_view unidad) {
    if (unidad.empty() || Normaliza_Cabecera(nombre).con_unidad) return nombre;
    return nombre + " (" + std::string(unidad) + ")";
}

class Xlsx final : public Escritor {
  public:
    Xlsx(const std::filesystem::path& ruta, const Documento& documento) {
        lxw_workbook_options opciones{};
        opciones.constant_memory = LXW_TRUE;
        opciones.use_zip64 = LXW_TRUE;
        ruta_ = Texto_Ruta(ruta);
        libro_ = workbook_new_opt(ruta_.c_str(), &opciones);
        if (!libro_) throw Error_Entrada("no se puede crear la hoja de cálculo");
        negrita_ = workbook_add_format(libro_);
        format_set_bold(negrita_);
        hoja_ = workbook_add_worksheet(libro_, "Resultados");
        auto* valores = workbook_add_worksheet(libro_, "Valores");
        if (!hoja_ || !valores) throw Error_Entrada("no se puede crear la hoja de cálculo");
        Escribe_Valores(valores, documento);
    }

    ~Xlsx() override {
        // A workbook that was not finished leaves no file of its own behind: closing it writes
        // the (partial) file, which the caller's temporary file holds and removes.
        if (libro_) workbook_close(libro_);
    }
    Xlsx(const Xlsx&) = delete;
    Xlsx& operator=(const Xlsx&) = delete;

    bool Quiere_Numeros() const override { return true; }

    void Cabecera(const std::vector<std::string>& nombres,
                  const std::vector<Columna>& columnas) override {
        for (std::size_t i = 0; i < nombres.size(); ++i) {
            std::string_view unidad;
            if (i < columnas.size()) {
                unidad = Unidad_Columna(columnas[i]);
            } else {
                unidad = Unidades_Resultado[i - columnas.size()];
            }
            Revisa(worksheet_write_string(hoja_, 0, Columna_Xlsx(i),
                                          Con_Unidad(nombres[i], unidad).c_str(), negrita_));
        }
        fila_ = 1;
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
                Revisa(worksheet_write_string(hoja_, fila_, Columna_Xlsx(i), celda.Texto().c_str(),
                                              nullptr));
            }
        }
        ++fila_;
    }

    void Termina() override {
        lxw_error error = workbook_close(std::exchange(libro_, nullptr));
        if (error != LXW_NO_ERROR) {
            throw Error_Entrada(std::string("no se puede escribir la hoja de cálculo: ") +
                                lxw_strerror(error));
        }
    }

  private:
    static lxw_col_t Columna_Xlsx(std::size_t i) {
        if (i >= LXW_COL_MAX) throw Error_Entrada("demasiadas columnas para una hoja XLSX");
        return static_cast<lxw_col_t>(i);
    }

    static void Revisa(lxw_error error) {
        if (error != LXW_NO_ERROR) {
            throw Error_Entrada(std::string("no se puede escribir la hoja de cálculo: ") +
                                lxw_strerror(error));
        }
    }

    void Escribe_Valores(lxw_worksheet* hoja, const Documento& documento) {
        lxw_row_t fila = 0;
        auto texto = [&](const std::string& clave, const std::string& valor) {
            Revisa(worksheet_write_string(hoja, fila, 0, clave.c_str(), negrita_));
            Revisa(worksheet_write_string(hoja, fila, 1, valor.c_str(), nullptr));
            ++fila;
        };
        auto numero = [&](const std::string& clave, const std::string& como_texto,
                          std::optional<double> valor) {
            Revisa(worksheet_write_string(hoja, fila, 0, clave.c_str(), negrita_));
            if (valor) {
                Revisa(worksheet_write_number(hoja, fila, 1, *valor, nullptr));
            } else {
                Revisa(worksheet_write_string(hoja, fila, 1, como_texto.c_str(), nullptr));
            }
            ++fila;
        };
        texto("programa", documento.version);
        texto("entrada", documento.entrada);
        if (const Valores_Dat* dat = documento.dat) {
            texto("archivo de ajustes", Texto_Ruta(dat->ruta));
            numero("R ((l · atm)/(K · mol))", dat->textos[0], dat->R);
            numero("moles", dat->textos[1], dat->n);
            numero("temperatura (K)", dat->textos[2], dat->T);
            numero("presion (atm)", dat->textos[3], dat->P);
        }
        worksheet_set_column(hoja, 0, 0, 24, nullptr);
        worksheet_set_column(hoja, 1, 1, 40, nullptr);
    }

    std::string ruta_;
    lxw_workbook* libro_ = nullptr;
    lxw_worksheet* hoja_ = nullptr;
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
