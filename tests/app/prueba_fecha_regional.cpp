// The log's date and time for a Spanish user: the user's regional formats, the day first, and
// never the "C" locale's month first (12/22/26) by accident. The test runs in the environment of
// a Spanish user (es_ES.UTF-8), whether or not the C library has that locale: on Linux the
// formats come from it or, where it is missing, from Qt's locale data that start-up hands to the
// log; on Windows from the regional settings (Wine's for a Spanish user).

#include <QLocale>
#include <QTest>

#include "app/arranque.h"
#include "programa_temporal.h"

class Prueba_Fecha_Regional : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init() { Fija_Formato_Regional(Parte_Regional_De_Qt); }
    void cleanup() {
        Fija_Formato_Regional({});
        Fija_Reloj({});
    }

    void fecha_y_hora_data() {
        QTest::addColumn<int>("hora");
        QTest::addColumn<QString>("texto");
#ifdef _WIN32
        QTest::newRow("tarde") << 15 << "22/12/2026 15:04:05";
        QTest::newRow("medianoche exacta") << 0 << "22/12/2026";
#else
        QTest::newRow("tarde") << 15 << "22/12/26 15:04:05";
        QTest::newRow("medianoche exacta") << 0 << "22/12/26";
#endif
    }
    void fecha_y_hora() {
        QFETCH(int, hora);
        QFETCH(QString, texto);
        const std::tm momento = hora == 0 ? Momento(12, 22, 0) : Momento(12, 22, hora, 4, 5);
        QCOMPARE(QString::fromStdString(Fecha_Hora_Del_Registro(momento)), texto);
    }

#ifdef _WIN32
    // On Windows the regional settings themselves give the formats, before start-up or in a
    // program without Qt.
    void sin_formato_de_qt() {
        Fija_Formato_Regional({});
        QCOMPARE(QString::fromStdString(Fecha_Hora_Del_Registro(Momento(12, 22, 15, 4, 5))),
                 QStringLiteral("22/12/2026 15:04:05"));
    }
#endif

    // Regions that write numbers in digits of their own, or their hours with marks of their own
    // script: the log's date and time in ASCII digits and signs, in the region's order, never
    // the question marks a Windows-1252 line would make of them.
    void cifras_ascii_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("texto");
        QTest::newRow("fa_IR") << "fa_IR"
                               << "2026/12/22 15:04:05";
        QTest::newRow("ar_EG") << "ar_EG"
                               << "22/12/2026 15:04:05";
        QTest::newRow("hi_IN") << "hi_IN"
                               << "22/12/26 3:04:05 PM";
        QTest::newRow("bn_BD") << "bn_BD"
                               << "22/12/26 3:04:05 PM";
        QTest::newRow("es_ES") << "es_ES"
                               << "22/12/26 15:04:05";
    }
    void cifras_ascii() {
        QFETCH(QString, locale);
        QFETCH(QString, texto);
        const QLocale local(locale);
        Fija_Formato_Regional([local](const std::tm& momento, char parte) {
            return Parte_Regional_Qt(local, momento, parte);
        });
        Programa_Temporal programa;
        Fija_Reloj([] { return Momento(12, 22, 15, 4, 5); });
        Escribe_Error("Prueba");
        QCOMPARE(QString::fromStdString(programa.Lee("bitades.log")),
                 QStringLiteral("Prueba   ") + texto + QStringLiteral("\r\n"));
    }

    void linea_del_registro() {
        Programa_Temporal programa;
        Fija_Reloj([] { return Momento(12, 22, 15, 4, 5); });
        Escribe_Error("Guarda_CambiosAcceso denegado");
        const std::string linea = programa.Lee("bitades.log");
        QVERIFY2(linea.rfind("Guarda_CambiosAcceso denegado   22/12/", 0) == 0, linea.c_str());
        QVERIFY2(linea.find(" 15:04:05\r\n") != std::string::npos, linea.c_str());
    }
};

QTEST_APPLESS_MAIN(Prueba_Fecha_Regional)
#include "prueba_fecha_regional.moc"
