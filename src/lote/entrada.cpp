#include "lote/entrada.h"

#include <cstdio>
#include <iostream>
#include <system_error>
#include <utility>

#include "archivos/programa.h"
#include "archivos/texto1252.h"
#include "lote/celdas.h"

namespace lote {

std::string Texto_Ruta(const std::filesystem::path& ruta) {
    std::u8string texto = ruta.u8string();
    return {texto.begin(), texto.end()};
}

Fuente::Fuente(const std::filesystem::path& ruta) {
    if (ruta == "-") {
        nombre_ = "la entrada estándar";
        // The bytes as they come: no CR LF translation.
        Flujo_Binario(stdin);
        return;
    }
    nombre_ = "«" + Texto_Ruta(ruta) + "»";
    std::error_code error;
    if (std::filesystem::is_directory(ruta, error)) {
        throw Error_Entrada("no se puede leer " + nombre_ + ": es una carpeta");
    }
    archivo_ = std::make_unique<std::ifstream>(ruta, std::ios::binary);
    if (!archivo_->is_open()) {
        std::error_code existe;
        bool hay = std::filesystem::exists(ruta, existe);
        throw Error_Entrada("no se puede leer " + nombre_ +
                            (hay ? ": no se puede abrir" : ": no existe"));
    }
    auto tamano = std::filesystem::file_size(ruta, error);
    if (!error) tamano_ = tamano;
}

std::size_t Fuente::Lee(char* destino, std::size_t tamano) {
    if (!archivo_) {
        std::size_t leidos = std::fread(destino, 1, tamano, stdin);
        if (leidos == 0 && std::ferror(stdin)) {
            throw Error_Entrada("no se puede leer " + nombre_);
        }
        return leidos;
    }
    archivo_->read(destino, static_cast<std::streamsize>(tamano));
    auto leidos = static_cast<std::size_t>(archivo_->gcount());
    if (leidos == 0 && archivo_->bad()) throw Error_Entrada("no se puede leer " + nombre_);
    return leidos;
}

Lector_Csv::Lector_Csv(char separador, Codificacion codificacion, Receptor receptor)
    : codificacion_(codificacion), receptor_(std::move(receptor)) {
    // Every line end is reported, so that blank lines are counted as the spreadsheet counts them.
    if (csv_init(&parser_, CSV_REPALL_NL) != 0) throw std::bad_alloc();
    csv_set_delim(&parser_, static_cast<unsigned char>(separador));
}

Lector_Csv::~Lector_Csv() {
    csv_free(&parser_);
}

void Lector_Csv::Campo(void* datos, std::size_t largo, void* propio) {
    auto& lector = *static_cast<Lector_Csv*>(propio);
    if (lector.fallo_) return;
    auto& campos = lector.registro_.campos;
    if (lector.campos_ == campos.size()) campos.emplace_back();
    std::string& campo = campos[lector.campos_];
    std::string_view bytes(static_cast<const char*>(datos), datos ? largo : 0);
    if (lector.codificacion_ == Codificacion::Windows_1252) {
        if (Es_Ascii(bytes)) {
            campo.assign(bytes);
        } else {
            campo = De_1252(bytes);
        }
    } else if (Es_Ascii(bytes) || Es_Utf8(bytes)) {
        campo.assign(bytes);
    } else {
        if (!lector.registro_.campo_no_utf8) lector.registro_.campo_no_utf8 = lector.campos_;
        campo = De_1252(bytes);
    }
    ++lector.campos_;
}

void Lector_Csv::Fin_Fila(int caracter, void* propio) {
    auto& lector = *static_cast<Lector_Csv*>(propio);
    if (lector.fallo_) return;
    try {
        lector.Entrega(caracter);
    } catch (...) {
        lector.fallo_ = std::current_exception();
    }
}

void Lector_Csv::Entrega(int caracter) {
    // The line feed of a CR LF arrives as an empty row of its own.
    bool segunda_mitad = campos_ == 0 && caracter == '\n' && terminador_ == '\r';
    terminador_ = caracter;
    if (segunda_mitad) return;
    ++linea_;
    bool vacia = true;
    for (std::size_t i = 0; i < campos_ && vacia; ++i) {
        if (!Recorta(registro_.campos[i]).empty()) vacia = false;
    }
    if (!vacia) {
        registro_.campos.resize(campos_);
        registro_.fila = linea_;
        receptor_(registro_);
    }
    campos_ = 0;
    registro_.campo_no_utf8.reset();
}

void Lector_Csv::Revisa() {
    if (fallo_) std::rethrow_exception(std::exchange(fallo_, nullptr));
    if (csv_error(&parser_) != CSV_SUCCESS) {
        throw Error_Entrada(std::string("el CSV no se puede leer: ") +
                            csv_strerror(csv_error(&parser_)));
    }
}

void Lector_Csv::Alimenta(std::string_view bytes) {
    leidos_ += bytes.size();
    std::size_t hechos = csv_parse(&parser_, bytes.data(), bytes.size(), &Lector_Csv::Campo,
                                   &Lector_Csv::Fin_Fila, this);
    Revisa();
    if (hechos != bytes.size()) throw Error_Entrada("el CSV no se puede leer");
}

void Lector_Csv::Termina() {
    csv_fini(&parser_, &Lector_Csv::Campo, &Lector_Csv::Fin_Fila, this);
    Revisa();
}

std::optional<char> Separador_De_Cabecera(std::string_view bytes) {
    std::size_t fin = bytes.find_first_of("\r\n");
    std::string_view linea = bytes.substr(0, fin);
    bool comillas = false;
    bool coma = false;
    for (char c : linea) {
        if (c == '"') comillas = !comillas;
        if (comillas) continue;
        if (c == ';') return ';';
        if (c == ',') coma = true;
    }
    if (coma) return ',';
    return std::nullopt;
}

}  // namespace lote
