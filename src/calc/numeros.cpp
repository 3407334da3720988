#include "calc/numeros.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace {

Formato& Formato_Global() {
    static Formato formato;
    return formato;
}

bool Es_Digito(char c) {
    return c >= '0' && c <= '9';
}

// A decimal number taken apart: its sign, its digits (without the point) and the power of ten
// that the last digit stands for.
struct Decimal {
    bool negativo = false;
    std::string digitos;
    long long exponente = 0;
};

// The digits of the largest double, 1.79769313486232E+308, as the text of a number writes it.
constexpr std::string_view Mayor_A_15_Cifras = "179769313486232";

constexpr long long Tope_Exponente = 100'000'000;  // far beyond any double, far inside long long

void Suma_Digito_Exponente(long long& exponente, char c) {
    if (exponente < Tope_Exponente) exponente = exponente * 10 + (c - '0');
}

// The double nearest to the decimal number. A magnitude beyond the range of a double is an
// overflow; one too small to represent becomes 0.
double A_Double(const Decimal& numero) {
    std::size_t primero = numero.digitos.find_first_not_of('0');
    if (primero == std::string::npos) return numero.negativo ? -0.0 : 0.0;
    std::string_view significativos(numero.digitos);
    significativos.remove_prefix(primero);
    std::size_t ultimo = significativos.find_last_not_of('0');
    long long exponente =
        numero.exponente + static_cast<long long>(significativos.size() - ultimo - 1);
    significativos = significativos.substr(0, ultimo + 1);
    // The power of ten of the leading digit decides overflow and underflow before any reading.
    long long magnitud = exponente + static_cast<long long>(significativos.size()) - 1;
    if (magnitud > 400) throw Error_Aritmetico("Desbordamiento");
    if (magnitud < -400) return numero.negativo ? -0.0 : 0.0;

    // "-digitse<exponent>", on the stack unless the digits are many.
    std::array<char, 64> corto{};
    std::string largo;
    char* texto = corto.data();
    const std::size_t cabe = significativos.size() + 24;
    if (cabe > corto.size()) {
        largo.resize(cabe);
        texto = largo.data();
    }
    char* p = texto;
    if (numero.negativo) *p++ = '-';
    p = std::copy(significativos.begin(), significativos.end(), p);
    *p++ = 'e';
    p = std::to_chars(p, texto + cabe, exponente).ptr;
    double valor = 0;
    auto [fin, error] = std::from_chars(texto, p, valor);
    if (error == std::errc::result_out_of_range) {
        if (magnitud < 0) return numero.negativo ? -0.0 : 0.0;
        // The largest double written to 15 digits lies just above it; that text must read back
        // as the number it was written for.
        if (magnitud == 308 && significativos <= Mayor_A_15_Cifras) {
            return numero.negativo ? -std::numeric_limits<double>::max()
                                   : std::numeric_limits<double>::max();
        }
        throw Error_Aritmetico("Desbordamiento");
    }
    if (error != std::errc() || fin != p || !std::isfinite(valor)) {
        throw Error_Aritmetico("Desbordamiento");
    }
    return valor;
}

// An optional sign at `i`: whether it is "-". `i` moves past it.
bool Lee_Signo(std::string_view texto, std::size_t& i) {
    if (i < texto.size() && (texto[i] == '+' || texto[i] == '-')) return texto[i++] == '-';
    return false;
}

bool Es_Marca_Exponente(char c) {
    return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

bool Empieza_Con(std::string_view texto, std::size_t pos, std::string_view prefijo) {
    return !prefijo.empty() && texto.substr(pos, prefijo.size()) == prefijo;
}

bool Es_Blanco(char c) {
    return c == ' ' || c == '\t';
}

// The zeros of the scripts whose decimal digits run from their zero to their nine, as Unicode
// has them (the Arabic-Indic of Arabic locales, the Persian, Devanagari and the other Indic
// scripts, Thai, fullwidth...).
constexpr std::array<char32_t, 36> Ceros = {
    0x0660, 0x06F0, 0x07C0, 0x0966, 0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0BE6, 0x0C66, 0x0CE6, 0x0D66,
    0x0DE6, 0x0E50, 0x0ED0, 0x0F20, 0x1040, 0x1090, 0x17E0, 0x1810, 0x1946, 0x19D0, 0x1A80, 0x1A90,
    0x1B50, 0x1BB0, 0x1C40, 0x1C50, 0xA620, 0xA8D0, 0xA900, 0xA9D0, 0xA9F0, 0xAA50, 0xABF0, 0xFF10,
};

// A digit at `i`: an ASCII one, or one of another script given as the ASCII digit of the same
// value, with its length in bytes. Nothing when no digit starts there.
struct Cifra {
    char digito = 0;
    std::size_t largo = 0;
};

std::optional<Cifra> Lee_Cifra(std::string_view texto, std::size_t i) {
    if (i >= texto.size()) return std::nullopt;
    const auto primero = static_cast<unsigned char>(texto[i]);
    if (Es_Digito(texto[i])) return Cifra{texto[i], 1};
    // Every such digit lies in the two- and three-byte forms of UTF-8.
    std::size_t largo = 0;
    char32_t c = 0;
    if (primero >= 0xC2 && primero <= 0xDF) {
        largo = 2;
        c = primero & 0x1F;
    } else if (primero >= 0xE0 && primero <= 0xEF) {
        largo = 3;
        c = primero & 0x0F;
    } else {
        return std::nullopt;
    }
    if (i + largo > texto.size()) return std::nullopt;
    for (std::size_t j = 1; j < largo; ++j) {
        const auto siguiente = static_cast<unsigned char>(texto[i + j]);
        if ((siguiente & 0xC0) != 0x80) return std::nullopt;
        c = (c << 6) | (siguiente & 0x3F);
    }
    for (char32_t cero : Ceros) {
        if (c >= cero && c < cero + 10) return Cifra{static_cast<char>('0' + (c - cero)), largo};
    }
    return std::nullopt;
}

// The exponent that follows its mark, from `i` on: an optional sign, then digits. Its value,
// with `i` past what was read; nothing when no digit follows the sign.
std::optional<long long> Lee_Exponente(std::string_view texto, std::size_t& i) {
    const bool negativo = Lee_Signo(texto, i);
    long long exponente = 0;
    bool hay_cifras = false;
    while (const auto cifra = Lee_Cifra(texto, i)) {
        Suma_Digito_Exponente(exponente, cifra->digito);
        i += cifra->largo;
        hay_cifras = true;
    }
    if (!hay_cifras) return std::nullopt;
    return negativo ? -exponente : exponente;
}

// The locale's own decimal mark where it is not ".", which is one in every locale.
std::string_view Otro_Decimal(const Formato& formato) {
    return formato.decimal == "." ? std::string_view() : std::string_view(formato.decimal);
}

// Reads a text by the number rule of the boxes (Es_Numerico): blanks around, an optional sign,
// digits with at most one decimal mark, an optional exponent; nothing when the text is not
// wholly a number. With `archivo`, also gives the text in the settings file's form (see
// Texto_Archivo): the same text with its mark as "." and its digits as 0 to 9.
std::optional<Decimal> Analiza_Caja(std::string_view texto, const Formato& formato,
                                    std::string* archivo = nullptr) {
    const std::string_view original = texto;
    const std::string_view otro_decimal = Otro_Decimal(formato);
    std::size_t copiado = 0;
    // In the file's form, the `largo` bytes at `inicio` are written as `por`.
    auto cambia = [&](std::size_t inicio, std::size_t largo, std::string_view por) {
        if (!archivo) return;
        archivo->append(original.substr(copiado, inicio - copiado));
        archivo->append(por);
        copiado = inicio + largo;
    };
    // The digit at `i` for the number, with `i` past it; false when there is none.
    auto toma_cifra = [&](std::size_t& i, char& digito) {
        const auto cifra = Lee_Cifra(texto, i);
        if (!cifra) return false;
        if (cifra->largo > 1) cambia(i, cifra->largo, std::string_view(&cifra->digito, 1));
        digito = cifra->digito;
        i += cifra->largo;
        return true;
    };

    std::size_t i = 0;
    std::size_t n = texto.size();
    while (i < n && Es_Blanco(texto[i]))
        ++i;
    while (n > i && Es_Blanco(texto[n - 1]))
        --n;
    texto = texto.substr(0, n);

    Decimal numero;
    numero.negativo = Lee_Signo(texto, i);
    bool hay_digitos = false;
    bool en_fraccion = false;
    char digito = 0;
    while (i < n) {
        if (toma_cifra(i, digito)) {
            numero.digitos += digito;
            if (en_fraccion) --numero.exponente;
            hay_digitos = true;
        } else if (!en_fraccion && texto[i] == '.') {
            en_fraccion = true;
            ++i;
        } else if (!en_fraccion && Empieza_Con(texto, i, otro_decimal)) {
            en_fraccion = true;
            cambia(i, otro_decimal.size(), ".");
            i += otro_decimal.size();
        } else {
            break;
        }
    }
    if (!hay_digitos) return std::nullopt;
    if (i < n && Es_Marca_Exponente(texto[i])) {
        ++i;
        const bool negativo = Lee_Signo(texto, i);
        long long exponente = 0;
        bool hay_cifras = false;
        while (toma_cifra(i, digito)) {
            Suma_Digito_Exponente(exponente, digito);
            hay_cifras = true;
        }
        if (!hay_cifras) return std::nullopt;
        numero.exponente += negativo ? -exponente : exponente;
    }
    if (i != n) return std::nullopt;
    if (archivo) archivo->append(original.substr(copiado));
    return numero;
}

int Valor_Digito(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// Hexadecimal or octal digits after &H or &O, as an unsigned whole number.
double Lee_Base(std::string_view texto, std::size_t i, int base) {
    double valor = 0;
    for (; i < texto.size() && Valor_Digito(texto[i]) < base; ++i) {
        valor = valor * base + Valor_Digito(texto[i]);
        if (!std::isfinite(valor)) throw Error_Aritmetico("Desbordamiento");
    }
    return valor;
}

// A decimal number as a whole number of at most 53 bits and the power of ten it is multiplied
// by, within ±22: to a double, two exact numbers, and their product or quotient is one IEEE
// operation, rounded to the nearest double as std::from_chars rounds the decimal number itself.
// Nothing for any other.
std::optional<double> Por_Una_Operacion(std::uint64_t entero, long long potencia) {
    static constexpr std::array<double, 23> Potencias = {
        1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr std::uint64_t Exactos = std::uint64_t{1} << 53;
    if (entero > Exactos || potencia < -22 || potencia > 22) return std::nullopt;
    const auto valor = static_cast<double>(entero);
    if (potencia < 0) return valor / Potencias[static_cast<std::size_t>(-potencia)];
    return valor * Potencias[static_cast<std::size_t>(potencia)];
}

// The value of a text of the plainest form, "-ddd.ddde-dd" and no more (no blanks, no "+", no
// other decimal separator, nothing after it), read at once: such a text is the decimal number
// that the general reading below hands to std::from_chars, which rounds it the same way (most
// often in one operation). Nothing for every other text, and for values that underflow,
// overflow or are subnormal, which the general reading treats itself.
std::optional<double> Valor_Simple(std::string_view texto) {
    std::size_t i = 0;
    const std::size_t n = texto.size();
    const bool negativo = i < n && texto[i] == '-';
    if (negativo) ++i;
    // The digits as a whole number on the way, exact while there are at most 19 of them.
    std::uint64_t entero = 0;
    auto cifras = [&] {
        const std::size_t desde = i;
        for (; i < n && Es_Digito(texto[i]); ++i)
            entero = entero * 10 + static_cast<std::uint64_t>(texto[i] - '0');
        return texto.substr(desde, i - desde);
    };
    const std::string_view entera = cifras();
    if (entera.empty()) return std::nullopt;
    std::string_view fraccion;
    if (i < n && texto[i] == '.') {
        ++i;
        fraccion = cifras();
        if (fraccion.empty()) return std::nullopt;
    }
    long long exponente = 0;
    if (i < n && (texto[i] == 'e' || texto[i] == 'E')) {
        ++i;
        const bool abajo = i < n && texto[i] == '-';
        if (abajo) ++i;
        const std::size_t desde = i;
        // Five digits at most are read: a longer exponent is left to the general reading.
        for (; i < n && Es_Digito(texto[i]) && i - desde <= 4; ++i)
            exponente = exponente * 10 + (texto[i] - '0');
        if (i == desde || i - desde > 4) return std::nullopt;
        if (abajo) exponente = -exponente;
    }
    if (i != n) return std::nullopt;
    constexpr std::size_t Cifras_En_64_Bits = 19;
    if (entera.size() + fraccion.size() <= Cifras_En_64_Bits) {
        const long long potencia = exponente - static_cast<long long>(fraccion.size());
        if (auto exacto = Por_Una_Operacion(entero, potencia)) return negativo ? -*exacto : *exacto;
    }
    double valor = 0;
    auto [fin, error] = std::from_chars(texto.data(), texto.data() + n, valor);
    if (error != std::errc() || fin != texto.data() + n) return std::nullopt;
    auto ceros = [](std::string_view digitos) {
        return digitos.find_first_not_of('0') == std::string_view::npos;
    };
    if (std::isnormal(valor) || (valor == 0 && ceros(entera) && ceros(fraccion))) return valor;
    return std::nullopt;
}

// %.15G by std::to_chars with a precision: exact for every double, and slow.
char* Exacto_15(double numero, char* destino) {
    auto [fin, error] =
        std::to_chars(destino, destino + 32, numero, std::chars_format::general, 15);
    for (char* c = destino; c != fin; ++c) {
        if (*c == 'e') *c = 'E';
    }
    return fin;
}

// A number rounded to 15 significant digits: its digits and the power of ten of the first. The
// array has room for 16 bytes to be copied from any of the first 16 digits.
struct Cifras_15 {
    std::array<char, 32> digitos{};
    int n = 0;
    int exponente = 0;
};

constexpr int Cifras = 15;

// 128-bit whole numbers, which g++ and clang have on 64-bit targets.
__extension__ typedef unsigned __int128 Entero_128;  // NOLINT(modernize-use-using)

// The powers of ten up to 10^20, each exact.
constexpr std::array<Entero_128, 21> Potencias_10 = [] {
    std::array<Entero_128, 21> potencias{};
    Entero_128 potencia = 1;
    for (auto& p : potencias) {
        p = potencia;
        potencia *= 10;
    }
    return potencias;
}();

// "00" to "99", one after the other.
constexpr std::array<char, 200> Pares = [] {
    std::array<char, 200> pares{};
    for (std::size_t i = 0; i < 100; ++i) {
        pares[i * 2] = static_cast<char>('0' + i / 10);
        pares[i * 2 + 1] = static_cast<char>('0' + i % 10);
    }
    return pares;
}();

// Exactly, in whole numbers, for a number from 1E-5 to below 1E+15 (the magnitudes of every
// quantity of an inventory): its value m × 2^-s times 10^k, with k chosen to leave 15 digits
// before the binary point, rounded to the nearest whole number. False out of that range and on
// an exact tie, which the exact formatting settles its own way.
bool Por_Enteros(double magnitud, Cifras_15& cifras) {
    if (!(magnitud >= 1e-5 && magnitud < 1e15)) return false;
    // magnitud = m × 2^(exponente_2 - 53), m of 53 bits: a normal double's fields.
    const auto bits = std::bit_cast<std::uint64_t>(magnitud);
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int exponente_2 = static_cast<int>(bits >> 52) - 1022;
    const int s = 53 - exponente_2;  // from 4 to 70
    // The power of ten of the first digit: floor((exponente_2 - 1) × log10 2), or one more.
    int exponente = ((exponente_2 - 1) * 78913) >> 18;
    std::uint64_t q = 0;
    Entero_128 resto = 0;
    for (int intento = 0; intento < 2; ++intento) {
        const int k = Cifras - 1 - exponente;
        if (k < 0 || k > 20) return false;
        const Entero_128 producto = static_cast<Entero_128>(m) * Potencias_10[k];
        const Entero_128 entero = producto >> s;
        resto = producto - (entero << s);
        if (entero >= Potencias_10[Cifras]) {
            ++exponente;
            continue;
        }
        if (entero < Potencias_10[Cifras - 1]) return false;
        q = static_cast<std::uint64_t>(entero);
        break;
    }
    if (q == 0) return false;
    const Entero_128 mitad = static_cast<Entero_128>(1) << (s - 1);
    if (resto == mitad) return false;
    if (resto > mitad) ++q;
    if (q == static_cast<std::uint64_t>(Potencias_10[Cifras])) {
        q /= 10;
        ++exponente;
    }
    // The 15 digits two at a time: the last eight and the first seven, each in 32 bits.
    char* d = cifras.digitos.data();
    auto pon_par = [](char* destino, std::uint32_t par) {
        std::memcpy(destino, &Pares[std::size_t{par} * 2], 2);
    };
    auto bajo = static_cast<std::uint32_t>(q % 100000000);
    auto alto = static_cast<std::uint32_t>(q / 100000000);
    for (int i = 13; i >= 7; i -= 2) {
        pon_par(d + i, bajo % 100);
        bajo /= 100;
    }
    for (int i = 5; i >= 1; i -= 2) {
        pon_par(d + i, alto % 100);
        alto /= 100;
    }
    d[0] = static_cast<char>('0' + alto);
    cifras.n = Cifras;
    cifras.exponente = exponente;
    return true;
}

// From the shortest text that reads back as the number (std::to_chars without a precision),
// rounded to 15 digits. That gives the 15-digit rounding of the number's exact value because,
// for a normal double v and the shortest text S of the interval of reals that round to v:
// - S with at most 15 digits: |S - v| is at most half a unit in the last place of v, less than
//   v × 2^-53, far less than half a unit in the 15th digit, so S is v rounded to 15 digits;
// - S with 16 or 17 digits lies in the same decade as v, and the midpoint B between two 15-digit
//   neighbours never lies strictly between S and v: with 17 digits B (16 digits) is outside the
//   interval, else S would be B or shorter; with 16 digits B, when in the interval, is farther
//   from v than S, else S would be B. So S rounds to the side v rounds to, except when S is B
//   itself (its 16th digit a lone 5). False then, and for subnormal numbers, whose shortest text
//   carries less precision.
bool Por_Mas_Corto(double magnitud, Cifras_15& cifras) {
    if (magnitud < std::numeric_limits<double>::min()) return false;
    std::array<char, 32> corto{};
    auto [fin, error] = std::to_chars(corto.data(), corto.data() + corto.size(), magnitud,
                                      std::chars_format::scientific);
    if (error != std::errc()) return false;
    // "d.ddde+XX": the digits without the point, and the power of ten of the first.
    auto& digitos = cifras.digitos;
    int n = 0;
    const char* c = corto.data();
    for (; c != fin && *c != 'e'; ++c) {
        if (*c == '.') continue;
        if (n == static_cast<int>(digitos.size())) return false;
        digitos[static_cast<std::size_t>(n++)] = *c;
    }
    if (c == fin) return false;
    ++c;
    bool exponente_negativo = *c == '-';
    if (*c == '-' || *c == '+') ++c;
    int exponente = 0;
    for (; c != fin; ++c)
        exponente = exponente * 10 + (*c - '0');
    if (exponente_negativo) exponente = -exponente;

    if (n > Cifras) {
        const char decimo_sexto = digitos[Cifras];
        if (n == Cifras + 1 && decimo_sexto == '5') return false;
        bool sube = decimo_sexto > '5' || (decimo_sexto == '5' && n > Cifras + 1);
        n = Cifras;
        if (sube) {
            int i = Cifras - 1;
            while (i >= 0 && digitos[static_cast<std::size_t>(i)] == '9') {
                digitos[static_cast<std::size_t>(i)] = '0';
                --i;
            }
            if (i >= 0) {
                ++digitos[static_cast<std::size_t>(i)];
            } else {
                digitos[0] = '1';
                ++exponente;
            }
        }
    }
    cifras.n = n;
    cifras.exponente = exponente;
    return true;
}

// C's %.15G of a finite number other than 0, with "." and "E", written at `destino` (room for
// 40 characters); returns the end. The digits come from one of the two fast roundings above,
// and otherwise from the exact formatting of std::to_chars with a precision; the layout is
// %G's: fixed from 1E-4 to below 1E+15, without trailing zeros, else d.dddE±XX.
char* Con_15_Cifras(double numero, char* destino) {
    Cifras_15 cifras;
    const double magnitud = std::fabs(numero);
    if (!Por_Enteros(magnitud, cifras) && !Por_Mas_Corto(magnitud, cifras)) {
        return Exacto_15(numero, destino);
    }
    auto& digitos = cifras.digitos;
    int n = cifras.n;
    const int exponente = cifras.exponente;
    // The whole part of a shorter text goes on in zeros.
    if (n < Cifras) std::fill(digitos.begin() + n, digitos.begin() + Cifras, '0');
    while (n > 1 && digitos[static_cast<std::size_t>(n - 1)] == '0')
        --n;

    char* p = destino;
    if (numero < 0) *p++ = '-';
    // The digits are copied 16 bytes at a time, of which only those that count are kept.
    constexpr std::size_t De_Una_Vez = 16;
    if (exponente < -4 || exponente >= Cifras) {
        *p++ = digitos[0];
        if (n > 1) {
            *p++ = '.';
            std::memcpy(p, digitos.data() + 1, De_Una_Vez);
            p += n - 1;
        }
        *p++ = 'E';
        *p++ = exponente < 0 ? '-' : '+';
        int potencia = exponente < 0 ? -exponente : exponente;
        if (potencia >= 100) *p++ = static_cast<char>('0' + potencia / 100);
        *p++ = static_cast<char>('0' + potencia / 10 % 10);
        *p++ = static_cast<char>('0' + potencia % 10);
    } else if (exponente >= 0) {
        const int enteras = exponente + 1;
        std::memcpy(p, digitos.data(), De_Una_Vez);
        p += enteras;
        if (n > enteras) {
            *p++ = '.';
            std::memcpy(p, digitos.data() + enteras, De_Una_Vez);
            p += n - enteras;
        }
    } else {
        // "0.", the zeros after the point, the digits.
        *p++ = '0';
        *p++ = '.';
        std::fill_n(p, 4, '0');
        p += -exponente - 1;
        std::memcpy(p, digitos.data(), De_Una_Vez);
        p += n;
    }
    return p;
}

}  // namespace

void Fija_Formato(const Formato& formato) {
    Formato_Global() = formato;
}

const Formato& Formato_Actual() {
    return Formato_Global();
}

const Formato& Formato_Ajustes() {
    static const Formato ajustes{",", ""};
    return ajustes;
}

bool Es_Numerico(std::string_view texto, const Formato& formato) {
    return Analiza_Caja(texto, formato).has_value();
}

bool Es_Numero(std::string_view texto, const Formato& formato) {
    auto numero = Analiza_Caja(texto, formato);
    if (!numero) return false;
    try {
        A_Double(*numero);
    } catch (const Error_Aritmetico&) {
        return false;
    }
    return true;
}

std::string Texto_Archivo(std::string_view texto, const Formato& formato) {
    std::string archivo;
    archivo.reserve(texto.size());
    if (!Analiza_Caja(texto, formato, &archivo)) return std::string(texto);
    return archivo;
}

std::optional<double> Valor_Local(std::string_view texto, const Formato& formato) {
    auto numero = Analiza_Caja(texto, formato);
    if (!numero) return std::nullopt;
    return A_Double(*numero);
}

double Valor(std::string_view entrada, const Formato& formato) {
    if (auto directo = Valor_Simple(entrada)) return *directo;
    std::string texto;
    texto.reserve(entrada.size());
    for (char c : entrada) {
        if (c != ' ' && c != '\t' && c != '\n') texto += c;
    }
    std::size_t i = 0;
    std::size_t n = texto.size();
    if (n >= 2 && texto[0] == '&') {
        if (texto[1] == 'H' || texto[1] == 'h') return Lee_Base(texto, 2, 16);
        if (texto[1] == 'O' || texto[1] == 'o') return Lee_Base(texto, 2, 8);
    }
    // Besides ".", the locale's own decimal mark, so that the texts this program writes under a
    // comma locale read back as the same numbers.
    const std::string_view otro_decimal = Otro_Decimal(formato);
    // Blanks were taken out above, so a separator made of blanks cannot match any more.
    Decimal numero;
    numero.negativo = Lee_Signo(texto, i);
    bool en_fraccion = false;
    bool hay_digitos = false;
    while (i < n) {
        if (const auto cifra = Lee_Cifra(texto, i)) {
            numero.digitos += cifra->digito;
            i += cifra->largo;
            if (en_fraccion) --numero.exponente;
            hay_digitos = true;
        } else if (!en_fraccion && texto[i] == '.') {
            en_fraccion = true;
            ++i;
        } else if (!en_fraccion && Empieza_Con(texto, i, otro_decimal)) {
            en_fraccion = true;
            i += otro_decimal.size();
        } else {
            break;
        }
    }
    if (!hay_digitos) return 0;
    // A mark with no digits after it counts as no exponent.
    if (i < n && Es_Marca_Exponente(texto[i])) {
        ++i;
        numero.exponente += Lee_Exponente(texto, i).value_or(0);
    }
    return A_Double(numero);
}

std::string Texto_Numero(double numero, const Formato& formato) {
    std::string texto;
    Texto_Numero(numero, texto, formato);
    return texto;
}

void Texto_Numero(double numero, std::string& destino, const Formato& formato) {
    if (!std::isfinite(numero)) throw Error_Aritmetico("Operación no válida");
    if (numero == 0) {
        destino.assign(1, '0');
        return;
    }
    std::array<char, 64> bufer{};
    char* fin = Con_15_Cifras(numero, bufer.data());
    // The locale's mark goes only beside the locale's digits: the digits here are 0 to 9.
    const std::string_view decimal =
        formato.cifras_latinas ? std::string_view(formato.decimal) : std::string_view(".");
    if (decimal == ".") {
        destino.assign(bufer.data(), fin);
        return;
    }
    destino.clear();
    for (const char* c = bufer.data(); c != fin; ++c) {
        if (*c == '.') {
            destino += decimal;
        } else {
            destino += *c;
        }
    }
}
