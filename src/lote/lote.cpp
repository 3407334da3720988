#include "lote/lote.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "archivos/archivos.h"
#include "archivos/programa.h"
#include "lote/cabecera.h"
#include "lote/calculo.h"
#include "lote/celdas.h"
#include "lote/hoja.h"
#include "lote/salida.h"

#ifndef EMISIONES_VERSION
#define EMISIONES_VERSION "?"
#endif

namespace lote {

namespace {

// The first block decides the encoding, the separator, the header and the decimal mark; later
// blocks only stream through.
constexpr std::size_t Tamano_Bloque = 1 << 20;

// What a failed file operation means to the user, in Spanish for the usual causes.
std::string Descripcion(const archivos::Error_Archivo& fallo) {
    const std::error_code codigo = fallo.Codigo();
    if (codigo == std::errc::no_such_file_or_directory) return "la carpeta no existe";
    if (codigo == std::errc::permission_denied || codigo == std::errc::operation_not_permitted) {
        return "no hay permiso para escribir ahí";
    }
    if (codigo == std::errc::no_space_on_device) return "no queda espacio en el disco";
    if (codigo == std::errc::read_only_file_system) return "el disco es de solo lectura";
    if (codigo == std::errc::is_a_directory) return "es una carpeta";
    return fallo.what();
}

// The message for an output that cannot be written: its name and why.
std::string Fallo_Escritura(const std::filesystem::path& salida,
                            const archivos::Error_Archivo& fallo) {
    return "no se puede escribir «" + Texto_Ruta(salida) + "»: " + Descripcion(fallo);
}

// The temporary file's name where a signal handler can read it: Ctrl+C or a kill removes it
// before the program ends. Set before the file is made, cleared before it is renamed into
// place, so that a late signal never removes the finished report.
std::array<std::filesystem::path::value_type, 4096> Temporal_En_Curso{};
volatile std::sig_atomic_t Hay_Temporal = 0;

extern "C" void Al_Recibir_Senal(int senal) {
    if (Hay_Temporal) {
        Quita_En_Senal(Temporal_En_Curso.data());
    }
    std::signal(senal, SIG_DFL);
    std::raise(senal);
}

// The output file is written under a temporary name beside it and renamed at the end; this
// removes it on every other way out, a SIGINT or SIGTERM included.
class Temporal {
  public:
    explicit Temporal(const std::filesystem::path& destino) {
        std::filesystem::path carpeta = destino.parent_path();
        if (carpeta.empty()) carpeta = ".";
        std::random_device azar;
        for (int intento = 0; intento < 100; ++intento) {
            std::array<char, 17> marca{};
            std::snprintf(marca.data(), marca.size(), "%08x%08x", azar(), azar());
            // A hidden name beside the output: ".informe.csv.<random>.tmp".
            std::string nombre = Texto_Ruta(destino.filename());
            nombre.insert(0, 1, '.');
            nombre += '.';
            nombre += marca.data();
            nombre += ".tmp";
            ruta_ = carpeta / std::filesystem::u8path(nombre);
            std::error_code error;
            if (std::filesystem::exists(ruta_, error) || error) continue;
            Vigila();
            // Made at once, empty: the output's folder is known to be writable before the input
            // is read, and the name is taken.
            try {
                archivos::Abre_Escritura(ruta_).Cierra();
            } catch (const archivos::Error_Archivo& fallo) {
                Deja_De_Vigilar();
                ruta_.clear();
                throw Error_Entrada(Fallo_Escritura(destino, fallo));
            }
            return;
        }
        throw Error_Entrada("no se encuentra un nombre temporal libre junto a «" +
                            Texto_Ruta(destino) + "»");
    }
    ~Temporal() {
        Deja_De_Vigilar();
        if (ruta_.empty()) return;
        std::error_code error;
        std::filesystem::remove(ruta_, error);
    }
    Temporal(const Temporal&) = delete;
    Temporal& operator=(const Temporal&) = delete;

    const std::filesystem::path& Ruta() const { return ruta_; }

    // Puts the finished file in its place, with the permissions of the report it replaces;
    // from then on nothing is removed.
    void Coloca(const std::filesystem::path& destino) {
        if (archivos::Existe(destino)) {
            archivos::Fija_Permisos(ruta_, archivos::Lee_Permisos(destino));
        }
        Deja_De_Vigilar();
        archivos::Renombra(ruta_, destino);
        ruta_.clear();
        try {
            std::filesystem::path carpeta = destino.parent_path();
            archivos::Sincroniza_Carpeta(carpeta.empty() ? "." : carpeta);
        } catch (const std::exception&) {
            // The rename has been made; only its survival of a crash is left to the system.
        }
    }

  private:
    void Vigila() {
        const auto& nativo = ruta_.native();
        if (nativo.size() >= Temporal_En_Curso.size()) return;
        std::copy(nativo.begin(), nativo.end(), Temporal_En_Curso.begin());
        Temporal_En_Curso[nativo.size()] = 0;
        Hay_Temporal = 1;
        antes_int_ = std::signal(SIGINT, Al_Recibir_Senal);
        antes_term_ = std::signal(SIGTERM, Al_Recibir_Senal);
        vigilando_ = true;
    }
    void Deja_De_Vigilar() {
        Hay_Temporal = 0;
        if (!vigilando_) return;
        std::signal(SIGINT, antes_int_ == SIG_ERR ? SIG_DFL : antes_int_);
        std::signal(SIGTERM, antes_term_ == SIG_ERR ? SIG_DFL : antes_term_);
        vigilando_ = false;
    }

    std::filesystem::path ruta_;
    bool vigilando_ = false;
    void (*antes_int_)(int) = SIG_DFL;
    void (*antes_term_)(int) = SIG_DFL;
};

// A line on standard error about every second once the run has taken more than one.
class Progreso {
  public:
    Progreso(std::ostream& errores, std::optional<std::uintmax_t> total, bool activo)
        : errores_(errores), total_(total), activo_(activo) {}

    void Cuenta(std::size_t filas, std::uintmax_t bytes) {
        if (!activo_ || (filas & 0xFFF) != 0) return;
        auto ahora = Reloj::now();
        if (ahora - inicio_ < std::chrono::seconds(1) ||
            ahora - ultimo_ < std::chrono::seconds(1)) {
            return;
        }
        ultimo_ = ahora;
        errores_ << "\remisiones-lote: " << filas << " filas";
        if (total_ && *total_ > 0) errores_ << " (" << (bytes * 100 / *total_) << " %)";
        errores_.flush();
        mostrado_ = true;
    }

    void Termina(std::size_t filas) {
        if (mostrado_) errores_ << "\remisiones-lote: " << filas << " filas\n";
    }

  private:
    using Reloj = std::chrono::steady_clock;
    std::ostream& errores_;
    std::optional<std::uintmax_t> total_;
    bool activo_;
    bool mostrado_ = false;
    Reloj::time_point inicio_ = Reloj::now();
    Reloj::time_point ultimo_ = inicio_;
};

// No output named, or "-": the rows go to standard output.
bool A_Salida_Estandar(const Opciones& opciones) {
    return opciones.salida.empty() || opciones.salida == "-";
}

// A named output must be a file of its own: not the input, which would be written over the data
// being read, nor the settings file in use, and not a folder, device or FIFO, which the rename
// of the finished report would replace by a regular file ("-o /dev/null" run as root would
// remove the device).
void Revisa_Salida(const Opciones& opciones, const std::filesystem::path& dat) {
    // A workbook's name other than .xlsx would get a CSV that its spreadsheet cannot open.
    static constexpr std::array<std::string_view, 10> Otros_Libros = {
        ".xls", ".xlsm", ".xlsb", ".xltx", ".xltm", ".xlt", ".ods", ".ots", ".fods", ".numbers"};
    const std::string extension = Minusculas(Texto_Ruta(opciones.salida.extension()));
    if (std::find(Otros_Libros.begin(), Otros_Libros.end(), extension) != Otros_Libros.end()) {
        throw Error_Entrada("la salida «" + Texto_Ruta(opciones.salida) +
                            "» tiene nombre de un libro que el programa no escribe: el informe "
                            "se escribe como CSV (.csv o .txt) o como libro de Excel (.xlsx)");
    }
    std::error_code error;
    if (opciones.entrada != "-" &&
        std::filesystem::equivalent(opciones.entrada, opciones.salida, error)) {
        throw Error_Entrada("la salida «" + Texto_Ruta(opciones.salida) + "» es la misma entrada");
    }
    if (std::filesystem::equivalent(dat, opciones.salida, error)) {
        throw Error_Entrada("la salida «" + Texto_Ruta(opciones.salida) +
                            "» es el archivo de ajustes que se está leyendo");
    }
    const auto estado = std::filesystem::status(opciones.salida, error);
    if (std::filesystem::is_directory(estado)) {
        throw Error_Entrada("no se puede escribir «" + Texto_Ruta(opciones.salida) +
                            "»: es una carpeta");
    }
    if (std::filesystem::exists(estado) && !std::filesystem::is_regular_file(estado)) {
        throw Error_Entrada("la salida «" + Texto_Ruta(opciones.salida) +
                            "» no es un archivo (sin -o, el informe va a la salida estándar)");
    }
}

// The first Tamano_Bloque bytes of the input, or all of it when it is shorter.
struct Primer_Bloque {
    std::string bytes;
    bool completo = false;  // the input ends within it
};

Primer_Bloque Lee_Primer_Bloque(const Lee_Bytes& fuente) {
    Primer_Bloque bloque;
    // With room for the reader's first read after it, so that it is never copied.
    bloque.bytes.reserve(Tamano_Bloque + (1 << 16));
    bloque.bytes.assign(Tamano_Bloque, '\0');
    std::size_t llenos = 0;
    while (llenos < bloque.bytes.size()) {
        std::size_t leidos = fuente(bloque.bytes.data() + llenos, bloque.bytes.size() - llenos);
        if (leidos == 0) {
            bloque.completo = true;
            break;
        }
        llenos += leidos;
    }
    bloque.bytes.resize(llenos);
    return bloque;
}

// How the input is read: its encoding, separator, header and decimal mark.
struct Forma_Entrada {
    Codificacion codificacion = Codificacion::Utf8;
    // The first block is ASCII, and the input goes on: its first other bytes tell UTF-8 from
    // Windows-1252.
    bool codificacion_indecisa = false;
    char separador = 0;
    char decimal = 0;
    bool decimal_dudoso = false;  // neither the options nor the numbers show it
    bool textos_dudosos = false;  // a workbook's text cells do not show it (no --decimal)
    std::size_t fila_cabecera = 0;
    std::vector<Registro_Copia> titulos;  // the rows above the header
};

// The decimal mark that the numbers of the rows use without doubt, by majority: "12,5" and
// "1.234,5" say ",", "12.5" and "1,234.5" say "."; "1.500" says nothing. Nothing when they do
// not tell (none, or as many of each). When both are seen the mark stays doubtful.
std::optional<char> Decimal_De(const Columnas& columnas, const Registro& registro,
                               std::size_t& comas, std::size_t& puntos) {
    for (std::size_t i = 0; i < registro.campos.size() && i < columnas.campos; ++i) {
        if (!Es_Numerica(columnas.de_campo[i]) && columnas.de_campo[i] != Columna::Gas) continue;
        std::optional<char> marca = Marca_Sencilla(registro.campos[i]);
        if (!marca) {
            auto numero = Analiza_Numero(registro.campos[i]);
            if (!numero || numero->ambiguo) continue;
            marca = numero->marca;
        }
        if (*marca == ',') ++comas;
        if (*marca == '.') ++puntos;
    }
    if (comas > puntos) return ',';
    if (puntos > comas) return '.';
    return std::nullopt;
}

// The header, its title lines and the decimal mark, from the records of the first block.
void Lee_Primeros_Registros(std::string_view primero, bool completo, const Opciones& opciones,
                            Forma_Entrada& forma) {
    Lector_Csv lector(forma.separador, forma.codificacion, primero);
    // A record that the end of the block cuts short is not taken for the header; without one,
    // the error names its row.
    auto entero = [&] { return completo || lector.Leidos() < primero.size(); };
    std::vector<Registro_Copia> primeros;
    std::optional<std::size_t> cortada;  // the row cut short, which may be the header
    const Registro* registro = nullptr;
    while ((registro = lector.Siguiente()) && registro->fila <= Filas_Hasta_Cabecera) {
        if (entero()) {
            primeros.emplace_back(*registro);
        } else {
            cortada = registro->fila;
        }
    }
    std::vector<Registro> vistas;
    vistas.reserve(primeros.size());
    for (const auto& copia : primeros)
        vistas.push_back(copia.Vista());
    std::optional<Cabecera_Hallada> hallada;
    try {
        hallada = Busca_Cabecera(vistas, opciones.calculo);
    } catch (const Error_Entrada&) {
        if (cortada) {
            throw Error_Cabecera_Fuera(
                "la cabecera se busca en el primer MB de la entrada, y la fila " +
                std::to_string(*cortada) + " no acaba en él: acorte esa fila o las de encima");
        }
        for (; registro && registro->fila <= Filas_Hasta_Cabecera_Baja;
             registro = lector.Siguiente()) {
            if (entero()) Revisa_Cabecera_Baja(*registro, opciones.calculo);
        }
        throw;
    }
    const Cabecera_Hallada& cabecera = *hallada;
    forma.fila_cabecera = primeros[cabecera.indice].Vista().fila;
    forma.titulos.assign(primeros.begin(),
                         primeros.begin() + static_cast<std::ptrdiff_t>(cabecera.indice));

    std::size_t comas = 0;
    std::size_t puntos = 0;
    std::optional<char> visto;
    for (std::size_t i = cabecera.indice + 1; i < vistas.size(); ++i)
        visto = Decimal_De(cabecera.columnas, vistas[i], comas, puntos);
    for (; registro; registro = lector.Siguiente()) {
        if (entero()) visto = Decimal_De(cabecera.columnas, *registro, comas, puntos);
    }
    if (opciones.decimal) {
        forma.decimal = *opciones.decimal;
    } else if (visto) {
        forma.decimal = *visto;
        // Numbers with both marks as the decimal one ("12,5" and "12.5"): a mixture, whose
        // majority does not tell how to read "8.760".
        forma.decimal_dudoso = comas > 0 && puntos > 0;
    } else {
        // The mark that goes with the separator, for the output; a number that reads with
        // either mark is an error of its row.
        forma.decimal = forma.separador == ',' ? '.' : ',';
        forma.decimal_dudoso = true;
    }
}

// The form of the input: what the options give, the rest as its first block shows it. Takes
// the byte-order mark off `primero`. Throws Error_Entrada for a blank input, one with no
// separator, or one without a header within its first rows.
Forma_Entrada Reconoce_Entrada(std::string_view& primero, bool completo, Codificacion de_bytes,
                               const Opciones& opciones, const std::string& nombre) {
    Forma_Entrada forma;
    forma.codificacion = de_bytes;
    if (de_bytes == Codificacion::Utf16_Le || de_bytes == Codificacion::Utf16_Be) {
        // Made UTF-8 on the way in.
    } else if (primero.substr(0, Bom_Utf8.size()) == Bom_Utf8) {
        primero.remove_prefix(Bom_Utf8.size());
        forma.codificacion = Codificacion::Utf8_Bom;
    } else if (!Es_Ascii(primero) && !Es_Utf8(primero, !completo)) {
        forma.codificacion = Codificacion::Windows_1252;
    }
    if (opciones.codificacion) {
        forma.codificacion = *opciones.codificacion;
    } else if (!completo && forma.codificacion == Codificacion::Utf8 && Es_Ascii(primero)) {
        forma.codificacion_indecisa = true;
    }
    if (primero.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        throw Error_Entrada(nombre + " está vacía: falta la cabecera");
    }

    const bool utf16 = de_bytes == Codificacion::Utf16_Le || de_bytes == Codificacion::Utf16_Be;
    if (opciones.separador || utf16) {
        // Excel's "Texto Unicode" separates with tabs.
        forma.separador = opciones.separador.value_or('\t');
        Lee_Primeros_Registros(primero, completo, opciones, forma);
        return forma;
    }
    // The separator is the one with which a header is found: a title line may hold another
    // ("Inventario 2024, planta norte" above a header separated by ";").
    std::optional<Error_Cabecera_Fuera> fuera;
    for (char separador : {';', ',', '\t'}) {
        forma.separador = separador;
        try {
            Lee_Primeros_Registros(primero, completo, opciones, forma);
            return forma;
        } catch (const Error_Cabecera_Fuera& fallo) {
            if (!fuera) fuera = fallo;
        } catch (const Error_Entrada&) {
            // The next separator may show the header.
        }
        forma.titulos.clear();
    }
    if (fuera) throw *fuera;
    // None: the error of the separator that the lines show.
    auto hallado = Separador_De_Cabecera(primero);
    if (!hallado) {
        throw Error_Entrada("la cabecera de " + nombre +
                            " no tiene «;» ni «,»: no se reconocen sus columnas");
    }
    forma.separador = *hallado;
    Lee_Primeros_Registros(primero, completo, opciones, forma);
    return forma;
}

// The fields of the title lines, for the writer.
std::vector<std::vector<std::string>> Titulos_De(const Forma_Entrada& entrada) {
    std::vector<std::vector<std::string>> titulos;
    for (const auto& titulo : entrada.titulos)
        titulos.push_back(titulo.Textos());
    return titulos;
}

// The line on standard error about the title lines: once, with their texts.
void Avisa_Titulos(const Forma_Entrada& entrada, std::ostream& errores) {
    if (entrada.titulos.empty()) return;
    errores << "emisiones-lote: la cabecera está en la fila " << entrada.fila_cabecera
            << "; las filas de encima se copian como títulos:";
    for (const auto& titulo : entrada.titulos) {
        std::string texto;
        for (const auto& campo : titulo.Textos()) {
            std::string_view limpio = Recorta(campo);
            if (limpio.empty()) continue;
            if (!texto.empty()) texto += ' ';
            texto += limpio;
        }
        errores << " «" << texto << "»";
    }
    errores << "\n";
}

// The form of a CSV report: the input's unless the options ask for another; UTF-8 always with
// its mark, which every spreadsheet needs to read it right, unless "utf-8" is asked for.
Forma_Csv Forma_Salida(const Opciones& opciones, const Forma_Entrada& entrada,
                       char decimal_salida) {
    Forma_Csv forma_salida;
    forma_salida.separador = opciones.separador_salida.value_or(entrada.separador);
    if (!opciones.separador_salida && entrada.separador == '\t') {
        // A tab-separated input (Excel's "Texto Unicode") gives a CSV that a spreadsheet opens.
        forma_salida.separador = decimal_salida == ',' ? ';' : ',';
    }
    forma_salida.codificacion = opciones.codificacion_salida.value_or(
        entrada.codificacion == Codificacion::Windows_1252 ? Codificacion::Windows_1252
                                                           : Codificacion::Utf8_Bom);
    forma_salida.sustituir = opciones.sustituir;
    return forma_salida;
}

// The writer of the output into `destino` (standard output when it is empty): a workbook for
// a .xlsx, else a CSV of Forma_Salida.
std::unique_ptr<Escritor> Abre_Escritor(const Opciones& opciones, const Forma_Entrada& entrada,
                                        char decimal_salida, const Valores_Dat& dat,
                                        const std::filesystem::path& destino) {
    const Forma_Csv forma_salida = Forma_Salida(opciones, entrada, decimal_salida);
    try {
        std::unique_ptr<Escritor> escritor;
        if (!A_Salida_Estandar(opciones) && Es_Xlsx(opciones.salida)) {
            Documento documento{Version(), Texto_Ruta(opciones.entrada), &dat};
            escritor = Escritor_Xlsx(destino, documento);
        } else {
            escritor = Escritor_Csv(destino, forma_salida);
        }
        escritor->Titulos(Titulos_De(entrada));
        return escritor;
    } catch (const archivos::Error_Archivo& fallo) {
        throw Error_Entrada(Fallo_Escritura(opciones.salida, fallo));
    }
}

// The rows so far: how many, how many with an error or a warning, and the first of each.
struct Recuento {
    std::size_t filas = 0;
    std::size_t con_error = 0;
    std::string primer_error;
    std::size_t con_aviso = 0;
    std::string primer_aviso;
};

// The records of the input as the reader gives them: the title lines are passed over (the
// writer has them), the header finds the columns and heads the output; each later one is
// computed and written out at once, into buffers that every row reuses.
class Inventario {
  public:
    Inventario(const Valores_Dat& dat, const Opciones_Calculo& calculo, const Forma_Numeros& forma,
               std::size_t fila_cabecera, Escritor& escritor, std::ostream& errores)
        : dat_(dat),
          calculo_(calculo),
          forma_(forma),
          fila_cabecera_(fila_cabecera),
          escritor_(escritor),
          errores_(errores) {}

    // True for a row, false for the header or a title line.
    bool Recibe(const Registro& registro) {
        if (!columnas_) {
            // The header's row as the first block showed it; a record past it (the rest of the
            // input read otherwise than the first block alone) is taken for it, never skipped.
            if (registro.fila >= fila_cabecera_) Cabecera(registro);
            return false;
        }
        Calcula_Fila(*columnas_, registro, dat_, forma_, memoria_, fila_);
        try {
            escritor_.Fila(fila_);
        } catch (const Error_Caracter& fallo) {
            throw Error_Entrada("fila " + std::to_string(registro.fila) + ": " + fallo.what());
        }
        ++recuento_.filas;
        if (fila_.error) {
            if (recuento_.con_error == 0) recuento_.primer_error = fila_.Error();
            ++recuento_.con_error;
        }
        if (fila_.aviso) {
            if (recuento_.con_aviso == 0) recuento_.primer_aviso = fila_.Aviso();
            ++recuento_.con_aviso;
        }
        return true;
    }

    const Recuento& Cuenta() const { return recuento_; }

    bool Hay_Cabecera() const { return columnas_.has_value(); }

  private:
    // The output's header: the input's names but the results of an earlier run, then the
    // result names.
    void Cabecera(const Registro& registro) {
        const Registro_Copia copia(registro);
        columnas_ = Columnas::De_Cabecera(copia.Textos(), calculo_);
        for (const auto& aviso : columnas_->avisos)
            errores_ << "emisiones-lote: " << aviso << "\n";
        try {
            escritor_.Cabecera({Nombres_Salida(*columnas_, copia.Textos()),
                                Unidades_Salida(*columnas_, forma_.decimal_salida),
                                Datos_Referencia(*columnas_)});
        } catch (const Error_Caracter& fallo) {
            throw Error_Entrada("la cabecera: " + std::string(fallo.what()));
        }
    }

    const Valores_Dat& dat_;
    const Opciones_Calculo& calculo_;
    const Forma_Numeros& forma_;
    std::size_t fila_cabecera_;
    Escritor& escritor_;
    std::ostream& errores_;
    std::optional<Columnas> columnas_;
    Fila_Salida fila_;
    Memoria_Filas memoria_;
    Recuento recuento_;
};

// A workbook as the input: its file, or the bytes of standard input held whole (a zip archive
// is read from its end). Its texts are UTF-8, and its number cells come with "." or with the
// decimal mark --decimal gives (which numbers kept as text, "12,5", then also use).
class Libro_Entrada {
  public:
    Libro_Entrada(const Opciones& opciones, Fuente& fuente, const Primer_Bloque& bloque)
        : nombre_(fuente.Nombre()),
          calculo_(opciones.calculo),
          decimal_dado_(opciones.decimal.has_value()) {
        lectura_.decimal = opciones.decimal.value_or('.');
        if (opciones.entrada != "-") {
            ruta_ = opciones.entrada;
            return;
        }
        bytes_ = bloque.bytes;
        if (bloque.completo) return;
        std::string trozo(Tamano_Bloque, '\0');
        while (std::size_t leidos = fuente.Lee(trozo.data(), trozo.size())) {
            if (bytes_.size() + leidos > Limite_Por_Entrada_Estandar) {
                throw Error_Libro("un libro por la entrada estándar pasa de " +
                                  std::to_string(Limite_Por_Entrada_Estandar >> 20) +
                                  " MB: dé el nombre de su archivo");
            }
            bytes_.append(trozo.data(), leidos);
        }
    }

    // The first sheet's records into `receptor`, until `cancela` is set; `avance` is told the
    // XML read so far. What the receptor refuses (a header without the needed columns) names
    // the file.
    Libro_Leido Lee(const Receptor_Libro& receptor, const std::atomic<bool>* cancela = nullptr,
                    const Avance_Libro& avance = {}) {
        Opciones_Libro lectura = lectura_;
        lectura.cancela = cancela;
        lectura.avance = avance;
        try {
            return ruta_.empty() ? Lee_Libro_Bytes(bytes_, nombre_, receptor, lectura)
                                 : Lee_Libro(ruta_, receptor, lectura);
        } catch (const Error_Libro&) {
            throw;
        } catch (const Error_Entrada& fallo) {
            throw Error_Entrada(De_La_Hoja() + fallo.what());
        }
    }

    // The form of the input: the header found among the first rows as in a CSV, the rows above
    // it its title lines; a CSV made of it takes a Spanish spreadsheet's form (";", UTF-8 with
    // its mark, and a decimal comma that Ejecuta gives).
    Forma_Entrada Forma() {
        std::vector<Registro_Copia> primeros;
        std::atomic<bool> basta{false};
        const Libro_Leido leido = Lee(
            [&](const Registro& registro) {
                if (registro.fila <= Filas_Hasta_Cabecera) primeros.emplace_back(registro);
                if (registro.fila >= Filas_Hasta_Cabecera) basta = true;
            },
            &basta);
        hoja_ = leido.hoja;
        if (primeros.empty()) {
            throw Error_Entrada("la hoja «" + leido.hoja + "» de " + nombre_ +
                                " está vacía: falta la cabecera");
        }
        std::vector<Registro> vistas;
        vistas.reserve(primeros.size());
        for (const auto& copia : primeros)
            vistas.push_back(copia.Vista());
        std::optional<Cabecera_Hallada> cabecera;
        try {
            cabecera = Busca_Cabecera(vistas, calculo_);
        } catch (const Error_Entrada& fallo) {
            Revisa_Cabecera_Baja();
            throw Error_Entrada(De_La_Hoja() + fallo.what());
        }
        Forma_Entrada forma;
        forma.codificacion = Codificacion::Utf8;
        forma.separador = ';';
        forma.decimal = lectura_.decimal;
        forma.textos_dudosos = !decimal_dado_;
        forma.fila_cabecera = primeros[cabecera->indice].Vista().fila;
        forma.titulos.assign(primeros.begin(),
                             primeros.begin() + static_cast<std::ptrdiff_t>(cabecera->indice));
        return forma;
    }

  private:
    // No header in the first rows: the sheet read again below them, to say so of one that is
    // too low.
    void Revisa_Cabecera_Baja() {
        std::atomic<bool> basta{false};
        Lee(
            [&](const Registro& registro) {
                lote::Revisa_Cabecera_Baja(registro, calculo_);
                if (registro.fila >= Filas_Hasta_Cabecera_Baja) basta = true;
            },
            &basta);
    }

    // The start of a message about the sheet read: its name, once known.
    std::string De_La_Hoja() const {
        if (hoja_.empty()) return "primera hoja de " + nombre_ + ": ";
        return "la hoja «" + hoja_ + "» de " + nombre_ + ": ";
    }

    // Standard input's bytes held whole are at most this.
    static constexpr std::size_t Limite_Por_Entrada_Estandar = std::size_t{1} << 30;

    std::filesystem::path ruta_;  // empty: bytes_
    std::string bytes_;
    std::string nombre_;
    Opciones_Libro lectura_;
    Opciones_Calculo calculo_;  // the header is found as the run reads it
    std::string hoja_;          // the sheet read, its first visible one
    bool decimal_dado_;         // --decimal tells the mark of the numbers typed as text
};

// The decimal mark of a CSV made of a workbook, as a Spanish spreadsheet writes it.
constexpr char Decimal_Salida_Libro = ',';

// The byte-order mark of UTF-16 at the start of the input: its byte order, if any.
std::optional<Codificacion> Utf16_De(std::string_view bytes) {
    if (bytes.substr(0, 2) == "\xFF\xFE") return Codificacion::Utf16_Le;
    if (bytes.substr(0, 2) == "\xFE\xFF") return Codificacion::Utf16_Be;
    return std::nullopt;
}

// An input as the batch program reads it: a CSV (in UTF-8, Windows-1252 or UTF-16, its form told
// by its first block) or the first sheet of a workbook, with its header and title lines found.
// Opening it (the constructor) only opens the file, so that a run checks its output before it
// reads; Reconoce reads the first block and tells the form; Recorre hands out the records.
class Entrada {
  public:
    explicit Entrada(const std::filesystem::path& ruta) : fuente_(ruta) {
        bytes_ = [this](char* destino, std::size_t tamano) { return fuente_.Lee(destino, tamano); };
    }
    Entrada(const Entrada&) = delete;
    Entrada& operator=(const Entrada&) = delete;
    Entrada(Entrada&&) = delete;
    Entrada& operator=(Entrada&&) = delete;
    ~Entrada() = default;

    void Reconoce(const Opciones& opciones) {
        bloque_ = Lee_Primer_Bloque(bytes_);
        if (Es_Libro(opciones.entrada, bloque_.bytes)) libro_.emplace(opciones, fuente_, bloque_);
        // UTF-16 is read as UTF-8 from its first block on.
        const std::optional<Codificacion> utf16 = libro_ ? std::nullopt : Utf16_De(bloque_.bytes);
        if (utf16) {
            auto crudo = std::make_shared<std::string>(bloque_.bytes.substr(2));
            auto dado = std::make_shared<std::size_t>(0);
            de_utf16_ = std::make_unique<Utf16_A_Utf8>(
                *utf16 == Codificacion::Utf16_Le,
                [crudo, dado, this](char* destino, std::size_t tamano) {
                    if (*dado < crudo->size()) {
                        std::size_t cuantos = std::min(tamano, crudo->size() - *dado);
                        std::copy_n(crudo->data() + *dado, cuantos, destino);
                        *dado += cuantos;
                        return cuantos;
                    }
                    return fuente_.Lee(destino, tamano);
                });
            bytes_ = [this](char* destino, std::size_t tamano) {
                return de_utf16_->Lee(destino, tamano);
            };
            bloque_ = Lee_Primer_Bloque(bytes_);
        }
        primero_ = bloque_.bytes;
        forma_ = libro_ ? libro_->Forma()
                        : Reconoce_Entrada(primero_, bloque_.completo,
                                           utf16.value_or(Codificacion::Utf8), opciones,
                                           fuente_.Nombre());
    }

    const Forma_Entrada& Forma() const { return forma_; }
    bool Libro() const { return libro_.has_value(); }
    // The size of the file, for the share of it read: a CSV file's; nothing for a workbook.
    std::optional<std::uintmax_t> Tamano() const {
        return libro_ ? std::nullopt : fuente_.Tamano();
    }

    // Every record, the title lines and the header among them, with the bytes of the file read
    // so far (0 for a workbook, whose reading tells `avance_libro` how far it is). False when
    // `cancela` stopped it. Throws Error_Entrada when the input cannot be read or, being a CSV,
    // holds no header.
    bool Recorre(const std::function<void(const Registro&, std::uintmax_t)>& receptor,
                 const std::atomic<bool>* cancela = nullptr,
                 const Avance_Libro& avance_libro = {}) {
        if (libro_) {
            return !libro_
                        ->Lee([&](const Registro& registro) { receptor(registro, 0); }, cancela,
                              avance_libro)
                        .cancelado;
        }
        // The first block becomes the reader's buffer, without its byte-order mark.
        bloque_.bytes.erase(0, bloque_.bytes.size() - primero_.size());
        Lector_Csv lector(forma_.separador, forma_.codificacion, std::move(bloque_.bytes),
                          bloque_.completo ? Lee_Bytes() : bytes_);
        if (forma_.codificacion_indecisa) lector.Sin_Decidir();
        bool cabecera = false;
        while (const Registro* registro = lector.Siguiente()) {
            if (cancela && *cancela) return false;
            cabecera = cabecera || registro->fila >= forma_.fila_cabecera;
            receptor(*registro, lector.Leidos());
        }
        if (!cabecera) throw Error_Entrada("falta la cabecera");
        return true;
    }

  private:
    Fuente fuente_;
    Lee_Bytes bytes_;
    Primer_Bloque bloque_;
    std::optional<Libro_Entrada> libro_;
    std::unique_ptr<Utf16_A_Utf8> de_utf16_;
    std::string_view primero_;
    Forma_Entrada forma_;
};

// Writes the output out and, into a file, puts it in its place.
void Termina_Salida(std::unique_ptr<Escritor> escritor, Temporal* temporal,
                    const std::filesystem::path& salida) {
    try {
        escritor->Termina();
        escritor.reset();
        if (temporal) temporal->Coloca(salida);
    } catch (const archivos::Error_Archivo& fallo) {
        throw Error_Entrada(Fallo_Escritura(salida, fallo));
    }
}

// The exit status of a run whose output is in place, and the line on its rows with errors and
// with warnings.
int Estado_Final(const Recuento& recuento, std::ostream& errores) {
    const char* filas = recuento.filas == 1 ? " fila" : " filas";
    if (recuento.con_error > 0) {
        errores << "emisiones-lote: " << recuento.con_error << " de " << recuento.filas << filas
                << " con error; la primera: " << recuento.primer_error;
        if (recuento.con_aviso > 0) {
            errores << "; " << recuento.con_aviso << (recuento.con_aviso == 1 ? " fila" : " filas")
                    << " con aviso";
        }
        errores << "\n";
        return Salida_Filas_Con_Error;
    }
    if (recuento.con_aviso > 0) {
        errores << "emisiones-lote: " << recuento.con_aviso << " de " << recuento.filas << filas
                << " con aviso (se calcularon); el primero: " << recuento.primer_aviso << "\n";
    }
    return Salida_Bien;
}

}  // namespace

std::string Version() {
    return std::string("emisiones-lote ") + EMISIONES_VERSION;
}

bool Es_Xlsx(const std::filesystem::path& ruta) {
    return Minusculas(Texto_Ruta(ruta.extension())) == ".xlsx";
}

int Ejecuta(const Opciones& opciones, const std::filesystem::path& directorio,
            std::ostream& errores) {
    std::optional<Temporal> temporal;
    try {
        const bool a_salida_estandar = A_Salida_Estandar(opciones);
        const std::filesystem::path ruta_dat =
            opciones.dat ? *opciones.dat : directorio / Nombre_Ajustes;
        if (!a_salida_estandar) Revisa_Salida(opciones, ruta_dat);
        Entrada lectura(opciones.entrada);
        if (!a_salida_estandar) temporal.emplace(opciones.salida);
        Valores_Dat dat = Valores_Dat::Lee(ruta_dat);

        lectura.Reconoce(opciones);
        const Forma_Entrada& entrada = lectura.Forma();
        Avisa_Titulos(entrada, errores);

        Forma_Numeros forma;
        forma.decimal_entrada = entrada.decimal;
        forma.decimal_dudoso = entrada.decimal_dudoso;
        forma.textos_dudosos = entrada.textos_dudosos;
        forma.decimal_salida = opciones.decimal_salida.value_or(
            lectura.Libro() ? Decimal_Salida_Libro : entrada.decimal);
        std::unique_ptr<Escritor> escritor =
            Abre_Escritor(opciones, entrada, forma.decimal_salida, dat,
                          temporal ? temporal->Ruta() : std::filesystem::path());
        forma.con_numeros = escritor->Quiere_Numeros();

        Inventario inventario(dat, opciones.calculo, forma, entrada.fila_cabecera, *escritor,
                              errores);
        // A workbook's rows are counted without a share of its size.
        Progreso progreso(errores, lectura.Tamano(), !opciones.silencioso);
        lectura.Recorre([&](const Registro& registro, std::uintmax_t leidos) {
            if (inventario.Recibe(registro)) progreso.Cuenta(inventario.Cuenta().filas, leidos);
        });
        progreso.Termina(inventario.Cuenta().filas);

        Termina_Salida(std::move(escritor), temporal ? &*temporal : nullptr, opciones.salida);
        return Estado_Final(inventario.Cuenta(), errores);
    } catch (const archivos::Error_Archivo& fallo) {
        // Only the output is written through the file operations: a write that failed on the
        // way (a full disk).
        errores << "emisiones-lote: " << Fallo_Escritura(opciones.salida, fallo) << "\n";
        return Salida_Fallo;
    } catch (const Error_Hoja& fallo) {
        errores << "emisiones-lote: no se puede escribir «" << Texto_Ruta(opciones.salida)
                << "»: " << fallo.what() << "\n";
        return Salida_Fallo;
    } catch (const std::exception& fallo) {
        errores << "emisiones-lote: " << fallo.what() << "\n";
        return Salida_Fallo;
    }
}

bool Lee_Entrada(const std::filesystem::path& ruta, const Opciones& opciones,
                 const Receptores_Entrada& receptores, const std::atomic<bool>& cancela) {
    Opciones propias = opciones;
    propias.entrada = ruta;
    Entrada lectura(ruta);
    lectura.Reconoce(propias);
    const Forma_Entrada& entrada = lectura.Forma();
    Forma_Leida leida;
    leida.decimal = entrada.decimal;
    leida.decimal_dudoso = entrada.decimal_dudoso;
    leida.decimal_salida =
        opciones.decimal_salida.value_or(lectura.Libro() ? Decimal_Salida_Libro : entrada.decimal);
    leida.csv = Forma_Salida(propias, entrada, leida.decimal_salida);
    leida.fila_cabecera = entrada.fila_cabecera;
    leida.titulos = Titulos_De(entrada);
    receptores.forma(leida);
    const std::optional<std::uintmax_t> tamano = lectura.Tamano();
    auto avance = [&](std::uintmax_t hechos, std::uintmax_t total) {
        if (total > 0) receptores.avance(static_cast<double>(hechos) / static_cast<double>(total));
    };
    return lectura.Recorre(
        [&](const Registro& registro, std::uintmax_t leidos) {
            if (registro.fila < entrada.fila_cabecera) return;
            receptores.registro(registro);
            if (tamano) avance(leidos, *tamano);
        },
        &cancela, avance);
}

void Escribe_Informe(const std::filesystem::path& salida, const Forma_Csv& forma,
                     const Documento& documento, const std::function<void(Escritor&)>& escribe) {
    Opciones opciones;
    opciones.entrada = "-";
    opciones.salida = salida;
    Revisa_Salida(opciones, documento.dat ? documento.dat->ruta : std::filesystem::path());
    Temporal temporal(salida);
    std::unique_ptr<Escritor> escritor;
    try {
        escritor = Es_Xlsx(salida) ? Escritor_Xlsx(temporal.Ruta(), documento)
                                   : Escritor_Csv(temporal.Ruta(), forma);
        escribe(*escritor);
    } catch (const archivos::Error_Archivo& fallo) {
        throw Error_Entrada(Fallo_Escritura(salida, fallo));
    } catch (const Error_Hoja& fallo) {
        throw Error_Entrada("no se puede escribir «" + Texto_Ruta(salida) + "»: " + fallo.what());
    }
    Termina_Salida(std::move(escritor), &temporal, salida);
}

}  // namespace lote
