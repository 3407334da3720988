// emisiones-lote: the command line over lote::Ejecuta.

#include <CLI/CLI.hpp>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "archivos/programa.h"
#include "calc/numeros.h"
#include "calc/tablas.h"
#include "lote/ayuda.h"
#include "lote/celdas.h"
#include "lote/lote.h"

namespace {

// Empty text means the option was not typed, so the result is nullopt and the choice is left to
// later code; an option typed with an empty value looks the same. Otherwise the text must equal
// one of the two alternatives exactly: ";" gives the character ';', while ";;" throws. Returning
// the first byte is enough because the callers only pass one-byte alternatives.
std::optional<char> Caracter(const std::string& texto, const char* opcion, const char* uno,
                             const char* otro) {
    if (texto.empty()) return std::nullopt;
    if (texto == uno || texto == otro) return texto[0];
    throw lote::Error_Entrada(std::string(opcion) + " admite «" + uno + "» o «" + otro + "», no «" +
                              texto + "»");
}

// Compares in lower case, so "UTF-8" and "utf8" give the same result. `con_bom` is false for the
// input and true for the output: with false, "utf-8-bom" falls through to the error, whose text
// then leaves that form out of the accepted list.
std::optional<lote::Codificacion> Codificacion(const std::string& texto, const char* opcion,
                                               bool con_bom) {
    if (texto.empty()) return std::nullopt;
    const std::string minusculas = lote::Minusculas(texto);
    if (minusculas == "utf-8" || minusculas == "utf8") return lote::Codificacion::Utf8;
    if (con_bom && (minusculas == "utf-8-bom" || minusculas == "utf8-bom")) {
        return lote::Codificacion::Utf8_Bom;
    }
    if (minusculas == "windows-1252" || minusculas == "cp1252" || minusculas == "1252") {
        return lote::Codificacion::Windows_1252;
    }
    throw lote::Error_Entrada(std::string(opcion) + " admite utf-8" +
                              (con_bom ? ", utf-8-bom" : "") + " o windows-1252, no «" + texto +
                              "»");
}

// CLI11's messages are English; the user reads one Spanish line.
std::string Mensaje(const CLI::ParseError& fallo) {
    // Two pieces are cut from CLI11's text: `antes`, up to the first colon, and `despues`, after
    // the last ": ". For a message shaped like "--dat: ..." `antes` is "--dat". Without a colon,
    // find returns npos and substr keeps the whole text, while `despues` stays empty.
    std::string ingles = fallo.what();
    std::string antes = ingles.substr(0, ingles.find(':'));
    std::string despues;
    if (auto dos_puntos = ingles.rfind(": "); dos_puntos != std::string::npos) {
        despues = ingles.substr(dos_puntos + 2);
    }
    // The exception's class picks the Spanish sentence, so `fallo` has to arrive by reference with
    // its dynamic type intact. A class not tested here ends in the general sentence, which quotes
    // the English text whole.
    if (dynamic_cast<const CLI::RequiredError*>(&fallo)) {
        return "falta el archivo de entrada (o «-» para la entrada estándar)";
    }
    if (dynamic_cast<const CLI::ExtrasError*>(&fallo)) return "argumento de más: " + despues;
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&fallo)) {
        return "a " + antes + " le falta su valor";
    }
    return "opciones no válidas (" + ingles + ")";
}

// The options as typed, before they are checked.
struct Argumentos {
    // In every string here, empty stands for "not given"; Opciones_De relies on that to leave the
    // matching optional or path unset.
    std::string entrada;
    std::string salida;
    std::string dat;
    std::string separador;
    std::string decimal;
    std::string codificacion;
    std::string separador_salida;
    std::string decimal_salida;
    std::string codificacion_salida;
    bool sustituir = false;
    std::string referencia;
    std::string o2_aire;
    std::vector<std::string> ignoradas;
    bool silencioso = false;
};

// The help in Spanish, the flags for help and version, and the same options on every system.
void Prepara_Aplicacion(CLI::App& app) {
    auto formato = app.get_formatter();
    formato->label("Usage", "Uso");
    formato->label("OPTIONS", "OPCIONES");
    formato->label("Positionals", "Argumentos");
    formato->label("REQUIRED", "(obligatorio)");
    formato->column_width(30);
    // The same options on every system: CLI11 would take "/x" for an option on Windows, and a
    // path given as /carpeta/archivo.csv (one Windows accepts) for an unknown option.
    app.allow_windows_style_options(false);
    // CLI11 copies these defaults into each option as it is created, so this has to run before the
    // help and version flags below and before Declara_Opciones. An option added earlier would be
    // listed under another heading.
    app.option_defaults()->group("Opciones");
    app.set_help_flag("-h,--help", "Muestra esta ayuda y termina");
    app.set_version_flag("--version", lote::Version(), "Muestra la versión y termina");
    app.footer(lote::Ayuda_Tablas());
}

// The presets' names: "25c o 0c".
std::string Nombres_Referencias() {
    std::string nombres;
    // The separator goes in front of each name but the first, and " o " only before the last. With
    // two names, i = 1 gives i + 1 == 2 and so "25c o 0c"; a third would make it "a, b o c".
    for (std::size_t i = 0; i < Referencias.size(); ++i) {
        if (i > 0) nombres += i + 1 == Referencias.size() ? " o " : ", ";
        nombres += Referencias[i].nombre;
    }
    return nombres;
}

// The O2 of the air as the option gives it: a number above 0 and at most 100.
std::optional<double> O2_Aire(const std::string& texto) {
    if (texto.empty()) return std::nullopt;
    auto numero = lote::Analiza_Numero(texto);
    std::optional<double> valor;
    // A text that is not a number and one whose value cannot be computed both leave `valor` empty,
    // so they share the error below. The exception is swallowed for that reason.
    if (numero) {
        try {
            valor = Valor(lote::Con_Punto(*numero), Formato{".", ""});
        } catch (const Error_Aritmetico&) {
        }
    }
    // `!valor` comes first so that the dereferences after it are valid. Writing !(x > 0) instead
    // of x <= 0 also refuses a NaN, which fails every comparison. So 0 is refused, 100 is accepted
    // and 100.5 is refused.
    if (!valor || !(*valor > 0) || *valor > 100) {
        throw lote::Error_Entrada("--o2-aire admite un porcentaje mayor que 0 y hasta 100, no «" +
                                  texto + "»");
    }
    return valor;
}

// The arguments and options, in the order the help lists them, each into its text.
void Declara_Opciones(CLI::App& app, Argumentos& argumentos) {
    // CLI11 keeps references to the members of `argumentos` and writes them during parse, so that
    // object must outlive the call to parse. Leaving out this required positional is what raises
    // the RequiredError that Mensaje translates.
    app.add_option("ENTRADA", argumentos.entrada,
                   "El CSV, .xlsx u .ods de entrada («-»: la entrada estándar)")
        ->required()
        ->type_name("");
    app.add_option("-o,--salida", argumentos.salida,
                   "Resultados: .csv o .xlsx (sin ella: la salida estándar)")
        ->type_name("SALIDA");
    app.add_option("--dat", argumentos.dat,
                   "Archivo de ajustes (sin ella: el dat junto al programa)")
        ->type_name("RUTA");
    app.add_option("--separador", argumentos.separador, "Separador de la entrada: ; o ,")
        ->type_name("SEP");
    app.add_option("--decimal", argumentos.decimal, "Separador decimal de la entrada: , o .")
        ->type_name("MARCA");
    app.add_option("--codificacion", argumentos.codificacion, "De la entrada: utf-8 o windows-1252")
        ->type_name("COD");
    app.add_option("--separador-salida", argumentos.separador_salida,
                   "Separador de la salida: ; o ,")
        ->type_name("SEP");
    app.add_option("--decimal-salida", argumentos.decimal_salida,
                   "Separador decimal de la salida: , o .")
        ->type_name("MARCA");
    app.add_option("--codificacion-salida", argumentos.codificacion_salida,
                   "utf-8, utf-8-bom o windows-1252")
        ->type_name("COD");
    app.add_flag("--sustituir", argumentos.sustituir,
                 "«?» por un carácter que la codificación de salida no tiene");
    app.add_option(
           "--referencia", argumentos.referencia,
           "Condiciones de referencia de las filas que no dan las suyas: " + Nombres_Referencias())
        ->type_name("NOMBRE");
    app.add_option("--o2-aire", argumentos.o2_aire, "O2 del aire, % vol (sin ella: 21)")
        ->type_name("PORCENTAJE");
    // One name per use, so that the input may follow it.
    app.add_option("--ignorar-columna", argumentos.ignoradas,
                   "Copia tal cual esa columna, sin leerla (repítala para cada columna)")
        ->type_name("NOMBRE")
        ->expected(1)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_flag("-q,--silencioso", argumentos.silencioso, "Sin la línea de progreso");
}

// The options for the run; throws Error_Entrada for a value an option does not take.
lote::Opciones Opciones_De(const Argumentos& argumentos) {
    // Checks run in the order written and the first bad value throws, so the user sees one error
    // at a time. The paths are taken as UTF-8, which is how main supplies the arguments.
    lote::Opciones opciones;
    opciones.entrada = std::filesystem::u8path(argumentos.entrada);
    if (!argumentos.salida.empty()) opciones.salida = std::filesystem::u8path(argumentos.salida);
    if (!argumentos.dat.empty()) opciones.dat = std::filesystem::u8path(argumentos.dat);
    opciones.separador = Caracter(argumentos.separador, "--separador", ";", ",");
    opciones.decimal = Caracter(argumentos.decimal, "--decimal", ",", ".");
    opciones.codificacion = Codificacion(argumentos.codificacion, "--codificacion", false);
    opciones.separador_salida =
        Caracter(argumentos.separador_salida, "--separador-salida", ";", ",");
    opciones.decimal_salida = Caracter(argumentos.decimal_salida, "--decimal-salida", ",", ".");
    opciones.codificacion_salida =
        Codificacion(argumentos.codificacion_salida, "--codificacion-salida", true);
    opciones.sustituir = argumentos.sustituir;
    // An empty name means no preset was asked for, and `referencia` keeps its default. A name that
    // matches no preset comes back empty, and the error then lists the valid ones.
    if (!argumentos.referencia.empty()) {
        opciones.calculo.referencia = Referencia_De_Nombre(argumentos.referencia);
        if (!opciones.calculo.referencia) {
            throw lote::Error_Entrada("--referencia admite " + Nombres_Referencias() + ", no «" +
                                      argumentos.referencia + "»");
        }
    }
    opciones.calculo.o2_aire = O2_Aire(argumentos.o2_aire);
    opciones.calculo.ignoradas = argumentos.ignoradas;
    opciones.silencioso = argumentos.silencioso;
    return opciones;
}

// Goes from parsing to checking to running, and returns the process's exit code. Each failure
// before Ejecuta prints one line to stderr and returns Salida_Fallo, so no input has been opened
// by then.
int Principal(int argc, char** argv) {
    CLI::App app(
        "Calcula un inventario de emisiones entero: cada fila del CSV (una fuente y un\n"
        "contaminante) con las fórmulas del asistente.",
        "emisiones-lote");
    Prepara_Aplicacion(app);
    Argumentos argumentos;
    Declara_Opciones(app, argumentos);
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& ayuda_o_version) {
        // Help and version requests also arrive as exceptions. CLI::Success derives from
        // CLI::ParseError, so this handler must stay ahead of the next one, or --help would be
        // reported as an error. app.exit prints the text and returns 0.
        return app.exit(ayuda_o_version);
    } catch (const CLI::ParseError& fallo) {
        std::cerr << "emisiones-lote: " << Mensaje(fallo) << " (vea emisiones-lote --help)\n";
        return lote::Salida_Fallo;
    }

    lote::Opciones opciones;
    try {
        // The handler takes std::exception and not just Error_Entrada, because building a path
        // from the text can throw as well.
        opciones = Opciones_De(argumentos);
    } catch (const std::exception& fallo) {
        std::cerr << "emisiones-lote: " << fallo.what() << " (vea emisiones-lote --help)\n";
        return lote::Salida_Fallo;
    }
    // Compared only when both were typed, as in "--separador , --decimal ,". If either is missing
    // there is nothing to compare yet, since it is settled from the input's first block.
    if (opciones.separador && opciones.decimal && *opciones.separador == *opciones.decimal) {
        std::cerr << "emisiones-lote: el separador y el decimal no pueden ser el mismo carácter\n";
        return lote::Salida_Fallo;
    }
    // "dat" lives beside the executable, never in the working folder.
    const auto carpeta = Carpeta_Del_Ejecutable();
    // Not finding the folder matters only when --dat is absent, because the folder serves to
    // locate "dat".
    if (!carpeta && !opciones.dat) {
        std::cerr << "emisiones-lote: no se encuentra la carpeta del programa, donde está «dat» "
                     "(indíquelo con --dat)\n";
        return lote::Salida_Fallo;
    }
    // The empty path stands in only when the folder is unknown and --dat was given, which the
    // check above guarantees.
    return lote::Ejecuta(opciones, carpeta.value_or(std::filesystem::path()), std::cerr);
}

}  // namespace

// The last barrier for exceptions: whatever escapes Principal becomes a line on stderr and the
// exit code Salida_Fallo at the end, instead of a call to std::terminate. The handlers use fputs,
// which does not throw.
int main(int argc, char** argv) {
    try {
        Prepara_Consola();
        // The arguments as typed, in UTF-8, which the paths (u8path) turn back into the
        // system's names.
        std::vector<std::string> argumentos = Argumentos_Utf8(argc, argv);
        std::vector<char*> punteros;
        punteros.reserve(argumentos.size() + 1);
        // These pointers refer to the strings' own buffers, so `argumentos` must not be changed or
        // destroyed until Principal returns.
        for (auto& argumento : argumentos)
            punteros.push_back(argumento.data());
        // By C convention argv[argc] is null. The extra slot reserved above is for this entry, and
        // the count passed below comes from `argumentos`, so it leaves the null out: three
        // arguments give four pointers and a count of 3.
        punteros.push_back(nullptr);
        return Principal(static_cast<int>(argumentos.size()), punteros.data());
    } catch (const std::exception& fallo) {
        std::fputs("emisiones-lote: ", stderr);
        std::fputs(fallo.what(), stderr);
        std::fputs("\n", stderr);
    } catch (...) {
        std::fputs("emisiones-lote: fallo inesperado\n", stderr);
    }
    return lote::Salida_Fallo;
}
