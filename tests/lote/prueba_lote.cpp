// emisiones-lote as a user runs it: the built program on the sample of docs/ and on fixtures, every
// output cell compared; the results against the core calls the wizard makes for the same entries.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <string>
#include <tuple>

#include "archivos/texto1252.h"
#include "calc/formulas.h"
#include "calc/numeros.h"
#include "entradas.h"
#include "programa_temporal.h"
#include "settings/volumen.h"

namespace {

const Formato Punto{".", ","};
const Formato Coma{",", "."};

QString Fuentes(const char* ruta) {
    return QStringLiteral(EMISIONES_FUENTES "/") + QString::fromUtf8(ruta);
}

QByteArray Lee(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) return {};
    return archivo.readAll();
}

void Escribe(const QString& ruta, const QByteArray& bytes) {
    QFile archivo(ruta);
    QVERIFY(archivo.open(QIODevice::WriteOnly | QIODevice::Truncate));
    archivo.write(bytes);
}

struct Corrida {
    int estado = -1;
    QByteArray salida;
    QByteArray errores;
};

Corrida Ejecuta(const QStringList& argumentos, const QByteArray& entrada = {}) {
    QProcess proceso;
    proceso.start(QStringLiteral(EMISIONES_LOTE), argumentos);
    Corrida corrida;
    if (!proceso.waitForStarted()) return corrida;
    proceso.write(entrada);
    proceso.closeWriteChannel();
    if (!proceso.waitForFinished(60000)) return corrida;
    corrida.salida = proceso.readAllStandardOutput();
    corrida.errores = proceso.readAllStandardError();
#ifdef Q_OS_WIN
    // Standard error is a text stream on Windows: its lines end in CR LF.
    corrida.errores.replace("\r\n", "\n");
#endif
    if (proceso.exitStatus() == QProcess::NormalExit) corrida.estado = proceso.exitCode();
    return corrida;
}

using Tabla = QList<QStringList>;

// A small CSV reader for the checks: quoted fields, doubled quotes, CR LF or LF.
Tabla Celdas(const QString& texto, QChar separador) {
    Tabla filas;
    QStringList fila;
    QString campo;
    bool comillas = false;
    bool hay = false;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        QChar c = texto[i];
        if (comillas) {
            if (c == u'"' && i + 1 < texto.size() && texto[i + 1] == u'"') {
                campo += u'"';
                ++i;
            } else if (c == u'"') {
                comillas = false;
            } else {
                campo += c;
            }
        } else if (c == u'"') {
            comillas = true;
            hay = true;
        } else if (c == separador) {
            fila << campo;
            campo.clear();
            hay = true;
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < texto.size() && texto[i + 1] == u'\n') ++i;
            if (hay || !campo.isEmpty()) fila << campo;
            if (!fila.isEmpty()) filas << fila;
            fila.clear();
            campo.clear();
            hay = false;
        } else {
            campo += c;
            hay = true;
        }
    }
    if (hay || !campo.isEmpty()) fila << campo;
    if (!fila.isEmpty()) filas << fila;
    return filas;
}

// The cells as a CSV: quoted where needed (or all of them), every line ended by `fin`.
QString Texto_Csv(const Tabla& filas, QChar separador, bool todas_entre_comillas,
                  const QString& fin) {
    QString texto;
    for (const auto& fila : filas) {
        for (qsizetype i = 0; i < fila.size(); ++i) {
            if (i > 0) texto += separador;
            QString campo = fila[i];
            bool comillas = todas_entre_comillas || campo.contains(separador) ||
                            campo.contains(u'"') || campo.contains(u'\r') || campo.contains(u'\n');
            if (comillas) {
                campo.replace(u'"', QStringLiteral("\"\""));
                campo = u'"' + campo + u'"';
            }
            texto += campo;
        }
        texto += fin;
    }
    return texto;
}

// Numbers written with a decimal comma, written with another mark.
Tabla Con_Decimal(Tabla filas, QChar decimal) {
    static const QRegularExpression numero(QStringLiteral("^-?[0-9]*,[0-9]+(E[-+][0-9]+)?$"));
    for (auto& fila : filas) {
        for (auto& campo : fila) {
            if (numero.match(campo).hasMatch()) campo.replace(u',', decimal);
        }
    }
    return filas;
}

enum class Codigo { Utf8, Utf8_Bom, W1252 };

QByteArray Codifica(const QString& texto, Codigo codigo) {
    if (codigo == Codigo::W1252) return QByteArray::fromStdString(A_1252(texto.toStdString()));
    QByteArray bytes = texto.toUtf8();
    if (codigo == Codigo::Utf8_Bom) bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

// One row's numbers through the calls the wizard makes: the value of each box's text, the ppm
// conversion with the volume of the global, the concentration written into the duct step's box
// and read back, the mass. `volumen` is the row's volume (for rows with their own conditions,
// worked out by hand by the caller); 0 takes the one the settings file gives.
QStringList Del_Asistente(const QString& ruta, const QString& concentracion, const QString& gas,
                          const QString& velocidad, const QString& diametro, const QString& horas,
                          double volumen) {
    auto valor = [](const QString& texto) {
        return Valor(QString(texto).replace(u',', u'.').toStdString(), Punto);
    };
    auto texto = [](double numero) { return QString::fromStdString(Texto_Numero(numero, Coma)); };
    QString mg_caja;
    QString v;
    if (ruta == u"ppm") {
        if (volumen == 0) {
            Carga_Valores_Iniciales();
        } else {
            VolumenMolar = volumen;
        }
        v = texto(VolumenMolar);
        mg_caja = QString::fromStdString(Texto_Numero(
            Convierte_ppm(valor(concentracion), QString(gas).replace(u',', u'.').toStdString()),
            Punto));
    } else {
        mg_caja = QString::fromStdString(Texto_Numero(valor(concentracion), Punto));
    }
    double g = Calcular_masa(valor(mg_caja), valor(velocidad), valor(horas), valor(diametro));
    return {v, texto(valor(mg_caja)), texto(g), texto(g / 1e3), texto(g / 1e6), QString()};
}

const QString Cabecera = QStringLiteral(
    "fuente;ruta;concentracion;gas;velocidad;diametro;horas;temperatura;temperatura_c;presion");
const QString Fila_Buena = QStringLiteral("buena;ppm;100;SO2;12,5;1,2;8760;;;");

}  // namespace

class Prueba_Lote : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init() {
        QVERIFY(carpeta_.isValid());
        dat_ = carpeta_.filePath(QStringLiteral("dat"));
        Escribe(dat_, QByteArray::fromStdString(Dat_De_Fabrica()));
        Fija_Directorio_Programa(carpeta_.path().toStdString());
        Fija_Formato(Punto);
    }
    void cleanup() {
        Fija_Directorio_Programa({});
        VolumenMolar = 0;
    }

    // The sample of the guide: every row against the wizard's calls for the same entries; the
    // rows at 423.15 K (given in kelvin, and as 150 °C) and 0.95 atm against the volume worked
    // out by hand.
    void muestra_con_los_numeros_del_asistente() {
        Corrida corrida = Ejecuta({Fuentes("docs/ejemplo.csv"), QStringLiteral("--dat"), dat_});
        QCOMPARE(corrida.estado, 0);
        QCOMPARE(corrida.errores, QByteArray());
        Tabla entrada = Celdas(QString::fromUtf8(Lee(Fuentes("docs/ejemplo.csv"))), u';');
        Tabla salida = Celdas(QString::fromUtf8(corrida.salida), u';');
        QCOMPARE(salida.size(), entrada.size());
        const QStringList resultados{"volumen_molar", "concentracion_mg_m3", "masa_g_año",
                                     "masa_kg_año",   "masa_t_año",          "error"};
        QCOMPARE(salida[0], entrada[0] + resultados);
        const double a_mano = ((1 * 0.08205746) * 423.15) / 0.95;
        QCOMPARE(QString::fromStdString(Texto_Numero(a_mano, Coma)),
                 QStringLiteral("36,5501202094737"));
        int con_condiciones = 0;
        for (qsizetype i = 1; i < entrada.size(); ++i) {
            const QStringList& e = entrada[i];
            QCOMPARE(e.size(), 10);
            bool propias = !e[7].isEmpty() || !e[8].isEmpty();
            if (propias) {
                ++con_condiciones;
                QVERIFY(e[7] == u"423,15" || e[8] == u"150");
                QCOMPARE(e[9], QStringLiteral("0,95"));
            }
            QStringList esperado =
                e + Del_Asistente(e[1], e[2], e[3], e[4], e[5], e[6], propias ? a_mano : 0);
            if (e[1] != u"ppm") esperado[10].clear();
            QCOMPARE(salida[i], esperado);
        }
        QCOMPARE(con_condiciones, 2);
        // The file the guide shows is this output.
        QCOMPARE(corrida.salida, Lee(Fuentes("tests/lote/datos/ejemplo.esperado.csv")));
    }

    // The sample in every form a spreadsheet writes: the output keeps the form of the input and
    // the same numbers, cell by cell.
    void formas_del_archivo_data() {
        QTest::addColumn<QChar>("separador");
        QTest::addColumn<QChar>("decimal");
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("fin");
        QTest::addColumn<bool>("comillas");
        QTest::newRow("punto y coma, coma, UTF-8, CR LF")
            << QChar(u';') << QChar(u',') << int(Codigo::Utf8) << "\r\n"
            << false;
        QTest::newRow("punto y coma, punto, UTF-8, LF")
            << QChar(u';') << QChar(u'.') << int(Codigo::Utf8) << "\n"
            << false;
        QTest::newRow("coma, punto, UTF-8 con BOM")
            << QChar(u',') << QChar(u'.') << int(Codigo::Utf8_Bom) << "\r\n"
            << false;
        QTest::newRow("coma, coma entre comillas, Windows-1252")
            << QChar(u',') << QChar(u',') << int(Codigo::W1252) << "\r\n"
            << false;
        QTest::newRow("punto y coma, Windows-1252, todo entre comillas")
            << QChar(u';') << QChar(u',') << int(Codigo::W1252) << "\n"
            << true;
        QTest::newRow("coma, punto, todo entre comillas, LF")
            << QChar(u',') << QChar(u'.') << int(Codigo::Utf8) << "\n"
            << true;
    }
    void formas_del_archivo() {
        QFETCH(QChar, separador);
        QFETCH(QChar, decimal);
        QFETCH(int, codigo);
        QFETCH(QString, fin);
        QFETCH(bool, comillas);
        Tabla entrada = Celdas(QString::fromUtf8(Lee(Fuentes("docs/ejemplo.csv"))), u';');
        Tabla esperado =
            Celdas(QString::fromUtf8(Lee(Fuentes("tests/lote/datos/ejemplo.esperado.csv"))), u';');
        QVERIFY(entrada.size() > 5);
        auto c = static_cast<Codigo>(codigo);
        QByteArray bytes =
            Codifica(Texto_Csv(Con_Decimal(entrada, decimal), separador, comillas, fin), c);
        Corrida corrida = Ejecuta({"-", "--dat", dat_}, bytes);
        QCOMPARE(corrida.estado, 0);
        QCOMPARE(QString::fromUtf8(corrida.errores), QString());
        QByteArray deseado =
            Codifica(Texto_Csv(Con_Decimal(esperado, decimal), separador, false, "\r\n"), c);
        QCOMPARE(corrida.salida, deseado);
    }

    // The output in the form asked for: another separator, decimal mark and encoding; the
    // numbers of the input columns follow the output's decimal mark.
    void forma_pedida() {
        Corrida corrida =
            Ejecuta({Fuentes("docs/ejemplo.csv"), "--dat", dat_, "--separador-salida", ",",
                     "--decimal-salida", ".", "--codificacion-salida", "windows-1252"});
        QCOMPARE(corrida.estado, 0);
        Tabla esperado =
            Celdas(QString::fromUtf8(Lee(Fuentes("tests/lote/datos/ejemplo.esperado.csv"))), u';');
        QCOMPARE(
            corrida.salida,
            Codifica(Texto_Csv(Con_Decimal(esperado, u'.'), u',', false, "\r\n"), Codigo::W1252));
    }

    // Headers as spreadsheet users write them, in another order: the same numbers.
    void cabeceras_toleradas() {
        QString texto = QStringLiteral(
            "Presión (atm);Gas;Fuente;RUTA;Concentración;Velocidad (m/s);Diámetro (m);"
            "Horas (h/año);Temperatura (°C);Otra cosa\r\n"
            "0,95;NOx;horno;ppm;150;12,5;1,2;6000;150;nota\r\n");
        Corrida corrida = Ejecuta({"-", "--dat", dat_}, texto.toUtf8());
        QCOMPARE(corrida.estado, 0);
        QVERIFY(corrida.errores.contains("«Otra cosa» no se lee"));
        Tabla salida = Celdas(QString::fromUtf8(corrida.salida), u';');
        QCOMPARE(salida.size(), 2);
        QStringList esperado{"0,95", "NOx", "horno", "ppm", "150",
                             "12,5", "1,2", "6000",  "150", "nota"};
        esperado += Del_Asistente("ppm", "150", "NOx", "12,5", "1,2", "6000",
                                  ((1 * 0.08205746) * 423.15) / 0.95);
        QCOMPARE(salida[1], esperado);
    }

    // Every kind of bad row between two good ones: its error names the column and the value,
    // its result cells are empty, and the good rows still compute.
    void filas_malas_data() {
        QTest::addColumn<QString>("fila");
        QTest::addColumn<int>("blancas");
        QTest::addColumn<QString>("error");
        QTest::newRow("texto que no es un número")
            << "x;ppm;100;SO2;1,2,3;1;8760;;;" << 0 << "fila 3: velocidad «1,2,3» no es un número";
        QTest::newRow("palabra") << "x;ppm;cien;SO2;10;1;8760;;;" << 0
                                 << "fila 3: concentracion «cien» no es un número";
        QTest::newRow("punto en un archivo de comas")
            << "x;ppm;100;SO2;12.5;1;8760;;;" << 0
            << "fila 3: velocidad «12.5» no es un número con el separador decimal del archivo, "
               "«,» (véase --decimal)";
        QTest::newRow("separador de millares")
            << "x;ppm;100;SO2;10;1;8.760;;;" << 0
            << "fila 3: horas «8.760» no es un número con el separador decimal del archivo, «,» "
               "(véase --decimal)";
        QTest::newRow("gas desconocido") << "x;ppm;100;H2S;10;1;8760;;;" << 0
                                         << "fila 3: gas «H2S» no es SO2, NOx, CO, CO2 ni un "
                                            "peso molecular";
        QTest::newRow("gas en minusculas") << "x;ppm;100;so2;10;1;8760;;;" << 0
                                           << "fila 3: gas «so2» no es SO2, NOx, CO, CO2 ni un "
                                              "peso molecular";
        QTest::newRow("sin gas en la ruta ppm")
            << "x;ppm;100;;10;1;8760;;;" << 0 << "fila 3: falta gas";
        QTest::newRow("peso molecular cero") << "x;ppm;100;0;10;1;8760;;;" << 0
                                             << "fila 3: gas «0» no es un peso molecular mayor "
                                                "que 0";
        QTest::newRow("ruta desconocida")
            << "x;mg/Nm3;100;;10;1;8760;;;" << 0 << "fila 3: ruta «mg/Nm3» no es «ppm» ni «mg/m3»";
        QTest::newRow("sin ruta") << "x;;100;SO2;10;1;8760;;;" << 0 << "fila 3: falta ruta";
        QTest::newRow("sin velocidad")
            << "x;ppm;100;SO2;;1;8760;;;" << 0 << "fila 3: falta velocidad";
        QTest::newRow("presion cero")
            << "x;ppm;100;SO2;10;1;8760;;;0" << 0 << "fila 3: presion «0» debe ser mayor que 0";
        QTest::newRow("cero kelvin") << "x;ppm;100;SO2;10;1;8760;0;;1" << 0
                                     << "fila 3: temperatura «0» debe ser mayor que 0";
        QTest::newRow("bajo el cero absoluto")
            << "x;ppm;100;SO2;10;1;8760;;-300;1" << 0
            << "fila 3: temperatura_c «-300» está por debajo del cero absoluto";
        QTest::newRow("dos temperaturas") << "x;ppm;100;SO2;10;1;8760;300;25;1" << 0
                                          << "fila 3: dé temperatura o temperatura_c, no las dos";
        QTest::newRow("negativo") << "x;ppm;-5;SO2;10;1;8760;;;" << 0
                                  << "fila 3: concentracion «-5»: no se admiten valores negativos";
        QTest::newRow("fuera del rango al leer")
            << "x;ppm;1E400;SO2;10;1;8760;;;" << 0
            << "fila 3: concentracion «1E400» está fuera del rango de los números";
        QTest::newRow("desbordamiento en el calculo")
            << "x;mg/m3;1E300;;1E300;1;8760;;;" << 0
            << "fila 3: el cálculo se sale del rango de los números";
        QTest::newRow("falta un campo") << "x;ppm;100;SO2;10;1;8760;;" << 0
                                        << "fila 3: la fila tiene 9 campos y la cabecera 10";
        QTest::newRow("campo de mas") << "x;ppm;100;SO2;10;1;8760;;;;de más" << 0
                                      << "fila 3: la fila tiene 11 campos y la cabecera 10";
        QTest::newRow("varios errores a la vez")
            << "x;ppm;100;SO2;abc;-1;8760;;;" << 0
            << "fila 3: velocidad «abc» no es un número; diametro «-1»: no se admiten valores "
               "negativos";
        QTest::newRow("tras lineas en blanco, el numero de la hoja")
            << "x;ppm;100;SO2;10;1;;;;" << 2 << "fila 5: falta horas";
    }
    void filas_malas() {
        QFETCH(QString, fila);
        QFETCH(int, blancas);
        QFETCH(QString, error);
        QString texto = Cabecera + "\r\n" + Fila_Buena + "\r\n" +
                        QString("\r\n").repeated(blancas) + fila + "\r\n" + Fila_Buena + "\r\n";
        Corrida corrida = Ejecuta({"-", "--dat", dat_}, texto.toUtf8());
        QCOMPARE(corrida.estado, 1);
        QCOMPARE(QString::fromUtf8(corrida.errores),
                 "emisiones-lote: 1 de 3 filas con error; la primera: " + error + "\n");
        Tabla salida = Celdas(QString::fromUtf8(corrida.salida), u';');
        QCOMPARE(salida.size(), 4);
        QStringList buena =
            Fila_Buena.split(u';') + Del_Asistente("ppm", "100", "SO2", "12,5", "1,2", "8760", 0);
        QCOMPARE(salida[1], buena);
        QCOMPARE(salida[3], buena);
        QStringList mala = fila.split(u';').mid(0, 10);
        while (mala.size() < 10)
            mala << QString();
        mala << QString() << QString() << QString() << QString() << QString() << error;
        QCOMPARE(salida[2], mala);
    }

    // The exit status and the message on standard error for each kind of run.
    void estados_data() {
        QTest::addColumn<QByteArray>("entrada");
        QTest::addColumn<QStringList>("opciones");
        QTest::addColumn<QByteArray>("dat");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("mensaje");
        const QByteArray fabrica = QByteArray::fromStdString(Dat_De_Fabrica());
        const QByteArray sin_condiciones = "[GASES IDEALES]\r\nR=0.08205746\r\nmoles=1\r\n";
        const QByteArray bien = (Cabecera + "\r\n" + Fila_Buena + "\r\n").toUtf8();
        const QByteArray propias = (Cabecera +
                                    "\r\nx;ppm;100;SO2;10;1;8760;423,15;;0,95\r\n"
                                    "y;mg/m3;100;;10;1;8760;;;\r\n")
                                       .toUtf8();
        QTest::newRow("todo bien") << bien << QStringList() << fabrica << 0 << "";
        QTest::newRow("una fila mala")
            << bien + "x;ppm;100;SO2;10;1;;;;\r\n"
            << QStringList() << fabrica << 1
            << "emisiones-lote: 1 de 2 filas con error; la primera: fila 3: falta horas\n";
        QTest::newRow("sin archivo de entrada")
            << QByteArray() << QStringList{"no-existe.csv"} << fabrica << 2
            << "emisiones-lote: no se puede leer «no-existe.csv»: no existe\n";
        QTest::newRow("opcion desconocida") << bien << QStringList{"--nada"} << fabrica << 2
                                            << "emisiones-lote: argumento de más: --nada (vea "
                                               "emisiones-lote --help)\n";
        QTest::newRow("punto decimal dicho en un archivo de punto y coma")
            << (Cabecera + "\r\nx;ppm;100;SO2;10;1;8.760;;;\r\n").toUtf8()
            << QStringList{"--decimal", "."} << fabrica << 0 << "";
        QTest::newRow("separador dado")
            << QByteArray("ruta,concentracion,velocidad,diametro,horas\r\nmg/m3,1,1,1,1\r\n")
            << QStringList{"--separador", ";"} << fabrica << 2
            << "emisiones-lote: falta la columna ruta en la cabecera\n";
        QTest::newRow("separador no valido")
            << bien << QStringList{"--separador", "|"} << fabrica << 2
            << "emisiones-lote: --separador admite «;» o «,», no «|» (vea emisiones-lote --help)\n";
        QTest::newRow("carpeta de salida que no existe")
            << bien << QStringList{"-o", "no-existe/informe.csv"} << fabrica << 2
            << "emisiones-lote: no se puede escribir «no-existe/informe.csv»: la carpeta no "
               "existe\n";
        QTest::newRow("cabecera sin horas")
            << QByteArray("ruta;concentracion;velocidad;diametro\r\nppm;1;1;1\r\n") << QStringList()
            << fabrica << 2 << "emisiones-lote: falta la columna horas en la cabecera\n";
        QTest::newRow("columna repetida")
            << (Cabecera + ";Velocidad\r\n").toUtf8() << QStringList() << fabrica << 2
            << "emisiones-lote: la columna velocidad aparece dos veces en la cabecera\n";
        QTest::newRow("unidad que no es la de la columna")
            << QByteArray("ruta;concentracion;velocidad (km/h);diametro;horas\r\n") << QStringList()
            << fabrica << 2
            << "emisiones-lote: la columna «velocidad (km/h)» no está en la unidad que se lee, "
               "«m/s»\n";
        QTest::newRow("cabecera sin separador")
            << QByteArray("ruta\r\nppm\r\n") << QStringList() << fabrica << 2
            << "emisiones-lote: la cabecera de la entrada estándar no tiene «;» ni «,»: no se "
               "reconocen sus columnas\n";
        QTest::newRow("entrada vacia")
            << QByteArray("\r\n\r\n") << QStringList() << fabrica << 2
            << "emisiones-lote: la entrada estándar está vacía: falta la cabecera\n";
        QTest::newRow("sin dat") << bien << QStringList() << QByteArray() << 2
                                 << "emisiones-lote: no se encuentra el archivo de ajustes «DAT»\n";
        QTest::newRow("dat sin R")
            << bien << QStringList() << QByteArray("[GASES IDEALES]\r\nmoles=1\r\n") << 2
            << "emisiones-lote: el archivo de ajustes «DAT» no da un valor válido de R («»)\n";
        QTest::newRow("dat sin condiciones, filas con las suyas")
            << propias << QStringList() << sin_condiciones << 0 << "";
        QTest::newRow("dat sin condiciones, fila sin ellas")
            << bien << QStringList() << sin_condiciones << 1
            << "emisiones-lote: 1 de 1 fila con error; la primera: fila 2: falta temperatura: la "
               "fila no la da y el valor de «dat» («») no sirve; falta presion: la fila no la da y "
               "el valor de «dat» («») no sirve\n";
    }
    void estados() {
        QFETCH(QByteArray, entrada);
        QFETCH(QStringList, opciones);
        QFETCH(QByteArray, dat);
        QFETCH(int, estado);
        QFETCH(QString, mensaje);
        QString ruta_dat = carpeta_.filePath(QStringLiteral("otro/dat"));
        QDir().mkpath(carpeta_.filePath(QStringLiteral("otro")));
        QFile::remove(ruta_dat);
        if (!dat.isNull()) Escribe(ruta_dat, dat);
        QStringList argumentos = opciones;
        if (argumentos.isEmpty() || argumentos[0].startsWith(u'-')) argumentos.prepend("-");
        argumentos << "--dat" << ruta_dat;
        Corrida corrida = Ejecuta(argumentos, entrada);
        QCOMPARE(corrida.estado, estado);
        QCOMPARE(QString::fromUtf8(corrida.errores), QString(mensaje).replace("DAT", ruta_dat));
    }

    // A run that fails leaves the output file as it was, and no temporary file beside it; the
    // input is never written.
    void salida_intacta_tras_un_fallo() {
        QString entrada = carpeta_.filePath(QStringLiteral("entrada.csv"));
        QString salida = carpeta_.filePath(QStringLiteral("informe.csv"));
        const QByteArray mala = "ruta;concentracion\r\nppm;1\r\n";
        Escribe(entrada, mala);
        Escribe(salida, "el informe del año pasado\r\n");
        QStringList antes = QDir(carpeta_.path()).entryList(QDir::Files | QDir::Hidden);
        Corrida corrida = Ejecuta({entrada, "-o", salida, "--dat", dat_});
        QCOMPARE(corrida.estado, 2);
        QCOMPARE(Lee(salida), QByteArray("el informe del año pasado\r\n"));
        QCOMPARE(Lee(entrada), mala);
        QCOMPARE(QDir(carpeta_.path()).entryList(QDir::Files | QDir::Hidden), antes);

        // The same output named as the input is refused before anything is read or written.
        Escribe(entrada, (Cabecera + "\r\n" + Fila_Buena + "\r\n").toUtf8());
        QByteArray original = Lee(entrada);
        corrida = Ejecuta({entrada, "-o", entrada, "--dat", dat_});
        QCOMPARE(corrida.estado, 2);
        QVERIFY(corrida.errores.contains("es la misma entrada"));
        QCOMPARE(Lee(entrada), original);

        // A good run replaces the old report whole.
        corrida = Ejecuta({entrada, "-o", salida, "--dat", dat_});
        QCOMPARE(corrida.estado, 0);
        QVERIFY(
            Lee(salida).startsWith("\xEF\xBB\xBF"
                                   "fuente;ruta;"));
        QCOMPARE(QDir(carpeta_.path()).entryList(QDir::Files | QDir::Hidden), antes);
    }

    // A named output that is no file of its own is refused before anything is written, and left
    // as it was: the rename of the finished report would put a regular file in its place.
    void salida_que_no_es_archivo_data() {
        QTest::addColumn<Entrada>("entrada");
        QTest::addColumn<QString>("mensaje");
        const QString no_es_archivo =
            "la salida «SALIDA» no es un archivo (sin -o, el informe va a la salida estándar)";
        const std::tuple<const char*, Entrada, QString> filas[] = {
            {"fifo", Entrada::Fifo, no_es_archivo},
            {"enlace a un dispositivo", Entrada::Dispositivo, no_es_archivo},
            {"zocalo", Entrada::Zocalo, no_es_archivo},
            {"carpeta", Entrada::Carpeta, "no se puede escribir «SALIDA»: es una carpeta"},
        };
        for (const auto& [nombre, entrada, mensaje] : filas) {
            if (Hay_En_Este_Sistema(entrada)) QTest::newRow(nombre) << entrada << mensaje;
        }
    }
    void salida_que_no_es_archivo() {
        QFETCH(Entrada, entrada);
        QFETCH(QString, mensaje);
        const Fuera fuera;
        const QTemporaryDir aqui;
        const QString salida = aqui.filePath(QStringLiteral("informe.csv"));
        QVERIFY(Planta(Ruta_De(salida), entrada, fuera));
        const auto tipo = Tipo(Ruta_De(salida));
        const auto filtro = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        const QStringList antes = QDir(aqui.path()).entryList(filtro);
        Corrida corrida = Ejecuta({Fuentes("docs/ejemplo.csv"), "-o", salida, "--dat", dat_});
        QCOMPARE(corrida.estado, 2);
        QCOMPARE(QString::fromUtf8(corrida.errores),
                 "emisiones-lote: " + mensaje.replace("SALIDA", salida) + "\n");
        QCOMPARE(Tipo(Ruta_De(salida)), tipo);
        QCOMPARE(QDir(aqui.path()).entryList(filtro), antes);
    }

    // An output that cannot take the report (a full disk) ends the run with 2 and says so.
    void salida_llena() {
        if (!QFile::exists("/dev/full")) QSKIP("no /dev/full here");
        QProcess proceso;
        proceso.setStandardOutputFile(QStringLiteral("/dev/full"));
        proceso.start(QStringLiteral(EMISIONES_LOTE), {Fuentes("docs/ejemplo.csv"), "--dat", dat_});
        QVERIFY(proceso.waitForFinished(60000));
        QCOMPARE(proceso.exitStatus(), QProcess::NormalExit);
        QCOMPARE(proceso.exitCode(), 2);
        QCOMPARE(QString::fromUtf8(proceso.readAllStandardError()),
                 QStringLiteral("emisiones-lote: no se puede escribir en la salida estándar\n"));
    }

  private:
    QTemporaryDir carpeta_;
    QString dat_;
};

QTEST_GUILESS_MAIN(Prueba_Lote)
#include "prueba_lote.moc"
