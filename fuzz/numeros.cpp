// The number rules on arbitrary texts, under a "." locale, a "," locale that groups with ".",
// a "," locale that groups with U+202F (French) and an Arabic one with digits and marks of its
// own; "." is a decimal point in all of them.
//
// Checked on every input, for each locale:
// - nothing is thrown but Error_Aritmetico, and that only for a number beyond the range of a
//   double; no value is an infinity or a NaN;
// - Es_Numerico says yes exactly when Valor_Local gives a value (or overflows), Es_Numero
//   exactly when it gives a value;
// - a numeric text holds no group mark (but ".", a decimal point in every locale);
// - the settings file's form of a text that is not numeric is the text itself; that of a
//   numeric text is numeric where the file is read and denotes the same number there;
// - on a numeric text, Valor and Valor_Local give the same number (the locale's decimal mark
//   is a decimal point for both);
// - the text of every number met (the values read, and the first eight input bytes taken as a
//   double) is C's %.15G with the locale's separator, is numeric, and reads back through Valor
//   and through Valor_Local to the same text.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "calc/numeros.h"
#include "comun.h"

namespace {

const Formato Punto{".", ","};
const Formato Coma{",", "."};
const Formato Frances{",", "\u202F"};
const Formato Arabe{"\u066B", "\u066C", false};
// How the settings file is read: "." the decimal point, no thousands separator.
const Formato Archivo{".", ""};

bool Mismo_Double(double a, double b) {
    return a == b && std::signbit(a) == std::signbit(b);
}

std::string Como_Printf(double numero, const Formato& formato) {
    char bufer[64];
    std::snprintf(bufer, sizeof bufer, "%.15G", numero);
    std::string texto;
    for (const char* c = bufer; *c; ++c) {
        if (*c == '.') {
            texto += formato.cifras_latinas ? formato.decimal : ".";
        } else {
            texto += *c;
        }
    }
    return texto == "-0" ? "0" : texto;
}

void Ida_Y_Vuelta(double numero, const Formato& formato) {
    std::string texto = Texto_Numero(numero, formato);
    auto detalle = [&] {
        char bufer[64];
        std::snprintf(bufer, sizeof bufer, "%a", numero);
        return std::string("number ") + bufer + ", text \"" + texto + "\", decimal \"" +
               formato.decimal + "\"";
    };
    EXIGE(texto == Como_Printf(numero, formato), detalle());
    EXIGE(Es_Numerico(texto, formato), detalle());
    EXIGE(Texto_Numero(Valor(texto, formato), formato) == texto, detalle());
    auto local = Valor_Local(texto, formato);
    EXIGE(local.has_value(), detalle());
    EXIGE(Texto_Numero(*local, formato) == texto, detalle());
    EXIGE(Mismo_Double(*local, Valor(texto, formato)), detalle());
}

// Runs a reading that may overflow: whether it did. An overflow's message is never empty.
template <class Lectura, class Detalle>
bool Desborda(const Lectura& lectura, const Detalle& detalle) {
    try {
        lectura();
    } catch (const Error_Aritmetico& error) {
        EXIGE(*error.what() != '\0', detalle());
        return true;
    }
    return false;
}

void Comprueba(std::string_view texto, const Formato& formato) {
    auto detalle = [&] {
        return "text \"" + fuzz::Visible(texto) + "\", decimal \"" + formato.decimal + "\"";
    };
    bool numerico = Es_Numerico(texto, formato);

    std::optional<double> local;
    const bool local_desborda = Desborda([&] { local = Valor_Local(texto, formato); }, detalle);
    EXIGE(numerico == (local.has_value() || local_desborda), detalle());
    EXIGE(Es_Numero(texto, formato) == local.has_value(), detalle());

    if (numerico && !formato.miles.empty() && formato.miles != ".") {
        EXIGE(texto.find(formato.miles) == std::string_view::npos, detalle());
    }

    const std::string archivo = Texto_Archivo(texto, formato);
    if (!numerico) {
        EXIGE(archivo == texto, detalle());
    } else {
        EXIGE(Es_Numerico(archivo, Archivo), detalle() + ", file form \"" + archivo + "\"");
        if (local) {
            auto leido = Valor_Local(archivo, Archivo);
            EXIGE(leido && Mismo_Double(*leido, *local), detalle());
        }
    }

    double valor = 0;
    const bool valor_desborda = Desborda([&] { valor = Valor(texto, formato); }, detalle);

    if (local) {
        EXIGE(std::isfinite(*local), detalle());
        Ida_Y_Vuelta(*local, formato);
    }
    if (!valor_desborda) {
        EXIGE(std::isfinite(valor), detalle());
        Ida_Y_Vuelta(valor, formato);
    }
    if (numerico) {
        EXIGE(valor_desborda == local_desborda, detalle());
        EXIGE(valor_desborda || Mismo_Double(valor, *local), detalle());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano) {
    std::string_view texto = fuzz::Texto(datos, tamano);
    for (const Formato* formato : {&Punto, &Coma, &Frances, &Arabe}) {
        Comprueba(texto, *formato);
        if (tamano >= sizeof(double)) {
            double numero;
            std::memcpy(&numero, datos, sizeof numero);
            if (std::isfinite(numero)) Ida_Y_Vuelta(numero, *formato);
        }
    }
    return 0;
}
