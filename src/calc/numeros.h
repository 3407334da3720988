#pragma once

// The number rules shared by the whole program: when a text is a number, what number a text
// holds, and how a number is written back as text. Texts are UTF-8.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// The marks of the user's locale, as UTF-8 texts.
struct Formato {
    // The locale's decimal mark. "." is a decimal point in every locale; where the locale's mark
    // is another ("," in Spanish or French), that one is a decimal point too.
    std::string decimal = ".";
    // The locale's group mark. A box never reads it: "1.234,5" and "1,000" are no numbers.
    std::string miles = ",";
    // Whether the locale writes its numbers with the digits 0 to 9. The results are always
    // written with them, so where the locale has digits of its own (Arabic-Indic, Persian) a
    // result takes the "." beside them rather than the locale's mark.
    bool cifras_latinas = true;
};

// Start-up sets the format from the user's locale; until then it is "." and ",".
void Fija_Formato(const Formato&);
const Formato& Formato_Actual();

// How the values of the settings file read, whatever the user's locale: "." or "," as the
// decimal mark (the release before this one wrote the locale's mark), no group mark. The batch
// program reads the file the same way.
const Formato& Formato_Ajustes();

// An overflow, a division by zero or an invalid operation. what() says in Spanish what failed.
class Error_Aritmetico : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The number rule of every box: true when the text, blanks around it allowed, reads wholly as a
// number: an optional sign, digits with at most one decimal mark ("." or the locale's own), an
// optional exponent. "5." and ".5" are numbers; the mark alone, blanks alone and "" are not, nor
// a text with a group mark or with two marks. Digits of other scripts (Arabic-Indic,
// Devanagari...) are read as the digits they are. This is the form alone: "1E400" passes it
// although no double holds it.
bool Es_Numerico(std::string_view texto, const Formato& = Formato_Actual());

// What every box takes for a number: numeric, and its number within the range of a double.
// "1E400" is not a number; "1E-400", which is 0 to a double, is.
bool Es_Numero(std::string_view texto, const Formato& = Formato_Actual());

// A value as the settings file writes it, whatever the locale that typed it: a numeric text
// has its decimal mark written as "." and its digits as 0 to 9; everything else (sign,
// exponent, blanks around) stays as typed: "298,150" becomes "298.150". A text that is not
// numeric stays as it is.
std::string Texto_Archivo(std::string_view texto, const Formato& = Formato_Actual());

// The leading number of a text: blanks, tabs and line feeds anywhere are ignored, "." (and the
// format's decimal mark) is the decimal point, digits of other scripts are digits, &H and &O
// introduce hexadecimal and octal digits, reading stops at the first character that cannot continue
// the number, and a text without a leading number gives 0. Throws Error_Aritmetico beyond the range
// of a double.
double Valor(std::string_view entrada, const Formato& = Formato_Actual());

// The number that a numeric text denotes under the format, read the way Es_Numerico reads it:
// the number of a box; nothing when the text is not numeric. Throws Error_Aritmetico beyond the
// range of a double.
std::optional<double> Valor_Local(std::string_view texto, const Formato& = Formato_Actual());

// The shortest general form with at most 15 significant digits (as C's %.15G: 1E+15, 1.5E-07),
// with the format's decimal mark ("." where the locale has digits of its own) and "0" for
// negative zero.
std::string Texto_Numero(double numero, const Formato& = Formato_Actual());

// The same text written into `destino`, whose storage is reused: for callers that write many.
void Texto_Numero(double numero, std::string& destino, const Formato& = Formato_Actual());
