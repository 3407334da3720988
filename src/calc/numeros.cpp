#include "calc/numeros.h"

#include <array>
#include <charconv>
#include <cmath>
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

    std::string texto;
    texto.reserve(significativos.size() + 24);
    if (numero.negativo) texto += '-';
    texto += significativos;
    texto += 'e';
    texto += std::to_string(exponente);
    double valor = 0;
    auto [fin, error] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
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
    if (error != std::errc() || fin != texto.data() + texto.size() || !std::isfinite(valor)) {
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

// The exponent that follows its mark, from `i` on: an optional sign, then digits. Its value,
// with `i` past what was read; nothing when no digit follows the sign.
std::optional<long long> Lee_Exponente(std::string_view texto, std::size_t& i) {
    const bool negativo = Lee_Signo(texto, i);
    if (i == texto.size() || !Es_Digito(texto[i])) return std::nullopt;
    long long exponente = 0;
    while (i < texto.size() && Es_Digito(texto[i]))
        Suma_Digito_Exponente(exponente, texto[i++]);
    return negativo ? -exponente : exponente;
}

bool Empieza_Con(std::string_view texto, std::size_t pos, std::string_view prefijo) {
    return !prefijo.empty() && texto.substr(pos, prefijo.size()) == prefijo;
}

bool Es_Blanco(char c) {
    return c == ' ' || c == '\t';
}

// Reads a text the way the numeric test does: blanks around, an optional sign, digits with the
// thousands separator among them after the first, the decimal separator, an exponent. Nothing
// when the text is not wholly a number. Besides the locale's own decimal separator, "." is a
// decimal point too wherever the locale does not group digits with it: it is the point of the
// settings file and the one the wizard lets the user type. With `archivo`, also gives the text in
// the settings file's form (see Texto_Archivo).
std::optional<Decimal> Analiza_Local(std::string_view texto, const Formato& formato,
                                     std::string* archivo = nullptr) {
    const std::string_view original = texto;
    const bool punto_decimal = formato.decimal != "." && formato.miles != ".";
    // A "." that the locale reads as a thousands separator stays in the file's form: there it
    // is the decimal point, as the value of a text reads it.
    const std::string_view miles_en_archivo = formato.miles == "." ? "." : "";
    bool miles_con_punto = false;
    bool decimal_propio = false;
    // Thousands separators count as such in the file's form only where they group the whole
    // digits by threes ("1,000,000"); "300,5" is left as typed, since it may well be a decimal
    // comma that the locale does not know.
    bool hay_miles = false;
    bool miles_en_su_sitio = true;
    int cifras_del_grupo = 0;
    auto cierra_grupo = [&] {
        if (hay_miles ? cifras_del_grupo != 3 : cifras_del_grupo > 3) miles_en_su_sitio = false;
    };
    std::size_t copiado = 0;
    auto cambia = [&](std::size_t inicio, std::size_t largo, std::string_view por) {
        if (!archivo) return;
        archivo->append(original.substr(copiado, inicio - copiado));
        archivo->append(por);
        copiado = inicio + largo;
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
    while (i < n) {
        char c = texto[i];
        if (Es_Digito(c)) {
            numero.digitos += c;
            if (en_fraccion) --numero.exponente;
            if (!en_fraccion) ++cifras_del_grupo;
            hay_digitos = true;
            ++i;
        } else if (!en_fraccion && Empieza_Con(texto, i, formato.decimal)) {
            if (hay_miles) cierra_grupo();
            en_fraccion = true;
            decimal_propio = formato.decimal != ".";
            cambia(i, formato.decimal.size(), ".");
            i += formato.decimal.size();
        } else if (!en_fraccion && punto_decimal && c == '.') {
            if (hay_miles) cierra_grupo();
            en_fraccion = true;
            ++i;
        } else if (!en_fraccion && hay_digitos && Empieza_Con(texto, i, formato.miles)) {
            miles_con_punto = formato.miles == ".";
            cierra_grupo();
            hay_miles = true;
            cifras_del_grupo = 0;
            cambia(i, formato.miles.size(), miles_en_archivo);
            i += formato.miles.size();
        } else {
            break;
        }
    }
    if (!hay_digitos) return std::nullopt;
    if (!en_fraccion && hay_miles) cierra_grupo();
    if (i < n && Es_Marca_Exponente(texto[i])) {
        ++i;
        const auto exponente = Lee_Exponente(texto, i);
        if (!exponente) return std::nullopt;
        numero.exponente += *exponente;
    }
    if (i != n) return std::nullopt;
    if (archivo) {
        archivo->append(original.substr(copiado));
        // "1.000,5" where "." groups thousands: the file reads "." as the decimal point, so no
        // rewriting keeps both the digits and the number; it goes as it stands.
        if (miles_con_punto ? decimal_propio : !miles_en_su_sitio) archivo->assign(original);
    }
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

}  // namespace

void Fija_Formato(const Formato& formato) {
    Formato_Global() = formato;
}

const Formato& Formato_Actual() {
    return Formato_Global();
}

bool Es_Numerico(std::string_view texto, const Formato& formato) {
    return Analiza_Local(texto, formato).has_value();
}

bool Es_Numero(std::string_view texto, const Formato& formato) {
    auto numero = Analiza_Local(texto, formato);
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
    if (!Analiza_Local(texto, formato, &archivo)) return std::string(texto);
    return archivo;
}

std::optional<double> Valor_Local(std::string_view texto, const Formato& formato) {
    auto numero = Analiza_Local(texto, formato);
    if (!numero) return std::nullopt;
    return A_Double(*numero);
}

double Valor(std::string_view entrada, const Formato& formato) {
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
    // Besides ".", the locale's own decimal separator, so that the texts this program writes
    // under a comma locale read back as the same numbers.
    std::string_view otro_decimal = formato.decimal == "." ? std::string_view() : formato.decimal;
    // Blanks were taken out above, so a separator made of blanks cannot match any more.
    Decimal numero;
    numero.negativo = Lee_Signo(texto, i);
    bool en_fraccion = false;
    bool hay_digitos = false;
    while (i < n) {
        if (Es_Digito(texto[i])) {
            numero.digitos += texto[i++];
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
    if (!std::isfinite(numero)) throw Error_Aritmetico("Operación no válida");
    if (numero == 0) return "0";
    std::array<char, 64> bufer{};
    auto [fin, error] = std::to_chars(bufer.data(), bufer.data() + bufer.size(), numero,
                                      std::chars_format::general, 15);
    std::string texto;
    for (const char* c = bufer.data(); c != fin; ++c) {
        if (*c == '.') {
            texto += formato.decimal;
        } else if (*c == 'e') {
            texto += 'E';
        } else {
            texto += *c;
        }
    }
    return texto;
}
