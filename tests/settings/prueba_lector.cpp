// Lee_Valores_Gases on settings files of every shape, and on a large one.

#ifndef _WIN32
#include <sys/stat.h>
#endif
#include <QTest>
#include <fstream>

#include "archivos/texto1252.h"
#include "entradas.h"
#include "memoria.h"
#include "programa_temporal.h"

namespace {

QStringList Lista(const ValoresGas& valores) {
    QStringList lista;
    for (const auto& valor : valores)
        lista << QString::fromStdString(valor);
    return lista;
}

const QStringList Vacios{"", "", "", ""};

}  // namespace

class Prueba_Lector : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void lee_data() {
        QTest::addColumn<QByteArray>("dat");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("de fabrica") << QByteArray::fromStdString(Dat_De_Fabrica())
                                    << QStringList{"0.08205746", "1", "298.15", "1"};
        QTest::newRow("vacio") << QByteArray() << Vacios;
        QTest::newRow("sin seccion") << QByteArray("R=1\r\nmoles=2\r\n") << Vacios;
        QTest::newRow("seccion en la ultima linea")
            << QByteArray("R=1\r\n[GASES IDEALES]") << Vacios;
        QTest::newRow("blancos alrededor")
            << QByteArray("[GASES IDEALES]\r\n  R  =  0.08205746   \r\n")
            << QStringList{"0.08205746", "", "", ""};
        QTest::newRow("tabulador no se recorta")
            << QByteArray("[GASES IDEALES]\r\nR\t=1\r\nmoles=\t2\t\r\n")
            << QStringList{"", "\t2\t", "", ""};
        QTest::newRow("mayusculas distintas")
            << QByteArray("[GASES IDEALES]\r\nr=1\r\nTemperatura=2\r\nPRESION=3\r\n") << Vacios;
        QTest::newRow("valor vacio reemplaza")
            << QByteArray("[GASES IDEALES]\r\nR=1\r\nR=\r\nmoles=2\r\nmoles=3\r\n")
            << QStringList{"", "3", "", ""};
        QTest::newRow("todo tras el primer igual")
            << QByteArray("[GASES IDEALES]\r\npresion=1=2\r\n") << QStringList{"", "", "", "1=2"};
        QTest::newRow("comentario con igual")
            << QByteArray("[GASES IDEALES]\r\n;R=5\r\n=7\r\n") << Vacios;
        QTest::newRow("corchete tras blancos no cierra")
            << QByteArray("[GASES IDEALES]\r\n  [OTRA]\r\nR=1\r\n") << QStringList{"1", "", "", ""};
        QTest::newRow("corchete cierra y segunda seccion no cuenta")
            << QByteArray(
                   "[GASES IDEALES]\r\nR=1\r\n[OTRA]\r\nmoles=2\r\n[GASES "
                   "IDEALES]\r\npresion=3\r\n")
            << QStringList{"1", "", "", ""};
        QTest::newRow("linea vacia no cierra")
            << QByteArray("[GASES IDEALES]\r\n\r\nR=1\r\n") << QStringList{"1", "", "", ""};
        QTest::newRow("seccion dentro de un comentario")
            << QByteArray("R=9\r\n;ver [GASES IDEALES] abajo\r\nR=1\r\n")
            << QStringList{"1", "", "", ""};
        QTest::newRow("solo saltos de linea")
            << QByteArray("[GASES IDEALES]\nR=1\nmoles=2\n") << Vacios;
        QTest::newRow("salto suelto queda en el valor")
            << QByteArray("[GASES IDEALES]\r\nR=1\n2\r\n") << QStringList{"1\n2", "", "", ""};
        QTest::newRow("retornos solos")
            << QByteArray("[GASES IDEALES]\rR=1\rmoles=2\rtemperatura=3\rpresion=4")
            << QStringList{"1", "2", "3", "4"};
        QTest::newRow("coma decimal tal cual")
            << QByteArray("[GASES IDEALES]\r\ntemperatura=298,15\r\n")
            << QStringList{"", "", "298,15", ""};
        QTest::newRow("windows-1252 a utf-8")
            << QByteArray("[GASES IDEALES]\r\nR=\xe9\x80\x81\r\n")
            << QStringList{QString::fromUtf8("é€\xc2\x81"), "", "", ""};
        QTest::newRow("byte nulo") << QByteArray("[GASES IDEALES]\r\nR=1\0002\r\n", 23)
                                   << QStringList{QString("1") + QChar(0) + "2", "", "", ""};
    }
    void lee() {
        QFETCH(QByteArray, dat);
        QFETCH(QStringList, esperado);
        Programa_Temporal programa;
        programa.Escribe("dat", dat.toStdString());
        ValoresGas valores;
        Lee_Valores_Gases(valores);
        QCOMPARE(Lista(valores), esperado);
    }

    // An entry whose key the file lacks keeps the text it came with.
    void claves_ausentes_conservan_su_texto() {
        Programa_Temporal programa;
        programa.Escribe("dat", "[GASES IDEALES]\r\nmoles=2\r\n");
        ValoresGas valores{"a", "b", "c", "d"};
        Lee_Valores_Gases(valores);
        QCOMPARE(Lista(valores), (QStringList{"a", "2", "c", "d"}));
    }

    // A missing file, a folder named dat, or a file that fails to open or to read part-way: the
    // entries keep their texts and nothing is thrown.
    void archivo_ausente_o_ilegible_data() {
        QTest::addColumn<int>("caso");
        QTest::newRow("sin archivo") << 0;
        QTest::newRow("carpeta llamada dat") << 1;
        QTest::newRow("no se abre") << 2;
        QTest::newRow("falla a media lectura") << 3;
    }
    void archivo_ausente_o_ilegible() {
        QFETCH(int, caso);
        Programa_Temporal programa;
        // The seam below counts into this while the reader runs, so it lives as long as the test.
        int lineas = 0;
        if (caso == 1) {
            std::filesystem::create_directory(programa.Ruta("dat"));
        } else if (caso >= 2) {
            programa.Escribe("dat", Dat_De_Fabrica());
            archivos::Fija_Vigia(
                [&](archivos::Operacion operacion,
                    const std::filesystem::path&) -> std::optional<std::error_code> {
                    if (caso == 2 && operacion == archivos::Operacion::Abre_Lectura) {
                        return std::make_error_code(std::errc::permission_denied);
                    }
                    if (caso == 3 && operacion == archivos::Operacion::Lee_Linea && ++lineas == 5) {
                        return std::make_error_code(std::errc::io_error);
                    }
                    return std::nullopt;
                });
        }
        ValoresGas valores{"a", "b", "c", "d"};
        Lee_Valores_Gases(valores);
        QCOMPARE(Lista(valores), (QStringList{"a", "b", "c", "d"}));
    }

    // A "dat" that is not a regular file is a missing one: nothing is read, nothing waits (a
    // FIFO, a device that reads without end), nothing is thrown.
    void dat_que_no_es_archivo_data() { Filas_Dat_Que_No_Es_Archivo(); }
    void dat_que_no_es_archivo() {
        QFETCH(Entrada, entrada);
        if (!Hay_En_Este_Sistema(entrada)) QSKIP("this system has no such entry");
        Programa_Temporal programa;
        ValoresGas valores{"a", "b", "c", "d"};
        Llama_Con_Entrada_Plantada(programa.Ruta("dat"), entrada,
                                   [&valores] { Lee_Valores_Gases(valores); });
        if (QTest::currentTestFailed()) return;
        QCOMPARE(Lista(valores), (QStringList{"a", "b", "c", "d"}));
    }

#ifndef _WIN32
    // A regular "dat" when tested that is a FIFO by the time it is opened: the opened file's own
    // kind decides, so the reader does not wait on it either.
    void dat_cambiado_por_una_fifo_antes_de_abrirlo() {
        Programa_Temporal programa;
        programa.Escribe("dat", Dat_De_Fabrica());
        const auto dat = programa.Ruta("dat");
        archivos::Fija_Vigia([&](archivos::Operacion operacion,
                                 const std::filesystem::path&) -> std::optional<std::error_code> {
            if (operacion == archivos::Operacion::Abre_Lectura) {
                std::filesystem::remove(dat);
                ::mkfifo(dat.c_str(), 0644);
            }
            return std::nullopt;
        });
        Limite_De_Tiempo limite(20);
        ValoresGas valores{"a", "b", "c", "d"};
        Lee_Valores_Gases(valores);
        QCOMPARE(Lista(valores), (QStringList{"a", "b", "c", "d"}));
    }

#endif

    // Every byte decodes, and encodes back to itself.
    void windows_1252_ida_y_vuelta() {
        std::string todos;
        for (int b = 0; b < 256; ++b)
            todos += static_cast<char>(b);
        QCOMPARE(A_1252(De_1252(todos)), todos);
        QCOMPARE(De_1252("\xb7\xb0\xfa\xf3"), std::string("·°úó"));
        QCOMPARE(A_1252("€ 中 \xff\xfe x"), std::string("\x80 ? ?? x"));
    }

    // 100 MB of lines before the gas section are read in one pass, with memory that does not
    // grow with the file.
    void archivo_grande_se_lee_en_flujo() {
        Programa_Temporal programa;
        {
            std::ofstream salida(programa.Ruta("dat"), std::ios::binary);
            std::string bloque;
            for (int i = 0; i < 10000; ++i)
                bloque += ";linea de relleno que nadie lee = 0123456789\r\n";
            std::size_t escritos = 0;
            while (escritos < 100u * 1024 * 1024) {
                salida.write(bloque.data(), static_cast<std::streamsize>(bloque.size()));
                escritos += bloque.size();
            }
            salida << "[GASES IDEALES]\r\nR=1\r\nmoles=2\r\ntemperatura=3\r\npresion=4\r\n";
        }
        long antes = Memoria_Maxima_Kb();
        ValoresGas valores;
        Lee_Valores_Gases(valores);
        long crecimiento = Memoria_Maxima_Kb() - antes;
        QCOMPARE(Lista(valores), (QStringList{"1", "2", "3", "4"}));
        QVERIFY2(crecimiento < 8 * 1024, qPrintable(QString("grew by %1 KiB").arg(crecimiento)));
    }

    // The section line longer than a piece, with "[GASES IDEALES]" at every place around where
    // the reads split it, is found.
    void seccion_a_caballo_de_dos_trozos() {
        for (int donde = 65536 - 40; donde < 65536 + 8; ++donde) {
            for (int base : {0, 65536}) {
                Programa_Temporal programa;
                const std::string linea = ";" +
                                          std::string(static_cast<std::size_t>(base + donde), 'x') +
                                          "[GASES IDEALES]" + std::string(70000, 'y');
                programa.Escribe("dat", linea + "\r\nR=7\r\n");
                ValoresGas valores;
                Lee_Valores_Gases(valores);
                QVERIFY2(valores[0] == "7", qPrintable(QString::number(base + donde)));
            }
        }
    }

    // One line of 64 MiB, in each place where the reader meets it, costs no more memory than a
    // short one: a file in line feeds alone (one line), a long line of blanks before a key, a
    // long line without a key; the keys around it are read as ever.
    void linea_larga_en_flujo_data() {
        QTest::addColumn<QByteArray>("antes");
        QTest::addColumn<char>("relleno");
        QTest::addColumn<QByteArray>("despues");
        QTest::addColumn<QStringList>("esperado");
        QTest::newRow("todo en saltos de linea solos")
            << QByteArray("[GASES IDEALES]\nR=1\n") << '\n'
            << QByteArray("moles=2\n") << Vacios;
        QTest::newRow("blancos antes de la clave")
            << QByteArray("[GASES IDEALES]\r\nmoles=2\r\n") << ' ' << QByteArray("R = 5\r\n")
            << QStringList{"5", "2", "", ""};
        QTest::newRow("linea sin clave")
            << QByteArray("[GASES IDEALES]\r\nR=1\r\n") << 'x' << QByteArray("=9\r\npresion=4\r\n")
            << QStringList{"1", "", "", "4"};
        QTest::newRow("antes de la seccion")
            << QByteArray(";") << 'x' << QByteArray("[GASES IDEALES]\r\ntemperatura=3\r\n")
            << QStringList{"", "", "3", ""};
    }
    void linea_larga_en_flujo() {
        QFETCH(QByteArray, antes);
        QFETCH(char, relleno);
        QFETCH(QByteArray, despues);
        QFETCH(QStringList, esperado);
        Programa_Temporal programa;
        {
            std::ofstream salida(programa.Ruta("dat"), std::ios::binary);
            salida.write(antes.constData(), antes.size());
            const std::string bloque(1 << 20, relleno);
            for (int i = 0; i < 64; ++i)
                salida.write(bloque.data(), static_cast<std::streamsize>(bloque.size()));
            salida.write(despues.constData(), despues.size());
        }
        long antes_kb = Memoria_Maxima_Kb();
        ValoresGas valores;
        Lee_Valores_Gases(valores);
        long crecimiento = Memoria_Maxima_Kb() - antes_kb;
        QCOMPARE(Lista(valores), esperado);
        QVERIFY2(crecimiento < 8 * 1024, qPrintable(QString("grew by %1 KiB").arg(crecimiento)));
    }
};

QTEST_APPLESS_MAIN(Prueba_Lector)
#include "prueba_lector.moc"
