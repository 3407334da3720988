// emisiones-lote on the files clerks really have, run as a user runs it: title lines above the
// header, thousands marks, Excel's "Texto Unicode", a workbook, an unclosed quote; and what it
// leaves behind: the output's mark and encoding, cells a spreadsheet would run as formulas, the
// settings file, the temporary file on Ctrl+C, a report's permissions, libxlsxwriter's failures.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#ifndef _WIN32
#include <signal.h>
#include <sys/types.h>
#endif

#include "archivos_prueba.h"
#include "corrida_lote.h"

namespace {

QString Datos(const QString& nombre) {
    return Fuentes("tests/lote/datos/" + nombre);
}

// The fields of a line of a CSV output without quotes, its mark and its CR taken off.
QByteArrayList Campos(QByteArray linea) {
    if (linea.startsWith("\xEF\xBB\xBF")) linea.remove(0, 3);
    if (linea.endsWith('\r')) linea.chop(1);
    return linea.split(';');
}

// The result cells of a CSV output (the last seven of each line: volumen_molar to aviso).
QList<QByteArrayList> Resultados(const QByteArray& salida) {
    QList<QByteArrayList> filas;
    for (const QByteArray& linea : salida.split('\n')) {
        if (linea.isEmpty()) continue;
        QByteArrayList campos = linea.chopped(linea.endsWith('\r') ? 1 : 0).split(';');
        filas << campos.mid(campos.size() - 7);
    }
    return filas;
}

}  // namespace

class Prueba_Lote_Archivos : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init() {
        QVERIFY(carpeta_.isValid());
        dat_ = carpeta_.filePath(QStringLiteral("dat"));
        QFile::remove(dat_);
        QVERIFY(QFile::copy(QStringLiteral(EMISIONES_DAT), dat_));
        QFile::setPermissions(dat_, QFile::ReadOwner | QFile::WriteOwner);
    }

    // Each fixture against the output kept beside it, and what standard error says.
    void archivos_de_oficina_data() {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("esperado");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("errores");
        QTest::newRow("lineas de titulo sobre la cabecera")
            << "titulos.csv"
            << "titulos.esperado.csv" << 0
            << "emisiones-lote: la cabecera está en la fila 4; las filas de encima se copian "
               "como títulos: «Inventario de emisiones 2024» «Planta Norte; calderas y hornos»\n";
        QTest::newRow("Texto Unicode de Excel: UTF-16 con tabuladores")
            << "texto_unicode.txt"
            << "ejemplo.esperado.csv" << 0 << "";
        QTest::newRow("comilla sin cerrar: su fila, y las demas contadas")
            << "comilla.csv"
            << "comilla.esperado.csv" << 1
            << "emisiones-lote: 1 de 3 filas con error; la primera: fila 3: la comilla abierta "
               "en la línea 3 no se cierra\n";
        QTest::newRow("celdas que una hoja tomaria por formulas")
            << "formulas.csv"
            << "formulas.esperado.csv" << 0
            << "emisiones-lote: la columna «nota» no se lee; se copia tal cual\n";
    }
    void archivos_de_oficina() {
        QFETCH(QString, entrada);
        QFETCH(QString, esperado);
        QFETCH(int, estado);
        QFETCH(QString, errores);
        Corrida corrida = Ejecuta({Datos(entrada), "--dat", dat_});
        QCOMPARE(corrida.estado, estado);
        QCOMPARE(QString::fromUtf8(corrida.errores), errores);
        QCOMPARE(corrida.salida, Lee(Datos(esperado)));
    }

    // The separator is the one that gives a header, whatever separators a title line holds.
    void separador_bajo_un_titulo_data() {
        QTest::addColumn<QByteArray>("entrada");
        QTest::addColumn<QByteArray>("cabecera");
        QTest::newRow("coma en el titulo, punto y coma en la cabecera")
            << QByteArray(
                   "Inventario 2024, planta norte\r\n"
                   "ruta;concentracion;velocidad;diametro;horas\r\nmg/m3;1;1;1;1\r\n")
            << QByteArray("ruta;concentracion;velocidad;diametro;horas;volumen_molar");
        QTest::newRow("punto y coma en el titulo, coma en la cabecera")
            << QByteArray(
                   "Inventario 2024; planta norte\r\n"
                   "ruta,concentracion,velocidad,diametro,horas\r\nmg/m3,1,1,1,1\r\n")
            << QByteArray("ruta,concentracion,velocidad,diametro,horas,volumen_molar");
    }
    void separador_bajo_un_titulo() {
        QFETCH(QByteArray, entrada);
        QFETCH(QByteArray, cabecera);
        Corrida corrida = Ejecuta({"-", "--dat", dat_}, entrada);
        QCOMPARE(corrida.estado, 0);
        QVERIFY2(corrida.salida.split('\n').value(1).startsWith(cabecera), corrida.salida.data());
    }

    // An Excel export with thousands marks gives the numbers of the same rows written without
    // them, and keeps the cells as written.
    void millares() {
        Corrida con = Ejecuta({Datos("millares.csv"), "--dat", dat_});
        Corrida sin = Ejecuta({Datos("sin_millares.csv"), "--dat", dat_});
        QCOMPARE(con.estado, 0);
        QCOMPARE(sin.estado, 0);
        QCOMPARE(QString::fromUtf8(con.errores), QString());
        QCOMPARE(Resultados(con.salida), Resultados(sin.salida));
        QCOMPARE(Resultados(con.salida).size(), 5);
        QVERIFY(con.salida.contains(";1.234,5;NOx;12,5;1;8.760;"));
    }

    // A text that reads with either mark: an error with both readings when the file does not
    // show its decimal mark, read by the mark when it does or when the user gives it.
    void millares_o_decimales_data() {
        QTest::addColumn<QByteArray>("filas");
        QTest::addColumn<QStringList>("opciones");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("concentracion_mg_m3");
        const QByteArray dudosa = "x;mg/m3;1.500;10;1;8760\r\n";
        QTest::newRow("sin otro numero con decimales") << dudosa << QStringList() << 1 << "";
        QTest::newRow("otra fila con coma decimal") << dudosa + "y;mg/m3;2,5;10;1;8760\r\n"
                                                    << QStringList() << 0 << "1500";
        QTest::newRow("otra fila con punto decimal") << dudosa + "y;mg/m3;2.5;10;1;8760\r\n"
                                                     << QStringList() << 0 << "1.5";
        QTest::newRow("--decimal ,") << dudosa << QStringList{"--decimal", ","} << 0 << "1500";
        QTest::newRow("--decimal .") << dudosa << QStringList{"--decimal", "."} << 0 << "1.5";
    }
    void millares_o_decimales() {
        QFETCH(QByteArray, filas);
        QFETCH(QStringList, opciones);
        QFETCH(int, estado);
        QFETCH(QString, concentracion_mg_m3);
        Corrida corrida = Ejecuta(QStringList{"-", "--dat", dat_} + opciones,
                                  "fuente;ruta;concentracion;velocidad;diametro;horas\r\n" + filas);
        QCOMPARE(corrida.estado, estado);
        const QByteArrayList primera = Resultados(corrida.salida).value(1);
        QCOMPARE(QString::fromUtf8(primera.value(1)), concentracion_mg_m3);
        if (estado == 1) {
            QCOMPARE(QString::fromUtf8(primera.value(5)),
                     QStringLiteral("fila 2: concentracion «1.500» puede ser 1500 («.» de "
                                    "millares) o 1,5 («.» decimal), y el archivo no deja ver cuál "
                                    "es su separador decimal: dígalo con --decimal"));
        }
    }

    // The output's mark and encoding: UTF-8 always with its mark unless "utf-8" is asked for;
    // a Windows-1252 input gives Windows-1252.
    void marca_de_la_salida_data() {
        QTest::addColumn<QByteArray>("entrada");
        QTest::addColumn<QStringList>("opciones");
        QTest::addColumn<QByteArray>("principio");
        const QByteArray cabecera = "fuente;ruta;concentracion;velocidad;diametro;horas\r\n";
        QTest::newRow("UTF-8 sin marca") << cabecera + "año;mg/m3;1;1;1;1\r\n"
                                         << QStringList()
                                         << QByteArray(
                                                "\xEF\xBB\xBF"
                                                "fuente;");
        QTest::newRow("ASCII") << cabecera + "x;mg/m3;1;1;1;1\r\n"
                               << QStringList()
                               << QByteArray(
                                      "\xEF\xBB\xBF"
                                      "fuente;");
        QTest::newRow("utf-8 pedido")
            << cabecera + "año;mg/m3;1;1;1;1\r\n"
            << QStringList{"--codificacion-salida", "utf-8"} << QByteArray("fuente;");
        QTest::newRow("Windows-1252") << cabecera + "a\xF1o;mg/m3;1;1;1;1\r\n"
                                      << QStringList() << QByteArray("fuente;");
    }
    void marca_de_la_salida() {
        QFETCH(QByteArray, entrada);
        QFETCH(QStringList, opciones);
        QFETCH(QByteArray, principio);
        Corrida corrida = Ejecuta(QStringList{"-", "--dat", dat_} + opciones, entrada);
        QCOMPARE(corrida.estado, 0);
        QVERIFY2(corrida.salida.startsWith(principio), corrida.salida.left(20).toHex().data());
    }

    // A character Windows-1252 lacks stops the run (no report is left) unless --sustituir.
    void caracter_que_falta_en_la_codificacion() {
        const QString entrada = carpeta_.filePath(QStringLiteral("simbolos.csv"));
        const QString salida = carpeta_.filePath(QStringLiteral("informe.csv"));
        QFile::remove(salida);
        Escribe(entrada,
                "fuente;ruta;concentracion;velocidad;diametro;horas\r\n"
                "µ ∞;mg/m3;1;1;1;1\r\n");
        Corrida corrida = Ejecuta(
            {entrada, "--dat", dat_, "-o", salida, "--codificacion-salida", "windows-1252"});
        QCOMPARE(corrida.estado, 2);
        QCOMPARE(QString::fromUtf8(corrida.errores),
                 QStringLiteral("emisiones-lote: fila 2: «∞» no existe en windows-1252: pida otra "
                                "codificación de salida (--codificacion-salida utf-8) o "
                                "--sustituir, que lo escribe como «?»\n"));
        QVERIFY(!QFile::exists(salida));
        corrida = Ejecuta({entrada, "--dat", dat_, "-o", salida, "--codificacion-salida",
                           "windows-1252", "--sustituir"});
        QCOMPARE(corrida.estado, 0);
        QVERIFY(Lee(salida).contains("\r\n\xB5 ?;mg/m3;"));
    }

    // The settings file in use is never the output; it is left as it was.
    void salida_sobre_el_dat() {
        const QByteArray antes = Lee(dat_);
        Corrida corrida = Ejecuta({Fuentes("docs/ejemplo.csv"), "--dat", dat_, "-o", dat_});
        QCOMPARE(corrida.estado, 2);
        QCOMPARE(QString::fromUtf8(corrida.errores),
                 "emisiones-lote: la salida «" + dat_ +
                     "» es el archivo de ajustes que se está leyendo\n");
        QCOMPARE(Lee(dat_), antes);
    }

    // A workbook given as the input goes to the workbook reader, by its name or by its bytes;
    // these are none that it can read (tests/lote/prueba_hoja.cpp has those).
    void hoja_de_calculo_como_entrada_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("motivo");
        const QString danado = QStringLiteral("el archivo está dañado o cortado");
        QTest::newRow("xlsx") << "inventario.xlsx" << QByteArray("PK\x03\x04", 4) << danado;
        QTest::newRow("ods con otro nombre")
            << "inventario.csv" << QByteArray("PK\x03\x04", 4) << danado;
        QTest::newRow("xls") << "inventario.xls" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")
                             << "es un libro de Excel 97-2003 (.xls) o un libro con contraseña; "
                                "guárdelo como .xlsx sin contraseña";
    }
    void hoja_de_calculo_como_entrada() {
        QFETCH(QString, nombre);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, motivo);
        const QString ruta = carpeta_.filePath(nombre);
        Escribe(ruta, bytes + QByteArray(100, '\0'));
        Corrida corrida = Ejecuta({ruta, "--dat", dat_});
        QCOMPARE(corrida.estado, 2);
        QCOMPARE(QString::fromUtf8(corrida.errores),
                 "emisiones-lote: no se puede leer «" + ruta + "»: " + motivo + "\n");
    }

    // Workbooks as clerks leave them (tests/lote/datos/libros_de_oficina.py makes them): each
    // gives what the same entries give in a CSV, the figures worked by hand with the formulas
    // of the guide, or the error of its row; "nombre~texto": the cell holds the text.
    void libros_de_oficina_data() {
        QTest::addColumn<QString>("libro");
        QTest::addColumn<QStringList>("opciones");
        QTest::addColumn<QStringList>("esperadas");
        // 100 ppm of SO2, 10 m/s, 1 m, 8760 h at the factory «dat» (the guide's example).
        QTest::newRow("--ignorar-columna en un libro")
            << "ignorar.xlsx" << QStringList{"--ignorar-columna", "Caudal (m3/h)"}
            << QStringList{"estado=0", "Caudal (m3/h)=28274", "masa_g_año=64792313,6813806"};
        // The same at 423.15 K and 0.95 atm, reference 25c, O2 8 % corrected to 3 %:
        // C_ref 261.59358554305 × (21 − 3) ÷ (21 − 8).
        QTest::newRow("--referencia en un libro con columnas de O2")
            << "o2_sin_referencia.xlsx" << QStringList{"--referencia", "25c"}
            << QStringList{"estado=0", "masa_g_año=43369814,2689316",
                           "concentracion_corregida_mg_m3n=362,206503059607"};
        QTest::newRow("horas como el texto 8.760")
            << "horas_como_texto.xlsx" << QStringList()
            << QStringList{"estado=1", "masa_g_año=",
                           "error~puede ser 8760 («.» de millares) o 8,76 («.» decimal)"};
        // A dry reading with 14 % of water: 175.102023285306 × (1 − 0.14) for the mass; the
        // reference flow × (1 − 0.14); O2 as in the row above.
        const QStringList catorce{"estado=0", "masa_g_año=37298040,2712812",
                                  "caudal_m3n_h=16276,2674222956",
                                  "concentracion_corregida_mg_m3n=362,206503059607"};
        QTest::newRow("humedad y O2 con formato de porcentaje, xlsx")
            << "porcentajes.xlsx" << QStringList() << catorce;
        QTest::newRow("humedad y O2 con formato de porcentaje, ods")
            << "porcentajes.ods" << QStringList() << catorce;
        QTest::newRow("formula sin valor guardado")
            << "formula_sin_valor.xlsx" << QStringList()
            << QStringList{"estado=1", "masa_g_año=", "error~temperatura_c"};
        QTest::newRow("hoja oculta antes de la primera pestaña")
            << "hoja_oculta.xlsx" << QStringList()
            << QStringList{"estado=0", "masa_g_año=64792313,6813806"};
    }
    void libros_de_oficina() {
        QFETCH(QString, libro);
        QFETCH(QStringList, opciones);
        QFETCH(QStringList, esperadas);
        Corrida corrida = Ejecuta(QStringList{Datos(libro), "--dat", dat_, "-q"} + opciones);
        const QList<QByteArray> lineas = corrida.salida.split('\n');
        const QByteArrayList nombres = Campos(lineas.value(0));
        const QByteArrayList celdas = Campos(lineas.value(1));
        QStringList obtenidas;
        for (const QString& esperada : esperadas) {
            const qsizetype corte = esperada.indexOf(QRegularExpression("[=~]"));
            const QString nombre = esperada.left(corte);
            const QString valor =
                nombre == "estado"
                    ? QString::number(corrida.estado)
                    : QString::fromUtf8(celdas.value(nombres.indexOf(nombre.toUtf8())));
            const bool contiene =
                esperada[corte] == u'~' && valor.contains(esperada.mid(corte + 1));
            obtenidas << (contiene ? esperada : nombre + "=" + valor);
        }
        QCOMPARE(obtenidas, esperadas);
    }

    // An output named as a workbook that the program does not write is refused, not filled
    // with a CSV that the spreadsheet then cannot open.
    void salida_con_nombre_de_libro_data() {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("ods") << "informe.ods";
        QTest::newRow("xls") << "informe.xls";
    }
    void salida_con_nombre_de_libro() {
        QFETCH(QString, nombre);
        const QString salida = carpeta_.filePath(nombre);
        QFile::remove(salida);
        Corrida corrida = Ejecuta({Fuentes("docs/ejemplo.csv"), "--dat", dat_, "-o", salida});
        QCOMPARE(QStringList({QString::number(corrida.estado), QFile::exists(salida) ? "hay" : ""}),
                 QStringList({"2", ""}));
    }

    // --ignorar-columna takes one name, as the guide says ("una vez por columna"): the input
    // may follow it.
    void ignorar_columna_antes_de_la_entrada() {
        Corrida corrida = Ejecuta({"--ignorar-columna", "Caudal (m3/h)", "-", "--dat", dat_},
                                  "fuente;ruta;concentracion;velocidad;diametro;horas;"
                                  "Caudal (m3/h)\r\nx;mg/m3;1;1;1;1;2\r\n");
        QCOMPARE(QStringList({QString::number(corrida.estado), QString::fromUtf8(corrida.errores)}),
                 QStringList({"0", ""}));
    }

    // An export whose first megabyte is plain ASCII: its first other bytes tell its encoding,
    // and the later accented names read in it; a UTF-8 file so told that then holds a byte
    // that is not UTF-8 says which option reads it.
    void windows_1252_tras_el_primer_mega_data() {
        QTest::addColumn<QByteArray>("final");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("fuente");  // the last row's, or its error
        QTest::newRow("Windows-1252") << QByteArray(
                                             "Caldera Pe\xF1"
                                             "a;mg/m3;100;10;1;8760\r\n")
                                      << 0 << "Caldera Peña";
        QTest::newRow("UTF-8") << QByteArray("Caldera Peña;mg/m3;100;10;1;8760\r\n") << 0
                               << "Caldera Peña";
        QTest::newRow("UTF-8, y luego un byte que no lo es")
            << QByteArray(
                   "Caldera Peña;mg/m3;100;10;1;8760\r\nHorno Pe\xF1"
                   "a;mg/m3;100;10;1;8760\r\n")
            << 1
            << "el campo 1 no es texto UTF-8 válido (si el archivo es de Windows, dé "
               "--codificacion "
               "windows-1252)";
    }
    void windows_1252_tras_el_primer_mega() {
        QFETCH(QByteArray, final);
        QFETCH(int, estado);
        QFETCH(QString, fuente);
        QByteArray entrada = "fuente;ruta;concentracion;velocidad;diametro;horas\r\n";
        while (entrada.size() < (1 << 20) + 1000)
            entrada += "Caldera;mg/m3;100;10;1;8760\r\n";
        Corrida corrida = Ejecuta({"-", "--dat", dat_, "-q"}, entrada + final);
        const QByteArray ultima = corrida.salida.trimmed().split('\n').last();
        const QString obtenida =
            QString::fromUtf8(estado == 0 ? Campos(ultima).value(0) : Campos(ultima).value(11));
        QCOMPARE(corrida.estado, estado);
        QVERIFY2(estado == 0 ? obtenida == fuente : obtenida.endsWith(": " + fuente),
                 qPrintable(obtenida));
    }

#ifndef Q_OS_WIN
    // Ctrl+C or a kill while the input is read: the hidden temporary file goes with the
    // program, and an earlier report stays as it was.
    void senal_sin_temporal_data() {
        QTest::addColumn<int>("senal");
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
    }
    void senal_sin_temporal() {
        QFETCH(int, senal);
        QTemporaryDir aqui;
        const QString salida = aqui.filePath(QStringLiteral("informe.csv"));
        Escribe(salida, "el del año pasado\r\n");
        const auto filtro = QDir::Files | QDir::Hidden;
        QProcess proceso;
        proceso.start(QStringLiteral(EMISIONES_LOTE), {"-", "--dat", dat_, "-o", salida});
        QVERIFY(proceso.waitForStarted());
        proceso.write("fuente;ruta;concentracion;velocidad;diametro;horas\r\n");
        // The temporary file is made before the input is read; the input stays open.
        QTRY_COMPARE(QDir(aqui.path()).entryList(filtro).size(), 2);
        QCOMPARE(::kill(static_cast<pid_t>(proceso.processId()), senal), 0);
        QVERIFY(proceso.waitForFinished(10000));
        QCOMPARE(proceso.exitStatus(), QProcess::CrashExit);
        QCOMPARE(QDir(aqui.path()).entryList(filtro), QStringList{"informe.csv"});
        QCOMPARE(Lee(salida), QByteArray("el del año pasado\r\n"));
    }

    // A report replaced by a new run keeps the permissions the user gave it.
    void permisos_del_informe() {
        const QString salida = carpeta_.filePath(QStringLiteral("informe.csv"));
        Escribe(salida, "antes\r\n");
        QVERIFY(QFile::setPermissions(salida, QFile::ReadOwner | QFile::WriteOwner));
        Corrida corrida = Ejecuta({Fuentes("docs/ejemplo.csv"), "--dat", dat_, "-o", salida});
        QCOMPARE(corrida.estado, 0);
        QCOMPARE(Lee(salida), Lee(Datos("ejemplo.esperado.csv")));
        const QFile::Permissions permisos = QFile::permissions(salida);
        QVERIFY(permisos.testFlag(QFile::WriteOwner));
        QCOMPARE(permisos &
                     (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
    }

    // A workbook that the disk does not take (a file-size limit stands for a full disk): one
    // Spanish line naming the output, none of libxlsxwriter's own, and no file left.
    void hoja_que_no_cabe() {
        QTemporaryDir aqui;
        const QString entrada = aqui.filePath(QStringLiteral("grande.csv"));
        QByteArray filas = "fuente;ruta;concentracion;velocidad;diametro;horas\r\n";
        for (int i = 0; i < 20000; ++i)
            filas += "Chimenea " + QByteArray::number(i) + ";mg/m3;" + QByteArray::number(i) +
                     ";1;1;8760\r\n";
        Escribe(entrada, filas);
        const QString salida = aqui.filePath(QStringLiteral("informe.xlsx"));
        Corrida corrida = Ejecuta({entrada, "--dat", dat_, "-o", salida, "-q"}, {},
                                  QStringLiteral("trap '' XFSZ; ulimit -f 8; exec \"$@\""));
        QCOMPARE(corrida.estado, 2);
        QCOMPARE(QString::fromUtf8(corrida.errores),
                 "emisiones-lote: no se puede escribir «" + salida +
                     "»: falla la escritura del archivo (¿queda espacio en el disco?)\n");
        QCOMPARE(QDir(aqui.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"grande.csv"});
    }
#endif

  private:
    QTemporaryDir carpeta_;
    QString dat_;
};

QTEST_GUILESS_MAIN(Prueba_Lote_Archivos)
#include "prueba_lote_archivos.moc"
