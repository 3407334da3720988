// emisiones-lote as a user runs it: the built program on the sample of docs/ and on fixtures, every
// output cell compared; the results against the core calls the wizard makes for the same entries.

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>
#include <tuple>

#include "archivos/texto1252.h"
#include "archivos_prueba.h"
#include "calc/formulas.h"
#include "calc/numeros.h"
#include "calc/tablas.h"
#include "corrida_lote.h"
#include "csv_prueba.h"
#include "entradas.h"
#include "lote/columnas.h"
#include "programa_temporal.h"
#include "settings/volumen.h"

namespace {

// The first mark is the decimal one: Del_Asistente reads its texts with Punto after turning commas
// into points, and writes results with Coma, so 36.55 comes out as "36,55". Handing the wrong one
// of the two to Valor or Texto_Numero changes the numbers or their text, not just their look.
const Formato Punto{".", ","};
const Formato Coma{",", "."};

using Tabla = QList<QStringList>;

// The cells as a CSV: quoted where needed (or all of them), every line ended by `fin`.
QString Texto_Csv(const Tabla& filas, QChar separador, bool todas_entre_comillas,
                  const QString& fin) {
    // Cells go out in row order with `separador` between them and none after the last, so a row
    // with three empty cells at its end still shows their separators. An empty list of rows gives
    // an empty text.
    QString texto;
    for (const auto& fila : filas) {
        for (qsizetype i = 0; i < fila.size(); ++i) {
            if (i > 0) texto += separador;
            QString campo = fila[i];
            // A line end inside a cell needs quotes as much as the separator does; without them
            // the cell would be read back as two rows. The separator counts too, so with a comma
            // as both separator and decimal mark 12,5 is written "12,5" in quotes.
            bool comillas = todas_entre_comillas || campo.contains(separador) ||
                            campo.contains(u'"') || campo.contains(u'\r') || campo.contains(u'\n');
            if (comillas) {
                // Inner quotes are doubled before the outer pair is added. In the other order the
                // outer quotes would be doubled as well. The cell a"b becomes "a""b".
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
    // The pattern takes a whole cell with exactly one comma, digits after it, and perhaps a signed
    // exponent. So "12,5" and "-0,95" change, while "8760" and "1,2,3" stay as they are, and so
    // does any text that merely contains a comma. The digits before the comma may be missing.
    static const QRegularExpression numero(QStringLiteral("^-?[0-9]*,[0-9]+(E[-+][0-9]+)?$"));
    for (auto& fila : filas) {
        for (auto& campo : fila) {
            if (numero.match(campo).hasMatch()) campo.replace(u',', decimal);
        }
    }
    return filas;
}

// The forms in which Codifica can write a text. The data function of formas_del_archivo passes
// them through an int column, so the test fetches an int and casts it back.
enum class Codigo { Utf8, Utf8_Bom, W1252 };

// Returns the bytes of a file in the given encoding. The mark is added only for Utf8_Bom, so a
// caller that expects the program's UTF-8 output, which has the mark, must ask for Utf8_Bom and
// not Utf8.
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
    // Takes a cell with either decimal mark: the comma becomes a point and the text is read with
    // Punto. It works on a copy because the argument is const and replace changes the string in
    // place. There is no handling of thousands marks, so "8.760" would be read as 8.76.
    auto valor = [](const QString& texto) {
        return Valor(QString(texto).replace(u',', u'.').toStdString(), Punto);
    };
    auto texto = [](double numero) { return QString::fromStdString(Texto_Numero(numero, Coma)); };
    QString mg_caja;
    QString v;
    if (ruta == u"ppm") {
        // A volume of 0 cannot be a real one, so it can stand for "take it from the settings".
        // Carga_Valores_Iniciales then fills the global VolumenMolar. That needs the program
        // folder that init sets; cleanup puts the global back to 0 after the test.
        if (volumen == 0) {
            Carga_Valores_Iniciales();
        } else {
            VolumenMolar = volumen;
        }
        // Set only on the ppm route. On the mg/m3 route it stays empty, which matches the empty
        // volumen_molar cell that the program writes there.
        v = texto(VolumenMolar);
        // The converted value is kept as text, not as a double, and read again below. Both the
        // mass and the mg/m³ cell therefore start from the printed number. Passing the double
        // straight on could change the last digits of the mass, and the cells are compared as
        // exact text.
        mg_caja = QString::fromStdString(Texto_Numero(
            Convierte_ppm(valor(concentracion), QString(gas).replace(u',', u'.').toStdString(),
                          VolumenMolar),
            Punto));
    } else {
        mg_caja = QString::fromStdString(Texto_Numero(valor(concentracion), Punto));
    }
    // Calcular_masa takes the hours before the diameter, unlike this function's own parameters.
    // For 175,102023285306 mg/m³, 10 m/s, 8760 h and 1 m it gives about 43369814 g: 0,1751 g/m³
    // through 10 × 3,141592/4 m³/s during 31536000 s.
    double g = Calcular_masa(valor(mg_caja), valor(velocidad), valor(horas), valor(diametro));
    // The order is that of the seven result columns: volume, mg/m³, mass in g, kg and t, error,
    // aviso. The last two are empty because the helper stands for a row that computes without a
    // warning. Tests append this list to the input cells, so a new result column has to be added
    // here too.
    return {v,        texto(valor(mg_caja)), texto(g), texto(g / 1e3), texto(g / 1e6), QString(),
            QString()};
}

// An output of the program before the aviso column, as the program writes it now: the same
// bytes with an empty aviso field at the end of every row. Comparing against this shows that
// the column is the one change.
QByteArray Con_Aviso(const QByteArray& antes) {
    // Works on raw lines, not on cells: "a;b\r\n1;2\r\n" becomes "a;b;aviso\r\n1;2;\r\n". It
    // therefore needs an input with no line break inside a quoted field, as such a row would get
    // the extra separator twice.
    QByteArray despues;
    bool cabecera = true;
    for (const QByteArray& linea : antes.split('\n')) {
        // Splitting at "\n" leaves an empty piece after the last line end; without this skip the
        // result would finish with a row holding nothing but ";".
        if (linea.isEmpty()) continue;
        // The CR is taken off before the new field is added and put back after it; otherwise the
        // separator would land behind the CR. Input lines that end in a bare LF come out with CR
        // LF too.
        QByteArray sin_fin = linea.endsWith('\r') ? linea.chopped(1) : linea;
        despues += sin_fin + (cabecera ? ";aviso" : ";") + "\r\n";
        cabecera = false;
    }
    return despues;
}

// The expected output of the guide's sample.
QByteArray Esperado_Del_Ejemplo() {
    // The stored file is the program's output for docs/ejemplo.csv with the factory settings.
    // Three tests use it: one compares its bytes as they are, the others turn its cells into
    // another form first.
    return Lee(Fuentes("tests/lote/datos/ejemplo.esperado.csv"));
}

// Ten columns. Tests add more with ";name" and count on these positions: the temperature in kelvin
// is index 7, the one in °C is 8 and the pressure is 9. Changing the order breaks the literal rows
// below.
const QString Cabecera = QStringLiteral(
    "fuente;ruta;concentracion;gas;velocidad;diametro;horas;temperatura;temperatura_c;presion");
// Ten fields to match Cabecera. The last three are empty, so the row takes temperature and
// pressure from the settings file. Its "12,5" and "1,2" also show the program that the file's
// decimal mark is the comma, which the bad-row tests depend on.
const QString Fila_Buena = QStringLiteral("buena;ppm;100;SO2;12,5;1,2;8760;;;");

// The output's rows as cells named by the output's header.
QList<QMap<QString, QString>> Por_Nombre(const QByteArray& salida) {
    // Reads the output with ";" as its separator, so it fits only runs whose output has that form.
    // An empty output gives an empty list, and callers then use value(0), which yields an empty
    // row instead of reading past the end.
    Tabla filas = Celdas_Csv(QString::fromUtf8(salida), u';');
    QList<QMap<QString, QString>> nombradas;
    for (qsizetype i = 1; i < filas.size(); ++i) {
        QMap<QString, QString> fila;
        // The loop stops at the shorter of header and row. A cell missing at the end is thus
        // absent from the map, not empty, and Compara_Celdas can tell the two apart. A byte order
        // mark left on the first header is taken out, since it would make "fuente" a different
        // key.
        for (qsizetype k = 0; k < filas[0].size() && k < filas[i].size(); ++k)
            fila[filas[0][k].remove(QChar(0xFEFF))] = filas[i][k];
        nombradas << fila;
    }
    return nombradas;
}

// "nombre=valor" pairs: the cells a row of the output must hold.
using Esperadas = QStringList;

void Compara_Celdas(const QMap<QString, QString>& fila, const Esperadas& esperadas) {
    // Each pair is cut at its first "=", so the value may hold more of them but the column name
    // may not. "error=" asks for a cell that is present and empty.
    for (const QString& par : esperadas) {
        const QString nombre = par.section(u'=', 0, 0);
        const QString valor = par.section(u'=', 1);
        // Looked up before the comparison because value() gives an empty string for a name that is
        // not there, and an expectation such as "aviso=" would then pass without the column.
        QVERIFY2(fila.contains(nombre), qPrintable("falta la columna " + nombre));
        // The QtTest macros return from the function they stand in. A mismatch marks the test as
        // failed and leaves this helper, but the test that called it goes on with its next
        // statement.
        QCOMPARE(fila.value(nombre), valor);
    }
}

}  // namespace

// Each slot builds an input, runs the program as a separate process through Ejecuta or QProcess,
// and compares its exit status, standard error and output. The statuses met here are 0 when the
// rows computed, 1 when some row has an error and 2 when the run gave no report. A slot whose name
// ends in _data fills the table for the slot of the same name, which QtTest then runs once per
// row.
class Prueba_Lote : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // QtTest calls this before each test and, for a test with data, before each of its rows. The
    // settings file is written anew in the folder that is also set as the program folder, so the
    // calls made in this process and the child program work from the same values.
    void init() {
        QVERIFY(carpeta_.isValid());
        dat_ = carpeta_.filePath(QStringLiteral("dat"));
        Escribe(dat_, QByteArray::fromStdString(Dat_De_Fabrica()));
        Fija_Directorio_Programa(carpeta_.path().toStdString());
        // Sets the format of this process only; the child program runs on its own and gets its
        // decimal mark from its input or its options.
        Fija_Formato(Punto);
    }
    // Runs after a failed test too. Del_Asistente may have left the volume of a row with its own
    // conditions in the global, and the program folder is shared by the whole process, so both are
    // put back here.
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
        // Compared whole, not searched: a notice about an unread column or a count of warnings
        // would also make this fail, even though the status is 0.
        QCOMPARE(corrida.errores, QByteArray());
        Tabla entrada = Celdas_Csv(QString::fromUtf8(Lee(Fuentes("docs/ejemplo.csv"))), u';');
        Tabla salida = Celdas_Csv(QString::fromUtf8(corrida.salida), u';');
        QCOMPARE(salida.size(), entrada.size());
        const QStringList resultados{"volumen_molar", "concentracion_mg_m3", "masa_g_año",
                                     "masa_kg_año",   "masa_t_año",          "error",
                                     "aviso"};
        QCOMPARE(salida[0], entrada[0] + resultados);
        // The product comes first and the division last, with one mole and the R of the settings.
        // Another order can differ in the last bit, and so in the printed digits: 0,08205746 ×
        // 423,15 = 34,7226, and divided by 0,95 that is 36,5501.
        const double a_mano = ((1 * 0.08205746) * 423.15) / 0.95;
        QCOMPARE(QString::fromStdString(Texto_Numero(a_mano, Coma)),
                 QStringLiteral("36,5501202094737"));
        // Counts the rows that bring their own conditions. If the sample lost them, the loop would
        // still pass on the others; the check for 2 after the loop stops that.
        int con_condiciones = 0;
        for (qsizetype i = 1; i < entrada.size(); ++i) {
            const QStringList& e = entrada[i];
            QCOMPARE(e.size(), 10);
            // Index 7 is the temperature in kelvin and index 8 the one in °C. Either one marks the
            // row as having its own conditions, and the checks below make sure that a_mano, worked
            // out for 423,15 K and 0,95 atm, is the right volume for it.
            bool propias = !e[7].isEmpty() || !e[8].isEmpty();
            if (propias) {
                ++con_condiciones;
                QVERIFY(e[7] == u"423,15" || e[8] == u"150");
                QCOMPARE(e[9], QStringLiteral("0,95"));
            }
            QStringList esperado =
                e + Del_Asistente(e[1], e[2], e[3], e[4], e[5], e[6], propias ? a_mano : 0);
            // Index 10 is the first result, volumen_molar, after the ten input cells 0 to 9. It is
            // empty for a mg/m3 row, which needs no volume.
            if (e[1] != u"ppm") esperado[10].clear();
            QCOMPARE(salida[i], esperado);
        }
        QCOMPARE(con_condiciones, 2);
        // The file the guide shows is this output: the bytes the program wrote before the aviso
        // column (ejemplo.sin_aviso.csv), and that column empty, after the UTF-8 mark that every
        // UTF-8 output now has.
        QCOMPARE(corrida.salida, Esperado_Del_Ejemplo());
        QCOMPARE(
            corrida.salida,
            "\xEF\xBB\xBF" + Con_Aviso(Lee(Fuentes("tests/lote/datos/ejemplo.sin_aviso.csv"))));
    }

    // The sample in every form a spreadsheet writes: the output keeps the form of the input and
    // the same numbers, cell by cell.
    void formas_del_archivo_data() {
        // Each column's type must be the one that QFETCH names in the test. The literals given for
        // `fin` are stored as QString by QtTest, which is why "\r\n" can be passed as it is.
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
        // Separator and decimal mark are the same here, so Texto_Csv puts quotes around each
        // number with decimals. A reader that split at commas before looking at quotes would find
        // too many fields.
        QTest::newRow("coma, coma entre comillas, Windows-1252")
            << QChar(u',') << QChar(u',') << int(Codigo::W1252) << "\r\n"
            << false;
        // Quotes around all the cells, numbers and header included. The expected output is built
        // without that flag: the program keeps separator, decimal mark and encoding, but writes
        // quotes only where a cell needs them.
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
        Tabla entrada = Celdas_Csv(QString::fromUtf8(Lee(Fuentes("docs/ejemplo.csv"))), u';');
        Tabla esperado = Celdas_Csv(QString::fromUtf8(Esperado_Del_Ejemplo()), u';');
        // Guards against a sample that was not found or is nearly empty, with which the comparison
        // would prove little.
        QVERIFY(entrada.size() > 5);
        auto c = static_cast<Codigo>(codigo);
        // The order matters: the decimal mark is changed in the cells first, because only then can
        // Texto_Csv tell which of them contain the separator and need quotes. The encoding comes
        // last, on the finished text.
        QByteArray bytes =
            Codifica(Texto_Csv(Con_Decimal(entrada, decimal), separador, comillas, fin), c);
        Corrida corrida = Ejecuta({"-", "--dat", dat_}, bytes);
        QCOMPARE(corrida.estado, 0);
        QCOMPARE(QString::fromUtf8(corrida.errores), QString());
        // A UTF-8 output always has its mark, which spreadsheets need to read it as UTF-8.
        QByteArray deseado =
            Codifica(Texto_Csv(Con_Decimal(esperado, decimal), separador, false, "\r\n"),
                     c == Codigo::Utf8 ? Codigo::Utf8_Bom : c);
        QCOMPARE(corrida.salida, deseado);
    }

    // The output in the form asked for: another separator, decimal mark and encoding; the
    // numbers of the input columns follow the output's decimal mark.
    void forma_pedida() {
        Corrida corrida =
            Ejecuta({Fuentes("docs/ejemplo.csv"), "--dat", dat_, "--separador-salida", ",",
                     "--decimal-salida", ".", "--codificacion-salida", "windows-1252"});
        QCOMPARE(corrida.estado, 0);
        Tabla esperado = Celdas_Csv(QString::fromUtf8(Esperado_Del_Ejemplo()), u';');
        // The cells copied from the input change their mark as well, so "12,5" is expected as
        // 12.5, which needs no quotes although the separator is now a comma. The Windows-1252
        // output has no mark at its start.
        QCOMPARE(
            corrida.salida,
            Codifica(Texto_Csv(Con_Decimal(esperado, u'.'), u',', false, "\r\n"), Codigo::W1252));
    }

    // Texts of every length up to 20 with a byte that needs quotes (a quote, the separator, a
    // line end) at every place come out as they went in, quoted; the same texts with a control
    // character that needs none, or a letter, come out unquoted. The writer looks at a field's
    // bytes a word at a time, and at a short one by two loads over each other.
    void campos_de_todo_largo() {
        const QList<QChar> especiales{u'"', u';', u'\n', u'\r'};
        const QList<QChar> corrientes{QChar(1), u'a'};
        Tabla filas{{"fuente", "ruta", "concentracion", "velocidad", "diametro", "horas"}};
        // Lengths 1 to 20 give 210 pairs of length and place. With six characters each, less the
        // 20 texts that would begin with a CR, the run has 1240 rows. The short lengths and those
        // on both sides of 8 and 16 are where code that reads words of bytes changes its path.
        for (int largo = 1; largo <= 20; ++largo) {
            for (int sitio = 0; sitio < largo; ++sitio) {
                for (QChar c : especiales + corrientes) {
                    // A CR first also takes a "'", as the formula tests show.
                    if (sitio == 0 && c == u'\r') continue;
                    QString texto(largo, u'x');
                    texto[sitio] = c;
                    filas << QStringList{texto, "mg/m3", "1", "1", "1", "1"};
                }
            }
        }
        // Texto_Csv quotes the input by its own rule, so texts with separators and line ends reach
        // the program as a single field. The output is then judged twice: by its cells, and by
        // whether quotes were written.
        Corrida corrida =
            Ejecuta({"-", "--dat", dat_}, Texto_Csv(filas, u';', false, "\r\n").toUtf8());
        QCOMPARE(corrida.estado, 0);
        const QString salida = QString::fromUtf8(corrida.salida);
        // A cell read back equal shows that the text survived, but not how it was written, since a
        // reader drops needless quotes. That is why the raw text is searched as well below.
        Tabla leidas = Celdas_Csv(salida, u';');
        QCOMPARE(leidas.size(), filas.size());
        for (qsizetype i = 1; i < filas.size(); ++i) {
            const QString& texto = filas[i][0];
            QCOMPARE(leidas[i][0], texto);
            const bool necesita = std::any_of(especiales.begin(), especiales.end(),
                                              [&](QChar c) { return texto.contains(c); });
            // The search takes in the line end before the field and the separator and route after
            // it, so a match has to be the whole first cell of a row and not a piece of another.
            // The inner quotes are doubled in a copy, leaving `texto` as it was for the next
            // check.
            QCOMPARE(salida.contains("\r\n\"" + QString(texto).replace(u'"', "\"\"") + "\";mg/m3"),
                     necesita);
            if (!necesita) QVERIFY(salida.contains("\r\n" + texto + ";mg/m3"));
        }
    }

    // Headers as spreadsheet users write them, in another order: the same numbers.
    void cabeceras_toleradas() {
        // The columns come in another order, with accents, capitals and units, and 150 is given in
        // °C. The output is expected to keep the input's cells in the input's order and to add the
        // results behind them.
        QString texto = QStringLiteral(
            "Presión (atm);Gas;Fuente;RUTA;Concentración;Velocidad (m/s);Diámetro (m);"
            "Horas (h/año);Temperatura (°C);Otra cosa\r\n"
            "0,95;NOx;horno;ppm;150;12,5;1,2;6000;150;nota\r\n");
        Corrida corrida = Ejecuta({"-", "--dat", dat_}, texto.toUtf8());
        QCOMPARE(corrida.estado, 0);
        // A column that is not read brings a notice on standard error, but the status stays 0 and
        // its cell, "nota", is copied to the output.
        QVERIFY(corrida.errores.contains("«Otra cosa» no se lee"));
        Tabla salida = Celdas_Csv(QString::fromUtf8(corrida.salida), u';');
        QCOMPARE(salida.size(), 2);
        QStringList esperado{"0,95", "NOx", "horno", "ppm", "150",
                             "12,5", "1,2", "6000",  "150", "nota"};
        // 150 °C is 423,15 K, so the volume passed here is the same 36,55 as in the sample's rows
        // with their own conditions.
        esperado += Del_Asistente("ppm", "150", "NOx", "12,5", "1,2", "6000",
                                  ((1 * 0.08205746) * 423.15) / 0.95);
        QCOMPARE(salida[1], esperado);
    }

    // A file whose numbers use both marks as the decimal one: the majority (here the point)
    // does not say how to read "8.760", which names both readings; a number with the other
    // mark is an error, as in any file; "--decimal" decides.
    void mezcla_de_separadores_decimales_data() {
        QTest::addColumn<QStringList>("opciones");
        QTest::addColumn<QStringList>("errores");  // of rows 2 to 5
        // Row 2 has 12.5 and row 3 has 1.2, against the single 12,5 of row 4, so the point wins by
        // two to one. That is enough to reject "12,5" but not to settle "8.760", which could be
        // 8760 or 8,76 hours.
        QTest::newRow("sin --decimal")
            << QStringList()
            << QStringList{"", "",
                           "fila 4: velocidad «12,5» no es un número con el separador "
                           "decimal del archivo, «.»",
                           "fila 5: horas «8.760» puede ser 8760 («.» de millares) o 8,76 («.» "
                           "decimal), y el archivo no deja ver cuál es su separador decimal: "
                           "dígalo con --decimal"};
        // With the mark given, "8.760" is read as 8,76 and its row computes. Row 4 still fails, so
        // the exit status is 1 in both cases and the test can check it without a column of its
        // own.
        QTest::newRow("--decimal .") << QStringList{"--decimal", "."}
                                     << QStringList{"", "",
                                                    "fila 4: velocidad «12,5» no es un número con "
                                                    "el separador decimal del archivo, «.»",
                                                    ""};
    }
    void mezcla_de_separadores_decimales() {
        QFETCH(QStringList, opciones);
        QFETCH(QStringList, errores);
        const QString texto = Cabecera +
                              "\r\na;ppm;100;SO2;12.5;1;8760;;;\r\nb;ppm;100;SO2;10;1.2;8760;;;"
                              "\r\nc;ppm;100;SO2;12,5;1;8760;;;\r\nd;ppm;100;SO2;10;1;8.760;;;\r\n";
        Corrida corrida = Ejecuta(QStringList{"-", "--dat", dat_, "-q"} + opciones, texto.toUtf8());
        QCOMPARE(corrida.estado, 1);
        QStringList obtenidos;
        // Rows without an error add an empty text, so the list keeps one entry per data row and
        // its place tells which row failed.
        for (const auto& fila : Por_Nombre(corrida.salida))
            obtenidos << fila.value("error");
        QCOMPARE(obtenidos, errores);
    }

    // A report given as the input: its result columns are computed afresh, not copied (the same
    // report comes out), and standard error says so in one line.
    void informe_como_entrada() {
        const Corrida primera = Ejecuta({Fuentes("docs/ejemplo.csv"), "--dat", dat_});
        QCOMPARE(primera.estado, 0);
        // The first report goes in as it came out, with its mark and its result columns. Equal
        // bytes show that those columns were not added a second time and that their old values
        // were not carried over.
        const Corrida segunda = Ejecuta({"-", "--dat", dat_}, primera.salida);
        QCOMPARE(segunda.estado, 0);
        QCOMPARE(segunda.salida, primera.salida);
        QCOMPARE(QString::fromUtf8(segunda.errores),
                 "emisiones-lote: las columnas «volumen_molar», «concentracion_mg_m3», "
                 "«masa_g_año», «masa_kg_año», «masa_t_año», «error» y «aviso» son resultados del "
                 "programa: no se copian de la entrada, se calculan de nuevo\n");
    }

    // Every kind of bad row between two good ones: its error names the column and the value,
    // its result cells are empty, and the good rows still compute.
    void filas_malas_data() {
        // `fila` is the bad row, `blancas` the number of empty lines put before it, and `error`
        // the full text of its error cell. The header is row 1 and the good row is 2, so the bad
        // one is row 3 when there are no blank lines.
        QTest::addColumn<QString>("fila");
        QTest::addColumn<int>("blancas");
        QTest::addColumn<QString>("error");
        QTest::newRow("texto que no es un número")
            << "x;ppm;100;SO2;1,2,3;1;8760;;;" << 0 << "fila 3: velocidad «1,2,3» no es un número";
        QTest::newRow("palabra") << "x;ppm;cien;SO2;10;1;8760;;;" << 0
                                 << "fila 3: concentracion «cien» no es un número";
        // The good rows around it use the comma, so the point in "12.5" cannot be the decimal
        // mark, and one digit after it cannot be a group of thousands either.
        QTest::newRow("punto en un archivo de comas")
            << "x;ppm;100;SO2;12.5;1;8760;;;" << 0
            << "fila 3: velocidad «12.5» no es un número con el separador decimal del archivo, "
               "«,»";
        QTest::newRow("por ciento en una columna que no lo es")
            << "x;ppm;100;SO2;12 %;1;8760;;;" << 0
            << "fila 3: velocidad «12 %» lleva «%», que solo admiten humedad, o2_medido, "
               "o2_referencia y o2_aire";
        QTest::newRow("gas desconocido")
            << "x;ppm;100;aire;10;1;8760;;;" << 0
            << "fila 3: gas «aire» no es SO2, NOx, CO, CO2, H2S, NH3, HCl, HF, NO, N2O, CH4 ni un "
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
        // 1E400 is beyond the largest double, about 1,8E308, so the value fails on reading and the
        // error names its column. In the next case both 1E300 can be read and only their product
        // goes over, so the error speaks of the calculation and names no column.
        QTest::newRow("fuera del rango al leer")
            << "x;ppm;1E400;SO2;10;1;8760;;;" << 0
            << "fila 3: concentracion «1E400» está fuera del rango de los números";
        QTest::newRow("desbordamiento en el calculo")
            << "x;mg/m3;1E300;;1E300;1;8760;;;" << 0
            << "fila 3: el cálculo se sale del rango de los números";
        // Eight separators make nine fields. The missing one is an empty pressure at the end,
        // which would be harmless to the calculation, but the count is compared with the header
        // before the values are used.
        QTest::newRow("falta un campo") << "x;ppm;100;SO2;10;1;8760;;" << 0
                                        << "fila 3: la fila tiene 9 campos y la cabecera 10";
        QTest::newRow("campo de mas") << "x;ppm;100;SO2;10;1;8760;;;;de más" << 0
                                      << "fila 3: la fila tiene 11 campos y la cabecera 10";
        // One row reports all its faults, joined by "; " in the order of the columns, instead of
        // stopping at the first.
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
        // A good row on each side shows that the error neither stops the run nor leaves anything
        // behind that changes the next row. The row under test ends in CR LF like the rest.
        QString texto = Cabecera + "\r\n" + Fila_Buena + "\r\n" +
                        QString("\r\n").repeated(blancas) + fila + "\r\n" + Fila_Buena + "\r\n";
        Corrida corrida = Ejecuta({"-", "--dat", dat_}, texto.toUtf8());
        QCOMPARE(corrida.estado, 1);
        QCOMPARE(QString::fromUtf8(corrida.errores),
                 "emisiones-lote: 1 de 3 filas con error; la primera: " + error + "\n");
        Tabla salida = Celdas_Csv(QString::fromUtf8(corrida.salida), u';');
        QCOMPARE(salida.size(), 4);
        QStringList buena =
            Fila_Buena.split(u';') + Del_Asistente("ppm", "100", "SO2", "12,5", "1,2", "8760", 0);
        QCOMPARE(salida[1], buena);
        QCOMPARE(salida[3], buena);
        // The output row has as many input cells as the header. Fields beyond the tenth are
        // dropped and missing ones come out empty, so the results stay under their headers
        // whatever the length of the bad row.
        QStringList mala = fila.split(u';').mid(0, 10);
        while (mala.size() < 10)
            mala << QString();
        // Five empty numbers, then the error, then an empty aviso, which makes 17 cells in all.
        mala << QString() << QString() << QString() << QString() << QString() << error << QString();
        QCOMPARE(salida[2], mala);
    }

    // The exit status and the message on standard error for each kind of run.
    void estados_data() {
        // `opciones` may begin with the name of an input file; otherwise the test reads `entrada`
        // from standard input. A null `dat` means that no settings file is written. "DAT" in
        // `mensaje` stands for the path of that file, known only when the test runs.
        QTest::addColumn<QByteArray>("entrada");
        QTest::addColumn<QStringList>("opciones");
        QTest::addColumn<QByteArray>("dat");
        QTest::addColumn<int>("estado");
        QTest::addColumn<QString>("mensaje");
        const QByteArray fabrica = QByteArray::fromStdString(Dat_De_Fabrica());
        // Settings with R and the moles but neither temperature nor pressure. They are enough for
        // rows that bring their own conditions or need none.
        const QByteArray sin_condiciones = "[GASES IDEALES]\r\nR=0.08205746\r\nmoles=1\r\n";
        const QByteArray bien = (Cabecera + "\r\n" + Fila_Buena + "\r\n").toUtf8();
        // The first row gives its own 423,15 K and 0,95 atm; the second is mg/m3 and needs no
        // volume. Neither has to ask the settings for a condition.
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
        // The file uses commas, so with ";" forced its header is one long cell. The run ends
        // because no ruta column is found, and does not fall back to guessing the separator.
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
        // 24 title lines put the header on row 25, past the 20 that are searched. The message
        // names the row where it is, so the program has seen it and refuses it for its place.
        QTest::newRow("cabecera bajo la fila 20")
            << QByteArray("Inventario 2024\r\n").repeated(24) + bien << QStringList() << fabrica
            << 2
            << "emisiones-lote: la cabecera está en la fila 25, y se busca solo en las 20 primeras "
               "filas: quite filas de encima de ella\n";
        // One header cell of 2^20 letters, 1048576, makes the first row longer than the part of
        // the input in which a header is looked for.
        QTest::newRow("cabecera de más de 1 MB")
            << (Cabecera + ";" + QString(1 << 20, u'n') + "\r\n" + Fila_Buena + ";x\r\n").toUtf8()
            << QStringList() << fabrica << 2
            << "emisiones-lote: la cabecera se busca en el primer MB de la entrada, y la fila 1 no "
               "acaba en él: acorte esa fila o las de encima\n";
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
        // The same settings as above, but this row depends on them for temperature and pressure.
        // It is an error of the row, status 1, and not of the run, because other rows could still
        // bring their own. Both missing values are named.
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
        // The folder lasts from one data row to the next, so the file of the row before has to go;
        // otherwise the case without settings would find it.
        QFile::remove(ruta_dat);
        // isNull and not isEmpty: only a default QByteArray means "no file", while an empty but
        // non-null text would still be written as an empty file.
        if (!dat.isNull()) Escribe(ruta_dat, dat);
        QStringList argumentos = opciones;
        // "-" names standard input. It is added unless the first option is itself a file name, as
        // in the case of no-existe.csv.
        if (argumentos.isEmpty() || argumentos[0].startsWith(u'-')) argumentos.prepend("-");
        argumentos << "--dat" << ruta_dat;
        Corrida corrida = Ejecuta(argumentos, entrada);
        QCOMPARE(corrida.estado, estado);
        // The replacement tells capitals from small letters, so the «dat» that is part of some
        // messages stays as it is and only the marker DAT becomes the path.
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
        // Listed once both files exist, with hidden files included, so that a temporary file left
        // beside the report would show up. The same list serves again after the good run, which
        // must leave no extra file either.
        QStringList antes = QDir(carpeta_.path()).entryList(QDir::Files | QDir::Hidden);
        // The input lacks columns, so the run fails only once it has started reading. The old
        // report must still be whole at that point, which rules out opening the output for writing
        // at the start.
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
        // Only a part of the message is searched for; the bytes of the file compared on the next
        // line are what shows that the input was left alone.
        QVERIFY(corrida.errores.contains("es la misma entrada"));
        QCOMPARE(Lee(entrada), original);

        // A good run replaces the old report whole.
        corrida = Ejecuta({entrada, "-o", salida, "--dat", dat_});
        QCOMPARE(corrida.estado, 0);
        // The literal is split in two because a hex escape takes all the hex digits that follow
        // it. Written in one piece, the "f" of "fuente" would be read as part of the last escape.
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
        // "SALIDA" stands for the path, which differs from run to run; the test puts the real one
        // in its place. A folder has a message of its own, while the three other kinds share this
        // one.
        const QString no_es_archivo =
            "la salida «SALIDA» no es un archivo (sin -o, el informe va a la salida estándar)";
        const std::tuple<const char*, Entrada, QString> filas[] = {
            {"fifo", Entrada::Fifo, no_es_archivo},
            {"enlace a un dispositivo", Entrada::Dispositivo, no_es_archivo},
            {"zocalo", Entrada::Zocalo, no_es_archivo},
            {"carpeta", Entrada::Carpeta, "no se puede escribir «SALIDA»: es una carpeta"},
        };
        // Kinds that this system cannot make are left out of the table, so they appear neither as
        // passed nor as failed.
        for (const auto& [nombre, entrada, mensaje] : filas) {
            if (Hay_En_Este_Sistema(entrada)) QTest::newRow(nombre) << entrada << mensaje;
        }
    }
    void salida_que_no_es_archivo() {
        QFETCH(Entrada, entrada);
        QFETCH(QString, mensaje);
        const Fuera fuera;
        // A folder of its own, not carpeta_, so the listing holds only what this case put there.
        // It is removed when the test ends, before `fuera`, which was made first.
        const QTemporaryDir aqui;
        const QString salida = aqui.filePath(QStringLiteral("informe.csv"));
        QVERIFY(Planta(Ruta_De(salida), entrada, fuera));
        // The kind is noted before the run and compared after it. A report renamed over the fifo
        // or the link would leave the same name in the listing, so the list of names alone would
        // not show the change.
        const auto tipo = Tipo(Ruta_De(salida));
        // QDir::System is needed because Qt leaves fifos, sockets and devices out of a listing
        // without it; both lists would then lack the very entry under test.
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
        // On Linux, /dev/full takes no data: writes to it fail as on a full disk. Where the device
        // does not exist the test is skipped, not failed.
        if (!QFile::exists("/dev/full")) QSKIP("no /dev/full here");
        QProcess proceso;
        // Standard output is tied to the device before the start, which is when QProcess applies
        // it. The process is run here directly for that reason, and only its standard error is
        // read back.
        proceso.setStandardOutputFile(QStringLiteral("/dev/full"));
        proceso.start(QStringLiteral(EMISIONES_LOTE), {Fuentes("docs/ejemplo.csv"), "--dat", dat_});
        QVERIFY(proceso.waitForFinished(60000));
        // Checked before the code, since exitCode has no meaning after a crash.
        QCOMPARE(proceso.exitStatus(), QProcess::NormalExit);
        QCOMPARE(proceso.exitCode(), 2);
        QCOMPARE(QString::fromUtf8(proceso.readAllStandardError()),
                 QStringLiteral("emisiones-lote: no se puede escribir en la salida estándar\n"));
    }

    // The guide's sample of reference conditions: the worked example, row by row.
    void referencia_del_ejemplo() {
        Corrida corrida = Ejecuta({Fuentes("docs/referencia.csv"), "--dat", dat_});
        QCOMPARE(corrida.estado, 0);
        QCOMPARE(corrida.errores, QByteArray());
        const auto filas = Por_Nombre(corrida.salida);
        // Also keeps the loop below within por_fila, which has five entries.
        QCOMPARE(filas.size(), 5);
        // All five rows have the same stack conditions: 100 ppm of a gas of weight 64 in a volume
        // of 36,55 gives 175,10 mg/m³, and 10 m/s through a duct of 1 m gives 10 × 3,141592/4 ×
        // 3600 = 28274,328 m³/h.
        const Esperadas comunes{"volumen_molar=36,5501202094737",
                                "concentracion_mg_m3=175,102023285306", "caudal_m3_h=28274,328",
                                "error=", "aviso="};
        // First row: 28274,328 × 298,15/423,15 × 0,95 = 18925,89 m³N/h, and 175,10 ×
        // 28274,33/18925,89 = 261,59 mg/m³N. The dry flow 16276,27 is 0,86 of that, and
        // 261,59/0,86 = 304,18. The last row corrects for oxygen: 261,59 × (21 − 3)/(21 − 8) =
        // 362,21.
        const Esperadas por_fila[] = {
            {"masa_t_año=43,3698142689316", "caudal_m3n_h=18925,8923515066",
             "concentracion_mg_m3n=261,59358554305", "concentracion_corregida_mg_m3n="},
            {"masa_t_año=43,3698142689316", "caudal_m3n_h=17343,2276105201",
             "concentracion_mg_m3n=285,465436481343"},
            {"masa_g_año=43369814,2689316", "caudal_m3n_h=16276,2674222956",
             "concentracion_mg_m3n=304,178587840756"},
            {"masa_g_año=37298040,2712812", "caudal_m3n_h=16276,2674222956",
             "concentracion_mg_m3n=261,59358554305"},
            {"concentracion_mg_m3n=261,59358554305",
             "concentracion_corregida_mg_m3n=362,206503059607"},
        };
        for (qsizetype i = 0; i < filas.size(); ++i) {
            Compara_Celdas(filas[i], comunes);
            Compara_Celdas(filas[i], por_fila[i]);
        }
    }

    // The reference conditions from every place they can come from, units in the header, and a
    // mg/m³ given at the reference: one row each, its result cells.
    void referencia_data() {
        QTest::addColumn<QString>("cabecera");
        QTest::addColumn<QString>("fila");
        QTest::addColumn<QStringList>("opciones");
        QTest::addColumn<Esperadas>("esperadas");
        // The cases add their columns to this header and their values to the row below it. The row
        // has 423,15 K and 0,95 atm, so the expected figures can be compared with those of the
        // guide's sample.
        const QString base = "ruta;concentracion;gas;velocidad;diametro;horas;temperatura;presion";
        const QString fila = "ppm;100;SO2;10;1;8760;423,15;0,95";
        QTest::newRow("--referencia 0c")
            << base << fila << QStringList{"--referencia", "0c"}
            << Esperadas{"concentracion_mg_m3n=285,465436481343", "caudal_m3n_h=17343,2276105201"};
        // Column and option disagree here. With 25 °C the result is 261,59 and with 0 °C it would
        // be 285,47, so the number shows which of the two was used. The capital C in the cell is
        // accepted.
        QTest::newRow("la columna gana a la opcion")
            << base + ";referencia" << fila + ";25C" << QStringList{"--referencia", "0c"}
            << Esperadas{"concentracion_mg_m3n=261,59358554305"};
        // 0 °C and 101,3 kPa give the same digits as the preset 0c: 28274,328 × 273,15/423,15 ×
        // 0,95 × 101,325/101,3 = 17343,23. With 1 atm in place of 101,3 kPa the flow would be
        // 17338,95.
        QTest::newRow("propias en °C y kPa: las de 0c")
            << base + ";temperatura_ref_c;Presion_ref (kPa)" << fila + ";0;101,3" << QStringList()
            << Esperadas{"concentracion_mg_m3n=285,465436481343", "caudal_m3n_h=17343,2276105201"};
        // The way back: 261,59 at the reference is turned into 175,10 in the stack, from which the
        // mass is worked out. It is the mass of the 100 ppm rows, so both entries meet in the same
        // number.
        QTest::newRow("mg/m3 dados en la referencia")
            << base + ";referencia;concentracion_en"
            << "mg/m3;261,59358554305;;10;1;8760;423,15;0,95;25c;referencia" << QStringList()
            << Esperadas{"concentracion_mg_m3=175,102023285306", "masa_g_año=43369814,2689316",
                         "concentracion_mg_m3n=261,59358554305"};
        // No volume is needed, so that cell stays empty, but the stack's temperature and pressure
        // still count for the reference: 100 × 423,15/298,15/0,95 = 149,39.
        QTest::newRow("mg/m3 de la ruta mg sin conversion a ppm")
            << base << "mg/m3;100;;10;1;8760;423,15;0,95" << QStringList{"--referencia", "25c"}
            << Esperadas{"volumen_molar=", "concentracion_mg_m3=100",
                         "concentracion_mg_m3n=149,394953087902"};
        // 560 mmHg is 560/760 = 0,7368 atm, and 0,08205746 × 293,15/0,7368 = 32,646. The weight of
        // 64 then gives 6400/32,646 = 196,04 mg/m³.
        QTest::newRow("presion en mmHg a 20 °C")
            << "ruta;concentracion;gas;velocidad;diametro;horas;temperatura_c;Presión (mmHg)"
            << "ppm;100;SO2;10;1;8760;20;560" << QStringList()
            << Esperadas{"volumen_molar=32,6462673986429", "concentracion_mg_m3=196,040788426124"};
        // 96258,75 Pa divided by 101325 is 0,95 atm, so the volume must be the 36,55 of the sample
        // to the last digit.
        QTest::newRow("0,95 atm en hPa, kPa, mbar y Pa")
            << "ruta;concentracion;gas;velocidad;diametro;horas;temperatura;presion [Pa]"
            << "ppm;100;SO2;10;1;8760;423,15;96258,75" << QStringList()
            << Esperadas{"volumen_molar=36,5501202094737"};
        // With 20,9 in place of 21 the factor is (20,9 − 3)/(20,9 − 8) = 17,9/12,9, which turns
        // 261,59 into 362,99 instead of 362,21. The next case gives the same figure through a
        // column.
        QTest::newRow("o2 del aire 20,9 por opcion")
            << base + ";o2_medido;o2_referencia" << fila + ";8;3"
            << QStringList{"--referencia", "25c", "--o2-aire", "20,9"}
            << Esperadas{"concentracion_corregida_mg_m3n=362,986448156635"};
        QTest::newRow("o2 del aire de la columna")
            << base + ";o2_medido;o2_referencia;o2_aire" << fila + ";8;3;20,9"
            << QStringList{"--referencia", "25c"}
            << Esperadas{"concentracion_corregida_mg_m3n=362,986448156635"};
        // As a clerk types them, or a workbook's percentage cells give them.
        QTest::newRow("humedad y o2 escritos con «%»")
            << base + ";referencia;humedad;base;o2_medido;o2_referencia"
            << fila + ";25c;14 %;seca;8%;3\u00A0%" << QStringList()
            << Esperadas{"masa_g_año=37298040,2712812", "caudal_m3n_h=16276,2674222956",
                         "concentracion_corregida_mg_m3n=362,206503059607"};
        // Both oxygen cells empty means that the row asks for no correction: the corrected cell is
        // empty and there is no error. One of the two alone is an error, as errores_de_referencia
        // shows.
        QTest::newRow("fila sin o2: sin corregir")
            << base + ";o2_medido;o2_referencia" << fila + ";;"
            << QStringList{"--referencia", "25c"}
            << Esperadas{"concentracion_corregida_mg_m3n=", "error="};
    }
    void referencia() {
        QFETCH(QString, cabecera);
        QFETCH(QString, fila);
        QFETCH(QStringList, opciones);
        QFETCH(Esperadas, esperadas);
        Corrida corrida = Ejecuta(QStringList{"-", "--dat", dat_} + opciones,
                                  (cabecera + "\r\n" + fila + "\r\n").toUtf8());
        // Compared before the status, so that a failure prints the program's own message and not
        // just a number.
        QCOMPARE(QString::fromUtf8(corrida.errores), QString());
        QCOMPARE(corrida.estado, 0);
        const auto filas = Por_Nombre(corrida.salida);
        QCOMPARE(filas.size(), 1);
        Compara_Celdas(filas[0], esperadas);
    }

    // Each wrong entry of the reference conditions is a row error naming its column.
    void errores_de_referencia_data() {
        QTest::addColumn<QString>("columnas");
        QTest::addColumn<QString>("valores");
        QTest::addColumn<QString>("error");
        QTest::newRow("humedad de 100") << "humedad"
                                        << "100"
                                        << "humedad «100» debe ser menor que 100";
        QTest::newRow("humedad negativa") << "humedad"
                                          << "-1"
                                          << "humedad «-1»: no se admiten valores negativos";
        QTest::newRow("base desconocida") << "base"
                                          << "mojada"
                                          << "base «mojada» no es «humeda» ni «seca»";
        QTest::newRow("referencia desconocida") << "referencia"
                                                << "20c"
                                                << "referencia «20c» no es «25c» o «0c»";
        QTest::newRow("concentracion_en desconocida")
            << "concentracion_en"
            << "boca"
            << "concentracion_en «boca» no es «chimenea» ni «referencia»";
        QTest::newRow("temperatura de referencia cero")
            << "temperatura_ref;presion_ref"
            << "0;1"
            << "temperatura_ref «0» debe ser mayor que 0";
        QTest::newRow("presion de referencia cero") << "temperatura_ref;presion_ref"
                                                    << "273,15;0"
                                                    << "presion_ref «0» debe ser mayor que 0";
        QTest::newRow("falta la presion de referencia") << "temperatura_ref;presion_ref"
                                                        << "273,15;"
                                                        << "falta presion_ref";
        QTest::newRow("preset y propias a la vez") << "referencia;temperatura_ref"
                                                   << "25c;273,15"
                                                   << "dé referencia o temperatura_ref y "
                                                      "presion_ref, no las dos";
        // The correction divides by the oxygen of the air less the measured one, 21 − 21 = 0 here,
        // so an equal value has to be refused and not just a greater one. The 21 is the value used
        // when neither column nor option gives another.
        QTest::newRow("o2 medido igual al del aire")
            << "o2_medido;o2_referencia"
            << "21;3"
            << "o2_medido «21» debe ser menor que o2_aire (21)";
        QTest::newRow("o2 de referencia sobre el del aire")
            << "o2_medido;o2_referencia;o2_aire"
            << "8;21;20,9"
            << "o2_referencia «21» debe ser menor que o2_aire (20.9)";
        QTest::newRow("o2 de referencia negativo")
            << "o2_medido;o2_referencia"
            << "8;-3"
            << "o2_referencia «-3»: no se admiten valores negativos";
        QTest::newRow("falta el o2 de referencia") << "o2_medido;o2_referencia"
                                                   << "8;"
                                                   << "falta o2_referencia";
    }
    void errores_de_referencia() {
        QFETCH(QString, columnas);
        QFETCH(QString, valores);
        QFETCH(QString, error);
        // The ten fields of Cabecera are closed by the last ";", and the values under test follow
        // as further cells. `valores` must have as many fields as `columnas`, or the row would
        // fail on its field count instead.
        const QString texto =
            Cabecera + ";" + columnas + "\r\nx;ppm;100;SO2;10;1;8760;;;;" + valores + "\r\n";
        // The option supplies a reference for all the cases. Without it a column such as o2_medido
        // would stop the run at the header, and the row's own error would not be reached.
        Corrida corrida = Ejecuta({"-", "--dat", dat_, "--referencia", "25c"}, texto.toUtf8());
        QCOMPARE(corrida.estado, 1);
        QCOMPARE(Por_Nombre(corrida.salida).value(0).value("error"), "fila 2: " + error);
    }

    // A row without reference conditions when the output has them.
    void falta_referencia() {
        // The column is in the header, so the output has its reference cells, but the cell is
        // empty and no option fills in for it. The message lists the three ways to give one.
        Corrida corrida = Ejecuta({"-", "--dat", dat_},
                                  (Cabecera + ";referencia\r\n" + Fila_Buena + ";\r\n").toUtf8());
        QCOMPARE(corrida.estado, 1);
        QCOMPARE(
            Por_Nombre(corrida.salida).value(0).value("error"),
            "fila 2: falta referencia (la columna referencia, temperatura_ref y presion_ref, o "
            "--referencia)");
    }

    // The headers a clerk's spreadsheet has: units in round or square brackets or after «en»,
    // synonyms, the route in the concentration's header, gases by any of their names. Each
    // gives the numbers of the plain header.
    void cabeceras_de_hojas_reales_data() {
        QTest::addColumn<QString>("cabecera");
        QTest::addColumn<QString>("fila");
        // 150 °C and 0,95 atm again, so all the cases must end in the same volume, concentration
        // and mass. Cases with another unit or other columns write a row of their own with
        // equivalent values.
        const QString mismo = "ppm;100;SO2;10;1;8760;150;0,95";
        QTest::newRow("tal cual")
            << "ruta;concentracion;gas;velocidad;diametro;horas;temperatura_c;presion" << mismo;
        QTest::newRow("Temp (°C)")
            << "ruta;concentracion;gas;velocidad;diametro;horas;Temp (°C);presion" << mismo;
        QTest::newRow("Temperatura [°C] y Presión [atm]")
            << "ruta;concentracion;gas;velocidad;diametro;horas;Temperatura [°C];Presión [atm]"
            << mismo;
        QTest::newRow("T (°C)") << "ruta;concentracion;gas;velocidad;diametro;horas;T (°C);presion"
                                << mismo;
        QTest::newRow("Temperatura en °C")
            << "ruta;concentracion;gas;velocidad;diametro;horas;Temperatura en °C;presion" << mismo;
        QTest::newRow("Presión (kPa)")
            << "ruta;concentracion;gas;velocidad;diametro;horas;temperatura_c;Presión (kPa)"
            << "ppm;100;SO2;10;1;8760;150;96,25875";
        // There is no ruta column: the route comes from the "(ppm)" in the concentration's header.
        // The gas is found under «Contaminante» and written with a subscript.
        QTest::newRow("exportacion de Excel")
            << "Fuente;Contaminante;Concentración (ppm);Velocidad (m/s);Diámetro (m);Horas/año;"
               "Temperatura (°C);Presión (atm)"
            << "x;SO₂;100;10;1;8760;150;0,95";
        QTest::newRow("Concentración en ppm, gas por su nombre")
            << "contaminante;Concentración en ppm;velocidad;diametro;horas;temperatura_c;presion"
            << "Dióxido de azufre;100;10;1;8760;150;0,95";
        QTest::newRow("so2 en minusculas")
            << "ruta;concentracion;gas;velocidad;diametro;horas;temperatura_c;presion"
            << "ppm;100;so2;10;1;8760;150;0,95";
    }
    void cabeceras_de_hojas_reales() {
        QFETCH(QString, cabecera);
        QFETCH(QString, fila);
        Corrida corrida =
            Ejecuta({"-", "--dat", dat_}, (cabecera + "\r\n" + fila + "\r\n").toUtf8());
        QCOMPARE(QString::fromUtf8(corrida.errores), QString());
        QCOMPARE(corrida.estado, 0);
        Compara_Celdas(Por_Nombre(corrida.salida).value(0),
                       {"volumen_molar=36,5501202094737", "concentracion_mg_m3=175,102023285306",
                        "masa_g_año=43369814,2689316", "error="});
    }

    // Headers for the stack's conditions as spreadsheets write them: a line break typed in the
    // cell (Alt+Intro), a non-breaking space, an abbreviation with a full stop, «ª», a comma, a
    // slash or a note's call before the unit. The column is read (state 0 and the numbers of the
    // stack at 150 °C and 0,95 atm), or, where another word follows the name, the run stops
    // (state 2) naming the header; never copied while the row takes the «dat»'s 25 °C.
    void cabeceras_de_condiciones_con_signos_data() {
        QTest::addColumn<QString>("cabecera");
        QTest::addColumn<int>("estado");
        const QString basicas = "ruta;concentracion;gas;velocidad;diametro;horas;";
        // The header under test takes the place of %1, the seventh field. The test relies on that
        // place to name the header when the run is refused.
        const QString temperatura = basicas + "%1;presion";
        QTest::newRow("salto de linea en la celda")
            << temperatura.arg("\"Temperatura\n(°C)\"") << 0;
        // The quotes are part of the cell as written in the file; without them the line break
        // would end the header row.
        QTest::newRow("CR LF en la celda") << temperatura.arg("\"Temperatura\r\n(°C)\"") << 0;
        QTest::newRow("espacio duro") << temperatura.arg("Temperatura\u00A0(°C)") << 0;
        QTest::newRow("espacio fino, tabulador y espacio duro al final")
            << temperatura.arg("Temperatura\u202F\t(°C)\u00A0") << 0;
        QTest::newRow("Temp. con punto") << temperatura.arg("Temp. (°C)") << 0;
        QTest::newRow("Tª") << temperatura.arg("Tª (°C)") << 0;
        QTest::newRow("coma antes de la unidad") << temperatura.arg("Temperatura, °C") << 0;
        QTest::newRow("barra antes de la unidad") << temperatura.arg("Temperatura / °C") << 0;
        QTest::newRow("llamada de nota") << temperatura.arg("Temperatura(1) (°C)") << 0;
        QTest::newRow("llamada volada") << temperatura.arg("Temperatura¹ (°C)") << 0;
        QTest::newRow("Pres. con punto") << basicas + "temperatura_c;Pres. (atm)" << 0;
        QTest::newRow("P. con punto") << basicas + "temperatura_c;P. (atm)" << 0;
        // A word that is not a unit follows the name, so it may be some other temperature. The run
        // has to stop, since computing with the settings' temperature would give a believable but
        // different mass.
        QTest::newRow("coma y otra palabra") << temperatura.arg("Temperatura, media") << 2;
        QTest::newRow("barra y otra palabra") << temperatura.arg("Temp/gas") << 2;
        QTest::newRow("unidad de otra columna tras la coma")
            << temperatura.arg("Temperatura, atm") << 2;
    }
    void cabeceras_de_condiciones_con_signos() {
        QFETCH(QString, cabecera);
        QFETCH(int, estado);
        Corrida corrida = Ejecuta({"-", "--dat", dat_, "-q"},
                                  (cabecera + "\r\nppm;100;SO2;10;1;8760;150;0,95\r\n").toUtf8());
        const QString errores = QString::fromUtf8(corrida.errores);
        const QString masa = Por_Nombre(corrida.salida).value(0).value("masa_g_año");
        // QVERIFY2 in place of a plain comparison, so that a failure shows the mass and the
        // messages too. A header copied instead of read would show up here as a status of 0 with
        // another mass.
        QVERIFY2(corrida.estado == estado,
                 qPrintable(QString::number(corrida.estado) + " " + masa + " " + errores));
        if (estado == 0) {
            QCOMPARE(masa, "43369814,2689316");
        } else {
            // The seventh field, index 6, is where %1 was filled in; the cases that expect a
            // status of 2 are all built that way.
            const QString nombre = cabecera.section(';', 6, 6);
            QVERIFY2(errores.contains("«" + nombre + "»"), qPrintable(errores));
        }
    }

    // Gases by any of their names, and the batch program's gases beyond the wizard's.
    void gases_data() {
        QTest::addColumn<QString>("gas");
        QTest::addColumn<QString>("mg");
        // The settings' volume is 24,4654 at 25 °C and 1 atm. With a weight of 46, 100 ppm are
        // 4600/24,4654 = 188,02 mg/m³. An alias is right when it gives the digits of its gas.
        QTest::newRow("NO2, alias de NOx") << "NO2"
                                           << "188,020389609067";
        QTest::newRow("NOx (como NO2)") << "NOx (como NO2)"
                                        << "188,020389609067";
        QTest::newRow("nox") << "nox"
                             << "188,020389609067";
        QTest::newRow("SO₂ con subindice") << "SO₂"
                                           << "261,59358554305";
        QTest::newRow("H2S") << "H2S"
                             << "139,282234702578";
        QTest::newRow("ch4 en minusculas") << "ch4"
                                           << "65,5741545760492";
        QTest::newRow("amoníaco") << "amoníaco"
                                  << "69,61250555287";
        // The weight of H2S written as a number, with a decimal comma, must give the same 139,28
        // as its name: 3407,6/24,4654.
        QTest::newRow("peso molecular") << "34,076"
                                        << "139,282234702578";
    }
    void gases() {
        QFETCH(QString, gas);
        QFETCH(QString, mg);
        Corrida corrida =
            Ejecuta({"-", "--dat", dat_},
                    (Cabecera + "\r\nx;ppm;100;" + gas + ";10;1;8760;;;\r\n").toUtf8());
        QCOMPARE(QString::fromUtf8(corrida.errores), QString());
        Compara_Celdas(Por_Nombre(corrida.salida).value(0), {"concentracion_mg_m3=" + mg});
    }

    // A header that is not read but looks like a column of data stops the run before any row,
    // naming what would be read; --ignorar-columna copies it instead.
    void cabeceras_rechazadas_data() {
        // The column is added after those of Cabecera with a 1 in its cell. Its name is used three
        // times: in the header, as the argument of --ignorar-columna and as the key of the
        // output's cell, so it has to be the same text in all of them.
        QTest::addColumn<QString>("columna");
        QTest::addColumn<QString>("mensaje");
        QTest::newRow("caudal")
            << "Caudal (m3/h)"
            << "la columna «Caudal (m3/h)» no se lee y parece de datos; se leen: caudal_m3_h (un "
               "resultado del programa), caudal_m3n_h (un resultado del programa). Si debe "
               "copiarse tal cual, dé --ignorar-columna «Caudal (m3/h)»";
        QTest::newRow("o2 sin mas")
            << "O2 (%)"
            << "la columna «O2 (%)» no se lee y parece de datos; se leen: o2_medido («%»), "
               "o2_referencia («%»), o2_aire («%»). Si debe copiarse tal cual, dé "
               "--ignorar-columna «O2 (%)»";
        QTest::newRow("temperatura de otra cosa")
            << "Temperatura ambiente"
            << "la columna «Temperatura ambiente» no se lee y parece de datos; se leen: "
               "temperatura («K» o «°C»), temperatura_c («K» o «°C»), temperatura_ref («K» o "
               "«°C»), temperatura_ref_c («K» o «°C»). Si debe copiarse tal cual, dé "
               "--ignorar-columna «Temperatura ambiente»";
        // The name is known and only the unit is not, so the message lists the units and does not
        // offer to copy the column.
        QTest::newRow("unidad que la tabla no tiene")
            << "Temperatura (°F)"
            << "la columna «Temperatura (°F)» no está en la unidad que se lee, «K» o «°C»";
        QTest::newRow("presion en psi")
            << "presion_ref (psi)"
            << "la columna «presion_ref (psi)» no está en la unidad que se lee, «atm», «kPa», "
               "«hPa», «mbar», «Pa» o «mmHg»";
        // A column that can be read, but whose correction has no meaning without a reference. It
        // is refused at the header, once, rather than as an error in each row.
        QTest::newRow("o2 sin referencia")
            << "o2_medido"
            << "la columna o2_medido necesita condiciones de referencia: dé --referencia, la "
               "columna referencia o las columnas temperatura_ref y presion_ref";
    }
    void cabeceras_rechazadas() {
        QFETCH(QString, columna);
        QFETCH(QString, mensaje);
        const QByteArray texto =
            (Cabecera + ";" + columna + "\r\n" + Fila_Buena + ";1\r\n").toUtf8();
        Corrida corrida = Ejecuta({"-", "--dat", dat_}, texto);
        QCOMPARE(corrida.estado, 2);
        QCOMPARE(QString::fromUtf8(corrida.errores), "emisiones-lote: " + mensaje + "\n");
        // Nothing may have been written, not even the header, when the run stops: a partial output
        // on standard output could be taken for a report.
        QCOMPARE(corrida.salida, QByteArray());
        // The second half applies only where the message offers the option. With it the same input
        // must run without any notice, and the cell must come out as it went in.
        if (!mensaje.contains("--ignorar-columna")) return;
        corrida = Ejecuta({"-", "--dat", dat_, "--ignorar-columna", columna}, texto);
        QCOMPARE(corrida.estado, 0);
        QCOMPARE(corrida.errores, QByteArray());
        QCOMPARE(Por_Nombre(corrida.salida).value(0).value(columna), QString("1"));
    }

    // Many headers that are not read: one line on standard error, with their count.
    void muchas_cabeceras_desconocidas() {
        QString cabecera = Cabecera;
        QString fila = Fila_Buena;
        // Each turn adds one header and one empty cell, so row and header keep the same number of
        // fields and the row still computes.
        for (int i = 0; i < 20000; ++i) {
            cabecera += ";nota " + QString::number(i);
            fila += ";";
        }
        Corrida corrida =
            Ejecuta({"-", "--dat", dat_, "-q"}, (cabecera + "\r\n" + fila + "\r\n").toUtf8());
        QCOMPARE(corrida.estado, 0);
        // Five names are listed and the rest counted: 5 + 19995 = 20000. The message stays one
        // line however many there are, and it appears even though -q was given.
        QCOMPARE(QString::fromUtf8(corrida.errores),
                 QString("emisiones-lote: 20000 columnas no se leen; se copian tal cual: «nota 0», "
                         "«nota 1», «nota 2», «nota 3», «nota 4» y 19995 más\n"));
    }

    // Values that are odd but not wrong: the row computes, its aviso says why, and the run's last
    // line counts the rows with one.
    void avisos_data() {
        QTest::addColumn<QString>("fila");
        QTest::addColumn<QString>("aviso");
        QTest::newRow("150 K") << "x;ppm;100;SO2;10;1;8760;150;;1"
                               << "fila 2: temperatura «150» es menos de 200 K";
        // The cell is quoted as typed, in °C, but the limit is in kelvin: 2000 °C is 2273,15 K.
        QTest::newRow("2000 °C") << "x;ppm;100;SO2;10;1;8760;;2000;1"
                                 << "fila 2: temperatura_c «2000» es más de 2000 K";
        // 101,3 is the usual pressure in kPa, typed into a column read in atm. It is a valid
        // number, so the row computes and only the aviso points to it.
        QTest::newRow("101,3 atm") << "x;ppm;100;SO2;10;1;8760;298,15;;101,3"
                                   << "fila 2: presion «101,3» es más de 5 atm";
        QTest::newRow("0,2 atm") << "x;ppm;100;SO2;10;1;8760;298,15;;0,2"
                                 << "fila 2: presion «0,2» es menos de 0,3 atm";
        QTest::newRow("velocidad, diametro y horas")
            << "x;mg/m3;100;;150;25;9000;;;"
            << "fila 2: velocidad «150» es más de 100 m/s; diametro «25» es más de 20 m; horas "
               "«9000» es más de 8784 h/año";
        // The limits themselves are allowed: 100 m/s, 20 m, 8784 h, 2000 K and 5 atm give no
        // aviso. The comparisons must therefore stay strict.
        QTest::newRow("en los limites, nada") << "x;ppm;100;SO2;100;20;8784;2000;;5"
                                              << "";
    }
    void avisos() {
        QFETCH(QString, fila);
        QFETCH(QString, aviso);
        Corrida corrida =
            Ejecuta({"-", "--dat", dat_}, (Cabecera + "\r\n" + fila + "\r\n").toUtf8());
        QCOMPARE(corrida.estado, 0);
        const auto filas = Por_Nombre(corrida.salida);
        QCOMPARE(filas.value(0).value("aviso"), aviso);
        // A warning must not take the place of a result, so the mass has to be there in all the
        // cases.
        QVERIFY(!filas.value(0).value("masa_g_año").isEmpty());
        QCOMPARE(QString::fromUtf8(corrida.errores),
                 aviso.isEmpty() ? QString()
                                 : "emisiones-lote: 1 de 1 fila con aviso (se calcularon); el "
                                   "primero: " +
                                       aviso + "\n");
    }

    // A row with an error has no aviso; the line of the errors also counts the warnings.
    void avisos_y_errores() {
        // Row 2 lacks its hours, row 3 has a speed over the limit, and row 4 has both a negative
        // speed and too many hours. Row 4 counts as an error alone, so the message says 2 errors
        // and 1 warning, not 2.
        const QString texto = Cabecera +
                              "\r\nx;ppm;100;SO2;10;1;;;;\r\ny;ppm;100;SO2;150;1;8760;;;\r\n"
                              "z;ppm;100;SO2;-1;1;9000;;;\r\n";
        Corrida corrida = Ejecuta({"-", "--dat", dat_}, texto.toUtf8());
        QCOMPARE(corrida.estado, 1);
        QCOMPARE(QString::fromUtf8(corrida.errores),
                 QString("emisiones-lote: 2 de 3 filas con error; la primera: fila 2: falta "
                         "horas; 1 fila con aviso\n"));
        // Index 2 is the third data row, z. Its 9000 hours would earn an aviso if the row had no
        // error.
        QCOMPARE(Por_Nombre(corrida.salida).value(2).value("aviso"), QString());
    }

    // A row added to each table (filas_de_prueba.h, in a build of its own) reaches the program
    // and its help with no other change: the gas converts, the unit reads a header, the preset
    // is a reference, the column is read and not copied.
    void una_fila_basta() {
        QProcess ayuda;
        ayuda.start(QStringLiteral(EMISIONES_LOTE_FILAS), {"--help"});
        QVERIFY(ayuda.waitForFinished(60000));
        const QString texto = QString::fromUtf8(ayuda.readAllStandardOutput());
        // The new names must also reach the help text, which shows that the help is made from the
        // same tables and is not written apart from them.
        for (const char* fila : {"XY2 50", "datm", "20c", "opacidad", "una columna de prueba"})
            QVERIFY2(texto.contains(QString::fromUtf8(fila)), fila);

        // Uses the added rows together: a gas XY2 of weight 50, a pressure in datm, the preset 20c
        // and the column opacidad. The 10 datm must be read as 1 atm for the volume to come out as
        // 24,4654.
        const QByteArray entrada =
            "ruta;concentracion;gas;velocidad;diametro;horas;temperatura;presion (datm);"
            "referencia;opacidad (%)\r\nppm;100;XY2;10;1;8760;298,15;10;20c;12\r\n";
        QProcess lote;
        lote.start(QStringLiteral(EMISIONES_LOTE_FILAS), {"-", "--dat", dat_});
        QVERIFY(lote.waitForStarted());
        lote.write(entrada);
        // Closing the channel gives the program the end of its standard input. Without it the
        // program would go on waiting for more rows, and waitForFinished would run into its limit.
        lote.closeWriteChannel();
        QVERIFY(lote.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(lote.readAllStandardError()), QString());
        QCOMPARE(lote.exitCode(), 0);
        // The expected numbers are worked out from the values of the added rows: 100 × 50/24,4654
        // is about 204,37 mg/m³ in the stack, and that times 298,15/293,15 at the 20 °C of the
        // preset.
        const double mg = Convierte_ppm(100, "50", Calcula_Volumen(1, 0.08205746, 298.15, 1));
        Compara_Celdas(
            Por_Nombre(lote.readAllStandardOutput()).value(0),
            {"opacidad (%)=12", "volumen_molar=24,465431699",
             "concentracion_mg_m3=" + QString::fromStdString(Texto_Numero(mg, Coma)),
             "concentracion_mg_m3n=" + QString::fromStdString(Texto_Numero(
                                           ((mg * (298.15 / 293.15)) * (1.0 / 1.0)), Coma))});
    }

    // The guide's tables of gases, units, presets and columns are the program's tables, row for
    // row: each between its marks, «<!-- tabla: NOMBRE -->» and «<!-- fin -->».
    void tablas_de_la_guia() {
        const QString guia = QString::fromUtf8(Lee(Fuentes("docs/guia.md")));
        auto numero = [](double x) { return QString::fromStdString(Texto_Numero(x, Coma)); };
        // A string_view need not end in a zero byte, so the length is passed along with the
        // pointer.
        auto u8 = [](std::string_view texto) {
            return QString::fromUtf8(texto.data(), static_cast<qsizetype>(texto.size()));
        };
        // Lists the units of one magnitude in the order of the table, so a change of order in
        // Unidades has to be made in the guide as well.
        auto unidades = [&](Magnitud magnitud) {
            QStringList nombres;
            for (const Unidad& unidad : Unidades) {
                if (unidad.magnitud == magnitud) nombres << u8(unidad.nombre);
            }
            return nombres.join(", ");
        };
        // The expected lines of each table, under the name used in its mark. Spaces, separators
        // and the order of the rows are part of what is compared, so the guide has to be written
        // exactly as these lines are put together.
        QMap<QString, QStringList> tablas;
        for (const Gas& gas : Gases) {
            QStringList alias;
            // Unused places in the list of names are empty and are skipped; otherwise the joined
            // text would end in loose commas.
            for (auto a : gas.alias) {
                if (!a.empty()) alias << u8(a);
            }
            tablas["gases"] << "| " + u8(gas.nombre) + " | " + numero(gas.peso) + " | " +
                                   u8(gas.texto) + " | " + alias.join(", ") + " | " +
                                   u8(gas.fuente) + " |";
        }
        for (const Unidad& unidad : Unidades) {
            // The guide's table of units covers pressure and temperature only. Units of other
            // magnitudes still appear in the table of columns, through `unidades`.
            if (unidad.magnitud != Magnitud::Presion && unidad.magnitud != Magnitud::Temperatura)
                continue;
            // A unit with a shift of its zero is shown by that shift, with "+ " before it; the
            // others show their factor to the base unit.
            tablas["unidades"] << "| " + u8(unidad.nombre) + " | " +
                                      (unidad.cero != 0 ? "+ " + numero(unidad.cero)
                                                        : numero(unidad.por_base)) +
                                      " | " + u8(unidad.fuente) + " |";
        }
        for (const Referencia& r : Referencias) {
            tablas["referencias"] << "| `" + u8(r.nombre) + "` | " + numero(r.temperatura) + " " +
                                         u8(r.unidad_temperatura) + " | " + numero(r.presion) +
                                         " " + u8(r.unidad_presion) + " | " +
                                         (r.seca ? "seca" : "húmeda") + " | " + u8(r.fuente) + " |";
        }
        for (const lote::Columna_Leida& c : lote::Tabla_Columnas) {
            QStringList sinonimos;
            for (auto s : c.sinonimos) {
                if (!s.empty()) sinonimos << u8(s);
            }
            // A numeric column other than a concentration lists its units. The rest show the two
            // values they accept, as "a o b", or nothing when the table gives none.
            QString unidad =
                c.numerica && c.magnitud != Magnitud::Concentracion
                    ? unidades(c.magnitud)
                    : QString(c.valores[0].empty() ? ""
                                                   : u8(c.valores[0]) + " o " + u8(c.valores[1]));
            tablas["columnas"] << "| `" + u8(c.nombre) + "` | " + unidad + " | " +
                                      sinonimos.join(", ") + " | " + u8(c.ayuda) +
                                      (c.obligatoria ? " (obligatoria)" : "") + " |";
        }
        for (const lote::Columna_Resultado& r : lote::Tabla_Resultados) {
            tablas["resultados"] << "| `" + u8(r.nombre) + "` | " + u8(r.unidad) + " | " +
                                        u8(r.ayuda) + " |";
        }
        for (auto tabla = tablas.cbegin(); tabla != tablas.cend(); ++tabla) {
            const QString marca = "<!-- tabla: " + tabla.key() + " -->\n";
            const qsizetype inicio = guia.indexOf(marca);
            const qsizetype fin = guia.indexOf("<!-- fin -->", inicio);
            // Catches a mark that is missing, or one with no end after it, before the positions
            // are used. Both searches give −1 when they find nothing.
            QVERIFY2(inicio >= 0 && fin > inicio, qPrintable(marca));
            QStringList filas;
            for (const QString& linea : guia.mid(inicio + marca.size(), fin - inicio - marca.size())
                                            .split(u'\n', Qt::SkipEmptyParts)) {
                // Keeps the lines that start with "| " and drops the rule under the header, which
                // starts with "|---". Text between the marks that is not part of the table is
                // passed over.
                if (!linea.startsWith("|---") && !linea.startsWith("| ") == false) filas << linea;
            }
            // removeFirst must not be called on an empty list. An empty table gets past this point
            // and fails in the comparison below.
            if (!filas.isEmpty()) filas.removeFirst();  // the table's own header
            // Joined into one text, so a failure shows the lines themselves and a row missing from
            // either side counts as a difference.
            QCOMPARE(filas.join(u'\n'), tabla.value().join(u'\n'));
        }
    }

  private:
    // One folder for the whole object, removed with it at the end. Files made by one test are
    // still there in the next, so a test that needs a clean place removes them or makes a folder
    // of its own.
    QTemporaryDir carpeta_;
    // The path of the factory settings that init writes, passed to the program with --dat. The
    // tests that need other settings write them elsewhere and leave this file alone.
    QString dat_;
};

// Makes a main with a core application and no windows, enough for QProcess and able to run without
// a display. The moc file is included below because the class with Q_OBJECT is defined in this
// source and not in a header.
QTEST_GUILESS_MAIN(Prueba_Lote)
#include "prueba_lote.moc"
