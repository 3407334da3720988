// The workbook reader: the records of workbooks written by openpyxl and LibreOffice and of small
// ones made here for one feature each, its bounds against hostile files, its progress and
// cancellation; and emisiones-lote on workbooks, whose report equals the report of the same
// data as a CSV, byte for byte, and whose failures are said in Spanish with exit status 2.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "archivos_prueba.h"
#include "corrida_lote.h"
#include "libros_memoria.h"
#include "lote/hoja.h"

namespace {

// Feeds workbooks, either sample files or ones put together here from XML fragments, to the reader
// and to the command-line program, and compares what comes out with literal expectations. The
// builders turn fragments into the bytes of a whole .xlsx or .ods. Lee_Bytes hands such bytes to
// the reader, whose callback renders each record as one line of text, so a whole sheet compares as
// a QStringList. The later tests run the program with Ejecuta and check its output, its errors and
// its exit status. The tests share no state: what one writes goes to a temporary folder of its
// own.
QByteArray Bytes(const std::string& texto) {
    return QByteArray::fromStdString(texto);
}

QByteArray Zip(const libros::Partes& partes) {
    return Bytes(libros::Zip(partes));
}

// The defaults describe a workbook with one visible sheet, «Hoja1», bound to rId1. An empty string
// passed for hojas is not the same as leaving it out: it gives a workbook that lists no sheets. To
// pass estilos, the two arguments before it must be spelled out.
QByteArray Xlsx(const std::string& datos, const std::string& textos = {},
                const std::string& hojas = "<sheet name=\"Hoja1\" sheetId=\"1\" r:id=\"rId1\"/>",
                const std::string& estilos = {}) {
    return Bytes(libros::Xlsx(datos, textos, hojas, estilos));
}

QByteArray Ods(const std::string& hoja, const std::string& estilos = {}) {
    return Bytes(libros::Ods(hoja, estilos));
}

// Cells and rows of an ODS.
std::string Texto_Ods(const std::string& texto) {
    return "<table:table-cell office:value-type=\"string\"><text:p>" + texto +
           "</text:p></table:table-cell>";
}

// The paragraph says something other than the value, so a reader that took the displayed text
// instead of office:value would give «como se vea» and fail the comparison.
std::string Numero_Ods(const std::string& valor) {
    return "<table:table-cell office:value-type=\"float\" office:value=\"" + valor +
           "\"><text:p>como se vea</text:p></table:table-cell>";
}

// The attributes are pasted right after the tag name, so a text that is not empty must begin with
// a space, as in " table:number-rows-repeated=\"3\"". The cells are XML already and are not
// escaped.
std::string Fila_Ods(const std::string& celdas, const char* atributos = "") {
    return std::string("<table:table-row") + atributos + ">" + celdas + "</table:table-row>";
}

// A row of an ODS: cells of text.
std::string Fila_Ods(std::initializer_list<const char*> textos, const char* atributos = "") {
    // A braced list of literals prefers this overload because it needs no user-defined conversion.
    // Without it, a list of two such as {"fuente", "gas"} would still compile, as a std::string
    // built from a pair of iterators into unrelated arrays.
    std::string celdas;
    for (const char* texto : textos)
        celdas += Texto_Ods(texto);
    // Here celdas is a std::string, so the call goes to the overload above and does not recurse.
    return Fila_Ods(celdas, atributos);
}

// A record as one line: its row number, then its fields up to the last that is not empty.
QString Linea(const lote::Registro& registro) {
    // The row number leads the line, so a reader that lost count over blank or repeated rows shows
    // up in the comparison, not just one that misread a cell.
    QStringList campos{QString::number(registro.fila)};
    for (const auto& campo : registro.campos)
        campos << QString::fromUtf8(campo.data(), static_cast<qsizetype>(campo.size()));
    // Empty fields between others stay, and those at the end go: «a», empty, «b», empty in row 1
    // gives "1|a||b". The size check keeps the row number when all the fields are empty. The
    // trimmed line no longer shows how wide the record was, which is why Lectura keeps the width
    // apart.
    while (campos.size() > 1 && campos.back().isEmpty())
        campos.removeLast();
    return campos.join(u'|');
}

// What one reading left behind. If it fails, error is set, lineas keeps the records delivered
// before the failure, and libro stays as constructed, since the call that would assign it did not
// return.
struct Lectura {
    QStringList lineas;
    lote::Libro_Leido libro;
    QString error;  // Error_Libro's text
    // Taken from the record itself, before Linea drops the empty fields at its end.
    std::size_t ancho_maximo = 0;
};

// Turns a failed reading into a text that can be compared. Error_Libro is the one exception caught
// here: any other escapes to Qt Test and fails the test. The string_view borrows the buffer of
// bytes, which lives until the call ends, and the name is passed with its quotation marks because
// the expected messages quote it so.
Lectura Lee_Bytes(const QByteArray& bytes, const lote::Opciones_Libro& opciones = {}) {
    Lectura lectura;
    try {
        lectura.libro = lote::Lee_Libro_Bytes(
            std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), "«prueba»",
            [&](const lote::Registro& registro) {
                // Rendered to a QString of its own inside the callback, so nothing kept in lectura
                // depends on the record once the callback returns.
                lectura.lineas << Linea(registro);
                lectura.ancho_maximo = std::max(lectura.ancho_maximo, registro.campos.size());
            },
            opciones);
    } catch (const lote::Error_Libro& fallo) {
        lectura.error = QString::fromUtf8(fallo.what());
    }
    return lectura;
}

const char* const Bom = "\xEF\xBB\xBF";

}  // namespace

// Qt Test runs each slot once for every row that the slot of the same name plus _data adds. The
// two names must therefore change together, and each QFETCH must repeat the name and the type of a
// column added there.
class Prueba_Hoja : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // What each fixture gives, record by record. openpyxl writes inline strings and leaves no
    // value for a formula; LibreOffice writes shared strings, 15 digits and repeat counts, and
    // turns TRUE into a formula of value 1.
    void fixtures_data() {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<QStringList>("esperadas");
        // Column Z is the 26th field. «lejos» fills A, then 24 bars open the empty fields B to Y,
        // and the last bar brings Z.
        const QString lejos = QStringLiteral("12|lejos") + QString(24, u'|') + QStringLiteral("|Z");
        // The row numbers jump from 1 to 3 because a blank row yields no record yet still counts.
        // The same holds further down, where 10, 11 and 14 are missing.
        const QStringList comunes_inicio{"1|Inventario de emisiones 2024", "3|fuente|dato|otro",
                                         "4|Caldera ñandú|12.5|8760", "5|dos\nlíneas|0.3|-3.25",
                                         "6|diminuto|1.5E-07|1.5E+22"};
        // The empty field in the middle must survive: without it 1.234 would move from column C to
        // column B.
        const QStringList comunes_fin{"8|hueco||1.234"};
        const QStringList final{lejos, "13|iguales|7|7|7", "15|unida|||tras la unión"};
        // The three lists differ in rows 7 and 9 alone. A formula without a value at the end of
        // row 9 cannot be seen here, because Linea trims an empty last field; tipos_de_celda
        // checks how such a cell is marked.
        QTest::newRow("openpyxl, xlsx")
            << "celdas.xlsx"
            << comunes_inicio + QStringList{"7|verdad|VERDADERO|FALSO"} + comunes_fin +
                   QStringList{"9|  dos  espacios"} + final;
        QTest::newRow("LibreOffice, ods")
            << "celdas.ods"
            << comunes_inicio + QStringList{"7|verdad|1|0"} + comunes_fin +
                   QStringList{"9|  dos  espacios|2"} + final;
        QTest::newRow("LibreOffice, xlsx con textos compartidos")
            << "celdas.lo.xlsx"
            << comunes_inicio + QStringList{"7|verdad|VERDADERO|FALSO"} + comunes_fin +
                   QStringList{"9|  dos  espacios|2"} + final;
    }
    void fixtures() {
        QFETCH(QString, archivo);
        QFETCH(QStringList, esperadas);
        const Lectura lectura = Lee_Bytes(Lee(Fuentes("tests/lote/datos/") + archivo));
        // Compared first because QCOMPARE leaves the test at the first mismatch: a failed reading
        // then reports its reason instead of a list of missing lines.
        QCOMPARE(lectura.error, QString());
        QCOMPARE(lectura.lineas, esperadas);
        QCOMPARE(lectura.libro.hoja, std::string("Celdas"));
        // The reader's own count must agree with the number of times it called back, which the
        // comparison above has fixed at the size of esperadas.
        QCOMPARE(lectura.libro.registros, static_cast<std::size_t>(esperadas.size()));
        QCOMPARE(lectura.libro.cancelado, false);
        // No row is wider than the one that reaches column Z, however far LibreOffice's rows
        // of empty cells run on.
        QCOMPARE(lectura.ancho_maximo, std::size_t{26});
    }

    // One feature of each format in a workbook made for it.
    void formas_data() {
        QTest::addColumn<QByteArray>("libro");
        QTest::addColumn<QStringList>("esperadas");
        // Numbers come out in the shortest form that gives the same double: 12.50 becomes 12.5,
        // 1E-3 becomes 0.001, and the 21-digit integer is rounded to 123456789012345680000. Blanks
        // around the 7 go and the sign of -0 stays. What does not fit a double (1e400) or is no
        // number at all (abc) comes through as written.
        QTest::newRow("xlsx: números como los escribe cualquiera")
            << Xlsx(
                   "<row r=\"1\"><c r=\"A1\"><v>12.50</v></c><c r=\"B1\"><v>1E-3</v></c>"
                   "<c r=\"C1\"><v>0.30000000000000004</v></c><c r=\"D1\"><v> 7 </v></c>"
                   "<c r=\"E1\"><v>-0</v></c><c r=\"F1\"><v>123456789012345678901</v></c>"
                   "<c r=\"G1\" t=\"n\"><v>1e400</v></c><c r=\"H1\"><v>abc</v></c></row>")
            << QStringList{"1|12.5|0.001|0.30000000000000004|7|-0|123456789012345680000|1e400|abc"};
        // The runs «Cal» and «dera» join into one text and the phonetic reading in rPh is left
        // out. Escapes are decoded in a single pass: _x0041_ gives A and _x005F_ gives an
        // underscore, and the x0043_ that follows it stays as text, so the result is _x0043_ and
        // not C.
        QTest::newRow("xlsx: textos compartidos con tramos, fonética y escapes")
            << Xlsx(
                   "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"B2\" t=\"s\"><v>1</v></c>"
                   "</row>",
                   "<si><r><t>Cal</t></r><r><rPr/><t>dera</t></r><rPh><t>カ</t></rPh></si>"
                   "<si><t>_x0041_B_x005F_x0043_</t></si>")
            << QStringList{"2|Caldera|AB_x0043_"};
        // A row or a cell without a reference takes the place after the one before it. In the
        // second row C2 sets the column to the third, so the next cell lands in D and the fields
        // are empty, empty, 3, 4.
        QTest::newRow("xlsx: texto en línea, fórmula de texto, error, celdas sin referencia")
            << Xlsx(
                   "<row><c t=\"inlineStr\"><is><t>en línea</t></is></c><c t=\"str\"><f>A1</f>"
                   "<v>de fórmula</v></c><c t=\"e\"><v>#DIV/0!</v></c></row>"
                   "<row><c r=\"C2\"><v>3</v></c><c><v>4</v></c></row>")
            << QStringList{"1|en línea|de fórmula|#DIV/0!", "2|||3|4"};
        // The sheetId values run against the order of the list: a reader that chose the lowest
        // sheetId would go to «Segunda» and rId9.
        QTest::newRow("xlsx: la primera hoja es la primera de la lista, no la de sheet1.xml")
            << Xlsx("<row r=\"1\"><c t=\"inlineStr\"><is><t>sí</t></is></c></row>", {},
                    "<sheet name=\"Primera\" sheetId=\"2\" r:id=\"rId1\"/>"
                    "<sheet name=\"Segunda\" sheetId=\"1\" r:id=\"rId9\"/>")
            << QStringList{"1|sí"};
        // The rows add up: three repeated ones with data, two blank ones without a record, so the
        // last is row 3 + 2 + 1 = 6. Its value is 0.125 from the attribute, not the «12,5 %»
        // displayed. The thousand million empty cells at its end must not become fields.
        QTest::newRow("ods: filas repetidas con datos, celdas repetidas, huecos")
            << Ods("<table:table table:name=\"H\">" +
                   Fila_Ods({"a", "b"}, " table:number-rows-repeated=\"3\"") +
                   "<table:table-row table:number-rows-repeated=\"2\"><table:table-cell/>"
                   "</table:table-row><table:table-row><table:table-cell "
                   "table:number-columns-repeated=\"2\"/><table:table-cell "
                   "table:number-columns-repeated=\"2\" office:value-type=\"float\" "
                   "office:value=\"0.125\"><text:p>12,5 %</text:p></table:table-cell>"
                   "<table:table-cell table:number-columns-repeated=\"1000000000\"/>"
                   "</table:table-row></table:table>")
            << QStringList{"1|a|b", "2|a|b", "3|a|b", "6|||0.125|0.125"};
        // Blanks at the edges of a paragraph go, and a run of them, line break included, becomes
        // one space; text:s with a count of 3 stands for three real ones. Paragraphs join with a
        // line break and the note is left out. The covered cell gives an empty field that still
        // takes up column B, so «visible» stays in C.
        QTest::newRow("ods: blancos, tabuladores, saltos, párrafos, nota y celda cubierta")
            << Ods("<table:table table:name=\"H\"><table:table-row><table:table-cell "
                   "office:value-type=\"string\"><text:p>  uno \n  dos<text:s text:c=\"3\"/>tres"
                   "<text:tab/>cuatro<text:line-break/>cinco </text:p><text:p>otro "
                   "<text:span>párrafo</text:span></text:p><office:annotation><text:p>nota"
                   "</text:p></office:annotation></table:table-cell><table:covered-table-cell "
                   "office:value-type=\"string\"><text:p>oculta</text:p></table:covered-table-cell>"
                   "<table:table-cell office:value-type=\"string\"><text:p>visible</text:p>"
                   "</table:table-cell></table:table-row></table:table>")
            << QStringList{"1|uno dos   tres\tcuatro\ncinco\notro párrafo||visible"};
        // The nested table adds neither text nor rows to the count: the outer row that holds it
        // yields no record as row 1, and the next one is row 2.
        QTest::newRow("ods: solo la primera hoja, no una tabla dentro de una celda")
            << Ods("<table:table table:name=\"Primera\"><table:table-row><table:table-cell>"
                   "<table:table><table:table-row><table:table-cell office:value-type=\"string\">"
                   "<text:p>anidada</text:p></table:table-cell></table:table-row></table:table>"
                   "</table:table-cell></table:table-row>" +
                   Fila_Ods({"de la primera"}) + "</table:table><table:table table:name=\"Otra\">" +
                   Fila_Ods({"de la segunda"}) + "</table:table>")
            << QStringList{"2|de la primera"};
        // A template's sheet of lists, hidden before the inventory: the first tab the clerk
        // sees is read.
        QTest::newRow("xlsx: la primera hoja visible, tras una oculta y una muy oculta")
            << Xlsx("<row r=\"1\"><c t=\"inlineStr\"><is><t>visible</t></is></c></row>", {},
                    "<sheet name=\"Listas\" sheetId=\"2\" state=\"hidden\" r:id=\"rId9\"/>"
                    "<sheet name=\"Macros\" sheetId=\"3\" state=\"veryHidden\" r:id=\"rId8\"/>"
                    "<sheet name=\"Inventario\" sheetId=\"1\" r:id=\"rId1\"/>")
            << QStringList{"1|visible"};
        // In an ODS the table element does not say that it is hidden. Its style does, so the
        // reader has to look up ta2 among the styles and find display="false" before it passes
        // over «Listas».
        QTest::newRow("ods: la primera hoja visible, tras una oculta")
            << Ods("<table:table table:name=\"Listas\" table:style-name=\"ta2\">" +
                       Fila_Ods({"SO2"}) + "</table:table><table:table table:name=\"Inventario\" " +
                       "table:style-name=\"ta1\">" + Fila_Ods({"visible"}) + "</table:table>",
                   "<style:style style:name=\"ta1\" style:family=\"table\"><style:table-properties "
                   "table:display=\"true\"/></style:style><style:style style:name=\"ta2\" "
                   "style:family=\"table\"><style:table-properties table:display=\"false\"/>"
                   "</style:style>")
            << QStringList{"1|visible"};
    }
    void formas() {
        QFETCH(QByteArray, libro);
        QFETCH(QStringList, esperadas);
        const Lectura lectura = Lee_Bytes(libro);
        QCOMPARE(lectura.error, QString());
        QCOMPARE(lectura.lineas, esperadas);
        // The tag of the row works as a switch here. A row renamed without «visible» would lose
        // this check without a warning, and a new one with the word in its tag must call its sheet
        // «Inventario».
        if (QString(QTest::currentDataTag()).contains("visible")) {
            QCOMPARE(lectura.libro.hoja, "Inventario");
        }
    }

    // What each cell was, beside its text: a text (T) keeps its digits for the engine to read
    // as a CSV's cell of unknown mark, a number (N) is exact, a percentage is the number the
    // sheet shows and «%», a formula saved without its value (F) is marked, not an empty cell.
    void tipos_de_celda_data() {
        QTest::addColumn<QByteArray>("libro");
        QTest::addColumn<QString>("esperada");
        // Formats: 0 general, 1 built-in 10 ("0.00%"), 2 custom "0.0%", 3 custom with a quoted
        // "%" (a text, not a percentage), 4 custom with an escaped one.
        const std::string estilos =
            "<numFmts count=\"3\"><numFmt numFmtId=\"164\" formatCode=\"0.0%\"/>"
            "<numFmt numFmtId=\"165\" formatCode=\"0&quot; %&quot;\"/>"
            "<numFmt numFmtId=\"166\" formatCode=\"0\\%\"/></numFmts>"
            "<cellXfs count=\"5\"><xf numFmtId=\"0\"/><xf numFmtId=\"10\"/><xf numFmtId=\"164\"/>"
            "<xf numFmtId=\"165\"/><xf numFmtId=\"166\"/></cellXfs>";
        // The s attribute is an index into cellXfs, not a format number: s="1" leads to format 10
        // and turns 0.14 into «14 %», and s="2" leads to 164 and turns 0.0805 into «8.05 %». A
        // formula with an empty value is marked F, but with t="str" the empty value is a text. The
        // last cell has a percentage style and is still a text, because the cell's type comes
        // before its format.
        QTest::newRow("xlsx")
            << Xlsx(
                   "<row r=\"1\"><c t=\"inlineStr\"><is><t>8.760</t></is></c><c><v>1.234</v></c>"
                   "<c s=\"1\"><v>0.14</v></c><c s=\"2\"><v>0.0805</v></c><c s=\"3\"><v>14</v>"
                   "</c><c s=\"4\"><v>14</v></c><c><f>A1*2</f><v></v></c><c t=\"str\"><f>A1</f>"
                   "<v></v></c><c s=\"1\" t=\"s\"><v>0</v></c></row>",
                   "<si><t>texto</t></si>", "<sheet name=\"Hoja1\" sheetId=\"1\" r:id=\"rId1\"/>",
                   estilos)
            << "1|8.760 T|1.234 N|14 % N|8.05 % N|14 N|14 N| F| T|texto T";
        // The percentage is told by the value type of the cell, without any style. A formula cell
        // with no value type is marked F, while one that carries its value counts as a plain
        // number.
        QTest::newRow("ods")
            << Ods("<table:table table:name=\"H\"><table:table-row>" + Texto_Ods("8.760") +
                   Numero_Ods("1.234") +
                   "<table:table-cell office:value-type=\"percentage\" office:value=\"0.14\">"
                   "<text:p>14 %</text:p></table:table-cell><table:table-cell "
                   "table:formula=\"of:=[.A1]*2\"/><table:table-cell table:formula=\"of:=1\" "
                   "office:value-type=\"float\" office:value=\"1\"><text:p>1</text:p>"
                   "</table:table-cell></table:table-row></table:table>")
            << "1|8.760 T|1.234 N|14 % N| F|1 N";
    }
    void tipos_de_celda() {
        QFETCH(QByteArray, libro);
        QFETCH(QString, esperada);
        QStringList lineas;
        lote::Opciones_Libro opciones;
        // Called directly and not through Lee_Bytes, whose lines hold no cell types. Linea would
        // also trim the empty fields at the end, and here an empty field still has a mark to show.
        lote::Lee_Libro_Bytes(
            std::string_view(libro.constData(), static_cast<std::size_t>(libro.size())), "«prueba»",
            [&](const lote::Registro& registro) {
                QStringList campos{QString::number(registro.fila)};
                // The two vectors run in parallel, one mark for each field, and the loop below
                // indexes both with the same i. Inside a lambda QCOMPARE returns from the callback
                // alone; the record is then missing from lineas, so the final comparison fails as
                // well.
                QCOMPARE(registro.celdas_libro.size(), registro.campos.size());
                for (std::size_t i = 0; i < registro.campos.size(); ++i) {
                    const auto tipo = registro.celdas_libro[i];
                    campos << QString::fromUtf8(registro.campos[i].data(),
                                                static_cast<qsizetype>(registro.campos[i].size())) +
                                  (tipo == lote::Celda_Libro::Texto    ? " T"
                                   : tipo == lote::Celda_Libro::Numero ? " N"
                                                                       : " F");
                }
                lineas << campos.join(u'|');
            },
            opciones);
        QCOMPARE(lineas, QStringList{esperada});
    }

    // Hostile or broken workbooks: each one a Spanish reason, quickly, with no more memory than
    // a row needs. The bounds that would take gigabytes to reach are lowered.
    void limites_data() {
        // A zero in bytes_miembro or bytes_textos stands for the reader's own bound; limites
        // lowers a bound only when the number is positive.
        QTest::addColumn<QByteArray>("libro");
        QTest::addColumn<int>("bytes_miembro");
        QTest::addColumn<int>("bytes_textos");
        QTest::addColumn<QString>("error");
        // 2 << 20 is 2097152 letters, twice the 1048576 allowed, so the same text goes past both
        // the lowered bound of a part and the fixed bound of a cell.
        const std::string mucho(2 << 20, 'a');
        std::string textos;
        // 600 texts of 2000 letters make 1200000 bytes, over the lowered bound of 1048576. Each
        // text is small by itself, so it is the sum that must be checked.
        for (int i = 0; i < 600; ++i)
            textos += "<si><t>" + std::string(2000, 'a') + "</t></si>";
        const std::string laughs =
            "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 "
            "\"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">]>";
        // The bound is lowered to 1 << 20, which the message gives as 1 MB. Changing the number
        // here means changing the expected text too.
        QTest::newRow("bomba zip: la hoja se descomprime en más de lo admitido")
            << Xlsx("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + mucho +
                    "x</t></is></c></row>")
            << (1 << 20) << 0
            << "no se puede leer «prueba»: su parte «xl/worksheets/sheet1.xml» pasa de 1 MB al "
               "descomprimirla";
        // The sheet has no rows at all, so no cell refers to these texts: the failure must come
        // from loading them.
        QTest::newRow("textos compartidos de más")
            << Xlsx("", textos) << 0 << (1 << 20)
            << "no se puede leer «prueba»: sus textos compartidos pasan de 1 MB";
        // Both bounds stay at their defaults, so the part itself is admitted and it is the limit
        // of one cell that stops the reading.
        QTest::newRow("una celda de más de 1 MB")
            << Ods("<table:table><table:table-row><table:table-cell><text:p>" + mucho +
                   "x</text:p></table:table-cell></table:table-row></table:table>")
            << 0 << 0 << "no se puede leer «prueba»: una celda de la fila 1 pasa de 1048576 bytes";
        // The counterpart of the empty cells repeated as many times in formas_data, which are
        // accepted: a repetition breaks the limit when its cells hold data.
        QTest::newRow("mil millones de columnas con datos")
            << Ods("<table:table><table:table-row><table:table-cell "
                   "table:number-columns-repeated=\"1000000000\" office:value-type=\"string\">"
                   "<text:p>a</text:p></table:table-cell></table:table-row></table:table>")
            << 0 << 0
            << "no se puede leer «prueba»: la fila 1 tiene datos más allá de la columna 16384";
        // XFE is 24 * 676 + 6 * 26 + 5 = 16385, the first column past the limit of 16384, so an
        // error of one in the comparison would show.
        QTest::newRow("una celda tras la columna XFD")
            << Xlsx("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>") << 0 << 0
            << "no se puede leer «prueba»: la fila 1 tiene datos más allá de la columna 16384";
        QTest::newRow("mil millones de filas con datos")
            << Ods("<table:table>" + Fila_Ods({"a"}, " table:number-rows-repeated=\"1000000000\"") +
                   "</table:table>")
            << 0 << 0
            << "no se puede leer «prueba»: la hoja tiene datos más allá de la fila 1048576";
        // Row numbers must rise from one row to the next. The message names the row that broke the
        // order, 1, and not the one before it.
        QTest::newRow("filas desordenadas")
            << Xlsx("<row r=\"2\"><c><v>1</v></c></row><row r=\"1\"><c><v>1</v></c></row>") << 0
            << 0 << "no se puede leer «prueba»: las filas de su hoja no están en orden (fila 1)";
        // The document is refused for its DOCTYPE, before the reference to lol2 in the body can
        // expand to anything.
        QTest::newRow("expansión de entidades (DOCTYPE)")
            << Zip({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                    {"content.xml", laughs + "<a>&lol2;</a>"}})
            << 0 << 0
            << "no se puede leer «prueba»: su parte «content.xml» declara un tipo de documento "
               "(DOCTYPE), que un libro no lleva";
        QTest::newRow("XML mal formado")
            << Ods("<table:table><table:table-row></table:table>") << 0 << 0
            << "no se puede leer «prueba»: su parte «content.xml» no es XML válido (línea 1)";
        // The index counts from 0 and the workbook has a single text, so 5 points past the end of
        // the list.
        QTest::newRow("texto compartido que no existe")
            << Xlsx("<row r=\"1\"><c t=\"s\"><v>5</v></c></row>", "<si><t>a</t></si>") << 0 << 0
            << "no se puede leer «prueba»: una celda de la fila 1 remite a un texto compartido "
               "que no existe";
        QTest::newRow("un zip que no es un libro")
            << Zip({{"a.txt", "hola"}}) << 0 << 0
            << "no se puede leer «prueba»: es un archivo zip, pero no un libro .xlsx ni .ods";
        // There is no content.xml in this zip: the mimetype entry is enough to tell the kind of
        // document and to give the more exact reason.
        QTest::newRow("un documento de texto OpenDocument")
            << Zip({{"mimetype", "application/vnd.oasis.opendocument.text"}}) << 0 << 0
            << "no se puede leer «prueba»: es un documento OpenDocument, pero no una hoja de "
               "cálculo";
        QTest::newRow("xlsx sin hojas")
            << Xlsx("", {}, "") << 0 << 0 << "no se puede leer «prueba»: el libro no tiene hojas";
        QTest::newRow("ods sin hojas")
            << Ods("") << 0 << 0 << "no se puede leer «prueba»: el libro no tiene hojas";
    }
    void limites() {
        QFETCH(QByteArray, libro);
        QFETCH(int, bytes_miembro);
        QFETCH(int, bytes_textos);
        QFETCH(QString, error);
        lote::Opciones_Libro opciones;
        // The bounds not lowered here keep the values that Opciones_Libro gives them.
        if (bytes_miembro > 0) opciones.limites.bytes_miembro = bytes_miembro;
        if (bytes_textos > 0) opciones.limites.bytes_textos = bytes_textos;
        QElapsedTimer reloj;
        reloj.start();
        const Lectura lectura = Lee_Bytes(libro, opciones);
        // Only the reason is compared. How many records came out before the failure is left open,
        // so the reader may find the problem late in the sheet.
        QCOMPARE(lectura.error, error);
        // The clock covers the reading and not the building of the workbook. The 20 seconds are
        // wide enough for a slow machine, yet a reader that walked through every repeated cell or
        // row would be likely to exceed them.
        QVERIFY2(reloj.elapsed() < 20000, qPrintable(QString::number(reloj.elapsed())));
    }

    // The progress grows to a total known from the start; the cancel flag stops the reading
    // after the record that set it.
    void avance_y_cancelacion_data() {
        QTest::addColumn<QString>("archivo");
        QTest::newRow("ods") << "celdas.ods";
        QTest::newRow("xlsx con textos compartidos") << "celdas.lo.xlsx";
    }
    void avance_y_cancelacion() {
        QFETCH(QString, archivo);
        const QByteArray libro = Lee(Fuentes("tests/lote/datos/") + archivo);
        std::vector<std::pair<std::uintmax_t, std::uintmax_t>> avances;
        lote::Opciones_Libro opciones;
        // Keeps each call as a pair of work done and total, so that the whole sequence can be
        // checked after the reading.
        opciones.avance = [&](std::uintmax_t hechos, std::uintmax_t total) {
            avances.emplace_back(hechos, total);
        };
        QCOMPARE(Lee_Bytes(libro, opciones).error, QString());
        QVERIFY(!avances.empty());
        // The total must be the same in each call and the work done may stand still but not go
        // back; otherwise a bar drawn from these numbers would jump.
        for (std::size_t i = 0; i < avances.size(); ++i) {
            QCOMPARE(avances[i].second, avances.front().second);
            if (i > 0) QVERIFY(avances[i].first >= avances[i - 1].first);
        }
        QVERIFY(avances.back().first > 0);
        // The last call must reach the total exactly, so that a bar ends full.
        QCOMPARE(avances.back().first, avances.back().second);

        std::atomic<bool> cancela{false};
        // Drops the progress callback, so that the flag alone steers the second reading. The
        // options keep a pointer to cancela, which therefore has to outlive the call.
        opciones.avance = {};
        opciones.cancela = &cancela;
        std::size_t vistos = 0;
        const lote::Libro_Leido leido = lote::Lee_Libro_Bytes(
            std::string_view(libro.constData(), static_cast<std::size_t>(libro.size())), "«p»",
            [&](const lote::Registro&) {
                // Raised in the middle of the second record, which still counts. Both fixtures
                // hold 11 records, so a count of 2 shows that the reading stopped early.
                if (++vistos == 2) cancela = true;
            },
            opciones);
        // A cancelled reading returns as a normal one does, with cancelado set, and does not
        // throw.
        QCOMPARE(leido.cancelado, true);
        QCOMPARE(leido.registros, std::size_t{2});
        QCOMPARE(vistos, std::size_t{2});
    }

    // The guide's sample as a workbook gives the report of the sample as a CSV, byte for byte:
    // from a file, from standard input, written by openpyxl or by LibreOffice. A workbook's
    // report is in the Spanish spreadsheet form and, unless asked otherwise, UTF-8 with its mark.
    void mismo_informe_que_el_csv_data() {
        QTest::addColumn<QString>("archivo");
        QTest::addColumn<bool>("por_entrada_estandar");
        QTest::addColumn<bool>("sin_marca");
        QTest::newRow("xlsx de openpyxl") << "inventario.xlsx" << false << true;
        // Standard input brings no file name, so the program has to recognise the workbook by its
        // bytes.
        QTest::newRow("xlsx por la entrada estándar") << "inventario.xlsx" << true << true;
        QTest::newRow("ods de LibreOffice") << "inventario.ods" << false << true;
        QTest::newRow("ods, con la marca de UTF-8") << "inventario.ods" << false << false;
    }
    void mismo_informe_que_el_csv() {
        QFETCH(QString, archivo);
        QFETCH(bool, por_entrada_estandar);
        QFETCH(bool, sin_marca);
        const QString ruta = Fuentes("tests/lote/datos/") + archivo;
        // With «-» as the input, the bytes of the file are handed to Ejecuta below; with a path
        // they are not, and the program opens the file itself.
        QStringList argumentos{por_entrada_estandar ? QStringLiteral("-") : ruta,
                               QStringLiteral("--dat"), Fuentes("dat")};
        if (sin_marca) argumentos << QStringLiteral("--codificacion-salida=utf-8");
        const Corrida corrida =
            Ejecuta(argumentos, por_entrada_estandar ? Lee(ruta) : QByteArray());
        QCOMPARE(corrida.errores, QByteArray());
        QCOMPARE(corrida.estado, 0);
        // The sample's report, as the program writes it by default: UTF-8 with its mark.
        const QByteArray esperado = Lee(Fuentes("tests/lote/datos/ejemplo.esperado.csv"));
        // Makes sure that the expected file begins with the three bytes of the mark, since mid(3)
        // in the next comparison cuts that many whatever they are.
        QVERIFY(esperado.startsWith(Bom));
        QCOMPARE(corrida.salida, sin_marca ? esperado.mid(3) : esperado);
    }

    // Numbers kept as text with a decimal comma ("12,5") read as numbers with --decimal , (and
    // the number cells with it): the report of the same row with a number cell.
    void decimal_de_un_libro() {
        // The velocity as a number cell ("=12.5") or as a text.
        auto fila = [](const std::string& velocidad) {
            // The leading «=» is a convention of this lambda and does not reach the workbook:
            // "=12.5" becomes a number cell of 12.5, while "12,5" stays a text with its comma.
            return "<table:table>" +
                   Fila_Ods({"fuente", "ruta", "concentracion", "gas", "velocidad", "diametro",
                             "horas"}) +
                   Fila_Ods(Texto_Ods("Caldera") + Texto_Ods("ppm") + Numero_Ods("100") +
                            Texto_Ods("SO2") +
                            (velocidad[0] == '=' ? Numero_Ods(velocidad.substr(1))
                                                 : Texto_Ods(velocidad)) +
                            Numero_Ods("1.2") + Numero_Ods("8760")) +
                   "</table:table>";
        };
        QTemporaryDir carpeta;
        QVERIFY(carpeta.isValid());
        const QString con_numero = carpeta.filePath(QStringLiteral("numero.ods"));
        const QString con_texto = carpeta.filePath(QStringLiteral("texto.ods"));
        QVERIFY(Guarda_Bytes(con_numero, Ods(fila("=12.5"))));
        QVERIFY(Guarda_Bytes(con_texto, Ods(fila("12,5"))));
        const QStringList dat{QStringLiteral("--dat"), Fuentes("dat")};
        const Corrida esperada = Ejecuta(QStringList{con_numero} + dat);
        QCOMPARE(esperada.estado, 0);
        // Pins the content of the reference report, with its decimal commas, before the other run
        // is compared with it: two reports that were wrong in the same way would otherwise pass as
        // equal.
        QVERIFY(esperada.salida.contains("\nCaldera;ppm;100;SO2;12,5;1,2;8760;"));
        // The option applies to texts. The number cell 1.2 in the same row must remain 1.2 and not
        // be read as if its point separated thousands.
        const Corrida con_coma =
            Ejecuta(QStringList{con_texto, QStringLiteral("--decimal"), QStringLiteral(",")} + dat);
        QCOMPARE(con_coma.errores, QByteArray());
        QCOMPARE(con_coma.salida, esperada.salida);
        // Without it the text is the row's error, not a silent number.
        const Corrida sin_coma = Ejecuta(QStringList{con_texto} + dat);
        // Status 1 goes with a report that was written but has a row in error; a workbook that
        // cannot be used at all gives 2, as libro_que_no_sirve checks.
        QCOMPARE(sin_coma.estado, 1);
        QVERIFY2(sin_coma.salida.contains("velocidad «12,5»"), sin_coma.salida.constData());
        // A number cell of 1.234 m, then the text «1.234» in the row below: the same text, read
        // anew as a text, so it names both readings.
        const auto diametro = [](const std::string& celda) {
            // The diameter arrives as a finished cell, so the two rows of the next workbook differ
            // in the type of that one cell and in nothing else.
            return Fila_Ods(Texto_Ods("Caldera") + Texto_Ods("ppm") + Numero_Ods("100") +
                            Texto_Ods("SO2") + Numero_Ods("10") + celda + Numero_Ods("8760"));
        };
        const QString mismo_texto = carpeta.filePath(QStringLiteral("mismo_texto.ods"));
        QVERIFY(Guarda_Bytes(mismo_texto, Ods("<table:table>" +
                                              Fila_Ods({"fuente", "ruta", "concentracion", "gas",
                                                        "velocidad", "diametro", "horas"}) +
                                              diametro(Numero_Ods("1.234")) +
                                              diametro(Texto_Ods("1.234")) + "</table:table>")));
        const Corrida dos_filas = Ejecuta(QStringList{mismo_texto} + dat);
        QCOMPARE(dos_filas.estado, 1);
        const QList<QByteArray> lineas = dos_filas.salida.trimmed().split('\n');
        // The header and the two rows. The call to trimmed removes the last line break, which
        // would otherwise add an empty fourth element to the split.
        QCOMPARE(lineas.size(), 3);
        // The number cell raises no doubt, so the last two columns of its row are empty; in the
        // next line the message must be present.
        QVERIFY2(lineas[1].trimmed().endsWith(";;"), lineas[1].constData());
        // The header is row 1 of the sheet, so the second row of data is row 3, the number the
        // clerk sees in the spreadsheet.
        QVERIFY2(lineas[2].contains("fila 3: diametro «1.234» puede ser 1234"),
                 lineas[2].constData());
    }

    // A title line above the header, with a blank row between them: the header is found below
    // it as in a CSV, and the report is that of the same rows as a CSV, byte for byte.
    void titulos_sobre_la_cabecera_data() {
        QTest::addColumn<QByteArray>("libro");
        // The blank row is given as a raw cell element, which selects the overload for ready-made
        // cells; as a list it would become a cell with that text in it.
        QTest::newRow("ods") << Ods(
            "<table:table>" + Fila_Ods({"Inventario 2024"}) + Fila_Ods("<table:table-cell/>") +
            Fila_Ods({"fuente", "ruta", "concentracion", "gas", "velocidad", "diametro", "horas"}) +
            Fila_Ods(Texto_Ods("Caldera 1") + Texto_Ods("ppm") + Numero_Ods("100") +
                     Texto_Ods("SO2") + Numero_Ods("12.5") + Numero_Ods("1") + Numero_Ods("8760")) +
            "</table:table>");
        // Here the blank row is simply absent: the numbers go from 1 to 3. Shared texts 0 to 6 are
        // the names of the header in order, and 7, 8 and 9 are «Caldera 1», «ppm» and «SO2». The
        // cells have no references, so their order alone sets their columns.
        QTest::newRow("xlsx") << Xlsx(
            "<row r=\"1\"><c t=\"inlineStr\"><is><t>Inventario 2024</t></is></c></row>"
            "<row r=\"3\"><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c>"
            "<c t=\"s\"><v>2</v></c><c t=\"s\"><v>3</v></c><c t=\"s\"><v>4</v></c>"
            "<c t=\"s\"><v>5</v></c><c t=\"s\"><v>6</v></c></row><row r=\"4\">"
            "<c t=\"s\"><v>7</v></c><c t=\"s\"><v>8</v></c><c><v>100</v></c>"
            "<c t=\"s\"><v>9</v></c><c><v>12.5</v></c><c><v>1</v></c><c><v>8760</v></c>"
            "</row>",
            "<si><t>fuente</t></si><si><t>ruta</t></si><si><t>concentracion</t></si>"
            "<si><t>gas</t></si><si><t>velocidad</t></si><si><t>diametro</t></si>"
            "<si><t>horas</t></si><si><t>Caldera 1</t></si><si><t>ppm</t></si>"
            "<si><t>SO2</t></si>");
    }
    void titulos_sobre_la_cabecera() {
        QFETCH(QByteArray, libro);
        QTemporaryDir carpeta;
        QVERIFY(carpeta.isValid());
        // The .ods bytes are saved under this .xlsx name too, so that row also shows that the
        // content decides the format and not the extension.
        const QString ruta_libro = carpeta.filePath(QStringLiteral("titulos.xlsx"));
        const QString ruta_csv = carpeta.filePath(QStringLiteral("titulos.csv"));
        QVERIFY(Guarda_Bytes(ruta_libro, libro));
        QVERIFY(Guarda_Bytes(ruta_csv,
                             "Inventario 2024\r\n\r\n"
                             "fuente;ruta;concentracion;gas;velocidad;diametro;horas\r\n"
                             "Caldera 1;ppm;100;SO2;12,5;1;8760\r\n"));
        const QStringList dat{QStringLiteral("--dat"), Fuentes("dat")};
        const Corrida de_csv = Ejecuta(QStringList{ruta_csv} + dat);
        QCOMPARE(de_csv.estado, 0);
        const Corrida de_libro = Ejecuta(QStringList{ruta_libro} + dat);
        // The two inputs have different names and their messages must still be equal, so the
        // notice about the skipped title cannot include the path.
        QCOMPARE(de_libro.errores, de_csv.errores);
        // Without this check the comparison above would also hold if neither run said anything
        // about the line it skipped.
        QVERIFY(de_libro.errores.contains("«Inventario 2024»"));
        QCOMPARE(de_libro.estado, 0);
        QCOMPARE(de_libro.salida, de_csv.salida);
    }

    // A workbook that cannot be used: one line that names the file and the reason, exit 2, and
    // no report left behind.
    void libro_que_no_sirve_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");  // %1: the input's path
        const QByteArray inventario = Lee(Fuentes("tests/lote/datos/inventario.xlsx"));
        QByteArray alterado = inventario;
        // A byte of the deflated sheet: its check sum no longer matches.
        const qsizetype hoja = alterado.indexOf("xl/worksheets/sheet1.xml");
        // An exclusive or with a number other than zero changes the byte whatever its value was,
        // so the damage does not depend on how the sample was compressed.
        alterado[hoja + 60] = static_cast<char>(alterado[hoja + 60] ^ 0x55);
        // Plain CSV text under an .xlsx name is refused and not read as CSV. The case «dañado, con
        // otro nombre» is the reverse: a workbook named .csv is still treated as a workbook.
        QTest::newRow("no es un zip") << "datos.xlsx" << QByteArray("fuente;ruta\n")
                                      << "no se puede leer «%1»: no es un libro .xlsx ni .ods (no "
                                         "es un archivo zip)";
        // The directory of a zip is at its end, so half of the file has lost it.
        QTest::newRow("cortado") << "cortado.xlsx" << inventario.left(inventario.size() / 2)
                                 << "no se puede leer «%1»: el archivo está dañado o cortado";
        QTest::newRow("dañado, con otro nombre")
            << "inventario.csv" << alterado
            << "no se puede leer «%1»: el archivo está dañado o cortado";
        QTest::newRow("sin hojas")
            << "vacio.xlsx" << Xlsx("", {}, "") << "no se puede leer «%1»: el libro no tiene hojas";
        QTest::newRow("sin la cabecera")
            << "sin_cabecera.ods"
            << Ods("<table:table>" + Fila_Ods({"fuente", "gas"}) + Fila_Ods({"Caldera", "SO2"}) +
                   "</table:table>")
            << "primera hoja de «%1»: falta la columna ruta en la cabecera";
        // The hidden sheet has each column that the visible one lacks. If the reader fell back to
        // it, this error would not appear; and as the table has a name, the message gives it
        // instead of «primera hoja».
        QTest::newRow("sin la cabecera en la hoja visible, tras una oculta que la tiene")
            << "oculta.ods"
            << Ods("<table:table table:name=\"Vieja\" table:style-name=\"ta2\">" +
                       Fila_Ods({"ruta", "concentracion", "velocidad", "diametro", "horas"}) +
                       "</table:table><table:table table:name=\"Inventario\">" +
                       Fila_Ods({"fuente", "gas"}) + "</table:table>",
                   "<style:style style:name=\"ta2\" style:family=\"table\"><style:table-properties "
                   "table:display=\"false\"/></style:style>")
            << "la hoja «Inventario» de «%1»: falta la columna ruta en la cabecera";
        // The title row repeats 24 times, so the header falls on row 25, past the 20 that are
        // searched. The message must say where it is and not that it is missing.
        QTest::newRow("cabecera bajo la fila 20")
            << "baja.ods"
            << Ods("<table:table table:name=\"Inventario\">" +
                   Fila_Ods({"Inventario 2024"}, " table:number-rows-repeated=\"24\"") +
                   Fila_Ods({"ruta", "concentracion", "velocidad", "diametro", "horas"}) +
                   "</table:table>")
            << "la hoja «Inventario» de «%1»: la cabecera está en la fila 25, y se busca solo en "
               "las 20 primeras filas: quite filas de encima de ella";
        // A different reason from that of a workbook without sheets: here the list has one, but
        // there is none to choose.
        QTest::newRow("todas las hojas ocultas")
            << "ocultas.xlsx"
            << Xlsx("", {}, "<sheet name=\"Hoja1\" sheetId=\"1\" state=\"hidden\" r:id=\"rId1\"/>")
            << "no se puede leer «%1»: todas sus hojas están ocultas";
        // Eight bytes of signature and 504 zeros make 512 bytes. The signature is common to old
        // .xls files and to workbooks with a password, which is why one message speaks of both.
        QTest::newRow("Excel 97-2003, o con contraseña")
            << "viejo.xls" << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1").append(504, '\0')
            << "no se puede leer «%1»: es un libro de Excel 97-2003 (.xls) o un libro con "
               "contraseña; guárdelo como .xlsx sin contraseña";
        // The row exists but has no cells, so it yields no record and the sheet counts as empty.
        QTest::newRow("hoja vacía") << "hoja_vacia.xlsx" << Xlsx("<row r=\"1\"/>")
                                    << "la hoja «Hoja1» de «%1» está vacía: falta la cabecera";
    }
    void libro_que_no_sirve() {
        QFETCH(QString, nombre);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QTemporaryDir carpeta;
        QVERIFY(carpeta.isValid());
        // The input keeps the name given by the test row, because its extension is part of what
        // some of the cases try out.
        const QString entrada = carpeta.filePath(nombre);
        const QString informe = carpeta.filePath(QStringLiteral("informe.csv"));
        QVERIFY(Guarda_Bytes(entrada, bytes));
        const Corrida corrida = Ejecuta(
            {entrada, QStringLiteral("-o"), informe, QStringLiteral("--dat"), Fuentes("dat")});
        // The whole error output is compared, so a second line or a stray warning would fail the
        // test. The path replaces %1, and the expected text must hold no other placeholder.
        QCOMPARE(QString::fromUtf8(corrida.errores),
                 QStringLiteral("emisiones-lote: ") + error.arg(entrada) + u'\n');
        QCOMPARE(corrida.estado, 2);
        // The report was asked for in this same folder. Hidden files are listed too, so a
        // temporary file left beside it would be found; the input must be all that remains.
        QCOMPARE(QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden), QStringList{nombre});
    }
};

QTEST_GUILESS_MAIN(Prueba_Hoja)
#include "prueba_hoja.moc"
