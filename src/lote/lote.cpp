#include "lote/lote.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "archivos/archivos.h"
#include "lote/calculo.h"
#include "lote/celdas.h"
#include "lote/hoja.h"
#include "lote/salida.h"

#ifndef EMISIONES_VERSION
#define EMISIONES_VERSION "?"
#endif

namespace lote {

namespace {

// The first block decides the encoding, the separator and the decimal mark; later blocks only
// stream through.
constexpr std::size_t Tamano_Bloque = 1 << 20;

constexpr std::string_view Bom = "\xEF\xBB\xBF";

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

// The output file is written under a temporary name beside it and renamed at the end; this
// removes it on every other way out.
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
            // Made at once, empty: the output's folder is known to be writable before the input
            // is read, and the name is taken.
            try {
                archivos::Abre_Escritura(ruta_).Cierra();
            } catch (const archivos::Error_Archivo& fallo) {
                ruta_.clear();
                throw Error_Entrada(Fallo_Escritura(destino, fallo));
            }
            return;
        }
        throw Error_Entrada("no se encuentra un nombre temporal libre junto a «" +
                            Texto_Ruta(destino) + "»");
    }
    ~Temporal() {
        if (ruta_.empty()) return;
        std::error_code error;
        std::filesystem::remove(ruta_, error);
    }
    Temporal(const Temporal&) = delete;
    Temporal& operator=(const Temporal&) = delete;

    const std::filesystem::path& Ruta() const { return ruta_; }

    // Puts the finished file in its place; from then on nothing is removed.
    void Coloca(const std::filesystem::path& destino) {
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
    std::filesystem::path ruta_;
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

// The decimal mark of the numbers of the first block: the mark that its numbers use without
// doubt, by majority; with none, or a tie, the mark that goes with the separator.
char Decimal_De(std::string_view bloque, bool completo, char separador, Codificacion codificacion,
                const Opciones_Calculo& calculo) {
    std::size_t comas = 0;
    std::size_t puntos = 0;
    std::optional<Columnas> columnas;
    Lector_Csv lector(separador, codificacion, [&](const Registro& registro) {
        if (!columnas) {
            columnas = Columnas::De_Cabecera(registro.campos, calculo);
            return;
        }
        for (std::size_t i = 0; i < registro.campos.size() && i < columnas->campos; ++i) {
            if (!Es_Numerica(columnas->de_campo[i]) && columnas->de_campo[i] != Columna::Gas) {
                continue;
            }
            auto numero = Analiza_Numero(registro.campos[i]);
            if (!numero || numero->ambiguo) continue;
            if (numero->marca == ',') ++comas;
            if (numero->marca == '.') ++puntos;
        }
    });
    lector.Alimenta(bloque);
    if (completo) lector.Termina();
    if (comas > puntos) return ',';
    if (puntos > comas) return '.';
    return separador == ';' ? ',' : '.';
}

// No output named, or "-": the rows go to standard output.
bool A_Salida_Estandar(const Opciones& opciones) {
    return opciones.salida.empty() || opciones.salida == "-";
}

// A named output must be a file of its own: not the input, which would be written over the data
// being read, and not a folder, device or FIFO, which the rename of the finished report would
// replace by a regular file ("-o /dev/null" run as root would remove the device).
void Revisa_Salida(const Opciones& opciones) {
    std::error_code error;
    if (opciones.entrada != "-" &&
        std::filesystem::equivalent(opciones.entrada, opciones.salida, error)) {
        throw Error_Entrada("la salida «" + Texto_Ruta(opciones.salida) + "» es la misma entrada");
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

Primer_Bloque Lee_Primer_Bloque(Fuente& fuente) {
    Primer_Bloque bloque;
    bloque.bytes.assign(Tamano_Bloque, '\0');
    std::size_t llenos = 0;
    while (llenos < bloque.bytes.size()) {
        std::size_t leidos = fuente.Lee(bloque.bytes.data() + llenos, bloque.bytes.size() - llenos);
        if (leidos == 0) {
            bloque.completo = true;
            break;
        }
        llenos += leidos;
    }
    bloque.bytes.resize(llenos);
    return bloque;
}

// How the input is read: its encoding, separator and decimal mark.
struct Forma_Entrada {
    Codificacion codificacion = Codificacion::Utf8;
    bool solo_ascii = false;  // the first block is plain ASCII: it says nothing of its encoding
    char separador = 0;
    char decimal = 0;
};

// The form of the input: what the options give, the rest as its first block shows it. Takes
// the byte-order mark off `primero`. Throws Error_Entrada for a blank input or a header with
// neither separator.
Forma_Entrada Reconoce_Entrada(std::string_view& primero, bool completo, const Opciones& opciones,
                               const std::string& nombre) {
    Forma_Entrada forma;
    if (primero.substr(0, Bom.size()) == Bom) {
        primero.remove_prefix(Bom.size());
        forma.codificacion = Codificacion::Utf8_Bom;
    } else if (Es_Ascii(primero)) {
        forma.solo_ascii = true;
    } else if (!Es_Utf8(primero, !completo)) {
        forma.codificacion = Codificacion::Windows_1252;
    }
    if (opciones.codificacion) forma.codificacion = *opciones.codificacion;
    if (primero.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        throw Error_Entrada(nombre + " está vacía: falta la cabecera");
    }

    if (opciones.separador) {
        forma.separador = *opciones.separador;
    } else if (auto hallado = Separador_De_Cabecera(primero)) {
        forma.separador = *hallado;
    } else {
        throw Error_Entrada("la cabecera de " + nombre +
                            " no tiene «;» ni «,»: no se reconocen sus columnas");
    }
    forma.decimal = opciones.decimal ? *opciones.decimal
                                     : Decimal_De(primero, completo, forma.separador,
                                                  forma.codificacion, opciones.calculo);
    return forma;
}

// The writer of the output into `destino` (standard output when it is empty): a workbook for
// a .xlsx, else a CSV in the input's form unless the options ask for another.
std::unique_ptr<Escritor> Abre_Escritor(const Opciones& opciones, const Forma_Entrada& entrada,
                                        const Valores_Dat& dat,
                                        const std::filesystem::path& destino) {
    Forma_Csv forma_salida;
    forma_salida.separador = opciones.separador_salida.value_or(entrada.separador);
    // An input of plain ASCII says nothing of its encoding; UTF-8 with its mark reads right in
    // every spreadsheet.
    forma_salida.codificacion = opciones.codificacion_salida.value_or(
        entrada.solo_ascii ? Codificacion::Utf8_Bom : entrada.codificacion);
    try {
        if (!A_Salida_Estandar(opciones) && Es_Xlsx(opciones.salida)) {
            Documento documento{Version(), Texto_Ruta(opciones.entrada), &dat};
            return Escritor_Xlsx(destino, documento);
        }
        return Escritor_Csv(destino, forma_salida);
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

// The records of the input as the reader completes them: the first, the header, finds the
// columns and heads the output; each later one is computed and written out at once, into
// buffers that every row reuses.
class Inventario {
  public:
    Inventario(const Valores_Dat& dat, const Opciones_Calculo& calculo, const Forma_Numeros& forma,
               Escritor& escritor, std::ostream& errores)
        : dat_(dat), calculo_(calculo), forma_(forma), escritor_(escritor), errores_(errores) {}

    // True for a row, false for the header.
    bool Recibe(const Registro& registro) {
        if (!columnas_) {
            Cabecera(registro);
            return false;
        }
        Calcula_Fila(*columnas_, registro, dat_, forma_, memoria_, fila_);
        escritor_.Fila(fila_);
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

  private:
    // The output's header: the input's names but the results of an earlier run, then the
    // result names.
    void Cabecera(const Registro& registro) {
        columnas_ = Columnas::De_Cabecera(registro.campos, calculo_);
        for (const auto& aviso : columnas_->avisos)
            errores_ << "emisiones-lote: " << aviso << "\n";
        escritor_.Cabecera({Nombres_Salida(*columnas_, registro.campos),
                            Unidades_Salida(*columnas_, forma_.decimal_salida),
                            Datos_Referencia(*columnas_)});
    }

    const Valores_Dat& dat_;
    const Opciones_Calculo& calculo_;
    const Forma_Numeros& forma_;
    Escritor& escritor_;
    std::ostream& errores_;
    std::optional<Columnas> columnas_;
    Fila_Salida fila_;
    Memoria_Filas memoria_;
    Recuento recuento_;
};

// The whole input through the reader into the inventory: the first block, already read, then
// the rest block by block; the progress line follows the rows.
void Lee_Entrada(Fuente& fuente, std::string_view primero, bool completo,
                 const Forma_Entrada& entrada, Inventario& inventario, Progreso& progreso) {
    std::unique_ptr<Lector_Csv> lector;
    lector = std::make_unique<Lector_Csv>(
        entrada.separador, entrada.codificacion, [&](const Registro& registro) {
            if (inventario.Recibe(registro)) {
                progreso.Cuenta(inventario.Cuenta().filas, lector->Leidos());
            }
        });
    lector->Alimenta(primero);
    if (!completo) {
        std::string trozo(Tamano_Bloque, '\0');
        while (std::size_t leidos = fuente.Lee(trozo.data(), trozo.size()))
            lector->Alimenta(std::string_view(trozo.data(), leidos));
    }
    lector->Termina();
}

// A workbook's form: its texts are UTF-8, and its number cells come with "." or with the
// decimal mark --decimal gives (which numbers kept as text, "12,5", also use); a CSV made of it
// takes the form of a Spanish spreadsheet's (";", UTF-8 with its mark, and a decimal comma that
// Ejecuta gives).
Forma_Entrada Forma_Libro(const Opciones& opciones) {
    return {Codificacion::Utf8_Bom, false, ';', opciones.decimal.value_or('.')};
}
constexpr char Decimal_Salida_Libro = ',';

// The bytes of a workbook on standard input are held whole, since a zip archive is read from its
// end; more than this is refused.
constexpr std::size_t Limite_Libro_Entrada = std::size_t{1} << 30;

// The first sheet of the workbook into the inventory. A header the inventory refuses names the
// file; an empty sheet is said as such.
void Lee_Libro_Entrada(Fuente& fuente, const Primer_Bloque& bloque, const Opciones& opciones,
                       Inventario& inventario, Progreso& progreso) {
    auto receptor = [&](const Registro& registro) {
        if (inventario.Recibe(registro)) progreso.Cuenta(inventario.Cuenta().filas, 0);
    };
    Opciones_Libro lectura;
    lectura.decimal = opciones.decimal.value_or('.');
    Libro_Leido libro;
    try {
        if (opciones.entrada != "-") {
            libro = Lee_Libro(opciones.entrada, receptor, lectura);
        } else {
            std::string bytes = bloque.bytes;
            if (!bloque.completo) {
                std::string trozo(Tamano_Bloque, '\0');
                while (std::size_t leidos = fuente.Lee(trozo.data(), trozo.size())) {
                    if (bytes.size() + leidos > Limite_Libro_Entrada) {
                        throw Error_Libro("un libro por la entrada estándar pasa de " +
                                          std::to_string(Limite_Libro_Entrada >> 20) +
                                          " MB: dé el nombre de su archivo");
                    }
                    bytes.append(trozo.data(), leidos);
                }
            }
            libro = Lee_Libro_Bytes(bytes, fuente.Nombre(), receptor, lectura);
        }
    } catch (const Error_Libro&) {
        throw;
    } catch (const Error_Entrada& fallo) {
        throw Error_Entrada("primera hoja de " + fuente.Nombre() + ": " + fallo.what());
    }
    if (libro.registros == 0) {
        throw Error_Entrada("la hoja «" + libro.hoja + "» de " + fuente.Nombre() +
                            " está vacía: falta la cabecera");
    }
}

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
        if (!a_salida_estandar) Revisa_Salida(opciones);
        Fuente fuente(opciones.entrada);
        if (!a_salida_estandar) temporal.emplace(opciones.salida);
        Valores_Dat dat =
            Valores_Dat::Lee(opciones.dat ? *opciones.dat : directorio / Nombre_Ajustes);

        const Primer_Bloque bloque = Lee_Primer_Bloque(fuente);
        std::string_view primero = bloque.bytes;
        const bool libro = Es_Libro(opciones.entrada, primero);
        const Forma_Entrada entrada =
            libro ? Forma_Libro(opciones)
                  : Reconoce_Entrada(primero, bloque.completo, opciones, fuente.Nombre());

        std::unique_ptr<Escritor> escritor = Abre_Escritor(
            opciones, entrada, dat, temporal ? temporal->Ruta() : std::filesystem::path());
        Forma_Numeros forma;
        forma.decimal_entrada = entrada.decimal;
        forma.decimal_salida =
            opciones.decimal_salida.value_or(libro ? Decimal_Salida_Libro : entrada.decimal);
        forma.con_numeros = escritor->Quiere_Numeros();

        Inventario inventario(dat, opciones.calculo, forma, *escritor, errores);
        // A workbook's rows are counted without a share of its size.
        Progreso progreso(errores, libro ? std::nullopt : fuente.Tamano(), !opciones.silencioso);
        if (libro) {
            Lee_Libro_Entrada(fuente, bloque, opciones, inventario, progreso);
        } else {
            Lee_Entrada(fuente, primero, bloque.completo, entrada, inventario, progreso);
        }
        progreso.Termina(inventario.Cuenta().filas);

        Termina_Salida(std::move(escritor), temporal ? &*temporal : nullptr, opciones.salida);
        return Estado_Final(inventario.Cuenta(), errores);
    } catch (const archivos::Error_Archivo& fallo) {
        // Only the output is written through the file operations: a write that failed on the
        // way (a full disk).
        errores << "emisiones-lote: " << Fallo_Escritura(opciones.salida, fallo) << "\n";
        return Salida_Fallo;
    } catch (const std::exception& fallo) {
        errores << "emisiones-lote: " << fallo.what() << "\n";
        return Salida_Fallo;
    }
}

}  // namespace lote
