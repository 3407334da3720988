// The gas-law and emission formulas, and the gas volume loaded from the settings file.

#include <QTest>
#include <limits>

#include "calc/formulas.h"
#include "calc/numeros.h"
#include "programa_temporal.h"
#include "settings/volumen.h"

namespace {

const Formato Punto{".", ","};

// Passes its own format, so the text does not depend on the one set by Fija_Formato. Comparing
// texts of at most 15 significant digits hides differences in the last bits of a double.
QString Texto(double numero) {
    return QString::fromStdString(Texto_Numero(numero, Punto));
}

constexpr double Max = std::numeric_limits<double>::max();

// A formula called with a and b in two of its arguments and 1 in the others, for the cases that
// must fail; each is named after the formula and the arguments it is given.
using Formula_Que_Falla = void (*)(double a, double b);

// With 1E300 in both, n * R already leaves the double range, before T or P take part.
void Volumen_n_R(double a, double b) {
    Calcula_Volumen(a, b, 1, 1);
}
// R and T are 1, so what is left is a / b, which aims the failure at the division.
void Volumen_n_P(double a, double b) {
    Calcula_Volumen(a, 1, 1, b);
}
void Masa_Masa_Velocidad(double a, double b) {
    Calcular_masa(a, b, 1, 1);
}
// The diameter enters squared: 1E200 is a valid double, but its square, 1E400, is not.
void Masa_Masa_Diametro(double a, double b) {
    Calcular_masa(a, 1, 1, b);
}
// The second argument is ignored; it is there to fit the signature of Formula_Que_Falla.
void Kelvin_Celsius(double a, double) {
    Centigrados_a_Kelvin(a);
}

// The values go in as they are, so a case can pass words, commas or raw bytes. They end at their
// first null byte, being C strings. The result is a copy, so passing c_str() of a temporary string
// is fine within the same expression.
std::string Dat_Con(const char* R, const char* moles, const char* temperatura,
                    const char* presion) {
    return std::string("[GASES IDEALES]\r\nR=") + R + "\r\nmoles=" + moles +
           "\r\ntemperatura=" + temperatura + "\r\npresion=" + presion + "\r\n";
}

// Every byte from 0x80 to 0xFF, over and over, with no line end.
std::string Todos_Los_Bytes_Altos() {
    // Comes to 16 * 128 = 2048 bytes.
    std::string bytes;
    for (int vuelta = 0; vuelta < 16; ++vuelta) {
        for (int b = 0x80; b <= 0xFF; ++b)
            bytes += static_cast<char>(b);
    }
    return bytes;
}

}  // namespace

// Lets the function pointer travel in a test data column. It has to stand outside any namespace
// and before the first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(Formula_Que_Falla)

class Prueba_Formulas : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // The format, VolumenMolar and the clock are shared by the whole process, so every row starts
    // from the same values whatever the one before it left. The clock gives the 10:00:00 seen in
    // the expected log texts.
    void init() {
        Fija_Formato(Punto);
        VolumenMolar = 0;
        Fija_Reloj([] { return Momento(12, 22, 10); });
    }
    void cleanup() {
        Fija_Reloj({});
        // The rows with a decimal comma change the format; this takes it back even when such a row
        // fails.
        Fija_Formato(Punto);
    }

    void calcula_volumen_data() {
        QTest::addColumn<double>("n");
        QTest::addColumn<double>("R");
        QTest::addColumn<double>("T");
        QTest::addColumn<double>("P");
        QTest::addColumn<double>("esperado");
        QTest::newRow("valores de fabrica")
            << 1.0 << 0.08205746 << 298.15 << 1.0 << ((1.0 * 0.08205746) * 298.15) / 1.0;
        // Zero pressure is answered with the mark −1 instead of a division by zero.
        QTest::newRow("presion cero") << 1.0 << 0.08205746 << 298.15 << 0.0 << -1.0;
        // The zero pressure must be looked at before multiplying: Max * Max would overflow first
        // and the answer would be a failure, not −1.
        QTest::newRow("presion cero con valores enormes") << Max << Max << Max << 0.0 << -1.0;
        // A negative pressure is not refused; the volume comes out negative, about −24.47.
        QTest::newRow("presion negativa")
            << 1.0 << 0.08205746 << 298.15 << -1.0 << -((1.0 * 0.08205746) * 298.15);
        QTest::newRow("moles cero") << 0.0 << 0.08205746 << 298.15 << 1.0 << 0.0;
        // The product 1E-400 is too small for a double and becomes 0. Falling below the range is
        // not a failure, unlike going above it.
        QTest::newRow("demasiado pequeno") << 1e-200 << 1e-200 << 1.0 << 1.0 << 0.0;
    }
    void calcula_volumen() {
        QFETCH(double, n);
        QFETCH(double, R);
        QFETCH(double, T);
        QFETCH(double, P);
        QFETCH(double, esperado);
        // QCOMPARE allows doubles a tiny relative difference, but against an expected 0 it accepts
        // nothing except 0.
        QCOMPARE(Calcula_Volumen(n, R, T, P), esperado);
    }

    void volumen_de_fabrica_a_once_cifras() {
        QCOMPARE(QString::number(Calcula_Volumen(1, 0.08205746, 298.15, 1), 'g', 11),
                 QString("24.465431699"));
    }

    // Every formula stops at the operation that leaves the double range and says why.
    void fallos_aritmeticos_data() {
        QTest::addColumn<Formula_Que_Falla>("formula");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<QString>("motivo");
        constexpr double Infinito = std::numeric_limits<double>::infinity();
        constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
        // The reasons hold accented letters, so they are read as UTF-8 here and again when the
        // failure is compared.
        auto fila = [](const char* nombre, Formula_Que_Falla formula, double a, double b,
                       const char* motivo) {
            QTest::newRow(nombre) << formula << a << b << QString::fromUtf8(motivo);
        };
        fila("volumen: producto desborda", Volumen_n_R, 1e300, 1e300, "Desbordamiento");
        // 1E-320 is subnormal but not zero, so the −1 answer does not apply; the quotient would be
        // 1E330, past the limit of about 1.8E308.
        fila("volumen: division desborda", Volumen_n_P, 1e10, 1e-320, "Desbordamiento");
        // An infinity that comes in as an argument is reported as an overflow, while the NaN of
        // the next row is an invalid operation.
        fila("volumen: infinito", Volumen_n_R, Infinito, 1.0, "Desbordamiento");
        fila("volumen: NaN", Volumen_n_R, NaN, 1.0, "Operación no válida");
        fila("masa: producto desborda", Masa_Masa_Velocidad, 1e300, 1e300, "Desbordamiento");
        fila("masa: seccion desborda", Masa_Masa_Diametro, 1.0, 1e200, "Desbordamiento");
        // Adding 273.15 leaves the infinity as it was; a negative one counts as an overflow too.
        fila("kelvin: infinito", Kelvin_Celsius, -Infinito, 0.0, "Desbordamiento");
    }
    void fallos_aritmeticos() {
        QFETCH(Formula_Que_Falla, formula);
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(QString, motivo);
        try {
            formula(a, b);
            QFAIL("no failure");
        } catch (const Error_Aritmetico& fallo) {
            QCOMPARE(QString::fromUtf8(fallo.what()), motivo);
        }
    }

    void factor_ppm_data() {
        QTest::addColumn<double>("volumen");
        QTest::addColumn<double>("esperado");
        // A volume of 0 gives the factor 0, not a division by zero, and the −1 of a missing file
        // comes back as −1. Convierte_ppm therefore cannot rely on the factor to notice a bad
        // volume.
        QTest::newRow("volumen cero") << 0.0 << 0.0;
        QTest::newRow("sin archivo") << -1.0 << -1.0;
        QTest::newRow("volumen de fabrica")
            << ((1.0 * 0.08205746) * 298.15) / 1.0 << 1.0 / (((1.0 * 0.08205746) * 298.15) / 1.0);
        QTest::newRow("volumen uno") << 1.0 << 1.0;
    }
    void factor_ppm() {
        QFETCH(double, volumen);
        QFETCH(double, esperado);
        VolumenMolar = volumen;
        QCOMPARE(Factor_ppm(volumen), esperado);
    }

    void factor_ppm_volumen_minimo_desborda() {
        // The smallest positive double, about 4.9E-324: it is not zero, so the division is made,
        // and its result, about 2E323, does not fit.
        VolumenMolar = std::numeric_limits<double>::denorm_min();
        QVERIFY_THROWS_EXCEPTION(Error_Aritmetico, Factor_ppm(VolumenMolar));
    }

    void convierte_ppm_data() {
        QTest::addColumn<double>("ppm");
        QTest::addColumn<QString>("gas");
        QTest::addColumn<QString>("esperado");
        // The factor for the factory volume, about 1 / 24.465 = 0.040874. The expected texts
        // multiply in the order (weight * ppm) * factor; for SO2, (64 * 100) * 0.040874 is about
        // 261.59.
        double f = 1.0 / (((1.0 * 0.08205746) * 298.15) / 1.0);
        QTest::newRow("SO2") << 100.0 << "SO2"
                             << "261.59358554305";
        QTest::newRow("NOx") << 100.0 << "NOx" << Texto((46.0 * 100) * f);
        QTest::newRow("CO") << 100.0 << "CO" << Texto((28.0 * 100) * f);
        QTest::newRow("CO2") << 100.0 << "CO2" << Texto((44.0 * 100) * f);
        // A text that is not the name of a gas is read as a molecular weight. Blanks around the
        // number are accepted, but names must match exactly: "so2" and " SO2" are neither a gas
        // nor a number and give 0.
        QTest::newRow("peso molecular") << 100.0 << "32" << Texto((32.0 * 100) * f);
        QTest::newRow("peso con blancos") << 100.0 << " 32 " << Texto((32.0 * 100) * f);
        QTest::newRow("minusculas") << 100.0 << "so2"
                                    << "0";
        QTest::newRow("blanco delante") << 100.0 << " SO2"
                                        << "0";
        QTest::newRow("ni gas ni numero") << 100.0 << "aire"
                                          << "0";
        QTest::newRow("ppm cero") << 0.0 << "SO2"
                                  << "0";
        QTest::newRow("ppm negativo") << -5.0 << "SO2"
                                      << "0";
        QTest::newRow("gas vacio") << 100.0 << ""
                                   << "0";
    }
    void convierte_ppm() {
        QFETCH(double, ppm);
        QFETCH(QString, gas);
        QFETCH(QString, esperado);
        VolumenMolar = Calcula_Volumen(1, 0.08205746, 298.15, 1);
        QCOMPARE(Texto(Convierte_ppm(ppm, gas.toStdString(), VolumenMolar)), esperado);
    }

    // Without a positive gas volume a positive ppm never becomes a concentration: it fails.
    // The early answers of 0 come first and hold whatever the volume.
    void convierte_ppm_sin_volumen_valido_data() {
        QTest::addColumn<double>("volumen");
        QTest::newRow("sin archivo o presion cero") << -1.0;
        QTest::newRow("antes de cargar o moles cero") << 0.0;
        QTest::newRow("volumen negativo") << -24.0;
    }
    // Without the failure, a volume of −1 would give a factor of −1 and a concentration of (64 *
    // 100) * −1 = −6400, and a volume of 0 would give a believable 0.
    void convierte_ppm_sin_volumen_valido() {
        QFETCH(double, volumen);
        VolumenMolar = volumen;
        try {
            Convierte_ppm(100, "SO2", VolumenMolar);
            QFAIL("no failure");
        } catch (const Error_Aritmetico& fallo) {
            QCOMPARE(QString::fromUtf8(fallo.what()), QString("no hay volumen molar válido"));
        }
        QCOMPARE(Convierte_ppm(0, "SO2", VolumenMolar), 0.0);
        QCOMPARE(Convierte_ppm(100, "", VolumenMolar), 0.0);
    }

    void calcular_masa_data() {
        QTest::addColumn<double>("masa");
        QTest::addColumn<double>("velocidad");
        QTest::addColumn<double>("tiempo");
        QTest::addColumn<double>("diametro");
        QTest::addColumn<QString>("esperado");
        // Worked out: 100 * 10 * 8760 = 8760000, times the section 0.25 * 3.141592 = 0.785398,
        // times 3600 and divided by 1000, is 24768311.328. The formula uses 3.141592 for pi, and a
        // more exact value would change these texts.
        QTest::newRow("diametro 1") << 100.0 << 10.0 << 8760.0 << 1.0 << "24768311.328";
        QTest::newRow("diametro 2") << 100.0 << 10.0 << 8760.0 << 2.0 << "99073245.312";
        // A large result is written in full, with no exponent and no separators between thousands.
        QTest::newRow("mas de nueve cifras") << 5000.0 << 20.0 << 8760.0 << 5.0 << "61920778320";
        // Squaring the diameter drops its sign, so the result is that of diameter 1.
        QTest::newRow("diametro negativo") << 100.0 << 10.0 << 8760.0 << -1.0 << "24768311.328";
        QTest::newRow("diametro cero") << 100.0 << 10.0 << 8760.0 << 0.0 << "0";
        // A negative concentration is not stopped here: the sign passes through to the mass.
        QTest::newRow("concentracion negativa")
            << -6400.0 << 1.0 << 1.0 << 1.0
            << Texto(((((-6400.0 * 1) * 1) * (0.25 * 3.141592)) * 3600) / 1000);
    }
    void calcular_masa() {
        QFETCH(double, masa);
        QFETCH(double, velocidad);
        QFETCH(double, tiempo);
        QFETCH(double, diametro);
        QFETCH(QString, esperado);
        QCOMPARE(Texto(Calcular_masa(masa, velocidad, tiempo, diametro)), esperado);
    }

    void temperaturas() {
        QCOMPARE(Texto(Centigrados_a_Kelvin(25)), QString("298.15"));
        // Equal numbers subtract to exactly 0, so this can be compared as a double; the next lines
        // go through the text, which hides any rounding of the subtraction.
        QCOMPARE(Kelvin_a_Centigrados(273.15), 0.0);
        QCOMPARE(Texto(Kelvin_a_Centigrados(298.15)), QString("25"));
        QCOMPARE(Texto(Kelvin_a_Centigrados(0)), QString("-273.15"));
    }

    // The volume from the settings file, as start-up and the dialog load it.
    void carga_valores_iniciales_data() {
        QTest::addColumn<QByteArray>("dat");
        QTest::addColumn<bool>("coma");
        QTest::addColumn<QString>("volumen");
        QTest::addColumn<QString>("bitacora");
        // Empty bytes stand for no file at all: the test then writes none. An empty last column
        // means that nothing was logged.
        QTest::newRow("sin archivo") << QByteArray() << false << "-1"
                                     << "";
        QTest::newRow("de fabrica") << QByteArray::fromStdString(Dat_De_Fabrica()) << false
                                    << Texto(Calcula_Volumen(1, 0.08205746, 298.15, 1)) << "";
        QTest::newRow("presion cero")
            << QByteArray::fromStdString(Dat_Con("0.08205746", "1", "298.15", "0")) << false << "-1"
            << "";
        // A missing key counts as 0, so the volume is 0. The −1 is left for a file without the
        // section or a pressure of zero.
        QTest::newRow("sin moles")
            << QByteArray("[GASES IDEALES]\r\nR=0.08205746\r\ntemperatura=298.15\r\npresion=1\r\n")
            << false << "0"
            << "";
        // Text that is not a number also counts as 0 and is not logged, unlike a number out of
        // range.
        QTest::newRow("temperatura no numerica")
            << QByteArray::fromStdString(Dat_Con("0.08205746", "1", "caliente", "1")) << false
            << "0"
            << "";
        QTest::newRow("coma decimal bajo coma")
            << QByteArray::fromStdString(Dat_Con("0,08205746", "1", "298,65", "1")) << true
            << Texto(Calcula_Volumen(1, 0.08205746, 298.65, 1)) << "";
        // The file reads the same in every locale: a decimal comma under a "." locale too.
        QTest::newRow("coma decimal bajo punto")
            << QByteArray::fromStdString(Dat_Con("0,08205746", "1", "298,65", "1")) << false
            << Texto(Calcula_Volumen(1, 0.08205746, 298.65, 1)) << "";
        // A value too large for a double is a failure: the volume ends as 0 and one entry is
        // logged, made of the function's name and the reason with nothing between them.
        QTest::newRow("valor fuera de rango")
            << QByteArray::fromStdString(Dat_Con("0.08205746", "1", "1E999", "1")) << false << "0"
            << "Carga_Valores_Iniciales"
               "Desbordamiento   12/22/26 10:00:00\r\n";
        // Both values are valid alone; the failure comes from their product, and it is reported
        // like a value that cannot be read.
        QTest::newRow("volumen desborda")
            << QByteArray::fromStdString(Dat_Con("1E300", "1E300", "1", "1")) << false << "0"
            << "Carga_Valores_Iniciales"
               "Desbordamiento   12/22/26 10:00:00\r\n";
        // Files no editor would write: nothing breaks, and the volume is either right or 0/−1.
        QTest::newRow("solo bytes nulos") << QByteArray(4096, '\0') << false << "-1"
                                          << "";
        // The three null bytes share a line with the section name, which must be recognised all
        // the same.
        QTest::newRow("nulos alrededor de la seccion")
            << QByteArray::fromStdString(std::string(3, '\0') +
                                         Dat_Con("0.08205746", "1", "298.15", "1")) +
                   QByteArray(5, '\0')
            << false << Texto(Calcula_Volumen(1, 0.08205746, 298.15, 1)) << "";
        QTest::newRow("bytes que no son texto en R")
            << QByteArray::fromStdString(Dat_Con("\x81\xff\xfe\xc0\xaf\x8d", "1", "298.15", "1"))
            << false << "0"
            << "";
        QTest::newRow("solo bytes altos sin fin de linea")
            << QByteArray::fromStdString(Todos_Los_Bytes_Altos()) << false << "-1"
            << "";
        // "298.15" and 394 zeros make 400 characters with the same value; a reader that cut the
        // text or refused its length would fail here.
        QTest::newRow("temperatura de 400 cifras exacta")
            << QByteArray::fromStdString(
                   Dat_Con("0.08205746", "1", ("298.15" + std::string(394, '0')).c_str(), "1"))
            << false << Texto(Calcula_Volumen(1, 0.08205746, 298.15, 1)) << "";
        // The last 1 lies far below the precision of a double, so the value rounds to 1 and the
        // volume is the factory one.
        QTest::newRow("moles de 400 cifras redondean a 1")
            << QByteArray::fromStdString(Dat_Con(
                   "0.08205746", ("1." + std::string(397, '0') + "1").c_str(), "298.15", "1"))
            << false << Texto(Calcula_Volumen(1, 0.08205746, 298.15, 1)) << "";
        QTest::newRow("R de 400 nueves desborda")
            << QByteArray::fromStdString(Dat_Con(std::string(400, '9').c_str(), "1", "298.15", "1"))
            << false << "0"
            << "Carga_Valores_Iniciales"
               "Desbordamiento   12/22/26 10:00:00\r\n";
        // The value is 1E-399, under the smallest double, so it is read as 0 without failing and
        // then gives the −1 of zero pressure.
        QTest::newRow("presion de 400 cifras demasiado pequena es cero")
            << QByteArray::fromStdString(Dat_Con("0.08205746", "1", "298.15",
                                                 ("0." + std::string(398, '0') + "1").c_str()))
            << false << "-1"
            << "";
        // A negative value that vanishes is still zero pressure, not a negative one, so the answer
        // is −1.
        QTest::newRow("presion -1E-999 es cero")
            << QByteArray::fromStdString(Dat_Con("0.08205746", "1", "298.15", "-1E-999")) << false
            << "-1"
            << "";
    }
    void carga_valores_iniciales() {
        QFETCH(QByteArray, dat);
        QFETCH(bool, coma);
        QFETCH(QString, volumen);
        QFETCH(QString, bitacora);
        Programa_Temporal programa;
        if (!dat.isEmpty()) programa.Escribe("dat", dat.toStdString());
        if (coma) Fija_Formato({",", "."});
        // A value that no case expects. The 0 left by init would hide a load that set nothing,
        // since several rows expect 0.
        VolumenMolar = 12345;
        Carga_Valores_Iniciales();
        // Texto writes with a point whatever the format in force, so the rows under a comma need
        // no expected texts of their own.
        QCOMPARE(Texto(VolumenMolar), volumen);
        // A log that was not created reads as an empty text, which is how the rows without a
        // failure pass.
        QCOMPARE(QString::fromStdString(programa.Lee("bitades.log")), bitacora);
    }

    // One line of 50 MB: before the gas section, ending in the section line, or as a value. The
    // volume is read right, or is the −1 of a file without values; nothing is logged.
    void linea_de_50_mb_data() {
        // The file is "antes", then 50 MB of the "relleno" character, then "despues", so the long
        // line is formed wherever the first and last parts leave no line end.
        QTest::addColumn<QByteArray>("antes");
        QTest::addColumn<char>("relleno");
        QTest::addColumn<QByteArray>("despues");
        QTest::addColumn<QString>("volumen");
        const QString De_Fabrica = Texto(Calcula_Volumen(1, 0.08205746, 298.15, 1));
        QTest::newRow("antes de la seccion")
            << QByteArray(";") << 'x' << "\r\n" + QByteArray::fromStdString(Dat_De_Fabrica())
            << De_Fabrica;
        // The padding runs straight into "[GASES IDEALES]": the section counts although its line
        // starts with something else.
        QTest::newRow("acaba en la linea de la seccion")
            << QByteArray() << 'x'
            << QByteArray::fromStdString(Dat_Con("0.08205746", "1", "298.15", "1")) << De_Fabrica;
        QTest::newRow("sin fin de linea ni seccion") << QByteArray() << 'x' << QByteArray() << "-1";
        // The long value comes last because the padding follows "antes"; the keys may stand in any
        // order. Zeros after 298.15 do not change it.
        QTest::newRow("temperatura de 50 MB de ceros")
            << QByteArray(
                   "[GASES IDEALES]\r\nR=0.08205746\r\nmoles=1\r\npresion=1\r\n"
                   "temperatura=298.15")
            << '0' << QByteArray("\r\n") << De_Fabrica;
        // 0.333… with over fifty million digits must round to the double nearest to 1/3, giving a
        // third of the factory volume, about 8.155.
        QTest::newRow("moles de 50 MB tras el punto")
            << QByteArray(
                   "[GASES IDEALES]\r\nR=0.08205746\r\ntemperatura=298.15\r\n"
                   "presion=1\r\nmoles=0.")
            << '3' << QByteArray("\r\n") << Texto(Calcula_Volumen(1.0 / 3, 0.08205746, 298.15, 1));
    }
    void linea_de_50_mb() {
        QFETCH(QByteArray, antes);
        QFETCH(char, relleno);
        QFETCH(QByteArray, despues);
        QFETCH(QString, volumen);
        Programa_Temporal programa;
        {
            std::string dat = antes.toStdString();
            // 50 * 1024 * 1024 = 52428800 characters. The enclosing block releases this string
            // before the file is loaded.
            dat.append(50u * 1024 * 1024, relleno);
            dat += despues.toStdString();
            programa.Escribe("dat", dat);
        }
        VolumenMolar = 12345;
        Carga_Valores_Iniciales();
        QCOMPARE(Texto(VolumenMolar), volumen);
        // Asks for no log at all, which is stricter than an empty one.
        QVERIFY(!programa.Hay("bitades.log"));
    }
};

// Makes a main that runs the tests without an application object. The moc file is included after
// it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_APPLESS_MAIN(Prueba_Formulas)
#include "prueba_formulas.moc"
