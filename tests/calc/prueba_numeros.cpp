// The number rules under a "." locale, a "," locale and the formats Qt gives some locales.

#include <QLocale>
#include <QTest>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "app/formato_local.h"
#include "calc/numeros.h"

Q_DECLARE_METATYPE(Formato)

namespace {

const Formato Punto{".", ","};
const Formato Coma{",", "."};

std::string S(const QString& texto) {
    return texto.toStdString();
}

// The separators of a locale as Qt gives them, as start-up takes them.
Formato De(const QString& nombre) {
    return Formato_De(QLocale(nombre));
}

// A text written with "_" for the locale's thousands separator and "," for its decimal one.
QString Con_Marcas(QString texto, const Formato& formato) {
    texto.replace(u',', QChar(u'\x01'));
    texto.replace(u'_', QString::fromStdString(formato.miles));
    texto.replace(QChar(u'\x01'), QString::fromStdString(formato.decimal));
    return texto;
}

}  // namespace

class Prueba_Numeros : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void es_numerico_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("con_punto");
        QTest::addColumn<bool>("con_coma");
        QTest::newRow("vacio") << "" << false << false;
        QTest::newRow("solo blancos") << "  \t " << false << false;
        QTest::newRow("punto solo") << "." << false << false;
        QTest::newRow("coma sola") << "," << false << false;
        QTest::newRow("entero") << "42" << true << true;
        QTest::newRow("blancos alrededor") << "  42\t " << true << true;
        QTest::newRow("blanco en medio") << "4 2" << false << false;
        QTest::newRow("termina en punto") << "5." << true << true;
        QTest::newRow("empieza con punto") << ".5" << true << false;
        QTest::newRow("empieza con coma") << ",5" << false << true;
        QTest::newRow("termina en coma") << "5," << true << true;
        QTest::newRow("dos puntos") << "5.5.5" << false << true;
        QTest::newRow("signo menos") << "-5" << true << true;
        QTest::newRow("signo mas") << "+5" << true << true;
        QTest::newRow("signo solo") << "-" << false << false;
        QTest::newRow("signo y blanco") << "- 5" << false << false;
        QTest::newRow("dos signos") << "--5" << false << false;
        QTest::newRow("miles y decimal del punto") << "1,000.5" << true << false;
        QTest::newRow("miles y decimal de la coma") << "1.000,5" << false << true;
        QTest::newRow("exponente") << "1E5" << true << true;
        QTest::newRow("exponente minuscula negativo") << "2.5e-3" << true << true;
        QTest::newRow("exponente con coma") << "1,5E-07" << true << true;
        QTest::newRow("exponente sin cifras") << "1E" << false << false;
        QTest::newRow("exponente con signo sin cifras") << "1E+" << false << false;
        QTest::newRow("exponente sin mantisa") << "E5" << false << false;
        QTest::newRow("letras") << "abc" << false << false;
        QTest::newRow("cifra y letra") << "5a" << false << false;
        QTest::newRow("hexadecimal") << "&H10" << false << false;
        QTest::newRow("cuatrocientas cifras") << QString(400, '9') << true << true;
    }
    void es_numerico() {
        QFETCH(QString, texto);
        QFETCH(bool, con_punto);
        QFETCH(bool, con_coma);
        QCOMPARE(Es_Numerico(S(texto), Punto), con_punto);
        QCOMPARE(Es_Numerico(S(texto), Coma), con_coma);
    }

    // Under a locale whose decimal separator is not "." and which does not group with ".", the
    // point is a decimal separator too, beside the locale's own marks. Texts are written with
    // "," for the locale's decimal separator and "_" for its thousands separator.
    void numerico_bajo_locale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("numerico");
        QTest::addColumn<double>("valor");
        struct Caso {
            const char* nombre;
            const char* locale;
            const char* texto;
            bool numerico;
            double valor;
        };
        const Caso casos[] = {
            {"fr: temperatura del archivo", "fr_FR", "298.15", true, 298.15},
            {"fr: constante R del archivo", "fr_FR", "0.08205746", true, 0.08205746},
            {"fr: decimal propio", "fr_FR", "298,15", true, 298.15},
            {"fr: punto al final", "fr_FR", "2.", true, 2.0},
            {"fr: punto al principio", "fr_FR", ".5", true, 0.5},
            {"fr: miles y decimal propio", "fr_FR", "1_000,5", true, 1000.5},
            {"fr: miles y punto", "fr_FR", "1_000.5", true, 1000.5},
            {"fr: exponente tras punto", "fr_FR", "-1.5E-07", true, -1.5e-7},
            {"fr: punto y coma", "fr_FR", "1.5,3", false, 0},
            {"fr: coma y punto", "fr_FR", "1,5.3", false, 0},
            {"fr: dos puntos", "fr_FR", "1.5.3", false, 0},
            {"fr: espacio no agrupa", "fr_FR", "1 000", false, 0},
            {"fr: punto solo", "fr_FR", ".", false, 0},
            {"fr: miles tras punto", "fr_FR", "1.000_5", false, 0},
            {"ch: punto propio", "de_CH", "298.15", true, 298.15},
            {"ch: miles", "de_CH", "1_000.5", true, 1000.5},
            {"es: punto agrupa", "es_ES", "25.5", true, 255.0},
            {"es: decimal propio", "es_ES", "25,5", true, 25.5},
            {"ar: decimal propio", "ar_EG", "298,65", true, 298.65},
            {"ar: punto", "ar_EG", "298.65", true, 298.65},
            {"ar: miles y decimal propio", "ar_EG", "1_000,5", true, 1000.5},
            {"ru: miles y decimal propio", "ru_RU", "1_000,5", true, 1000.5},
            {"en: coma agrupa", "en_US", "1_000.5", true, 1000.5},
        };
        for (const Caso& caso : casos) {
            QTest::newRow(caso.nombre) << caso.locale << caso.texto << caso.numerico << caso.valor;
        }
    }
    void numerico_bajo_locale() {
        QFETCH(QString, locale);
        QFETCH(QString, texto);
        QFETCH(bool, numerico);
        QFETCH(double, valor);
        const Formato formato = De(locale);
        const std::string marcado = S(Con_Marcas(texto, formato));
        QCOMPARE(Es_Numerico(marcado, formato), numerico);
        QCOMPARE(Es_Numero(marcado, formato), numerico);
        auto local = Valor_Local(marcado, formato);
        QCOMPARE(local.has_value(), numerico);
        if (numerico) QCOMPARE(*local, valor);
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
        QTest::newRow("apenas por encima") << "1.8E308" << true << false;
        QTest::newRow("exponente larguisimo") << "1E99999999999999999999999" << true << false;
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
        for (const Formato& formato : {Punto, Coma, De(QStringLiteral("fr_FR"))}) {
            QCOMPARE(Es_Numerico(S(texto), formato), numerico);
            QCOMPARE(Es_Numero(S(texto), formato), numero);
        }
    }

    // The form the settings file keeps a value in: "." as the decimal point, no thousands
    // separators, the digits as typed. Texts, and what stays of them, are marked as in
    // numerico_bajo_locale.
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
        const Caso casos[] = {
            {"fr: decimal propio", "fr_FR", "298,150", "298.150"},
            {"fr: punto", "fr_FR", "298.150", "298.150"},
            {"fr: miles", "fr_FR", "1_000_000,5", "1000000.5"},
            {"fr: blancos, signo y exponente", "fr_FR", " -2,5e-3\t", " -2.5e-3\t"},
            {"fr: coma final", "fr_FR", "5,", "5."},
            {"fr: coma inicial", "fr_FR", ",5", ".5"},
            {"fr: no numerico", "fr_FR", "2,5 atm", "2,5 atm"},
            {"fr: coma sola", "fr_FR", ",", ","},
            {"fr: vacio", "fr_FR", "", ""},
            {"fr: fuera de rango", "fr_FR", "1,5E400", "1.5E400"},
            {"ch: miles", "de_CH", "1_000.5", "1000.5"},
            {"ch: punto", "de_CH", "298.150", "298.150"},
            {"es: decimal propio", "es_ES", "298,65", "298.65"},
            {"es: punto del archivo", "es_ES", "298.150", "298.150"},
            {"es: puntos", "es_ES", "1.000.000", "1.000.000"},
            {"es: punto y decimal propio", "es_ES", "1.000,5", "1.000,5"},
            {"ar: decimal propio", "ar_EG", "298,65", "298.65"},
            {"ar: miles y decimal propio", "ar_EG", "1_000,5", "1000.5"},
            {"en: miles", "en_US", "1_000.5", "1000.5"},
            {"en: miles fuera de sitio", "en_US", "300_5", "300_5"},
            {"en: grupo corto", "en_US", "1_00_000", "1_00_000"},
            {"en: primer grupo largo", "en_US", "1000_000", "1000_000"},
            {"fr: miles fuera de sitio", "fr_FR", "1_00,5", "1_00,5"},
            {"fr: miles en su sitio con exponente", "fr_FR", "-12_345,5E3", "-12345.5E3"},
            {"en: punto", "en_US", "298.150", "298.150"},
            {"en: hexadecimal", "en_US", "&H1F", "&H1F"},
        };
        for (const Caso& caso : casos) {
            QTest::newRow(caso.nombre) << caso.locale << caso.texto << caso.archivo;
        }
    }
    void texto_archivo() {
        QFETCH(QString, locale);
        QFETCH(QString, texto);
        QFETCH(QString, archivo);
        const Formato formato = De(locale);
        QCOMPARE(QString::fromStdString(Texto_Archivo(S(Con_Marcas(texto, formato)), formato)),
                 Con_Marcas(archivo, formato));
    }

    void valor_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("con_punto");
        QTest::addColumn<double>("con_coma");
        QTest::newRow("vacio") << "" << 0.0 << 0.0;
        QTest::newRow("sin numero") << "abc" << 0.0 << 0.0;
        QTest::newRow("punto solo") << "." << 0.0 << 0.0;
        QTest::newRow("signo solo") << "-" << 0.0 << 0.0;
        QTest::newRow("blancos en medio") << "  12  34 " << 1234.0 << 1234.0;
        QTest::newRow("tabulador y salto") << "1\t2\n3" << 123.0 << 123.0;
        QTest::newRow("retorno corta") << "12\r3" << 12.0 << 12.0;
        QTest::newRow("para en letra") << "12abc" << 12.0 << 12.0;
        QTest::newRow("segundo punto") << "1.5.5" << 1.5 << 1.5;
        QTest::newRow("negativo") << "-3.5" << -3.5 << -3.5;
        QTest::newRow("positivo") << "+2" << 2.0 << 2.0;
        QTest::newRow("empieza con punto") << ".5" << 0.5 << 0.5;
        QTest::newRow("termina en punto") << "5." << 5.0 << 5.0;
        QTest::newRow("exponente") << "1E3" << 1000.0 << 1000.0;
        QTest::newRow("exponente minuscula") << "2.5e-3" << 0.0025 << 0.0025;
        QTest::newRow("exponente D") << "1D2" << 100.0 << 100.0;
        QTest::newRow("exponente incompleto") << "1E+" << 1.0 << 1.0;
        QTest::newRow("hexadecimal") << "&H1F" << 31.0 << 31.0;
        QTest::newRow("hexadecimal minuscula") << "&hff" << 255.0 << 255.0;
        QTest::newRow("octal") << "&O17" << 15.0 << 15.0;
        QTest::newRow("prefijo sin cifras") << "&H" << 0.0 << 0.0;
        QTest::newRow("coma decimal") << "298,65" << 298.0 << 298.65;
        QTest::newRow("texto escrito con coma") << "261,59358554305" << 261.0 << 261.59358554305;
        QTest::newRow("punto bajo la coma") << "298.65" << 298.65 << 298.65;
        QTest::newRow("coma tras punto") << "1.5,3" << 1.5 << 1.5;
        QTest::newRow("constante R") << "0.08205746" << 0.08205746 << 0.08205746;
        QTest::newRow("muy pequeno") << "1E-999" << 0.0 << 0.0;
        QTest::newRow("subnormal") << "5E-324" << 5e-324 << 5e-324;
        QTest::newRow("mayor double")
            << "1.7976931348623157E308" << 1.7976931348623157e308 << 1.7976931348623157e308;
        QTest::newRow("mayor double a 15 cifras")
            << "1.79769313486232E+308" << std::numeric_limits<double>::max()
            << std::numeric_limits<double>::max();
        QTest::newRow("ceros a la izquierda") << QString(500, '0') + "7" << 7.0 << 7.0;
    }
    void valor() {
        QFETCH(QString, texto);
        QFETCH(double, con_punto);
        QFETCH(double, con_coma);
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
        QTest::newRow("por encima a 15 cifras") << "1.79769313486233E+308";
        QTest::newRow("exponente larguisimo") << "1E99999999999999999999999";
        QTest::newRow("hexadecimal enorme") << "&H" + QString(300, 'F');
    }
    void valor_desborda() {
        QFETCH(QString, texto);
        QVERIFY_THROWS_EXCEPTION(Error_Aritmetico, Valor(S(texto), Punto));
        if (!texto.startsWith('&')) {
            QVERIFY_THROWS_EXCEPTION(Error_Aritmetico, Valor_Local(S(texto), Punto));
        }
    }

    void valor_local_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("coma");
        QTest::addColumn<bool>("numerico");
        QTest::addColumn<double>("esperado");
        QTest::newRow("miles con punto") << "1,000.5" << false << true << 1000.5;
        QTest::newRow("miles con coma") << "1.000,5" << true << true << 1000.5;
        QTest::newRow("decimal coma con blancos") << " -2,5 " << true << true << -2.5;
        QTest::newRow("exponente con coma") << "1,5E-07" << true << true << 1.5e-7;
        QTest::newRow("no numerico") << "25a" << false << false << 0.0;
        QTest::newRow("punto no decimal bajo coma") << "25.5" << true << true << 255.0;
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

    void texto_numero_data() {
        QTest::addColumn<double>("numero");
        QTest::addColumn<QString>("con_punto");
        QTest::addColumn<QString>("con_coma");
        QTest::newRow("cero") << 0.0 << "0"
                              << "0";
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
        QTest::newRow("exponente 15") << 1e15 << "1E+15"
                                      << "1E+15";
        QTest::newRow("dieciseis cifras") << 1234567890123456.0 << "1.23456789012346E+15"
                                          << "1,23456789012346E+15";
        QTest::newRow("exponente -4") << 0.0001 << "0.0001"
                                      << "0,0001";
        QTest::newRow("exponente -5") << 0.00001 << "1E-05"
                                      << "1E-05";
        QTest::newRow("exponente -7") << 1.5e-7 << "1.5E-07"
                                      << "1,5E-07";
        QTest::newRow("redondeo a 15") << 0.1 + 0.2 << "0.3"
                                       << "0,3";
        QTest::newRow("exponente de tres cifras") << 1e308 << "1E+308"
                                                  << "1E+308";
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
        QTest::addColumn<int>("vueltas");
        QTest::newRow("punto") << Punto << 200000;
        QTest::newRow("coma") << Coma << 200000;
        QTest::newRow("fr_FR") << De(QStringLiteral("fr_FR")) << 20000;
        QTest::newRow("de_CH") << De(QStringLiteral("de_CH")) << 20000;
        QTest::newRow("es_ES") << De(QStringLiteral("es_ES")) << 20000;
        QTest::newRow("ar_EG") << De(QStringLiteral("ar_EG")) << 20000;
    }
    void ida_y_vuelta() {
        QFETCH(Formato, formato);
        QFETCH(int, vueltas);
        std::mt19937_64 azar(20261222);
        std::uniform_real_distribution<double> corriente(-1e6, 1e6);
        const double extremos[] = {std::numeric_limits<double>::max(),
                                   -std::numeric_limits<double>::max(),
                                   std::numeric_limits<double>::min(),
                                   std::numeric_limits<double>::denorm_min(),
                                   1e15,
                                   1e-5};
        for (int i = -6; i < vueltas; ++i) {
            double x;
            if (i < 0) {
                x = extremos[i + 6];
            } else if (i % 2 == 0) {
                x = std::bit_cast<double>(azar());
                if (!std::isfinite(x)) continue;
            } else {
                x = corriente(azar);
            }
            std::string texto = Texto_Numero(x, formato);
            QVERIFY2(Es_Numerico(texto, formato), texto.c_str());
            QCOMPARE(Texto_Numero(Valor(texto, formato), formato), texto);
            QCOMPARE(Texto_Numero(*Valor_Local(texto, formato), formato), texto);
            QVERIFY2(Es_Numero(texto, formato), texto.c_str());
            const std::string archivo = Texto_Archivo(texto, formato);
            QVERIFY2(Es_Numero(archivo, Punto), archivo.c_str());
            QCOMPARE(Texto_Numero(Valor(archivo, Punto), formato), texto);
        }
    }
};

QTEST_APPLESS_MAIN(Prueba_Numeros)
#include "prueba_numeros.moc"
