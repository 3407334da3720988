// Escribe_Error: the lines of "bitades.log".

#include <QTest>
#include <stdexcept>

#include "entradas.h"
#include "programa_temporal.h"

namespace {

// A time of day on 22 December 2026.
std::tm Hora(int hora, int minuto, int segundo) {
    return Momento(12, 22, hora, minuto, segundo);
}

}  // namespace

// Checks the log by its bytes: a fixed clock and a temporary program folder make each entry
// predictable, as the message, three spaces, the date and time, and CR LF.
class Prueba_Bitacora : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Qt Test runs this before every test function and data row, so the stamp of a logged entry is
    // known beforehand: 12/22/26 15:04:05.
    void init() {
        Fija_Reloj([] { return Hora(15, 4, 5); });
    }
    // The clock is shared by the whole process. Qt Test calls this after a failed test too, so the
    // fixed time does not outlive the test that needed it.
    void cleanup() { Fija_Reloj({}); }

    void lineas_en_orden_y_en_windows_1252() {
        Programa_Temporal programa;
        Escribe_Error("Guarda_CambiosPermission denied");
        Escribe_Error("Presión € 中");
        // Two calls give two entries, the second after the first. The ó becomes the single byte F3
        // and the € the byte 80; 中 has no place in Windows-1252 and becomes "?".
        QCOMPARE(programa.Lee("bitades.log"),
                 std::string("Guarda_CambiosPermission denied   12/22/26 15:04:05\r\n"
                             "Presi\xf3n \x80 ?   12/22/26 15:04:05\r\n"));
    }

    void mensaje_vacio_sin_fallo_no_escribe() {
        Programa_Temporal programa;
        Escribe_Error("");
        QVERIFY(!programa.Hay("bitades.log"));
    }

    void mensaje_vacio_en_un_catch_registra_el_fallo() {
        Programa_Temporal programa;
        try {
            throw std::runtime_error("Disco lleno");
        } catch (...) {
            // With an empty message the text comes from the exception being handled, so the call
            // must stay inside the catch block. Outside one there is nothing to take it from, and
            // no entry is made, as the test above checks.
            Escribe_Error("");
        }
        QCOMPARE(programa.Lee("bitades.log"), std::string("Disco lleno   12/22/26 15:04:05\r\n"));
    }

    void fecha_y_hora_data() {
        QTest::addColumn<int>("hora");
        QTest::addColumn<int>("minuto");
        QTest::addColumn<int>("segundo");
        QTest::addColumn<QString>("texto");
        // At exactly 00:00:00 the time is left out and the date stands alone; one second later the
        // whole time appears.
        QTest::newRow("medianoche exacta") << 0 << 0 << 0 << "12/22/26";
        QTest::newRow("un segundo despues") << 0 << 0 << 1 << "12/22/26 00:00:01";
        QTest::newRow("mediodia") << 12 << 0 << 0 << "12/22/26 12:00:00";
    }
    void fecha_y_hora() {
        QFETCH(int, hora);
        QFETCH(int, minuto);
        QFETCH(int, segundo);
        QFETCH(QString, texto);
        QCOMPARE(QString::fromStdString(
                     Texto_Fecha_Hora(Hora(hora, minuto, segundo), std::locale::classic())),
                 texto);
    }

    // Nothing the log meets reaches its caller: an unopenable log, a failed write.
    void fallos_del_registro_no_salen_data() {
        QTest::addColumn<int>("operacion");
        QTest::newRow("no se abre") << static_cast<int>(archivos::Operacion::Abre_Anexo);
        QTest::newRow("no se escribe") << static_cast<int>(archivos::Operacion::Escribe);
        QTest::newRow("no se cierra") << static_cast<int>(archivos::Operacion::Cierra);
    }
    void fallos_del_registro_no_salen() {
        QFETCH(int, operacion);
        Programa_Temporal programa;
        archivos::Fija_Vigia(
            [operacion](archivos::Operacion actual,
                        const std::filesystem::path&) -> std::optional<std::error_code> {
                if (static_cast<int>(actual) == operacion)
                    return std::make_error_code(std::errc::no_space_on_device);
                return std::nullopt;
            });
        // There is no try here: an exception that left Escribe_Error would fail the test.
        Escribe_Error("Guarda_CambiosAlgo");
        QVERIFY(programa.Lee("bitades.log").empty());
    }

    // A log that is not a regular file is never written through nor waited on: a FIFO without
    // a reader, links to a file outside the folder and to nothing. The entry is lost, the call
    // returns, and what was there stays as it was.
    void bitacora_que_no_es_archivo_data() {
        QTest::addColumn<Entrada>("entrada");
        QTest::newRow("fifo") << Entrada::Fifo;
        QTest::newRow("enlace fuera") << Entrada::Enlace_Fuera;
        QTest::newRow("enlace roto") << Entrada::Enlace_Roto;
        QTest::newRow("enlace a un dispositivo") << Entrada::Dispositivo;
    }
    void bitacora_que_no_es_archivo() {
        QFETCH(Entrada, entrada);
        if (!Hay_En_Este_Sistema(entrada)) QSKIP("this system has no such entry");
        Programa_Temporal programa;
        Llama_Con_Entrada_Plantada(programa.Ruta("bitades.log"), entrada,
                                   [] { Escribe_Error("Guarda_CambiosAlgo"); });
    }

    void carpeta_sin_programa_no_falla() {
        Fija_Directorio_Programa("/sin/esta/carpeta");
        Escribe_Error("Guarda_CambiosAlgo");
        // The program folder is shared state, so the made-up path is taken back before another
        // test runs. Returning from the call above is all this test asks for.
        Fija_Directorio_Programa({});
    }
};

QTEST_APPLESS_MAIN(Prueba_Bitacora)
#include "prueba_bitacora.moc"
