// The inventory window's table model alone: rows typed cell by cell and pasted in both decimal
// marks, undo and redo, the totals per pollutant, the errors as the user sees them, and the
// same texts as the batch program for the same files, run side by side.

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QIcon>
#include <QLocale>
#include <QPalette>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/rutas.h"
#include "archivos/archivos.h"
#include "archivos/texto1252.h"
#include "archivos_prueba.h"
#include "calc/numeros.h"
#include "csv_prueba.h"
#include "ui/inventario/documento.h"
#include "ui/inventario/modelo.h"
#include "ventanas.h"

using inventario::Modelo_Inventario;

namespace {

// The decimal mark comes first and the group mark second. A test picks one with Fija_Formato
// before it builds its model, so that typed, pasted and shown numbers follow the same mark.
const Formato Punto{".", ","};
const Formato Coma{",", "."};

// Reads the settings file anew on each call, so no test inherits another's values. igual_al_lote
// hands the same EMISIONES_DAT to the batch program with --dat, which is what makes the two sets
// of figures comparable.
inventario::Ajustes De_Fabrica() {
    return inventario::Ajustes::Lee(EMISIONES_DAT);
}

// The column with that header name; -1 when there is none.
int Columna(const Modelo_Inventario& modelo, const QString& nombre) {
    // Looks the column up by the header text the user sees, so the tests keep working when columns
    // are added or moved, but not when a header is renamed.
    for (int c = 0; c < modelo.columnCount(); ++c) {
        if (modelo.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() == nombre) return c;
    }
    return -1;
}

// Returns the cell's value as a string, so a figure is compared digit by digit with its decimal
// mark rather than as a rounded number.
QString Celda(const Modelo_Inventario& modelo, int fila, const QString& columna,
              int papel = Qt::DisplayRole) {
    return modelo.data(modelo.index(fila, Columna(modelo, columna)), papel).toString();
}

// A document read from a file as the window reads it.
std::unique_ptr<Modelo_Inventario> Abre(const QString& ruta, inventario::Ajustes ajustes) {
    // Stays null until the reader delivers the header, so a file that yields no header gives a
    // null result; callers check for that before using the model.
    std::unique_ptr<Modelo_Inventario> modelo;
    // The reader takes a cancel flag; nothing here sets it, so the read runs to its end.
    std::atomic<bool> cancelada = false;
    inventario::Receptores receptores;
    // Creates the model, and so has to be called before the rows arrive: the next callback
    // dereferences the pointer this one fills. It captures by reference, which holds because the
    // read takes place inside this function.
    receptores.cabecera = [&](const inventario::Columnas_Documento& columnas,
                              const inventario::Forma& forma, std::size_t fila_cabecera) {
        modelo = std::make_unique<Modelo_Inventario>(columnas, forma, fila_cabecera, ajustes);
    };
    // Rows come with their summaries and gas keys, and are moved into the model rather than
    // copied. This callback may run more than once, since it appends.
    receptores.filas = [&](std::vector<inventario::Fila>&& filas,
                           std::vector<inventario::Resumen>&& resumenes,
                           std::vector<std::string>&& gases) {
        modelo->Agrega_Filas(std::move(filas), std::move(resumenes), gases);
    };
    receptores.avance = [](double) {};
    inventario::Lee_Documento(Ruta_De(ruta), ajustes, cancelada, receptores);
    return modelo;
}

// Saves the document as the window saves it.
void Guarda(const Modelo_Inventario& modelo, const QString& ruta) {
    // The write request holds pointers into the model, not copies, so the model must stay alive
    // and unchanged until the write is over.
    inventario::Escritura escritura;
    escritura.columnas = &modelo.Columnas();
    escritura.forma = &modelo.Forma_Documento();
    escritura.ajustes = &modelo.Valores();
    escritura.filas = &modelo.Filas();
    escritura.fila_cabecera = modelo.Fila_Cabecera();
    escritura.entrada = ruta.toStdString();
    // A failed write leaves here as an exception, lote::Error_Entrada, which guardado_que_falla
    // catches.
    inventario::Escribe_Documento(Ruta_De(ruta), escritura, [](double) {});
}

// "columna=texto" pairs.
using Celdas = QStringList;

// Sends each pair through setData with the edit role, the way an editor commits a cell. The row
// must exist already, because an index outside the model is invalid.
void Teclea(Modelo_Inventario& modelo, int fila, const Celdas& celdas) {
    for (const QString& celda : celdas) {
        const QString columna = celda.section(u'=', 0, 0);
        // Takes everything after the first "=", so a value may itself hold that sign: "ruta=mg/m3"
        // gives column "ruta" and text "mg/m3".
        const QString texto = celda.section(u'=', 1);
        QVERIFY2(Columna(modelo, columna) >= 0, qPrintable(columna));
        QVERIFY(modelo.setData(modelo.index(fila, Columna(modelo, columna)), texto, Qt::EditRole));
    }
}

}  // namespace

// Each private slot is a test. A slot whose name ends in _data fills a table first, and the slot
// of the same name then runs once per row of it, reading its columns with QFETCH or QTEST.
class Prueba_Inventario : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Runs after every test and every data row, also after one that failed and returned early. The
    // number format and the file watcher outlive a test, so without this a comma region or a
    // simulated disk error would leak into the next one.
    void cleanup() {
        Fija_Formato(Punto);
        archivos::Fija_Vigia({});
    }

    // A row typed cell by cell, in the user's decimal mark, gives the batch program's figures
    // in that mark.
    void fila_tecleada_data() {
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<Celdas>("celdas");
        QTest::addColumn<QString>("volumen");
        QTest::addColumn<QString>("mg");
        QTest::addColumn<QString>("gramos");
        QTest::addColumn<QString>("toneladas");
        // Leaves out temperature and pressure, so the figures expected from it depend on the
        // defaults in the settings file.
        const Celdas ppm = {"ruta=ppm",     "concentracion=100", "gas=SO2",
                            "velocidad=10", "diametro=1",        "horas=8760"};
        // The figures chain: 100 ppm × 64 g/mol ÷ 24.465431699 l/mol = 261.5936 mg/m3. That times
        // 10 m/s, the area of a 1 m circle and 8760 × 3600 s gives 64792313.68 g, or 64.79 t. A
        // change to the default conditions or to the molecular weight of SO2 moves them all.
        prueba::Fila("ruta ppm, el dat de fábrica", QStringLiteral("."), ppm,
                     QStringLiteral("24.465431699"), QStringLiteral("261.59358554305"),
                     QStringLiteral("64792313.6813806"), QStringLiteral("64.7923136813806"));
        // The concentration is already in mg/m3, so no gas is needed and the molar volume stays
        // empty. With π as 3.141592 the area is 0.5026547 m2. Times 8 m/s, 14,400,000 s and 0.0355
        // g/m3 that is exactly 2055656.742912 g, so a longer π would change the expected digits.
        prueba::Fila(
            "ruta mg/m3, con punto", QStringLiteral("."),
            Celdas{"ruta=mg/m3", "concentracion=35.5", "velocidad=8", "diametro=0.8", "horas=4000"},
            QString(), QStringLiteral("35.5"), QStringLiteral("2055656.742912"),
            QStringLiteral("2.055656742912"));
        // Temperature and pressure in the row override the defaults. The molar volume grows with
        // temperature and falls with pressure: 24.465431699 × (423.15 ÷ 298.15) ÷ 0.95 = 36.5501.
        prueba::Fila("condiciones propias, con coma", QStringLiteral(","),
                     Celdas{"ruta=ppm", "concentracion=250", "gas=CO", "velocidad=12,5",
                            "diametro=1,2", "horas=6000", "temperatura=423,15", "presion=0,95"},
                     QStringLiteral("36,5501202094737"), QStringLiteral("191,517837968304"),
                     QStringLiteral("58482412,2205201"), QStringLiteral("58,4824122205201"));
        // The boxes' rule: the point is a decimal point in every region, the group mark never.
        prueba::Fila("con punto en una región de coma", QStringLiteral(","),
                     Celdas{"ruta=ppm", "concentracion=250", "gas=CO", "velocidad=12.5",
                            "diametro=1.2", "horas=6000", "temperatura=423.15", "presion=0.95"},
                     QStringLiteral("36,5501202094737"), QStringLiteral("191,517837968304"),
                     QStringLiteral("58482412,2205201"), QStringLiteral("58,4824122205201"));
        // 150 °C is 423.15 K, so the molar volume must equal that of the rows given in kelvin,
        // digit for digit. The concentration differs because the gas does: 40 × 44 ÷ 36.5501 =
        // 48.153.
        prueba::Fila("grados Celsius, con coma", QStringLiteral(","),
                     Celdas{"ruta=ppm", "concentracion=40", "gas=CO2", "velocidad=12,5",
                            "diametro=1,2", "horas=6000", "temperatura_c=150", "presion=0,95"},
                     QStringLiteral("36,5501202094737"), QStringLiteral("48,1530564034592"),
                     QStringLiteral("14704149,3583022"), QStringLiteral("14,7041493583022"));
        // A number in the gas cell is taken as the molecular weight itself: 80 × 32 ÷ 24.465431699
        // = 104.637 mg/m3.
        prueba::Fila("peso molecular con coma", QStringLiteral(","),
                     Celdas{"ruta=ppm", "concentracion=80", "gas=32", "velocidad=15",
                            "diametro=0,5", "horas=2000"},
                     QStringLiteral("24,465431699"), QStringLiteral("104,63743421722"),
                     QStringLiteral("2218914,85210208"), QStringLiteral("2,21891485210208"));
    }

    void fila_tecleada() {
        QFETCH(QString, decimal);
        QFETCH(Celdas, celdas);
        Fija_Formato(decimal == u',' ? Coma : Punto);
        Modelo_Inventario modelo(De_Fabrica());
        // The model starts without rows, so one is inserted for the cells to be typed into.
        modelo.Inserta_Filas(0, 1);
        Teclea(modelo, 0, celdas);
        // Checked before the figures, so that a row which did not compute fails showing its error
        // message rather than an empty result.
        QCOMPARE(Celda(modelo, 0, "error"), QString());
        QTEST(Celda(modelo, 0, "volumen_molar"), "volumen");
        QTEST(Celda(modelo, 0, "concentracion_mg_m3"), "mg");
        QTEST(Celda(modelo, 0, "masa_g_año"), "gramos");
        QTEST(Celda(modelo, 0, "masa_t_año"), "toneladas");
        // What was typed is shown as typed, its numbers in the region's decimal mark.
        for (const QString& tecleada : celdas) {
            // Expects a point in the typed text to be shown as the region's mark: in a comma
            // region "12.5" reads "12,5". Text already typed with a comma, and names such as
            // "mg/m3", have no point and stay as they are.
            QCOMPARE(Celda(modelo, 0, tecleada.section(u'=', 0, 0)),
                     tecleada.section(u'=', 1).replace(u'.', decimal.front()));
        }
        QCOMPARE(modelo.Total().calculadas, std::size_t(1));
    }

    // A block pasted from a spreadsheet: tab-separated, the region's decimal mark, rows added
    // below the last; undone in one step.
    void pegado_data() {
        // fila and columna are the cell where the paste starts, filas is the row count expected
        // afterwards, and gramos lists the yearly grams from row 0 down.
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QString>("bloque");
        QTest::addColumn<int>("fila");
        QTest::addColumn<int>("columna");
        QTest::addColumn<int>("filas");
        QTest::addColumn<QStringList>("gramos");
        QTest::addColumn<QString>("fuente_1");
        // The block ends in a line break, which must not add a third, empty row. The second line
        // leaves its gas cell empty, as the mg/m3 route allows.
        prueba::Fila("punto decimal, dos filas", QStringLiteral("."),
                     QStringLiteral("Caldera\tppm\t100\tSO2\t10\t1\t8760\n"
                                    "Secadero\tmg/m3\t35.5\t\t8\t0.8\t4000\n"),
                     0, 0, 2, QStringList{"64792313.6813806", "2055656.742912"},
                     QStringLiteral("Caldera"));
        // The carriage return must go with the line end. Left in the last cell, it would become
        // part of the hours.
        prueba::Fila("coma decimal, líneas CR LF", QStringLiteral(","),
                     QStringLiteral("Caldera\tppm\t100\tSO2\t10\t1\t8760\r\n"
                                    "Secadero\tmg/m3\t35,5\t\t8\t0,8\t4000\r\n"),
                     0, 0, 2, QStringList{"64792313,6813806", "2055656,742912"},
                     QStringLiteral("Caldera"));
        // Inside quotes a line break belongs to the cell, so this block is one row and not two.
        // The quotes themselves are dropped.
        prueba::Fila("celda entre comillas con salto de línea", QStringLiteral(","),
                     QStringLiteral("\"Caldera\nnorte\"\tppm\t100\tSO2\t10\t1\t8760\n"), 0, 0, 1,
                     QStringList{"64792313,6813806"}, QStringLiteral("Caldera\nnorte"));
        // The document has one blank row, and the paste starts in row 1, just below it. The blank
        // row keeps its empty result and the new one holds the figures, with no source name
        // because column 0 was not pasted.
        prueba::Fila("desde la segunda columna, sobre una fila que ya está", QStringLiteral("."),
                     QStringLiteral("ppm\t100\tSO2\t10\t1\t8760\n"), 1, 1, 2,
                     QStringList{"", "64792313.6813806"}, QString());
        // "@" stands for the blank cells up to the last input column; the numbers after them
        // would fall on the result columns.
        prueba::Fila("más allá de la última columna de entrada", QStringLiteral("."),
                     QStringLiteral("ppm\t100\tSO2\t10\t1\t8760@\t1\t2\t3\t4\t5\t6\t7\t8\n"), 0, 1,
                     1, QStringList{"64792313.6813806"}, QString());
    }

    void pegado() {
        QFETCH(QString, decimal);
        QFETCH(QString, bloque);
        QFETCH(int, fila);
        QFETCH(int, columna);
        QFETCH(int, filas);
        QFETCH(QStringList, gramos);
        Fija_Formato(decimal == u',' ? Coma : Punto);
        Modelo_Inventario modelo(De_Fabrica());
        // The document had a row already when the block lands below it.
        if (fila > 0) modelo.Inserta_Filas(0, fila);
        // Inserting the first row above is an undo step of its own, so the paste is measured from
        // this count and not from zero.
        const int pasos = modelo.Pila()->count();

        // The six pasted cells fill the columns from columna on, and this is how many input
        // columns remain after them. With 12 input columns and a start in column 1, "8760" lands
        // in column 6 and five tabs reach column 11. The tab that follows "@" in the block then
        // puts the "1" in column 12, the first result.
        const int hasta_la_ultima = static_cast<int>(modelo.Columnas().Entradas()) - columna - 6;
        bloque.replace(u'@', QString(hasta_la_ultima, u'\t'));
        modelo.Pega(fila, columna, bloque);
        QCOMPARE(modelo.rowCount(), filas);
        for (int r = 0; r < gramos.size(); ++r)
            QCOMPARE(Celda(modelo, r, "masa_g_año"), gramos[r]);
        QTEST(Celda(modelo, 0, "fuente"), "fuente_1");
        // Adding the rows and filling their cells must count as a single step, so one undo takes
        // back the whole paste.
        QCOMPARE(modelo.Pila()->count(), pasos + 1);

        modelo.Pila()->undo();
        // The rows the paste added go away too, leaving just those that were there before it: none
        // or one.
        QCOMPARE(modelo.rowCount(), fila);
        modelo.Pila()->redo();
        // Looks at the last row, the one that exists or is filled only if the redo brought back
        // both the rows and their contents.
        QCOMPARE(Celda(modelo, filas - 1, "masa_g_año"), gramos.back());
    }

    // One value pasted over a selection fills it; result cells take nothing.
    void pegado_llena_la_seleccion() {
        Modelo_Inventario modelo(De_Fabrica());
        modelo.Pega(0, 0,
                    QStringLiteral("a\tppm\t100\tSO2\t10\t1\t1\nb\tppm\t100\tNOx\t10\t1\t1\n"));
        // The last two arguments are the selection's size, two rows by one column. Both rows had
        // "1" hour, so a paste that reached the first row alone would leave the second showing
        // "1".
        modelo.Pega(0, Columna(modelo, "horas"), QStringLiteral("8760"), 2, 1);
        QCOMPARE(Celda(modelo, 0, "horas"), QStringLiteral("8760"));
        QCOMPARE(Celda(modelo, 1, "horas"), QStringLiteral("8760"));
        QCOMPARE(Celda(modelo, 0, "masa_g_año"), QStringLiteral("64792313.6813806"));
        // Kept as text, so that any change to the computed cell shows, down to its last digit.
        const QString antes = Celda(modelo, 0, "masa_g_año");
        modelo.Pega(0, Columna(modelo, "masa_g_año"), QStringLiteral("1"));
        QCOMPARE(Celda(modelo, 0, "masa_g_año"), antes);
    }

    // Every kind of change undone step by step gives back each earlier document exactly, and
    // redone gives the later ones.
    void deshacer_y_rehacer() {
        auto modelo = Abre(Fuentes("docs/ejemplo.csv"), De_Fabrica());
        QVERIFY(modelo);
        // A snapshot holds copies of the rows and of each gas total. The totals are compared
        // without tolerance, so undo must also restore the order of the rows: adding the same
        // numbers in another order can change the last bits.
        struct Foto {
            std::vector<inventario::Fila> filas;
            std::vector<double> kg;
        };
        auto foto = [&] {
            Foto f{modelo->Filas(), {}};
            for (const auto& total : modelo->Total().gases)
                f.kg.push_back(total.kg);
            return f;
        };
        // The first snapshot precedes every change, so fotos[k] is the document after k steps.
        // Each change below must be followed by its own snapshot for the loops to line up.
        std::vector<Foto> fotos{foto()};
        const int horas = Columna(*modelo, "horas");
        modelo->setData(modelo->index(0, horas), QStringLiteral("4380"), Qt::EditRole);
        fotos.push_back(foto());
        // Two rows in one paste, the second holding just a name, so the step covers a complete row
        // and an incomplete one.
        modelo->Pega(5, 0, QStringLiteral("Nueva\tppm\t10\tCO\t3\t0,5\t100\nOtra\n"));
        fotos.push_back(foto());
        modelo->Inserta_Filas(2, 2);
        fotos.push_back(foto());
        // Mixes single rows with two neighbours, 3 and 4, so undo has to put rows back at several
        // separate places.
        modelo->Borra_Filas({0, 3, 4, 7});
        fotos.push_back(foto());
        // The result is checked here because a move that was refused would add no step and spoil
        // the count below.
        QVERIFY(modelo->Mueve_Filas(1, 2, -1));
        fotos.push_back(foto());
        // A sort is an undoable step like the others, so undoing it has to recover the earlier
        // order, which cannot be worked out from the sorted rows.
        modelo->sort(Columna(*modelo, "masa_kg_año"), Qt::DescendingOrder);
        fotos.push_back(foto());
        // Two cells in different rows and columns are emptied together and must make one step, not
        // two.
        modelo->Vacia({modelo->index(0, 0), modelo->index(1, horas)});
        fotos.push_back(foto());
        // Seven changes and eight snapshots: each change has to have pushed exactly one step. A
        // change that pushed two, or none, would shift every comparison that follows.
        QCOMPARE(modelo->Pila()->count(), static_cast<int>(fotos.size()) - 1);

        // After each undo the document is compared with the snapshot before step k. The loop stops
        // at 1 because k is unsigned and there is no step before the first.
        for (std::size_t k = fotos.size() - 1; k > 0; --k) {
            modelo->Pila()->undo();
            QVERIFY2(modelo->Filas() == fotos[k - 1].filas, qPrintable(QString::number(k)));
            QCOMPARE(foto().kg, fotos[k - 1].kg);
        }
        // With every step undone the stack is back at its clean state, so a document just read
        // from a file counts as unmodified; reading it must push no step.
        QVERIFY(modelo->Pila()->isClean());
        for (std::size_t k = 1; k < fotos.size(); ++k) {
            modelo->Pila()->redo();
            QVERIFY2(modelo->Filas() == fotos[k].filas, qPrintable(QString::number(k)));
            QCOMPARE(foto().kg, fotos[k].kg);
        }
    }

    // A sort orders numbers by their value, texts alphabetically, empty cells last; rows that
    // compare equal keep their order.
    void ordenar() {
        Fija_Formato(Coma);
        // Alphabetical order depends on the language, and the default locale is shared by the
        // whole process. It is therefore set before sorting and put back to the C locale at the
        // end.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
        Modelo_Inventario modelo(De_Fabrica());
        // The second column is left blank, so these rows carry just a source name and a
        // concentration. That suffices, since sorting does not need the rows to compute.
        modelo.Pega(0, 0, QStringLiteral("b\t\t10\nÁ\t\t9,5\na\t\t\nc\t\t10\nB\t\t100\n"));
        modelo.sort(Columna(modelo, "concentracion"), Qt::AscendingOrder);
        QStringList fuentes;
        for (int r = 0; r < modelo.rowCount(); ++r)
            fuentes << Celda(modelo, r, "fuente");
        // By value the order is 9.5, 10, 10, 100 and then the empty cell; as text, "9,5" would
        // come after "100". The two rows with 10 stay in pasted order, b before c.
        QCOMPARE(fuentes, (QStringList{"Á", "b", "c", "B", "a"}));
        modelo.sort(Columna(modelo, "fuente"), Qt::DescendingOrder);
        fuentes.clear();
        for (int r = 0; r < modelo.rowCount(); ++r)
            fuentes << Celda(modelo, r, "fuente");
        // The accented Á sorts next to a and before b, not after z. B comes before b although b
        // was ahead of it, so the two do not compare equal: case breaks the tie, and descending
        // order reverses it. No cell is empty here, so "a" is last by its letter.
        QCOMPARE(fuentes, (QStringList{"c", "B", "b", "Á", "a"}));
        QLocale::setDefault(QLocale::c());
    }

    // Per pollutant, the sums of kg/año and t/año of the rows that computed, in row order, and
    // the count of rows that failed; they follow every change.
    void totales_por_gas() {
        Modelo_Inventario modelo(De_Fabrica());
        modelo.Pega(0, 0,
                    QStringLiteral("a\tppm\t100\tSO2\t10\t1\t8760\n"
                                   "b\tppm\t150\tNOx\t10\t1\t8760\n"
                                   "c\tppm\t50\tSO2\t10\t1\t8760\n"
                                   "d\tmg/m3\t35.5\t\t8\t0.8\t4000\n"
                                   "e\tppm\tx\tSO2\t10\t1\t8760\n"));
        auto kg = [&](int fila) { return Celda(modelo, fila, "masa_kg_año").toDouble(); };
        auto t = [&](int fila) { return Celda(modelo, fila, "masa_t_año").toDouble(); };
        const inventario::Totales& totales = modelo.Total();
        // The groups follow the order in which each gas first appears: SO2 from rows a and c, NOx
        // from b, and the row without a gas from d. Row e also names SO2, but it failed, so it
        // counts in no group.
        QCOMPARE(totales.gases.size(), std::size_t(3));
        QCOMPARE(totales.gases[0].gas, std::string("SO2"));
        QCOMPARE(totales.gases[0].filas, std::size_t(2));
        // Comparing doubles with QCOMPARE allows a relative difference of about 1e-12, which
        // absorbs the rounding in the cells' text.
        QCOMPARE(totales.gases[0].kg, kg(0) + kg(2));
        QCOMPARE(totales.gases[0].t, t(0) + t(2));
        QCOMPARE(totales.gases[1].gas, std::string("NOx"));
        QCOMPARE(totales.gases[1].kg, kg(1));
        QCOMPARE(totales.gases[2].gas, std::string("(sin gas)"));
        QCOMPARE(totales.gases[2].t, t(3));
        QCOMPARE(totales.calculadas, std::size_t(4));
        QCOMPARE(totales.con_error, std::size_t(1));

        // The failed row mended adds to its gas; a row emptied adds to nothing.
        modelo.setData(modelo.index(4, Columna(modelo, "concentracion")), QStringLiteral("10"),
                       Qt::EditRole);
        QCOMPARE(modelo.Total().con_error, std::size_t(0));
        // Row e now computes, so it joins the SO2 group that already exists instead of opening a
        // new one.
        QCOMPARE(modelo.Total().gases[0].kg, kg(0) + kg(2) + kg(4));
        // Empties the seven cells that row b had filled. It was the one NOx row, so its group
        // disappears instead of staying at zero. The row itself remains, counted neither as
        // computed nor as failed: a, c, d and e make the four.
        modelo.Vacia({modelo.index(1, 0), modelo.index(1, 1), modelo.index(1, 2),
                      modelo.index(1, 3), modelo.index(1, 4), modelo.index(1, 5),
                      modelo.index(1, 6)});
        QCOMPARE(modelo.Total().gases.size(), std::size_t(2));
        QCOMPARE(modelo.Total().calculadas, std::size_t(4));
        QCOMPARE(modelo.Estado(1), inventario::Resumen::Estado::Vacia);
    }

    // The pollutant a row's masses add up to: a gas of the table by any of its names, else the
    // cell as written.
    void clave_de_gas_data() {
        QTest::addColumn<QString>("gas");
        QTest::addColumn<QString>("clave");
        prueba::Fila("nombre de la tabla", QStringLiteral("SO2"), QStringLiteral("SO2"));
        // Blanks around the name and letter case are ignored, and the key is the table's own
        // spelling, so rows written either way add to one total.
        prueba::Fila("en minúsculas y con blancos", QStringLiteral(" so2 "), QStringLiteral("SO2"));
        prueba::Fila("con subíndice", QStringLiteral("SO₂"), QStringLiteral("SO2"));
        prueba::Fila("por su nombre", QStringLiteral("Dióxido de azufre"), QStringLiteral("SO2"));
        // An alias gives the key of its main gas, so rows marked NO2 and NOx share a total.
        prueba::Fila("alias de NOx", QStringLiteral("NO2"), QStringLiteral("NOx"));
        // A numeric gas cell gets a label in front, so that its total cannot be mistaken for a gas
        // name; the number keeps the mark it was written with.
        prueba::Fila("peso molecular", QStringLiteral("32,5"),
                     QStringLiteral("peso molecular 32,5"));
        prueba::Fila("fuera de la tabla", QStringLiteral("Benceno"), QStringLiteral("Benceno"));
        // A cell of blanks counts as empty and gives the same key that totales_por_gas expects for
        // a row without a gas.
        prueba::Fila("sin gas", QStringLiteral(" "), QStringLiteral("(sin gas)"));
    }

    void clave_de_gas() {
        QFETCH(QString, gas);
        QTEST(QString::fromStdString(inventario::Clave_Gas(gas.toStdString())), "clave");
    }

    // A row that computes but looks odd keeps its results and says what in its aviso cell,
    // marked by colour and an icon; it adds to its total.
    void aviso_marcado() {
        Modelo_Inventario modelo(De_Fabrica());
        // The speed of 150 is what draws the notice; the other values match rows that compute
        // elsewhere in these tests without trouble.
        modelo.Pega(0, 0, QStringLiteral("a\tppm\t100\tSO2\t150\t1\t8760"));
        const QModelIndex aviso = modelo.index(0, Columna(modelo, "aviso"));
        const QString texto = modelo.data(aviso, Qt::DisplayRole).toString();
        // Looks just for the name of the column at fault, so the wording of the notice can change
        // without breaking the test.
        QVERIFY2(texto.contains(u"velocidad"), qPrintable(texto));
        QCOMPARE(modelo.data(aviso, Qt::ToolTipRole).toString(), texto);
        QVERIFY(!modelo.data(aviso, Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(modelo.data(aviso, Qt::BackgroundRole).isValid());
        // A notice is kept apart from an error: the error cell stays empty and the row counts as
        // computed.
        QCOMPARE(Celda(modelo, 0, "error"), QString());
        QVERIFY(!Celda(modelo, 0, "masa_g_año").isEmpty());
        QCOMPARE(modelo.Total().calculadas, std::size_t(1));
    }

    // A row that cannot be computed says why in its error cell and tool tip, marked by colour
    // and an icon there and in its row header; its other results stay empty.
    void errores_data() {
        // error is the start of the expected message, not always the whole of it. The messages say
        // "fila 2" for the first data row because the header counts as row 1.
        QTest::addColumn<QString>("linea");
        QTest::addColumn<bool>("con_dat");
        QTest::addColumn<QString>("error");
        prueba::Fila("sin ruta", QStringLiteral("a\t\t100\tSO2\t10\t1\t8760"), true,
                     QStringLiteral("fila 2: falta ruta"));
        prueba::Fila("velocidad que no es un número",
                     QStringLiteral("a\tppm\t100\tSO2\tdiez\t1\t8760"), true,
                     QStringLiteral("fila 2: velocidad «diez» no es un número"));
        // Both faults are reported in one message, joined by a semicolon, so the user can mend the
        // row in one go.
        prueba::Fila("dos errores a la vez", QStringLiteral("a\tppm\t-5\tSO2\t10\t\t8760"), true,
                     QStringLiteral("fila 2: concentracion «-5»: no se admiten valores negativos; "
                                    "falta diametro"));
        // The two values after the hours fall in temperatura and temperatura_c. Each is valid
        // alone; it is giving both that is refused.
        prueba::Fila("dos temperaturas", QStringLiteral("a\tppm\t100\tSO2\t10\t1\t8760\t300\t25"),
                     true, QStringLiteral("fila 2: dé temperatura o temperatura_c, no las dos"));
        // The message goes on with the path of the missing file, which lies in a temporary folder
        // and changes on each run, so the expected text stops at the opening quote.
        prueba::Fila("sin archivo de ajustes", QStringLiteral("a\tppm\t100\tSO2\t10\t1\t8760"),
                     false, QStringLiteral("fila 2: no se encuentra el archivo de ajustes «"));
    }

    void errores() {
        QFETCH(QString, linea);
        QFETCH(bool, con_dat);
        QFETCH(QString, error);
        // A new folder with nothing in it, so the settings path built from it points to no file.
        // Reading those settings does not stop the test: the fault has to surface in the row's
        // error cell.
        QTemporaryDir vacia;
        Modelo_Inventario modelo(
            con_dat ? De_Fabrica() : inventario::Ajustes::Lee(Ruta_De(vacia.filePath("dat"))));
        modelo.Pega(0, 0, linea);
        const QModelIndex celda = modelo.index(0, Columna(modelo, "error"));
        const QString texto = modelo.data(celda, Qt::DisplayRole).toString();
        QVERIFY2(texto.startsWith(error), qPrintable(texto));
        QCOMPARE(modelo.data(celda, Qt::ToolTipRole).toString(), texto);
        QVERIFY(!modelo.data(celda, Qt::DecorationRole).value<QIcon>().isNull());
        QVERIFY(modelo.data(celda, Qt::BackgroundRole).isValid());
        QVERIFY(!modelo.headerData(0, Qt::Vertical, Qt::DecorationRole).value<QIcon>().isNull());
        // No partial result may show, not even a figure that could still be worked out, such as
        // the molar volume of a row that lacks only its diameter.
        for (const char* resultado :
             {"volumen_molar", "concentracion_mg_m3", "masa_g_año", "masa_kg_año", "masa_t_año"}) {
            QCOMPARE(Celda(modelo, 0, resultado), QString());
        }
        QCOMPARE(modelo.Total().con_error, std::size_t(1));
        QCOMPARE(modelo.Total().calculadas, std::size_t(0));
    }

    // The error cell's colour keeps its text legible on a light and on a dark theme: a contrast
    // of at least 4.5 to 1 (WCAG 2.1, 1.4.3) with the theme's own text colour.
    void fondo_de_error_legible_data() {
        QTest::addColumn<QColor>("base");
        QTest::addColumn<QColor>("texto");
        prueba::Fila("tema claro", QColor(Qt::white), QColor(Qt::black));
        prueba::Fila("tema oscuro", QColor(0x2B, 0x2B, 0x2B), QColor(0xF0, 0xF0, 0xF0));
    }

    void fondo_de_error_legible() {
        QFETCH(QColor, base);
        QFETCH(QColor, texto);
        // The palette belongs to the whole application. It is changed before the model exists and
        // put back before any check, so a failed check cannot leave the dark theme to later tests.
        const QPalette antes = QGuiApplication::palette();
        QPalette paleta = antes;
        paleta.setColor(QPalette::Base, base);
        paleta.setColor(QPalette::Text, texto);
        QGuiApplication::setPalette(paleta);
        Modelo_Inventario modelo(De_Fabrica());
        // Without a route the row fails, which gives its error cell the background to be measured.
        modelo.Pega(0, 0, QStringLiteral("a\t\t100"));
        const QColor fondo =
            modelo.data(modelo.index(0, Columna(modelo, "error")), Qt::BackgroundRole)
                .value<QColor>();
        QGuiApplication::setPalette(antes);
        // Relative luminance: each channel is first turned from its sRGB value into linear light,
        // then weighted, with green counting most. White gives 1 and black gives 0.
        auto luminancia = [](const QColor& color) {
            auto canal = [](double c) {
                return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * canal(color.redF()) + 0.7152 * canal(color.greenF()) +
                   0.0722 * canal(color.blueF());
        };
        // The ratio puts the lighter colour on top whichever of the two it is, so one formula
        // serves both themes. Black on white gives 1.05 ÷ 0.05 = 21. With black text, the
        // background needs a luminance of at least 0.175 to reach 4.5.
        const double claro = std::max(luminancia(fondo), luminancia(texto));
        const double oscuro = std::min(luminancia(fondo), luminancia(texto));
        const double contraste = (claro + 0.05) / (oscuro + 0.05);
        QVERIFY2(contraste >= 4.5, qPrintable(QString::number(contraste)));
        // Needed because an unmarked cell would pass the contrast check easily: the colour has to
        // be legible and also different from the plain background.
        QVERIFY(fondo != base);
    }

    // The same file through the batch program and through the window: every result text the
    // same, and the window's save the batch program's report byte for byte.
    void igual_al_lote_data() {
        // Separator, decimal mark, title lines and encoding describe the report the batch program
        // writes. They serve to take it apart and to set the window's format; Abre is not told
        // them and has to find the file's form by itself.
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QChar>("separador");
        QTest::addColumn<QChar>("decimal");  // of the report, which the window is shown in
        QTest::addColumn<int>("titulos");    // lines above the report's header
        QTest::addColumn<bool>("windows_1252");
        prueba::Fila("el ejemplo de la guía", Fuentes("docs/ejemplo.csv"), QChar(u';'), QChar(u','),
                     0, false);
        prueba::Fila("filas buenas y malas, punto decimal",
                     Fuentes("tests/ui/datos/inventario.csv"), QChar(u','), QChar(u'.'), 0, false);
        prueba::Fila("condiciones de referencia y O2", Fuentes("docs/referencia.csv"), QChar(u';'),
                     QChar(u','), 0, false);
        prueba::Fila("líneas de título sobre la cabecera", Fuentes("tests/lote/datos/titulos.csv"),
                     QChar(u';'), QChar(u','), 2, false);
        // The report keeps the input's encoding, so it has to be decoded as Windows-1252 before
        // its texts can be compared with the window's.
        prueba::Fila("separadores de miles, Windows-1252", Fuentes("tests/lote/datos/millares.csv"),
                     QChar(u';'), QChar(u','), 0, true);
        prueba::Fila("una comilla que no se cierra", Fuentes("tests/lote/datos/comilla.csv"),
                     QChar(u';'), QChar(u','), 0, false);
        // A workbook goes in and a CSV report still comes out, here with semicolons and decimal
        // commas.
        prueba::Fila("libro de Excel escrito por openpyxl",
                     Fuentes("tests/lote/datos/inventario.xlsx"), QChar(u';'), QChar(u','), 0,
                     false);
        prueba::Fila("libro de LibreOffice", Fuentes("tests/lote/datos/inventario.ods"),
                     QChar(u';'), QChar(u','), 0, false);
    }

    void igual_al_lote() {
        QFETCH(QString, archivo);
        QFETCH(QChar, separador);
        QFETCH(QChar, decimal);
        QFETCH(int, titulos);
        QFETCH(bool, windows_1252);
        QTemporaryDir carpeta;
        const QString informe = carpeta.filePath(QStringLiteral("lote.csv"));
        QProcess lote;
        lote.start(QStringLiteral(EMISIONES_LOTE),
                   {archivo, QStringLiteral("--dat"), QStringLiteral(EMISIONES_DAT),
                    QStringLiteral("-o"), informe, QStringLiteral("-q")});
        // Waits for the program to end, for a minute at most, since its report is read right
        // after.
        QVERIFY(lote.waitForFinished(60000));
        // Some of the files hold rows that fail, so exit code 1 is accepted next to 0. Any other
        // code ends the test before the report is read.
        QVERIFY(lote.exitCode() == 0 || lote.exitCode() == 1);
        const QByteArray esperado = Lee(informe);
        // Ends the test here if there is no report, as the rows taken from it below would not
        // exist.
        QVERIFY(!esperado.isEmpty());

        Fija_Formato(decimal == u',' ? Coma : Punto);
        auto modelo = Abre(archivo, De_Fabrica());
        QVERIFY(modelo);
        const QString texto = windows_1252 ? QString::fromStdString(De_1252(esperado.toStdString()))
                                           : QString::fromUtf8(esperado);
        // Drops the title lines, so filas[0] is the header and row r of the model matches filas[r
        // + 1]. That is also why the row count is one less than the lines left.
        const QList<QStringList> filas = Celdas_Csv(texto, separador).mid(titulos);
        QCOMPARE(modelo->rowCount(), filas.size() - 1);
        QCOMPARE(modelo->columnCount(), filas[0].size());
        for (int c = 0; c < modelo->columnCount(); ++c)
            QCOMPARE(modelo->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                     filas[0][c]);
        for (int r = 0; r < modelo->rowCount(); ++r) {
            for (int c = 0; c < modelo->columnCount(); ++c) {
                QCOMPARE(modelo->data(modelo->index(r, c), Qt::DisplayRole).toString(),
                         filas[r + 1][c]);
            }
        }
        const QString ventana = carpeta.filePath(QStringLiteral("ventana.csv"));
        Guarda(*modelo, ventana);
        // Compares raw bytes, so encoding, separators, title lines and line ends must match too,
        // which the cell texts above cannot show.
        QCOMPARE(Lee(ventana), esperado);
    }

    // A save that cannot be written says which file and why, and leaves the earlier file as it
    // was and no temporary file behind.
    void guardado_que_falla_data() {
        // The error travels as a plain int because a test column needs a type Qt can store; the
        // watcher turns it back into an error code.
        QTest::addColumn<int>("codigo");
        QTest::addColumn<QString>("motivo");
        prueba::Fila("carpeta de solo lectura", static_cast<int>(std::errc::permission_denied),
                     QStringLiteral("no hay permiso para escribir ahí"));
        prueba::Fila("disco lleno", static_cast<int>(std::errc::no_space_on_device),
                     QStringLiteral("no queda espacio en el disco"));
    }

    void guardado_que_falla() {
        QFETCH(int, codigo);
        auto modelo = Abre(Fuentes("docs/ejemplo.csv"), De_Fabrica());
        QTemporaryDir carpeta;
        const QString ruta = carpeta.filePath(QStringLiteral("informe.csv"));
        QFile anterior(ruta);
        QVERIFY(anterior.open(QIODevice::WriteOnly));
        // Known contents for the file that is about to be overwritten, so that a cut or replaced
        // file can be told from an untouched one.
        anterior.write("lo de antes");
        anterior.close();
        // The write of the temporary file beside it fails, as in a folder the user cannot
        // write or on a full disk.
        archivos::Fija_Vigia(
            [codigo](archivos::Operacion operacion,
                     const std::filesystem::path&) -> std::optional<std::error_code> {
                // Returning a code makes the operation fail with it, and returning nothing lets it
                // go ahead. Other operations pass, so whatever the save does to clean up still
                // works.
                if (operacion == archivos::Operacion::Abre_Escritura ||
                    operacion == archivos::Operacion::Escribe) {
                    // The generic category is the one std::errc values belong to; with another
                    // category the number could mean a different error and give a different reason
                    // in the message.
                    return std::error_code(codigo, std::generic_category());
                }
                return std::nullopt;
            });
        QString mensaje;
        // If the save does not throw, mensaje stays empty and the comparison below fails, so a
        // write that wrongly succeeds is noticed.
        try {
            Guarda(*modelo, ruta);
        } catch (const lote::Error_Entrada& fallo) {
            mensaje = QString::fromUtf8(fallo.what());
        }
        // Removed before the checks, which read the folder and may return early.
        archivos::Fija_Vigia({});
        QFETCH(QString, motivo);
        QCOMPARE(mensaje, QStringLiteral("no se puede escribir «%1»: %2").arg(ruta, motivo));
        QCOMPARE(Lee(ruta), QByteArray("lo de antes"));
        // Hidden files are listed as well, so a leftover temporary file whose name starts with a
        // dot would be found.
        QCOMPARE(QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"informe.csv"});
    }
};

// Builds the application object before any test runs; palettes and icons need it. The .moc file is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(Prueba_Inventario)
#include "prueba_inventario.moc"
