// The number rules under a "." locale and under a "," locale.

#include <QTest>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include "calc/numeros.h"

namespace {

const Formato Punto{".", ","};
const Formato Coma{",", "."};

std::string S(const QString& texto) {
    return texto.toStdString();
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
    void ida_y_vuelta_data() {
        QTest::addColumn<bool>("coma");
        QTest::newRow("punto") << false;
        QTest::newRow("coma") << true;
    }
    void ida_y_vuelta() {
        QFETCH(bool, coma);
        const Formato& formato = coma ? Coma : Punto;
        std::mt19937_64 azar(20261222);
        std::uniform_real_distribution<double> corriente(-1e6, 1e6);
        const double extremos[] = {std::numeric_limits<double>::max(),
                                   -std::numeric_limits<double>::max(),
                                   std::numeric_limits<double>::min(),
                                   std::numeric_limits<double>::denorm_min(),
                                   1e15,
                                   1e-5};
        for (int i = -6; i < 200000; ++i) {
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
        }
    }
};

QTEST_APPLESS_MAIN(Prueba_Numeros)
#include "prueba_numeros.moc"
