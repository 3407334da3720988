// The number functions of the core against the implementation they replaced, kept here word for
// word: the texts of numbers (Texto_Numero) and the values of texts (Valor) must be identical,
// to the byte and to the bit, over every kind of double and every kind of text.
//
//   comprueba_numeros [values]      (default 200000; the check before a change: 10000000 or more)
//
// The values: random bit patterns, ordinary magnitudes, every power of ten and its neighbours,
// the midpoints between 15-digit numbers and the doubles beside them, exact ties, subnormal
// numbers, ±0, the extremes; each one written under "." and under "," and read back, and random
// texts read. Prints how many were compared and the first differences; exits 1 on any.

#include <array>
#include <bit>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#include "calc/numeros.h"

namespace anterior {

#include "numeros_anterior.inc"

}  // namespace anterior

namespace {

const Formato Punto{".", ","};
const Formato Coma{",", "."};
const Formato Archivo{".", ""};

long long comparados = 0;
long long diferencias = 0;

void Informa(const char* que, double numero, const std::string& antes, const std::string& ahora) {
    ++diferencias;
    if (diferencias <= 20) {
        std::printf("DIFERENCIA %s %016" PRIx64 " (%.17g): antes «%s», ahora «%s»\n", que,
                    std::bit_cast<std::uint64_t>(numero), numero, antes.c_str(), ahora.c_str());
    }
}

// The value of a text both ways: the same double to the bit, or the same failure.
void Compara_Valor(const std::string& texto, const Formato& formato) {
    ++comparados;
    std::string antes;
    std::string ahora;
    double a = 0;
    double b = 0;
    try {
        a = anterior::Valor(texto, formato);
        antes = std::to_string(std::bit_cast<std::uint64_t>(a));
    } catch (const Error_Aritmetico& fallo) {
        antes = std::string("error ") + fallo.what();
    }
    try {
        b = Valor(texto, formato);
        ahora = std::to_string(std::bit_cast<std::uint64_t>(b));
    } catch (const Error_Aritmetico& fallo) {
        ahora = std::string("error ") + fallo.what();
    }
    if (antes != ahora) Informa(("Valor «" + texto + "»").c_str(), a, antes, ahora);
}

std::string texto_reusado;

void Compara(double numero) {
    if (!std::isfinite(numero)) return;
    for (const Formato* formato : {&Punto, &Coma}) {
        ++comparados;
        std::string antes = anterior::Texto_Numero(numero, *formato);
        std::string ahora = Texto_Numero(numero, *formato);
        if (antes != ahora) Informa("Texto_Numero", numero, antes, ahora);
        Texto_Numero(numero, texto_reusado, *formato);
        if (texto_reusado != antes) Informa("Texto_Numero en sitio", numero, antes, texto_reusado);
        Compara_Valor(antes, *formato);
    }
}

void Con_Vecinos(double numero, int cuantos) {
    double abajo = numero;
    double arriba = numero;
    Compara(numero);
    Compara(-numero);
    for (int i = 0; i < cuantos; ++i) {
        abajo = std::nextafter(abajo, -std::numeric_limits<double>::infinity());
        arriba = std::nextafter(arriba, std::numeric_limits<double>::infinity());
        Compara(abajo);
        Compara(arriba);
    }
}

double De_Texto(const std::string& texto) {
    return std::strtod(texto.c_str(), nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    const long long total = argc > 1 ? std::atoll(argv[1]) : 200000;
    std::mt19937_64 azar(20261222);
    auto entero = [&](std::uint64_t desde, std::uint64_t hasta) {
        return std::uniform_int_distribution<std::uint64_t>(desde, hasta)(azar);
    };

    // The fixed cases: zeros, the extremes, every power of ten with its neighbours.
    constexpr double Max = std::numeric_limits<double>::max();
    constexpr double Min = std::numeric_limits<double>::min();
    constexpr double Sub = std::numeric_limits<double>::denorm_min();
    for (double x : {0.0, -0.0, Max, Min, Sub, 1.0, 0.1, 0.5, 1e15, 1e-5, 1e-4, 9.5, 0.95})
        Con_Vecinos(x, 8);
    for (int k = -324; k <= 308; ++k)
        Con_Vecinos(De_Texto("1e" + std::to_string(k)), 4);
    // Every power of two.
    for (int k = -1074; k <= 1023; ++k)
        Con_Vecinos(std::ldexp(1.0, k), 2);
    const long long fijos = comparados;

    const long long parte = total / 6;
    long long valores = 0;
    // Random bit patterns.
    for (long long i = 0; i < parte; ++i, ++valores)
        Compara(std::bit_cast<double>(entero(0, ~std::uint64_t{0})));
    // Ordinary magnitudes: 1 to 10 times a power of ten from 1E-12 to 1E+18, and the lote's kind
    // of product.
    std::uniform_real_distribution<double> uno_diez(1.0, 10.0);
    for (long long i = 0; i < parte; ++i, ++valores) {
        double x = uno_diez(azar) * std::pow(10.0, static_cast<double>(entero(0, 30)) - 12);
        Compara(x);
        if (i % 4 == 0) Compara(x / 1e3);
    }
    // Midpoints between 15-digit numbers, and the doubles beside them.
    for (long long i = 0; i < parte / 3; ++i, valores += 3) {
        std::string cifras = std::to_string(entero(100000000000000ULL, 999999999999999ULL));
        int exponente = static_cast<int>(entero(0, 60)) - 30;
        double x = De_Texto(cifras + "5e" + std::to_string(exponente));
        Con_Vecinos(x, 1);
    }
    // Exact ties at the 15th digit: 16-digit whole numbers ending in 5, and their tenfold, and
    // 15-digit whole numbers and a half.
    for (long long i = 0; i < parte / 4; ++i, valores += 4) {
        std::uint64_t n = entero(100000000000000ULL, 900719925474099ULL);
        Compara(static_cast<double>(n * 10 + 5));
        Compara(static_cast<double>(n * 10 + 5) * 10);
        Compara(static_cast<double>(n) + 0.5);
        Compara(std::nextafter(static_cast<double>(n) + 0.5, 0.0));
    }
    // Subnormal numbers and the normal numbers just above them.
    for (long long i = 0; i < parte; ++i, ++valores) {
        std::uint64_t bits = entero(1, (std::uint64_t{1} << 53) - 1);
        if (i % 2 == 0) bits |= std::uint64_t{1} << 63;
        Compara(std::bit_cast<double>(bits));
    }
    // Plain decimal texts, as cells and the texts of numbers hold them: 1 to 20 digits with the
    // point anywhere or nowhere, a sign, a small exponent; most read by one exact operation.
    for (long long i = 0; i < parte / 2; ++i, ++valores) {
        std::string cifras = std::to_string(entero(0, ~std::uint64_t{0}));
        cifras.resize(entero(1, cifras.size()));
        std::size_t punto = entero(0, cifras.size());
        if (punto > 0 && punto < cifras.size()) cifras.insert(punto, 1, '.');
        if (i % 2 == 0) cifras.insert(0, 1, '-');
        if (i % 3 == 0) cifras += "e" + std::to_string(static_cast<int>(entero(0, 60)) - 30);
        Compara_Valor(cifras, Archivo);
    }
    // Texts: shortest and 17-digit forms of random doubles, and random strings of number
    // characters for the reading's every path.
    const char Letras[] = "0123456789012345678901234567890123456789..,,eeEEdD--+  \t&HhOoAFxx";
    for (long long i = 0; valores < total; ++i, ++valores) {
        double x = std::bit_cast<double>(entero(0, ~std::uint64_t{0}));
        if (i % 3 == 0 && std::isfinite(x)) {
            char bufer[40];
            std::snprintf(bufer, sizeof bufer, "%.17g", x);
            Compara_Valor(bufer, Archivo);
            Compara(x);
        } else {
            std::string texto;
            std::size_t largo = entero(0, 24);
            for (std::size_t j = 0; j < largo; ++j)
                texto += Letras[entero(0, sizeof Letras - 2)];
            Compara_Valor(texto, Archivo);
            Compara_Valor(texto, Coma);
        }
    }
    std::printf(
        "comprueba_numeros: %lld valores (%lld casos fijos), %lld comparaciones, %lld "
        "diferencias\n",
        valores, fijos, comparados, diferencias);
    return diferencias == 0 ? 0 : 1;
}
