#pragma once

// The number rules shared by the whole program: when a text is a number, what number a text
// holds, and how a number is written back as text. Texts are UTF-8.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// The separators of the user's locale, as UTF-8 texts.
struct Formato {
    std::string decimal = ".";
    std::string miles = ",";
};

// Start-up sets the format from the user's locale; until then it is "." and ",".
void Fija_Formato(const Formato&);
const Formato& Formato_Actual();

// An overflow, a division by zero or an invalid operation. what() says in Spanish what failed.
class Error_Aritmetico : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// True when the text, blanks around it allowed, reads wholly as a number under the format:
// sign, digits, the decimal and thousands separators, exponent. "5." and ".5" are numbers;
// the separator alone, blanks alone and "" are not. Where the format's decimal separator is not
// "." and its thousands separator is not "." either (French, Swiss, Arabic...), "." is also a
// decimal separator: the settings file and the wizard's keys write decimals with it.
// This is the form alone: "1E400" passes it although no double holds it.
bool Es_Numerico(std::string_view texto, const Formato& = Formato_Actual());

// What every box takes for a number: numeric, and its number within the range of a double.
// "1E400" is not a number; "1E-400", which is 0 to a double, is.
bool Es_Numero(std::string_view texto, const Formato& = Formato_Actual());

// A value as the settings file writes it, whatever the locale that typed it. A numeric text has
// its decimal separator written as "." and its thousands separators dropped; everything else
// (digits, sign, exponent, blanks around) stays as typed: "298,150" becomes "298.150" and
// "1 000,5" becomes "1000.5". These texts stay as they are, like a text that is not numeric:
// - thousands separators that do not group the whole digits by threes ("300,5" where ","
//   groups thousands: it may be a decimal comma);
// - a "." that the format reads as a thousands separator stays, since the file reads it as the
//   decimal point ("298.15" where "." groups thousands), and a text that also holds the
//   format's decimal separator ("1.000,5" there) stays whole.
// So the file form never reads, where the file is read, as a number other than the value of the
// text under the format, except where well-placed thousands separators are dropped.
std::string Texto_Archivo(std::string_view texto, const Formato& = Formato_Actual());

// The leading number of a text: blanks, tabs and line feeds anywhere are ignored, "." (and the
// format's decimal separator) is the decimal point, &H and &O introduce hexadecimal and octal
// digits, reading stops at the first character that cannot continue the number, and a text
// without a leading number gives 0. Throws Error_Aritmetico beyond the range of a double.
double Valor(std::string_view entrada, const Formato& = Formato_Actual());

// The number that a numeric text denotes under the format, read the way Es_Numerico reads it;
// nothing when the text is not numeric. Throws Error_Aritmetico beyond the range of a double.
std::optional<double> Valor_Local(std::string_view texto, const Formato& = Formato_Actual());

// The shortest general form with at most 15 significant digits (as C's %.15G: 1E+15, 1.5E-07),
// with the format's decimal separator and "0" for negative zero.
std::string Texto_Numero(double numero, const Formato& = Formato_Actual());

// The same text written into `destino`, whose storage is reused: for callers that write many.
void Texto_Numero(double numero, std::string& destino, const Formato& = Formato_Actual());
