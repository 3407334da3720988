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

#include "lote/calculo.h"
#include "lote/celdas.h"
#include "lote/salida.h"
#include "settings/archivos.h"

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
                throw Error_Entrada("no se puede escribir «" + Texto_Ruta(destino) +
                                    "»: " + Descripcion(fallo));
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
char Decimal_De(std::string_view bloque, bool completo, char separador, Codificacion codificacion) {
    std::size_t comas = 0;
    std::size_t puntos = 0;
    std::optional<Columnas> columnas;
    Lector_Csv lector(separador, codificacion, [&](const Registro& registro) {
        if (!columnas) {
            columnas = Columnas::De_Cabecera(registro.campos);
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

}  // namespace

std::string Version() {
    return std::string("emisiones-lote ") + EMISIONES_VERSION;
}

bool Es_Xlsx(const std::filesystem::path& ruta) {
    std::string extension = Texto_Ruta(ruta.extension());
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension == ".xlsx";
}

int Ejecuta(const Opciones& opciones, const std::filesystem::path& directorio,
            std::ostream& errores) {
    std::optional<Temporal> temporal;
    try {
        const bool a_salida_estandar = opciones.salida.empty() || opciones.salida == "-";
        const bool xlsx = !a_salida_estandar && Es_Xlsx(opciones.salida);
        if (!a_salida_estandar && opciones.entrada != "-") {
            std::error_code error;
            if (std::filesystem::equivalent(opciones.entrada, opciones.salida, error)) {
                throw Error_Entrada("la salida «" + Texto_Ruta(opciones.salida) +
                                    "» es la misma entrada");
            }
        }

        Fuente fuente(opciones.entrada);
        if (!a_salida_estandar) temporal.emplace(opciones.salida);
        Valores_Dat dat =
            Valores_Dat::Lee(opciones.dat ? *opciones.dat : directorio / Nombre_Ajustes);

        // The first block, for what is found in it.
        std::string bloque(Tamano_Bloque, '\0');
        std::size_t llenos = 0;
        bool completo = false;
        while (llenos < bloque.size()) {
            std::size_t leidos = fuente.Lee(bloque.data() + llenos, bloque.size() - llenos);
            if (leidos == 0) {
                completo = true;
                break;
            }
            llenos += leidos;
        }
        bloque.resize(llenos);
        std::string_view primero = bloque;

        Codificacion codificacion = Codificacion::Utf8;
        bool solo_ascii = false;
        if (primero.substr(0, Bom.size()) == Bom) {
            primero.remove_prefix(Bom.size());
            codificacion = Codificacion::Utf8_Bom;
        } else if (Es_Ascii(primero)) {
            solo_ascii = true;
        } else if (!Es_Utf8(primero, !completo)) {
            codificacion = Codificacion::Windows_1252;
        }
        if (opciones.codificacion) codificacion = *opciones.codificacion;
        if (primero.find_first_not_of(" \t\r\n") == std::string_view::npos) {
            throw Error_Entrada(fuente.Nombre() + " está vacía: falta la cabecera");
        }

        char separador = 0;
        if (opciones.separador) {
            separador = *opciones.separador;
        } else if (auto hallado = Separador_De_Cabecera(primero)) {
            separador = *hallado;
        } else {
            throw Error_Entrada("la cabecera de " + fuente.Nombre() +
                                " no tiene «;» ni «,»: no se reconocen sus columnas");
        }
        char decimal = opciones.decimal ? *opciones.decimal
                                        : Decimal_De(primero, completo, separador, codificacion);

        Forma_Csv forma_salida;
        forma_salida.separador = opciones.separador_salida.value_or(separador);
        // An input of plain ASCII says nothing of its encoding; UTF-8 with its mark reads right
        // in every spreadsheet.
        forma_salida.codificacion = opciones.codificacion_salida.value_or(
            solo_ascii ? Codificacion::Utf8_Bom : codificacion);
        Forma_Numeros forma;
        forma.decimal_entrada = decimal;
        forma.decimal_salida = opciones.decimal_salida.value_or(decimal);

        std::unique_ptr<Escritor> escritor;
        std::filesystem::path destino;
        if (temporal) destino = temporal->Ruta();
        try {
            if (xlsx) {
                Documento documento{Version(), Texto_Ruta(opciones.entrada), &dat};
                escritor = Escritor_Xlsx(destino, documento);
            } else {
                escritor = Escritor_Csv(destino, forma_salida);
            }
        } catch (const archivos::Error_Archivo& fallo) {
            throw Error_Entrada("no se puede escribir «" + Texto_Ruta(opciones.salida) +
                                "»: " + Descripcion(fallo));
        }
        forma.con_numeros = escritor->Quiere_Numeros();

        std::optional<Columnas> columnas;
        Fila_Salida fila;
        Memoria_Filas memoria;
        std::size_t filas = 0;
        std::size_t con_error = 0;
        std::string primer_error;
        Progreso progreso(errores, fuente.Tamano(), !opciones.silencioso);
        std::unique_ptr<Lector_Csv> lector;
        lector = std::make_unique<Lector_Csv>(separador, codificacion, [&](const Registro& r) {
            if (!columnas) {
                columnas = Columnas::De_Cabecera(r.campos);
                for (const auto& aviso : columnas->avisos)
                    errores << "emisiones-lote: " << aviso << "\n";
                std::vector<std::string> nombres;
                std::vector<Columna> tipos;
                for (std::size_t i = 0; i < r.campos.size(); ++i) {
                    if (columnas->de_campo[i] == Columna::Resultado_Anterior) continue;
                    nombres.push_back(r.campos[i]);
                    tipos.push_back(columnas->de_campo[i]);
                }
                for (auto nombre : Nombres_Resultado)
                    nombres.emplace_back(nombre);
                escritor->Cabecera(nombres, tipos);
                return;
            }
            Calcula_Fila(*columnas, r, dat, forma, memoria, fila);
            escritor->Fila(fila);
            ++filas;
            if (fila.error) {
                if (con_error == 0) primer_error = fila.celdas.back().Texto();
                ++con_error;
            }
            progreso.Cuenta(filas, lector->Leidos());
        });
        lector->Alimenta(primero);
        if (!completo) {
            std::string trozo(Tamano_Bloque, '\0');
            while (std::size_t leidos = fuente.Lee(trozo.data(), trozo.size()))
                lector->Alimenta(std::string_view(trozo.data(), leidos));
        }
        lector->Termina();
        progreso.Termina(filas);

        try {
            escritor->Termina();
            escritor.reset();
            if (temporal) temporal->Coloca(opciones.salida);
        } catch (const archivos::Error_Archivo& fallo) {
            throw Error_Entrada("no se puede escribir «" + Texto_Ruta(opciones.salida) +
                                "»: " + Descripcion(fallo));
        }

        if (con_error > 0) {
            errores << "emisiones-lote: " << con_error << " de " << filas
                    << (filas == 1 ? " fila" : " filas")
                    << " con error; la primera: " << primer_error << "\n";
            return Salida_Filas_Con_Error;
        }
        return Salida_Bien;
    } catch (const archivos::Error_Archivo& fallo) {
        // Only the output is written through the file operations: a write that failed on the
        // way (a full disk).
        errores << "emisiones-lote: no se puede escribir «" << Texto_Ruta(opciones.salida)
                << "»: " << Descripcion(fallo) << "\n";
        return Salida_Fallo;
    } catch (const std::exception& fallo) {
        errores << "emisiones-lote: " << fallo.what() << "\n";
        return Salida_Fallo;
    }
}

}  // namespace lote
