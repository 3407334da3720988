// Stack and reference conditions, and the unit and preset tables they are read through: the
// worked example of the guide (100 ppm of SO2 at 423.15 K and 0.95 atm, 10 m/s, 1 m, 8760 h)
// compared as texts, each formula in its order.

#include <QTest>

#include "calc/condiciones.h"
#include "calc/formulas.h"
#include "calc/numeros.h"
#include "calc/tablas.h"

namespace {

const Formato Punto{".", ","};

QString Texto(double numero) {
    return QString::fromStdString(Texto_Numero(numero, Punto));
}

const Condiciones Chimenea{423.15, 0.95};

const Condiciones De(const char* nombre) {
    const Referencia* referencia = Referencia_De_Nombre(nombre);
    return {Kelvin_De(*referencia), Atmosferas_De(*referencia)};
}

// The example's concentration at the stack: the ppm conversion at the stack's volume.
double En_Chimenea() {
    return Convierte_ppm(100, "SO2",
                         Calcula_Volumen(1, 0.08205746, Chimenea.kelvin, Chimenea.atmosferas));
}

}  // namespace

class Prueba_Condiciones : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // The guide's figures. The mass takes the concentration through its text, as the wizard's
    // duct step does (and so the batch program with no new columns gives its figure of
    // before): 43369814.2689316, where the unrounded concentration would give ...317.
    void ejemplo_data() {
        QTest::addColumn<QString>("referencia");
        QTest::addColumn<double>("humedad");
        QTest::addColumn<bool>("seca");
        QTest::addColumn<QString>("concentracion");
        QTest::addColumn<QString>("caudal");
        QTest::addColumn<QString>("masa");
        QTest::newRow("25c") << "25c" << 0.0 << false << "261.59358554305"
                             << "18925.8923515066"
                             << "43369814.2689316";
        QTest::newRow("0c a 101,3 kPa") << "0c" << 0.0 << false << "285.465436481343"
                                        << "17343.2276105201"
                                        << "43369814.2689316";
        QTest::newRow("lectura humeda, 14 % de agua")
            << "25c" << 14.0 << false << "304.178587840756"
            << "16276.2674222956"
            << "43369814.2689316";
        QTest::newRow("lectura seca, 14 % de agua") << "25c" << 14.0 << true << "261.59358554305"
                                                    << "16276.2674222956"
                                                    << "37298040.2712812";
    }
    void ejemplo() {
        QFETCH(QString, referencia);
        QFETCH(double, humedad);
        QFETCH(bool, seca);
        QFETCH(QString, concentracion);
        QFETCH(QString, caudal);
        QFETCH(QString, masa);
        const Condiciones ref = De(referencia.toUtf8().constData());
        const double C = En_Chimenea();
        const double Q = Caudal_Chimenea(10, 1);
        QCOMPARE(Texto(Q), QString("28274.328"));
        QCOMPARE(Texto(Caudal_Referencia_Seco(Q, Chimenea, ref, humedad)), caudal);
        QCOMPARE(Texto(A_Referencia_Seca(C, Chimenea, ref, humedad, seca)), concentracion);
        const double mg = Valor(Texto_Numero(C, Punto), Punto);
        QCOMPARE(Texto(Calcular_masa(En_Humedo(mg, humedad, seca), 10, 8760, 1)), masa);
    }

    void correccion_de_o2() {
        const double C = A_Referencia_Seca(En_Chimenea(), Chimenea, De("25c"), 0, true);
        QCOMPARE(Texto(Corrige_O2(C, 21, 3, 8)), QString("362.206503059607"));
        // At the reference O2 itself nothing changes.
        QCOMPARE(Corrige_O2(C, 21, 8, 8), C);
    }

    // A mg/m³ given at the reference conditions goes back to the stack's, and from there to
    // the reference again.
    void de_referencia_a_chimenea() {
        const double C = A_Chimenea(261.59358554305, Chimenea, De("25c"));
        QCOMPARE(Texto(C), QString("175.102023285306"));
        QCOMPARE(Texto(A_Referencia_Seca(C, Chimenea, De("25c"), 0, true)),
                 QString("261.59358554305"));
    }

    // Every unit of the table: what the base unit is worth in it comes back as one base unit;
    // the temperatures by their zero.
    void unidades_data() {
        QTest::addColumn<QString>("unidad");
        QTest::addColumn<double>("valor");
        QTest::addColumn<QString>("en_base");
        const std::pair<const char*, const char*> filas[] = {
            {"atm", "1"},     {"kPa", "101.325"}, {"hPa", "1013.25"}, {"mbar", "1013.25"},
            {"Pa", "101325"}, {"mmHg", "760"},    {"K", "298.15"},    {"°C", "25"},
            {"m/s", "10"},    {"m", "1"},         {"h/año", "8760"},  {"%", "3"},
            {"ppm", "100"},   {"mg/m3", "100"},
        };
        QCOMPARE(std::size(filas), Unidades.size());
        for (const auto& [nombre, valor] : filas) {
            const Unidad* unidad = Unidad_De_Nombre(nombre);
            QVERIFY2(unidad, nombre);
            const double v = Valor(valor, Punto);
            QString esperado = QString(valor);
            if (unidad->magnitud == Magnitud::Presion) esperado = "1";
            if (unidad->magnitud == Magnitud::Temperatura) esperado = "298.15";
            QTest::newRow(nombre) << QString::fromUtf8(nombre) << v << esperado;
        }
    }
    void unidades() {
        QFETCH(QString, unidad);
        QFETCH(double, valor);
        QFETCH(QString, en_base);
        QCOMPARE(Texto(En_Base(*Unidad_De_Nombre(unidad.toStdString()), valor)), en_base);
    }

    // The pressure in mmHg at 20 °C: its volume and the SO2 it gives.
    void presion_en_mmhg() {
        const double T = En_Base(*Unidad_De_Nombre("°C"), 20);
        const double P = En_Base(*Unidad_De_Nombre("mmHg"), 560);
        const double V = Calcula_Volumen(1, 0.08205746, T, P);
        QCOMPARE(Texto(V), QString("32.6462673986429"));
        QCOMPARE(Texto(Convierte_ppm(100, "SO2", V)), QString("196.040788426124"));
    }

    void referencias_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("kelvin");
        QTest::addColumn<QString>("atmosferas");
        QTest::newRow("25c") << "25c"
                             << "298.15"
                             << "1";
        QTest::newRow("0c") << "0c"
                            << "273.15"
                            << "0.999753269183321";
        QTest::newRow("en mayusculas") << "25C"
                                       << "298.15"
                                       << "1";
        QCOMPARE(Referencias.size(), std::size_t{2});
    }
    void referencias() {
        QFETCH(QString, nombre);
        QFETCH(QString, kelvin);
        QFETCH(QString, atmosferas);
        const Referencia* referencia = Referencia_De_Nombre(nombre.toStdString());
        QVERIFY(referencia);
        QCOMPARE(Texto(Kelvin_De(*referencia)), kelvin);
        QCOMPARE(Texto(Atmosferas_De(*referencia)), atmosferas);
        QVERIFY(!Referencia_De_Nombre("20c"));
    }

    // The wizard's list stays its four gases with their weights, in their order; every gas of
    // the table converts by its name.
    void gases() {
        QStringList asistente;
        for (const Gas& gas : Gases) {
            if (gas.en_asistente)
                asistente << QString::fromUtf8(gas.nombre) + " " + Texto(gas.peso);
            const double V = Calcula_Volumen(1, 0.08205746, 298.15, 1);
            QCOMPARE(Convierte_ppm(100, gas.nombre, V), (gas.peso * 100) * Factor_ppm(V));
        }
        QCOMPARE(asistente, QStringList({"SO2 64", "NOx 46", "CO 28", "CO2 44"}));
    }

    // An input at the edge of its range fails in the formula instead of giving an infinity.
    void fuera_de_rango() {
        QVERIFY_THROWS_EXCEPTION(Error_Aritmetico, Corrige_O2(100, 21, 3, 21));
        QVERIFY_THROWS_EXCEPTION(Error_Aritmetico,
                                 A_Referencia_Seca(100, Chimenea, De("25c"), 100, false));
        QVERIFY_THROWS_EXCEPTION(Error_Aritmetico, A_Chimenea(100, {0, 1}, De("25c")));
        QVERIFY_THROWS_EXCEPTION(Error_Aritmetico, Caudal_Chimenea(1e300, 1e300));
    }
};

QTEST_APPLESS_MAIN(Prueba_Condiciones)
#include "prueba_condiciones.moc"
