// The number rules under a "." locale, a "," locale and the formats Qt gives some locales.

#include <QLocale>
#include <QTest>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "app/formato_local.h"
#include "calc/numeros.h"
#include "locales.h"

// Checks the functions that read, judge and write numbers as text, under fixed separators and
// under those Qt gives real locales. Apart from the check of non-finite values, each test is a
// pair: the slot ending in _data fills a table, and Qt Test runs its partner once per row, which
// fetches the columns by name. The format is passed as an argument, except in the settings test,
// which goes through Fija_Formato and leaves Punto behind. The round trip at the end ties the
// functions together: number to text, text to number, and text to its form in the settings file.
// The declaration below is what lets a Formato be a column of such a table.
Q_DECLARE_METATYPE(Formato)

namespace {

// The decimal mark comes first, the group mark second: -1.5 is written "-1.5" with Punto and
// "-1,5" with Coma.
const Formato Punto{".", ","};
const Formato Coma{",", "."};

// The functions under test take UTF-8 bytes, so a mark such as U+202F or an Arabic digit reaches
// them as several bytes, not one char.
std::string S(const QString& texto) {
    return texto.toStdString();
}

// The separators of a locale as Qt gives them, as start-up takes them.
Formato De(const QString& nombre) {
    // A QLocale built from a name takes its marks from Qt's own data, not from the user's system
    // settings, so a row does not depend on the machine it runs on.
    return Formato_De(QLocale(nombre));
}

}  // namespace

// Qt Test finds the tests through the private slots, so a new test must be declared in that
// section, and its table must carry the same name plus _data. The class has no members: what a
// test needs comes from its row or from the constants above.
class Prueba_Numeros : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Each row holds one text and the answer expected under Punto and under Coma. The two answers
    // differ only where a lone "," is present, since "." is a decimal mark under both.
    void es_numerico_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("con_punto");
        QTest::addColumn<bool>("con_coma");
        QTest::newRow("vacio") << "" << false << false;
        QTest::newRow("solo blancos") << "  \t " << false << false;
        QTest::newRow("punto solo") << "." << false << false;
        QTest::newRow("coma sola") << "," << false << false;
        QTest::newRow("entero") << "42" << true << true;
        // Blanks are allowed around the number but not inside it, nor between the sign and the
        // first digit, as the rows below with "4 2" and "- 5" show.
        QTest::newRow("blancos alrededor") << "  42\t " << true << true;
        QTest::newRow("blanco en medio") << "4 2" << false << false;
        // Digits on one side of the mark are enough, but a mark with none on either side is
        // refused.
        QTest::newRow("termina en punto") << "5." << true << true;
        QTest::newRow("empieza con punto") << ".5" << true << true;
        QTest::newRow("empieza con coma") << ",5" << false << true;
        QTest::newRow("termina en coma") << "5," << false << true;
        QTest::newRow("dos puntos") << "5.5.5" << false << false;
        QTest::newRow("signo menos") << "-5" << true << true;
        QTest::newRow("signo mas") << "+5" << true << true;
        QTest::newRow("signo solo") << "-" << false << false;
        QTest::newRow("signo y blanco") << "- 5" << false << false;
        QTest::newRow("dos signos") << "--5" << false << false;
        // A group mark is never read: a text with two marks is no number under either locale.
        QTest::newRow("coma y punto") << "1,000.5" << false << false;
        QTest::newRow("punto y coma") << "1.000,5" << false << false;
        // Under Coma this is the number 1 with three decimals, not one thousand; under Punto the
        // "," has no meaning and the text is refused.
        QTest::newRow("coma de miles") << "1,000" << false << true;
        QTest::newRow("exponente") << "1E5" << true << true;
        QTest::newRow("exponente minuscula negativo") << "2.5e-3" << true << true;
        QTest::newRow("exponente con coma") << "1,5E-07" << false << true;
        QTest::newRow("exponente sin cifras") << "1E" << false << false;
        QTest::newRow("exponente con signo sin cifras") << "1E+" << false << false;
        QTest::newRow("exponente sin mantisa") << "E5" << false << false;
        QTest::newRow("letras") << "abc" << false << false;
        QTest::newRow("cifra y letra") << "5a" << false << false;
        // Es_Numerico is stricter than Valor: it refuses the &H prefix, while Valor reads "&H1F"
        // as 31.
        QTest::newRow("hexadecimal") << "&H10" << false << false;
        // Only the form is judged here, so a text far beyond the range of a double still passes;
        // Es_Numero refuses the same text.
        QTest::newRow("cuatrocientas cifras") << QString(400, '9') << true << true;
    }
    void es_numerico() {
        QFETCH(QString, texto);
        QFETCH(bool, con_punto);
        QFETCH(bool, con_coma);
        QCOMPARE(Es_Numerico(S(texto), Punto), con_punto);
        QCOMPARE(Es_Numerico(S(texto), Coma), con_coma);
    }

    // The one rule of the boxes under the formats Qt gives the locales of each group: "." is a
    // decimal point everywhere, the locale's own mark too, a group mark never, so a text with
    // two marks is no number; digits of other scripts are digits. Each case runs under every
    // locale of its group.
    void numerico_bajo_locale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("numerico");
        QTest::addColumn<double>("valor");
        // valor counts only when numerico is true; the 0 in the refused cases is a filler that is
        // not compared.
        struct Caso {
            const char* nombre;
            const char* texto;
            bool numerico;
            double valor;
        };
        // Every case is crossed with every locale of its group, so a case belongs here only if its
        // answer holds for all of them.
        struct Grupo {
            std::vector<const char*> locales;
            std::vector<Caso> casos;
        };
        const Grupo grupos[] = {
            // Decimal comma, "." groups thousands.
            {prueba::Locales_Coma,
             {{"punto decimal", "25.5", true, 25.5},
              {"coma decimal", "25,5", true, 25.5},
              {"punto y coma", "1.234,5", false, 0},
              {"coma y punto", "1,234.5", false, 0},
              {"un punto es decimal", "1.234", true, 1.234},
              {"dos puntos", "1.234.567", false, 0},
              {"archivo", "298.15", true, 298.15}}},
            // Decimal comma, another group mark.
            {{"fr_FR", "ru_RU"},
             {{"punto decimal", "25.5", true, 25.5},
              {"coma decimal", "25,5", true, 25.5},
              {"punto y coma", "1.5,3", false, 0},
              {"grupo propio", "1\u202F000,5", false, 0},
              {"grupo con espacio", "1 000", false, 0}}},
            // Decimal point, "," or "’" groups.
            {prueba::Locales_Punto,
             {{"punto decimal", "298.65", true, 298.65},
              {"coma", "300,5", false, 0},
              {"coma de miles", "1,000", false, 0},
              {"apostrofo de miles", "1\u2019000.5", false, 0},
              {"miles y punto", "1,000.5", false, 0}}},
            // Digits of their own and a mark of their own.
            {prueba::Locales_Arabes,
             {{"punto decimal", "25.5", true, 25.5},
              {"cifras arabigas y su marca", "\u0662\u0665\u066B\u0665", true, 25.5},
              {"cifras persas y punto", "\u06F2\u06F5.\u06F5", true, 25.5},
              {"grupo propio", "1\u066C000", false, 0},
              {"coma", "25,5", false, 0}}},
            {{"hi_IN"},
             {{"cifras devanagari", "\u0968\u096B.\u096B", true, 25.5},
              {"exponente devanagari", "1E\u0969", true, 1000}}},
        };
        for (const Grupo& grupo : grupos) {
            for (const char* locale : grupo.locales) {
                for (const Caso& caso : grupo.casos) {
                    // The row name joins locale and case, so a failure tells which pair broke. The
                    // buffer behind qPrintable lives until the end of the statement, which is
                    // enough because newRow copies the name. The texts go through fromUtf8 because
                    // they hold characters outside ASCII.
                    QTest::newRow(qPrintable(QString("%1: %2").arg(locale, caso.nombre)))
                        << locale << QString::fromUtf8(caso.texto) << caso.numerico << caso.valor;
                }
            }
        }
    }
    // Asks the same question of three functions and expects one answer, then checks the value. For
    // "25,5" under a decimal comma both tests say true, Valor_Local gives 25.5, and the file form
    // is read back as 25.5.
    void numerico_bajo_locale() {
        QFETCH(QString, locale);
        QFETCH(QString, texto);
        QFETCH(bool, numerico);
        QFETCH(double, valor);
        const Formato formato = De(locale);
        QCOMPARE(Es_Numerico(S(texto), formato), numerico);
        // Es_Numero can share the expected answer of Es_Numerico because no row here leaves the
        // range of a double.
        QCOMPARE(Es_Numero(S(texto), formato), numerico);
        auto local = Valor_Local(S(texto), formato);
        QCOMPARE(local.has_value(), numerico);
        // Valor_Local returns an empty optional for a refused text, and dereferencing that would
        // be undefined behaviour.
        if (numerico) {
            QCOMPARE(*local, valor);
            // The file's form of a number of a box is the same number to the file's reader.
            QCOMPARE(Valor(Texto_Archivo(S(texto), formato), Formato_Ajustes()), valor);
        }
    }

    // A number beyond the range of a double has the form of a number but is none: no box takes
    // it. One too small for a double is 0, and a number.
    void es_numero_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("numerico");
        QTest::addColumn<bool>("numero");
        QTest::newRow("exponente enorme") << "1e400" << true << false;
        QTest::newRow("negativo enorme") << "-1E400" << true << false;
        QTest::newRow("cuatrocientas cifras") << QString(400, '9') << true << false;
        // The largest double is about 1.79769E308, so this lies just outside.
        QTest::newRow("apenas por encima") << "1.8E308" << true << false;
        // The exponent itself does not fit a 64-bit integer; it must still count as too large and
        // not wrap round to some small value.
        QTest::newRow("exponente larguisimo") << "1E99999999999999999999999" << true << false;
        // This equals 1.79769313486232E308, slightly above the largest double,
        // 1.7976931348623157E308. It must pass all the same, because it is that double rounded to
        // the 15 digits Texto_Numero writes.
        QTest::newRow("mayor double a 15 cifras") << "179769313486232E294" << true << true;
        QTest::newRow("diminuto") << "1E-400" << true << true;
        QTest::newRow("corriente") << " 298.15 " << true << true;
        QTest::newRow("letras") << "abc" << false << false;
        QTest::newRow("vacio") << "" << false << false;
    }
    void es_numero() {
        QFETCH(QString, texto);
        QFETCH(bool, numerico);
        QFETCH(bool, numero);
        // The rows use "." or no mark at all, so one expected answer serves the three formats.
        for (const Formato& formato : {Punto, Coma, De(QStringLiteral("fr_FR"))}) {
            QCOMPARE(Es_Numerico(S(texto), formato), numerico);
            QCOMPARE(Es_Numero(S(texto), formato), numero);
        }
    }

    // The form the settings file keeps a value in: "." as the decimal point, the digits 0 to 9,
    // the rest as typed; a text that is no number stays as it is.
    void texto_archivo_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("archivo");
        struct Caso {
            const char* nombre;
            const char* locale;
            const char* texto;
            const char* archivo;
        };
        // The conversion works on the characters, not through a double: "298,150" keeps its last
        // zero, and blanks, sign and the letter of the exponent stay as typed. The form alone
        // decides whether a text is converted, so "1,5E400" becomes "1.5E400" though no double can
        // hold it, while "2,5 atm" is left with its comma.
        const Caso casos[] = {
            {"fr: decimal propio", "fr_FR", "298,150", "298.150"},
            {"fr: punto", "fr_FR", "298.150", "298.150"},
            {"fr: blancos, signo y exponente", "fr_FR", " -2,5e-3\t", " -2.5e-3\t"},
            {"fr: coma final", "fr_FR", "5,", "5."},
            {"fr: coma inicial", "fr_FR", ",5", ".5"},
            {"fr: no numerico", "fr_FR", "2,5 atm", "2,5 atm"},
            {"fr: coma sola", "fr_FR", ",", ","},
            {"fr: vacio", "fr_FR", "", ""},
            {"fr: fuera de rango", "fr_FR", "1,5E400", "1.5E400"},
            {"fr: grupo propio", "fr_FR", "1\u202F000,5", "1\u202F000,5"},
            {"ch: punto", "de_CH", "298.150", "298.150"},
            {"ch: grupo propio", "de_CH", "1\u2019000.5", "1\u2019000.5"},
            {"es: decimal propio", "es_ES", "298,65", "298.65"},
            {"es: punto del archivo", "es_ES", "298.150", "298.150"},
            {"es: dos marcas", "es_ES", "1.000,5", "1.000,5"},
            {"en: coma", "en_US", "300,5", "300,5"},
            {"en: hexadecimal", "en_US", "&H1F", "&H1F"},
            {"ar: cifras y marca propias", "ar_EG", "-\u0662\u0669\u0668\u066B\u0666\u0665E\u0661",
             "-298.65E1"},
            {"hi: cifras devanagari", "hi_IN", "\u0969\u0966\u0966", "300"},
        };
        for (const Caso& caso : casos) {
            QTest::newRow(caso.nombre)
                << caso.locale << QString::fromUtf8(caso.texto) << QString::fromUtf8(caso.archivo);
        }
    }
    void texto_archivo() {
        QFETCH(QString, locale);
        QFETCH(QString, texto);
        QFETCH(QString, archivo);
        const Formato formato = De(locale);
        // Compared as QString so that a failing row prints both texts.
        QCOMPARE(QString::fromStdString(Texto_Archivo(S(texto), formato)), archivo);
    }

    // The settings file reads the same whatever the locale: "." or "," as the decimal mark.
    void valor_de_ajustes_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("valor");
        QTest::newRow("punto") << "298.65" << 298.65;
        QTest::newRow("coma") << "298,65" << 298.65;
        QTest::newRow("entero") << "1" << 1.0;
        QTest::newRow("exponente con coma") << "8,205746E-2" << 0.08205746;
    }
    void valor_de_ajustes() {
        QFETCH(QString, texto);
        QFETCH(double, valor);
        // The same text must give the same value whichever format was set last, even under
        // en-style, comma or Arabic marks, or a settings file would change its meaning with the
        // locale.
        for (const char* locale : {"C", "fr_FR", "de_CH", "hi_IN", "es_ES", "ar_EG"}) {
            Fija_Formato(De(QString::fromLatin1(locale)));
            QCOMPARE(Valor(S(texto), Formato_Ajustes()), valor);
        }
        // Whichever locale came last in the loop, the slots that follow start from Punto.
        Fija_Formato(Punto);
    }

    // Valor, unlike Es_Numerico, refuses nothing for its form: it reads as far as the text makes
    // sense and gives 0 where no number begins. The two columns are the values under Punto and
    // under Coma.
    void valor_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("con_punto");
        QTest::addColumn<double>("con_coma");
        QTest::newRow("vacio") << "" << 0.0 << 0.0;
        QTest::newRow("sin numero") << "abc" << 0.0 << 0.0;
        QTest::newRow("punto solo") << "." << 0.0 << 0.0;
        QTest::newRow("signo solo") << "-" << 0.0 << 0.0;
        // Blanks between digits are skipped, so the two groups join into 1234; Es_Numerico would
        // refuse such a text.
        QTest::newRow("blancos en medio") << "  12  34 " << 1234.0 << 1234.0;
        QTest::newRow("tabulador y salto") << "1\t2\n3" << 123.0 << 123.0;
        // A tab or a line feed is skipped like a blank, but a carriage return ends the number.
        QTest::newRow("retorno corta") << "12\r3" << 12.0 << 12.0;
        QTest::newRow("para en letra") << "12abc" << 12.0 << 12.0;
        QTest::newRow("segundo punto") << "1.5.5" << 1.5 << 1.5;
        QTest::newRow("negativo") << "-3.5" << -3.5 << -3.5;
        QTest::newRow("positivo") << "+2" << 2.0 << 2.0;
        QTest::newRow("empieza con punto") << ".5" << 0.5 << 0.5;
        QTest::newRow("termina en punto") << "5." << 5.0 << 5.0;
        QTest::newRow("exponente") << "1E3" << 1000.0 << 1000.0;
        QTest::newRow("exponente minuscula") << "2.5e-3" << 0.0025 << 0.0025;
        // "D" introduces an exponent just as "E" does: 1 times 10 to the 2 is 100.
        QTest::newRow("exponente D") << "1D2" << 100.0 << 100.0;
        // An exponent without digits is dropped and the mantissa before it is kept.
        QTest::newRow("exponente incompleto") << "1E+" << 1.0 << 1.0;
        // Hexadecimal gives 1 * 16 + 15 = 31; the octal row below gives 1 * 8 + 7 = 15.
        QTest::newRow("hexadecimal") << "&H1F" << 31.0 << 31.0;
        QTest::newRow("hexadecimal minuscula") << "&hff" << 255.0 << 255.0;
        QTest::newRow("octal") << "&O17" << 15.0 << 15.0;
        QTest::newRow("prefijo sin cifras") << "&H" << 0.0 << 0.0;
        // Under Punto the "," ends the number, so the decimals are lost and 298 is left, without
        // any error. Text typed under a comma locale therefore has to be read with that locale's
        // format.
        QTest::newRow("coma decimal") << "298,65" << 298.0 << 298.65;
        QTest::newRow("texto escrito con coma") << "261,59358554305" << 261.0 << 261.59358554305;
        QTest::newRow("punto bajo la coma") << "298.65" << 298.65 << 298.65;
        // Under Coma both marks can be decimal, but only the first one in a text is; the second
        // ends the number at 1.5.
        QTest::newRow("coma tras punto") << "1.5,3" << 1.5 << 1.5;
        QTest::newRow("cifras arabigas") << "\u0662\u0665" << 25.0 << 25.0;
        QTest::newRow("constante R") << "0.08205746" << 0.08205746 << 0.08205746;
        QTest::newRow("muy pequeno") << "1E-999" << 0.0 << 0.0;
        QTest::newRow("subnormal") << "5E-324" << 5e-324 << 5e-324;
        QTest::newRow("mayor double")
            << "1.7976931348623157E308" << 1.7976931348623157e308 << 1.7976931348623157e308;
        // Lies above the largest double yet reads as exactly that double, so that the 15-digit
        // text of the maximum can be read back.
        QTest::newRow("mayor double a 15 cifras")
            << "1.79769313486232E+308" << std::numeric_limits<double>::max()
            << std::numeric_limits<double>::max();
        // Length alone is no overflow: the leading zeros add nothing, unlike the 400 nines that
        // fail in valor_desborda.
        QTest::newRow("ceros a la izquierda") << QString(500, '0') + "7" << 7.0 << 7.0;
    }
    void valor() {
        QFETCH(QString, texto);
        QFETCH(double, con_punto);
        QFETCH(double, con_coma);
        // QCOMPARE allows doubles a relative difference of about 1E-12, but where 0.0 is expected
        // only zero passes.
        QCOMPARE(Valor(S(texto), Punto), con_punto);
        QCOMPARE(Valor(S(texto), Coma), con_coma);
    }

    // Beyond the range of a double is a failure, never an infinity.
    void valor_desborda_data() {
        QTest::addColumn<QString>("texto");
        QTest::newRow("exponente enorme") << "1E999";
        QTest::newRow("negativo enorme") << "-1E999";
        QTest::newRow("cuatrocientas cifras") << QString(400, '9');
        QTest::newRow("apenas por encima") << "1.8E308";
        // One unit more in the fifteenth digit than the accepted 1.79769313486232E+308, so the
        // limit lies between these two texts.
        QTest::newRow("por encima a 15 cifras") << "1.79769313486233E+308";
        QTest::newRow("exponente larguisimo") << "1E99999999999999999999999";
        // 300 digits F make nearly 2 to the 1200, while a double ends below 2 to the 1024.
        QTest::newRow("hexadecimal enorme") << "&H" + QString(300, 'F');
    }
    void valor_desborda() {
        QFETCH(QString, texto);
        QVERIFY_THROWS_EXCEPTION(Error_Aritmetico, Valor(S(texto), Punto));
        // A prefixed text is not numeric for Valor_Local, so it cannot overflow there. For the
        // others Valor_Local throws instead of returning an empty optional: empty means a wrong
        // form, the exception a value out of range. A caller that has checked only Es_Numerico
        // must still expect the exception.
        if (!texto.startsWith('&')) {
            QVERIFY_THROWS_EXCEPTION(Error_Aritmetico, Valor_Local(S(texto), Punto));
        }
    }

    void valor_local_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("coma");
        QTest::addColumn<bool>("numerico");
        QTest::addColumn<double>("esperado");
        QTest::newRow("dos marcas con punto") << "1,000.5" << false << false << 0.0;
        QTest::newRow("dos marcas con coma") << "1.000,5" << true << false << 0.0;
        QTest::newRow("decimal coma con blancos") << " -2,5 " << true << true << -2.5;
        QTest::newRow("exponente con coma") << "1,5E-07" << true << true << 1.5e-7;
        // Valor would stop at the letter and give 25; Valor_Local takes the whole text or nothing.
        QTest::newRow("no numerico") << "25a" << false << false << 0.0;
        QTest::newRow("punto decimal bajo coma") << "25.5" << true << true << 25.5;
    }
    void valor_local() {
        QFETCH(QString, texto);
        QFETCH(bool, coma);
        QFETCH(bool, numerico);
        QFETCH(double, esperado);
        auto valor = Valor_Local(S(texto), coma ? Coma : Punto);
        QCOMPARE(valor.has_value(), numerico);
        if (numerico) QCOMPARE(*valor, esperado);
    }

    // Numbers are written with at most 15 significant digits, without trailing zeros and without
    // group marks; the decimal mark is the only difference between the two columns.
    void texto_numero_data() {
        QTest::addColumn<double>("numero");
        QTest::addColumn<QString>("con_punto");
        QTest::addColumn<QString>("con_coma");
        QTest::newRow("cero") << 0.0 << "0"
                              << "0";
        // The sign of a negative zero is dropped.
        QTest::newRow("cero negativo") << -0.0 << "0"
                                       << "0";
        QTest::newRow("uno") << 1.0 << "1"
                             << "1";
        QTest::newRow("negativo") << -1.5 << "-1.5"
                                  << "-1,5";
        QTest::newRow("masa anual") << 24768311.328 << "24768311.328"
                                    << "24768311,328";
        QTest::newRow("mas de nueve cifras") << 61920778320.0 << "61920778320"
                                             << "61920778320";
        QTest::newRow("quince cifras") << 123456789012345.0 << "123456789012345"
                                       << "123456789012345";
        // Plain notation ends here: the row above fills 15 digits, while 1e15 would need 16 and
        // goes to an exponent.
        QTest::newRow("exponente 15") << 1e15 << "1E+15"
                                      << "1E+15";
        // Sixteen digits are rounded to fifteen: the final 56 becomes 6.
        QTest::newRow("dieciseis cifras") << 1234567890123456.0 << "1.23456789012346E+15"
                                          << "1,23456789012346E+15";
        QTest::newRow("exponente -4") << 0.0001 << "0.0001"
                                      << "0,0001";
        // 0.0001 is the last power of ten written plainly on the small side; from here down an
        // exponent is used, with a sign and at least two digits.
        QTest::newRow("exponente -5") << 0.00001 << "1E-05"
                                      << "1E-05";
        QTest::newRow("exponente -7") << 1.5e-7 << "1.5E-07"
                                      << "1,5E-07";
        // The sum is really 0.30000000000000004; the difference lies beyond the fifteenth digit
        // and vanishes.
        QTest::newRow("redondeo a 15") << 0.1 + 0.2 << "0.3"
                                       << "0,3";
        QTest::newRow("exponente de tres cifras") << 1e308 << "1E+308"
                                                  << "1E+308";
        // The literal denotes the smallest subnormal, whose value to 15 digits is the expected
        // text.
        QTest::newRow("subnormal") << 5e-324 << "4.94065645841247E-324"
                                   << "4,94065645841247E-324";
    }
    void texto_numero() {
        QFETCH(double, numero);
        QFETCH(QString, con_punto);
        QFETCH(QString, con_coma);
        QCOMPARE(QString::fromStdString(Texto_Numero(numero, Punto)), con_punto);
        QCOMPARE(QString::fromStdString(Texto_Numero(numero, Coma)), con_coma);
    }

    // A result takes the locale's decimal mark only where the locale writes its numbers with the
    // digits the result has; beside them, under a locale with digits of its own, ".".
    void texto_numero_bajo_locale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("texto");
        QTest::newRow("es_ES") << "es_ES"
                               << "260,284089870383";
        QTest::newRow("fr_FR") << "fr_FR"
                               << "260,284089870383";
        QTest::newRow("hi_IN") << "hi_IN"
                               << "260.284089870383";
        // The mark of ar_EG is U+066B, as texto_archivo reads it, but next to the digits 0 to 9 a
        // result is written with ".".
        QTest::newRow("ar_EG") << "ar_EG"
                               << "260.284089870383";
        QTest::newRow("fa_IR") << "fa_IR"
                               << "260.284089870383";
    }
    void texto_numero_bajo_locale() {
        QFETCH(QString, locale);
        QFETCH(QString, texto);
        // The number has exactly 15 significant digits, so no rounding blurs the check of the
        // mark.
        QCOMPARE(QString::fromStdString(Texto_Numero(260.284089870383, De(locale))), texto);
    }

    // Infinity and NaN have no text: writing them fails with the same Error_Aritmetico that Valor
    // throws for a text out of range.
    void texto_numero_no_finito() {
        QVERIFY_THROWS_EXCEPTION(Error_Aritmetico,
                                 Texto_Numero(std::numeric_limits<double>::infinity(), Punto));
        QVERIFY_THROWS_EXCEPTION(Error_Aritmetico,
                                 Texto_Numero(std::numeric_limits<double>::quiet_NaN(), Punto));
    }

    // The text of any finite number is numeric and reads back as the same number to its 15
    // digits, by the value of a text and by the locale value, under either locale.
    // Its form in the settings file reads back as the same number where the file is read.
    void ida_y_vuelta_data() {
        QTest::addColumn<Formato>("formato");
        // Rounds per row; the two fixed formats get ten times as many as the locales.
        QTest::addColumn<int>("vueltas");
        QTest::newRow("punto") << Punto << 200000;
        QTest::newRow("coma") << Coma << 200000;
        QTest::newRow("fr_FR") << De(QStringLiteral("fr_FR")) << 20000;
        QTest::newRow("de_CH") << De(QStringLiteral("de_CH")) << 20000;
        QTest::newRow("es_ES") << De(QStringLiteral("es_ES")) << 20000;
        QTest::newRow("ar_EG") << De(QStringLiteral("ar_EG")) << 20000;
        QTest::newRow("fa_IR") << De(QStringLiteral("fa_IR")) << 20000;
        QTest::newRow("hi_IN") << De(QStringLiteral("hi_IN")) << 20000;
    }
    void ida_y_vuelta() {
        QFETCH(Formato, formato);
        QFETCH(int, vueltas);
        // The fixed seed repeats the same numbers on each run, so a failure can be reproduced.
        // Both kinds of random round draw from this one generator.
        std::mt19937_64 azar(20261222);
        std::uniform_real_distribution<double> corriente(-1e6, 1e6);
        const double extremos[] = {std::numeric_limits<double>::max(),
                                   -std::numeric_limits<double>::max(),
                                   std::numeric_limits<double>::min(),
                                   std::numeric_limits<double>::denorm_min(),
                                   1e15,
                                   1e-5};
        // The rounds from -6 to -1 take the six extremes, at index i + 6, before the random ones
        // begin. If the list changes length, both sixes must change with it.
        for (int i = -6; i < vueltas; ++i) {
            double x;
            if (i < 0) {
                x = extremos[i + 6];
            } else if (i % 2 == 0) {
                // Random bits taken as a double cover the whole range of exponents, subnormals
                // included. A pattern that is an infinity or a NaN is skipped, since Texto_Numero
                // throws for those.
                x = std::bit_cast<double>(azar());
                if (!std::isfinite(x)) continue;
            } else {
                // Few random bit patterns fall in the range written without an exponent, so the
                // odd rounds draw numbers of everyday size.
                x = corriente(azar);
            }
            std::string texto = Texto_Numero(x, formato);
            QVERIFY2(Es_Numerico(texto, formato), texto.c_str());
            // Texts are compared, not x with the value read: x may hold more than 15 digits, so
            // 0.1 + 0.2 would come back as 0.3. Equal texts are also a stricter test than the
            // tolerance QCOMPARE gives doubles.
            QCOMPARE(Texto_Numero(Valor(texto, formato), formato), texto);
            QCOMPARE(Texto_Numero(*Valor_Local(texto, formato), formato), texto);
            QVERIFY2(Es_Numero(texto, formato), texto.c_str());
            const std::string archivo = Texto_Archivo(texto, formato);
            // The file form is judged and read with Punto, whatever format wrote the text. With
            // Coma, -1.5 goes to "-1,5", then "-1.5" in the file, back to -1.5 and again to
            // "-1,5".
            QVERIFY2(Es_Numero(archivo, Punto), archivo.c_str());
            QCOMPARE(Texto_Numero(Valor(archivo, Punto), formato), texto);
        }
    }
};

// Makes a main without an application object, as no test here needs an event loop. The .moc below
// is included because a class with Q_OBJECT defined in a .cpp needs its generated code in the same
// unit.
QTEST_APPLESS_MAIN(Prueba_Numeros)
#include "prueba_numeros.moc"
