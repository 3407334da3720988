#include "lote/entrada.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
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

namespace {

constexpr std::size_t Bloque_Utf16 = 1 << 16;

constexpr char32_t Reemplazo = 0xFFFD;

}  // namespace

Utf16_A_Utf8::Utf16_A_Utf8(bool little_endian, Lee_Bytes fuente)
    : le_(little_endian), fuente_(std::move(fuente)) {}

std::size_t Utf16_A_Utf8::Lee(char* destino, std::size_t tamano) {
    while (entregado_ == pendiente_.size()) {
        if (fin_) return 0;
        pendiente_.clear();
        entregado_ = 0;
        const std::size_t habia = crudo_.size();
        crudo_.resize(habia + Bloque_Utf16);
        const std::size_t leidos = fuente_(crudo_.data() + habia, Bloque_Utf16);
        crudo_.resize(habia + leidos);
        if (leidos == 0) fin_ = true;
        auto unidad = [&](std::size_t i) {
            auto a = static_cast<unsigned char>(crudo_[i]);
            auto b = static_cast<unsigned char>(crudo_[i + 1]);
            return static_cast<char32_t>(le_ ? (b << 8 | a) : (a << 8 | b));
        };
        std::size_t i = 0;
        while (i + 1 < crudo_.size()) {
            char32_t u = unidad(i);
            if (u >= 0xD800 && u <= 0xDBFF) {
                if (i + 3 >= crudo_.size()) {
                    if (!fin_) break;
                    Pon_Utf8(pendiente_, Reemplazo);
                    i += 2;
                    continue;
                }
                char32_t v = unidad(i + 2);
                if (v >= 0xDC00 && v <= 0xDFFF) {
                    Pon_Utf8(pendiente_, 0x10000 + ((u - 0xD800) << 10) + (v - 0xDC00));
                    i += 4;
                } else {
                    Pon_Utf8(pendiente_, Reemplazo);
                    i += 2;
                }
                continue;
            }
            Pon_Utf8(pendiente_, (u >= 0xDC00 && u <= 0xDFFF) ? Reemplazo : u);
            i += 2;
        }
        crudo_.erase(0, i);
        if (fin_ && !crudo_.empty()) {
            // An odd byte at the end.
            Pon_Utf8(pendiente_, Reemplazo);
            crudo_.clear();
        }
    }
    const std::size_t cuantos = std::min(tamano, pendiente_.size() - entregado_);
    std::memcpy(destino, pendiente_.data() + entregado_, cuantos);
    entregado_ += cuantos;
    return cuantos;
}

std::optional<std::string> Fallo_De_Lectura(const Registro& registro) {
    if (registro.comilla_abierta) {
        return "la comilla abierta en la línea " + std::to_string(*registro.comilla_abierta) +
               " no se cierra";
    }
    if (registro.campo_largo) {
        return "el campo " + std::to_string(*registro.campo_largo + 1) + " pasa de " +
               std::to_string(Limite_Campo >> 20) + " MB";
    }
    if (registro.fila_larga) {
        return "la fila pasa de " + std::to_string(Limite_Registro >> 20) + " MB";
    }
    if (registro.texto_tras_comilla) {
        return "el campo " + std::to_string(*registro.texto_tras_comilla + 1) +
               " tiene texto después de la comilla que lo cierra (dentro de un campo entre "
               "comillas, una comilla se escribe doble)";
    }
    if (registro.campo_con_nul) {
        return "el campo " + std::to_string(*registro.campo_con_nul + 1) +
               " tiene un carácter nulo (NUL), que no es texto";
    }
    return std::nullopt;
}

Registro_Copia::Registro_Copia(const Registro& registro) : registro_(registro) {
    textos_.assign(registro.campos.begin(), registro.campos.end());
    for (std::size_t i = 0; i < textos_.size(); ++i)
        registro_.campos[i] = textos_[i];
}

Registro_Copia& Registro_Copia::operator=(const Registro_Copia& otro) {
    if (this != &otro) *this = Registro_Copia(otro.Vista());
    return *this;
}

namespace {

// Blanks around an unquoted field, which are not part of it; a tab is none when it separates.
bool Es_Blanco_De(char c, char separador) {
    return (c == ' ' || c == '\t') && c != separador;
}

bool Es_Fin_De_Linea(char c) {
    return c == '\r' || c == '\n';
}

}  // namespace

// Where the quote of the field at hand opened, for an input that never closes it.
struct Lector_Csv::Comillas {
    bool abierta = false;
    std::size_t apertura = 0;  // the opening quote in the buffer
    std::size_t lineas = 0;    // line ends of the record before it
    std::size_t salto = 0;     // just after the first line end after it; 0 when there is none
    bool texto_tras = false;   // text came after its closing quote
};

namespace {

// The bytes that end an unquoted field: the separator and the line ends.
std::array<bool, 256> Cortes(char separador) {
    std::array<bool, 256> cortes{};
    for (char c : {separador, '\r', '\n'})
        cortes[static_cast<unsigned char>(c)] = true;
    return cortes;
}

// The buffer with room to read into after the bytes it holds.
const char* Con_Sitio(std::string& bufer) {
    bufer.resize(bufer.size() + (std::size_t{1} << 16));
    return bufer.data();
}

}  // namespace

Lector_Csv::Lector_Csv(char separador, Codificacion codificacion, std::string_view entrada)
    : separador_(separador),
      corta_(Cortes(separador)),
      codificacion_(codificacion),
      fin_(entrada.size()),
      datos_(entrada.data()),
      final_(true) {}

Lector_Csv::Lector_Csv(char separador, Codificacion codificacion, std::string primero,
                       Lee_Bytes resto)
    : separador_(separador),
      corta_(Cortes(separador)),
      codificacion_(codificacion),
      resto_(std::move(resto)),
      fin_(primero.size()),
      bufer_(std::move(primero)),
      datos_(Con_Sitio(bufer_)),
      final_(!resto_) {}

// The position after the line end at `p` (CR, LF or CR LF), or `p` at the end of the input.
std::size_t Lector_Csv::Fin_De_Linea(std::size_t p) {
    if (p >= fin_) return p;
    if (datos_[p] == '\n') return p + 1;
    ++p;
    if (p < fin_) {
        if (datos_[p] == '\n') ++p;
    } else if (!final_) {
        tras_cr_ = true;
    }
    return p;
}

// The line ends between two positions of a quoted field, a CR LF being one.
void Lector_Csv::Cuenta_Lineas(std::size_t desde, std::size_t hasta) {
    for (std::size_t i = desde; i < hasta; ++i) {
        char c = datos_[i];
        if (c == '\n' || (c == '\r' && (i + 1 >= hasta || datos_[i + 1] != '\n'))) {
            ++lineas_registro_;
        }
    }
}

// A quoted field from its opening quote at `p`: on return `p` is past its closing quote and
// the blanks after it, and `tramo` holds its text. False when the data at hand ends first and
// more is to come; at the end of the input an open quote is left in `comillas`.
bool Lector_Csv::Campo_Entre_Comillas(std::size_t& p, Tramo& tramo, Comillas& comillas) {
    const char* b = datos_;
    const std::size_t texto = p + 1;
    std::size_t tramo_inicio = texto;  // the bytes of the text not yet copied
    bool copiando = false;
    std::size_t copia_inicio = copias_.size();
    comillas = {};
    comillas.apertura = p;
    comillas.lineas = lineas_registro_;
    std::size_t q = texto;
    for (;;) {
        const void* hallada = std::memchr(b + q, '"', fin_ - q);
        std::size_t comilla =
            hallada ? static_cast<std::size_t>(static_cast<const char*>(hallada) - b) : fin_;
        if (comillas.salto == 0) {
            for (std::size_t i = q; i < comilla; ++i) {
                if (Es_Fin_De_Linea(b[i])) {
                    comillas.salto =
                        (b[i] == '\r' && i + 1 < fin_ && b[i + 1] == '\n') ? i + 2 : i + 1;
                    break;
                }
            }
        }
        Cuenta_Lineas(q, comilla);
        if (!hallada) {
            if (!final_) return false;
            comillas.abierta = true;
            p = fin_;
            return true;
        }
        // After a quote inside the field: a second quote is one quote of the text; the
        // separator or a line end, after blanks, ends the field; anything else is text after
        // the closing quote, which the field keeps (the quote too) up to the separator or the
        // line end, and which is an error of its row.
        std::size_t r = comilla + 1;
        std::size_t espacios = 0;
        for (;;) {
            if (r == fin_) {
                if (!final_) return false;
                break;
            }
            char c = b[r];
            if (c == '"') {
                if (espacios == 0) {
                    // A doubled quote: the text takes one.
                    if (!copiando) {
                        copiando = true;
                        copia_inicio = copias_.size();
                    }
                    copias_.append(b + tramo_inicio, comilla + 1 - tramo_inicio);
                    tramo_inicio = r + 1;
                    q = r + 1;
                    break;
                }
                comilla = r;
                espacios = 0;
                ++r;
                continue;
            }
            if (Es_Blanco_De(c, separador_)) {
                ++espacios;
                ++r;
                continue;
            }
            if (c == separador_ || Es_Fin_De_Linea(c)) break;
            std::size_t fin = r;
            while (fin < fin_ && b[fin] != separador_ && !Es_Fin_De_Linea(b[fin]))
                ++fin;
            if (fin == fin_ && !final_) return false;
            std::size_t corte = fin;
            while (corte > r && Es_Blanco_De(b[corte - 1], separador_))
                --corte;
            if (copiando) {
                copias_.append(b + tramo_inicio, corte - tramo_inicio);
                tramo = {copia_inicio, copias_.size() - copia_inicio, true};
            } else {
                tramo = {texto, corte - texto, false};
            }
            comillas.texto_tras = true;
            p = fin;
            return true;
        }
        if (r == fin_ || b[r] == separador_ || Es_Fin_De_Linea(b[r])) {
            if (copiando) {
                copias_.append(b + tramo_inicio, comilla - tramo_inicio);
                tramo = {copia_inicio, copias_.size() - copia_inicio, true};
            } else {
                tramo = {texto, comilla - texto, false};
            }
            p = r;
            return true;
        }
    }
}

// The record at inicio_, or what stops it.
Lector_Csv::Paso Lector_Csv::Analiza() {
    std::size_t p = inicio_;
    if (tras_cr_) {
        if (p == fin_ && !final_) return Paso::Falta;
        tras_cr_ = false;
        if (p < fin_ && datos_[p] == '\n') inicio_ = ++p;
    }
    if (p == fin_) return final_ ? Paso::Vacia : Paso::Falta;
    const char* b = datos_;
    tramos_.clear();
    copias_.clear();
    lineas_registro_ = 0;
    registro_.campo_no_utf8.reset();
    registro_.campo_largo.reset();
    registro_.fila_larga = false;
    registro_.comilla_abierta.reset();
    registro_.texto_tras_comilla.reset();
    registro_.campo_con_nul.reset();
    bool empezada = false;  // a field of the row has begun (a separator or a character)
    for (;;) {
        while (p < fin_ && Es_Blanco_De(b[p], separador_))
            ++p;
        if (p == fin_ && !final_) return Paso::Falta;
        Tramo tramo;
        if (p == fin_ || Es_Fin_De_Linea(b[p])) {
            if (!empezada) {
                // A blank line.
                if (p == fin_) {
                    inicio_ = p;
                    return Paso::Vacia;
                }
                inicio_ = Fin_De_Linea(p);
                ++filas_;
                ++lineas_;
                return Paso::Vacia;
            }
            tramo = {p, 0, false};
        } else if (b[p] == '"') {
            Comillas comillas;
            if (!Campo_Entre_Comillas(p, tramo, comillas)) return Paso::Falta;
            if (comillas.abierta) {
                Corta_En_Comilla(comillas);
                return Paso::Registro;
            }
            if (comillas.texto_tras && !registro_.texto_tras_comilla) {
                registro_.texto_tras_comilla = tramos_.size();
            }
        } else {
            const std::size_t inicio = p;
            const char* c = b + p;
            const char* const fin_datos = b + fin_;
            while (c < fin_datos && !corta_[static_cast<unsigned char>(*c)])
                ++c;
            p = static_cast<std::size_t>(c - b);
            if (p == fin_ && !final_) return Paso::Falta;
            std::size_t fin = p;
            while (fin > inicio && Es_Blanco_De(b[fin - 1], separador_))
                --fin;
            tramo = {inicio, fin - inicio, false};
        }
        empezada = true;
        tramos_.push_back(tramo);
        if (p < fin_ && b[p] == separador_) {
            ++p;
            continue;
        }
        return Entrega(p) ? Paso::Registro : Paso::Vacia;
    }
}

// The record of tramos_ ends at `fin` (a line end, or the end of the input): its fields as
// views, its checks, and the reading moves past it. False for a row of blank fields.
bool Lector_Csv::Entrega(std::size_t fin) {
    const char* b = datos_;
    const std::size_t inicio = inicio_;
    inicio_ = Fin_De_Linea(fin);
    ++filas_;
    lineas_ += lineas_registro_ + (inicio_ > fin ? 1 : 0);
    registro_.fila = filas_;
    auto& campos = registro_.campos;
    campos.resize(tramos_.size());
    bool blancos = true;
    const bool ascii = Es_Ascii(std::string_view(b + inicio, fin - inicio));
    if (!ascii && indecisa_) {
        indecisa_ = false;
        if (!Es_Utf8(std::string_view(b + inicio, fin - inicio))) {
            codificacion_ = Codificacion::Windows_1252;
        }
    }
    // A row of ASCII, the usual one, has its fields as the tramos give them; another has its
    // fields in Windows-1252 (or not UTF-8) made UTF-8 first, copied after the others.
    if (!ascii) {
        for (std::size_t i = 0; i < tramos_.size(); ++i) {
            Tramo& tramo = tramos_[i];
            if (tramo.largo > Limite_Campo && !registro_.campo_largo) registro_.campo_largo = i;
            std::string_view bytes(tramo.copia ? copias_.data() + tramo.inicio : b + tramo.inicio,
                                   tramo.largo);
            bool es_1252 = codificacion_ == Codificacion::Windows_1252;
            if (!Es_Ascii(bytes) && (es_1252 || !Es_Utf8(bytes))) {
                if (!es_1252 && !registro_.campo_no_utf8) registro_.campo_no_utf8 = i;
                std::string texto = De_1252(bytes);
                tramo = {copias_.size(), texto.size(), true};
                copias_ += texto;
            }
        }
    }
    for (std::size_t i = 0; i < tramos_.size(); ++i) {
        const Tramo& tramo = tramos_[i];
        if (ascii && tramo.largo > Limite_Campo && !registro_.campo_largo) {
            registro_.campo_largo = i;
        }
        campos[i] = std::string_view(tramo.copia ? copias_.data() + tramo.inicio : b + tramo.inicio,
                                     tramo.largo);
        if (blancos && !Recorta(campos[i]).empty()) blancos = false;
    }
    // A NUL byte is no character of a text: the row is an error, never copied out.
    if (std::memchr(b + inicio, '\0', fin - inicio)) {
        for (std::size_t i = 0; i < campos.size() && !registro_.campo_con_nul; ++i) {
            if (campos[i].find('\0') != std::string_view::npos) registro_.campo_con_nul = i;
        }
    }
    if (!registro_.campo_largo && fin - inicio > Limite_Registro) registro_.fila_larga = true;
    if (registro_.campo_largo || registro_.fila_larga) {
        campos.clear();
        return true;
    }
    return !blancos;
}

// The input ends inside the quote of the field at hand: the record ends with the line where the
// quote opened, the field holding the rest of that line, and the reading goes on after it.
void Lector_Csv::Corta_En_Comilla(const Comillas& comillas) {
    const std::size_t linea = lineas_ + comillas.lineas + 1;
    std::size_t fin = fin_;
    std::size_t siguiente = fin_;
    if (comillas.salto != 0) {
        siguiente = comillas.salto;
        fin = siguiente - 1;
        if (fin > comillas.apertura + 1 && datos_[fin] == '\n' && datos_[fin - 1] == '\r') --fin;
    }
    tramos_.push_back({comillas.apertura + 1, fin - (comillas.apertura + 1), false});
    lineas_registro_ = comillas.lineas;
    Entrega(fin);
    registro_.comilla_abierta = linea;
    inicio_ = siguiente;
}

// Reads more of the input after what is at hand, which moves to the front of the buffer; the
// buffer doubles when the record at hand fills it. False when that record is longer than a
// row may be.
bool Lector_Csv::Rellena() {
    const std::size_t resto = fin_ - inicio_;
    if (resto >= Limite_Registro) return false;
    if (inicio_ > 0) {
        std::memmove(bufer_.data(), bufer_.data() + inicio_, resto);
        leidos_ += inicio_;
        inicio_ = 0;
        fin_ = resto;
    }
    if (fin_ + (1 << 16) > bufer_.size()) {
        bufer_.resize(bufer_.size() * 2);
        datos_ = bufer_.data();
    }
    const std::size_t leidos = resto_(bufer_.data() + fin_, bufer_.size() - fin_);
    if (leidos == 0) final_ = true;
    fin_ += leidos;
    return true;
}

// A record longer than a row may be: read through to its end without keeping it, with the same
// rules as Analiza, and given as a record without fields that names the first field over the
// limit.
void Lector_Csv::Salta_Registro() {
    enum class Estado { Inicio_Campo, Sin_Comillas, En_Comillas, Tras_Comilla };
    Estado estado = Estado::Inicio_Campo;
    std::size_t campo = 0;
    std::size_t largo = 0;
    std::size_t espacios = 0;
    std::size_t lineas = 0;
    std::size_t linea_comilla = 0;
    std::optional<std::size_t> largo_excedido;
    bool cr = false;
    for (;;) {
        if (inicio_ == fin_) {
            leidos_ += fin_;
            inicio_ = fin_ = 0;
            if (!final_) {
                std::size_t leidos = resto_(bufer_.data(), bufer_.size());
                if (leidos == 0) final_ = true;
                fin_ = leidos;
            }
            if (fin_ == 0) break;
        }
        char c = datos_[inicio_];
        if (estado == Estado::En_Comillas) {
            if (c == '"') {
                estado = Estado::Tras_Comilla;
                espacios = 0;
            } else {
                if (c == '\n' && !cr) ++lineas;
                if (c == '\r') ++lineas;
                ++largo;
            }
            cr = c == '\r';
            ++inicio_;
        } else if (Es_Fin_De_Linea(c) && estado != Estado::En_Comillas) {
            break;
        } else if (c == separador_) {
            estado = Estado::Inicio_Campo;
            ++campo;
            largo = 0;
            ++inicio_;
        } else if (estado == Estado::Inicio_Campo && Es_Blanco_De(c, separador_)) {
            ++inicio_;
        } else if (estado == Estado::Inicio_Campo && c == '"') {
            estado = Estado::En_Comillas;
            linea_comilla = lineas;
            cr = false;
            ++inicio_;
        } else if (estado == Estado::Tras_Comilla) {
            if (c == '"' && espacios == 0) {
                estado = Estado::En_Comillas;
                ++largo;
            } else if (c == '"') {
                espacios = 0;
            } else if (Es_Blanco_De(c, separador_)) {
                ++espacios;
            } else {
                // Text after the closing quote: up to the separator or the line end.
                estado = Estado::Sin_Comillas;
                largo += espacios + 2;
            }
            ++inicio_;
        } else {
            estado = Estado::Sin_Comillas;
            ++largo;
            ++inicio_;
        }
        if (largo > Limite_Campo && !largo_excedido) largo_excedido = campo;
    }
    if (estado == Estado::En_Comillas) {
        throw Error_Entrada("la comilla abierta en la línea " +
                            std::to_string(lineas_ + linea_comilla + 1) +
                            " no se cierra antes del final del archivo");
    }
    tramos_.clear();
    registro_.campos.clear();
    registro_.campo_no_utf8.reset();
    registro_.comilla_abierta.reset();
    registro_.texto_tras_comilla.reset();
    registro_.campo_con_nul.reset();
    registro_.campo_largo = largo_excedido;
    registro_.fila_larga = !largo_excedido;
    registro_.fila = ++filas_;
    lineas_ += lineas + (inicio_ < fin_ ? 1 : 0);
    inicio_ = Fin_De_Linea(inicio_);
}

const Registro* Lector_Csv::Siguiente() {
    for (;;) {
        switch (Analiza()) {
            case Paso::Registro:
                return &registro_;
            case Paso::Vacia:
                if (inicio_ == fin_ && final_ && !tras_cr_) return nullptr;
                continue;
            case Paso::Falta:
                if (!Rellena()) {
                    Salta_Registro();
                    return &registro_;
                }
                continue;
        }
    }
}

std::optional<char> Separador_De_Cabecera(std::string_view bytes) {
    bool comillas = false;
    bool coma = false;
    bool tabulador = false;
    std::size_t lineas = 0;
    for (char c : bytes) {
        if (c == '"') comillas = !comillas;
        if (comillas) continue;
        if (c == ';') return ';';
        if (c == ',') coma = true;
        if (c == '\t') tabulador = true;
        if (c == '\n' && ++lineas == 20) break;
    }
    if (coma) return ',';
    if (tabulador) return '\t';
    return std::nullopt;
}

}  // namespace lote
