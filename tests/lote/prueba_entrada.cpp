// The batch program's reading, piece by piece: the CSV reader's records (fields, row numbers, the
// reader's own errors) whatever the blocks the bytes come in, UTF-16 made UTF-8, the header found
// below title lines, and numbers as clerks write them.

#include <QTest>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "lote/cabecera.h"
#include "lote/celdas.h"
#include "lote/entrada.h"

namespace {

// The records of a CSV as one text: a line per record, "fila: campo|campo", then its errors.
std::string Registros(char separador, lote::Codificacion codificacion, const std::string& bytes,
                      std::size_t trozo) {
    std::string todo;
    // `trozo` 0: the bytes all at once, as a first block; else handed out `trozo` at a time.
    std::size_t dado = 0;
    // Gives the least of the room offered, the block size and what is left, so it neither overruns
    // the destination nor passes the end: 5 bytes with `trozo` 2 go out as 2, 2, 1 and then 0,
    // which marks the end.
    lote::Lee_Bytes resto = [&](char* destino, std::size_t tamano) {
        std::size_t cuantos = std::min({tamano, trozo, bytes.size() - dado});
        std::memcpy(destino, bytes.data() + dado, cuantos);
        dado += cuantos;
        return cuantos;
    };
    // Both ways must give the same records. With 0 there is no callback and the first block is
    // everything; otherwise the first block is empty and every byte comes through `resto`.
    lote::Lector_Csv lector = trozo == 0 ? lote::Lector_Csv(separador, codificacion, bytes)
                                         : lote::Lector_Csv(separador, codificacion, "", resto);
    while (const lote::Registro* registro = lector.Siguiente()) {
        todo += std::to_string(registro->fila) + ":";
        for (std::size_t i = 0; i < registro->campos.size(); ++i) {
            if (i > 0) todo += '|';
            todo += registro->campos[i];
        }
        // The reader's error goes before the UTF-8 mark, and the expected texts of the tables
        // follow that order.
        if (auto fallo = lote::Fallo_De_Lectura(*registro)) todo += " [" + *fallo + "]";
        if (registro->campo_no_utf8) {
            // The index counts from 0 and the text from 1: in "ñ;\xF1" the field at index 1 is
            // shown as 2.
            todo += " [no utf8 " + std::to_string(*registro->campo_no_utf8 + 1) + "]";
        }
        todo += "\n";
    }
    return todo;
}

// The fields are views, and moving the vector does not copy their characters, so the texts must
// outlive the record; the callers here pass literals.
lote::Registro Fila(std::size_t fila, std::vector<std::string_view> campos) {
    lote::Registro registro;
    registro.fila = fila;
    registro.campos = std::move(campos);
    return registro;
}

}  // namespace

// Qt Test runs each slot once per row that its _data slot adds. QFETCH finds a column by the
// variable's name and type, so a column and its variable must be renamed or retyped together.
class Prueba_Entrada : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Each case read all at once and in blocks of 1, 2, 3 and 7 bytes: the same records.
    void registros_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("esperado");
        QTest::addColumn<char>("separador");
        QTest::addColumn<int>("codificacion");
        const int utf8 = static_cast<int>(lote::Codificacion::Utf8);
        // A negative `codificacion` stands for UTF-8, so that most rows can leave out the last two
        // arguments. The encoding travels as an int and is cast back in registros().
        const auto fila = [&](const char* nombre, const QByteArray& bytes,
                              const QByteArray& esperado, char separador = ';',
                              int codificacion = -1) {
            QTest::newRow(nombre) << bytes << esperado << separador
                                  << (codificacion < 0 ? utf8 : codificacion);
        };
        fila("campos sencillos, CR LF", "a;b;c\r\nd;e;f\r\n", "1:a|b|c\n2:d|e|f\n");
        fila("LF, CR solo y sin fin de linea", "a\nb\rc", "1:a\n2:b\n3:c\n");
        fila("blancos alrededor fuera de comillas", "  a b ;\t c\t\r\n", "1:a b|c\n");
        // A row with nothing but empty fields gives no record yet keeps its number, so the row
        // with x is 2. Its own empty fields stay.
        fila("campos vacios", ";;\r\nx;;\r\n", "2:x||\n");
        // Rows 2 to 5 are an empty line, another ended by LF alone, one of blanks and one of
        // separators; none gives a record, and b is still row 6.
        fila("lineas en blanco cuentan", "a\r\n\r\n\n  \r\n;;\r\nb\r\n", "1:a\n6:b\n");
        fila("comillas con separador y comillas dobles", "\"a;b\";\"di \"\"no\"\"\"\r\n",
             "1:a;b|di \"no\"\n");
        fila("blancos dentro de comillas se quedan", "\" a \" ; b\r\n", "1: a |b\n");
        // A quote opens a quoted field only at its start; further in, it is a character like the
        // rest.
        fila("comilla dentro de un campo sin comillas", "a\"b;c\"\r\n", "1:a\"b|c\"\n");
        // The field keeps what follows its closing quote up to the separator, and the next
        // fields are their own: a title line «"Inventario" 2024;;;» keeps its four.
        const QByteArray tras =
            " [el campo 1 tiene texto después de la comilla que lo cierra (dentro de un campo "
            "entre comillas, una comilla se escribe doble)]\n";
        // The opening quote goes, while the closing one stays as text because more follows it:
        // "a"b is read as a"b, with the error on its row.
        fila("texto tras la comilla de cierre", "\"a\"b;c\r\n", QByteArray("1:a\"b|c") + tras);
        // The three separators after the title still give three empty fields, four in all, and the
        // error does not reach row 2.
        fila("texto tras la comilla y blancos, en un titulo", "\"Inventario\" 2024 ;;;\r\nx;y\r\n",
             QByteArray("1:Inventario\" 2024|||") + tras + "2:x|y\n");
        fila("comilla doble y texto tras la de cierre", "\"a\"\"b\"c;d\r\n",
             QByteArray("1:a\"b\"c|d") + tras);
        // The length is given because a QByteArray made from a plain literal would stop at the
        // null byte.
        fila("un byte nulo en un campo", QByteArray("a;b\0c\r\nd\r\n", 10),
             QByteArray("1:a|b") + '\0' +
                 "c [el campo 2 tiene un carácter nulo (NUL), que no es texto]\n2:d\n");
        fila("campo de varias lineas: una fila de la hoja", "\"uno\r\ndos\";x\r\nsiguiente\r\n",
             "1:uno\r\ndos|x\n2:siguiente\n");
        // With no closing quote before the end, the field stops at the end of its own line, and
        // the lines after it are read as rows of their own instead of being swallowed.
        fila("comilla sin cerrar: su fila y las siguientes", "a;\"b\r\nc;d\r\ne;f\r\n",
             "1:a|b [la comilla abierta en la línea 1 no se cierra]\n2:c|d\n3:e|f\n");
        fila("comilla sin cerrar tras un campo de dos lineas", "\"x\ny\";1\r\nz;\"abierta\r\nw\r\n",
             "1:x\ny|1\n2:z|abierta [la comilla abierta en la línea 3 no se cierra]\n3:w\n");
        fila("tabulador como separador", "a b\t c\r\n", "1:a b|c\n", '\t');
        // The byte F1 alone is not UTF-8; it is read as Windows-1252, where it is ñ, and the field
        // is marked. The first field, valid UTF-8, is left unmarked.
        fila("UTF-8 y un campo que no lo es", "ñ;\xF1\r\n", "1:ñ|ñ [no utf8 2]\n");
        fila("Windows-1252", "a\xF1o;\"\xE9\"\"\"\r\n", "1:año|é\"\n", ';',
             static_cast<int>(lote::Codificacion::Windows_1252));
    }
    void registros() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, esperado);
        QFETCH(char, separador);
        QFETCH(int, codificacion);
        const auto forma = static_cast<lote::Codificacion>(codificacion);
        // Small blocks split what must be seen together: CR from LF, the two quotes of a doubled
        // one, the two bytes of ñ. With 1, every such pair is cut.
        for (std::size_t trozo : {0, 1, 2, 3, 7}) {
            QCOMPARE(
                QByteArray::fromStdString(Registros(separador, forma, bytes.toStdString(), trozo)),
                esperado);
        }
    }

    // A field over 1 MB, or a row over 2 MB, is an error of its row, which keeps no fields; the
    // rows after it are read as ever, and the buffer does not keep the whole field.
    void campos_demasiado_largos_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("esperado");
        const QByteArray mega(int(lote::Limite_Campo), 'x');
        // One byte over the limit. The x;b that follows shows that the rest of the row is dropped
        // with it, and that c is still row 2.
        QTest::newRow("campo sin comillas") << "a;" + mega + "x;b\r\nc\r\n"
                                            << QByteArray("1: [el campo 2 pasa de 1 MB]\n2:c\n");
        // Even while it drops the text, the reader must follow the quotes: the line break, the
        // doubled quote and the separator are all inside the field, and the row ends after the
        // last quote.
        QTest::newRow("campo entre comillas con saltos")
            << "\"" + mega + "\r\n\"\";\"\r\nc\r\n"
            << QByteArray("1: [el campo 1 pasa de 1 MB]\n2:c\n");
        // Each field is just at its limit, so it is the sum of the three that fails.
        QTest::newRow("fila de muchos campos") << mega + ";" + mega + ";" + mega + "\r\nc\r\n"
                                               << QByteArray("1: [la fila pasa de 2 MB]\n2:c\n");
        // The limit itself is allowed: the field is kept whole and without an error.
        QTest::newRow("campo de 1 MB justo") << "a;" + mega + "\r\n"
                                             << "1:a|" + mega + "\n";
    }
    void campos_demasiado_largos() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, esperado);
        for (std::size_t trozo : {0, 1 << 16}) {
            QCOMPARE(QByteArray::fromStdString(
                         Registros(';', lote::Codificacion::Utf8, bytes.toStdString(), trozo)),
                     esperado);
        }
    }

    // A quote never closed in a row too long to read again ends the reading, naming its line.
    void comilla_sin_cerrar_en_un_campo_largo() {
        const std::string bytes = "a\r\nb;\"" + std::string(lote::Limite_Registro + 10, 'x');
        QVERIFY_THROWS_EXCEPTION(lote::Error_Entrada,
                                 Registros(';', lote::Codificacion::Utf8, bytes, 1 << 16));
        // The macro above checks the exception's type but does not hand it over, so a second run
        // catches it to compare the message.
        try {
            Registros(';', lote::Codificacion::Utf8, bytes, 1 << 16);
        } catch (const lote::Error_Entrada& fallo) {
            QCOMPARE(QString::fromUtf8(fallo.what()),
                     QStringLiteral("la comilla abierta en la línea 2 no se cierra antes del "
                                    "final del archivo"));
        }
    }

    // UTF-16 in both byte orders, a surrogate pair and a lone surrogate, in blocks of any size.
    void utf16_data() {
        QTest::addColumn<bool>("le");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("esperado");
        // Lengths are given in these rows because the bytes hold nulls. These 8 are four units: a,
        // ñ, a tab and €.
        QTest::newRow("little endian")
            << true << QByteArray("a\0\xF1\0\t\0\xAC\x20", 8) << QByteArray("añ\t€");
        QTest::newRow("big endian") << false << QByteArray("\0a\0\xF1", 4) << QByteArray("añ");
        // The units D83D and DE00 join into U+1F600, four bytes in UTF-8. Converted one by one
        // they would be two lone surrogates.
        QTest::newRow("par sustituto")
            << true << QByteArray("\x3D\xD8\x00\xDE", 4) << QByteArray("\xF0\x9F\x98\x80");
        // DC00 with no high surrogate before it gives one U+FFFD, and the odd byte left at the end
        // gives another.
        QTest::newRow("sustituto suelto y byte de mas")
            << true << QByteArray("\x00\xDCx", 3) << QByteArray("\xEF\xBF\xBD\xEF\xBF\xBD");
    }
    void utf16() {
        QFETCH(bool, le);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, esperado);
        // Blocks of 1 and 3 bytes cut units, and the surrogate pair, in the middle.
        for (std::size_t trozo : {1, 3, 1000}) {
            std::size_t dado = 0;
            lote::Utf16_A_Utf8 conversor(le, [&](char* destino, std::size_t tamano) {
                std::size_t cuantos = std::min({tamano, trozo, std::size_t(bytes.size()) - dado});
                std::memcpy(destino, bytes.constData() + dado, cuantos);
                dado += cuantos;
                return cuantos;
            });
            QByteArray leido;
            // Smaller than the three bytes of € or the four of the surrogate pair, so the
            // converter must keep what does not fit for the next call. A return of 0 ends the
            // loop, so it may come only at the end.
            char bloque[2];
            while (std::size_t n = conversor.Lee(bloque, sizeof bloque))
                leido.append(bloque, qsizetype(n));
            QCOMPARE(leido, esperado);
        }
    }

    // The header below title lines; without one, the error of the row most like a header.
    void cabecera_data() {
        QTest::addColumn<int>("caso");
        // The header's position in the vector, not its row number; -1 when an error is expected
        // instead.
        QTest::addColumn<int>("indice");
        QTest::addColumn<QString>("error");
        QTest::newRow("en la primera fila") << 0 << 0 << "";
        QTest::newRow("bajo dos titulos") << 1 << 2 << "";
        QTest::newRow("ninguna: la primera fila")
            << 2 << -1 << "falta la columna horas en la cabecera";
        QTest::newRow("ninguna: la fila con mas campos")
            << 3 << -1
            << "la columna «velocidad (km/h)» no está en la unidad que se lee, «m/s» (fila 3)";
        QTest::newRow("pasada la fila 20") << 4 << -1 << "falta la columna ruta en la cabecera";
    }
    void cabecera() {
        QFETCH(int, caso);
        QFETCH(int, indice);
        QFETCH(QString, error);
        const std::vector<std::string_view> buena = {"ruta", "concentracion", "velocidad",
                                                     "diametro", "horas"};
        std::vector<lote::Registro> registros;
        switch (caso) {
            case 0:
                registros = {Fila(1, buena), Fila(2, {"ppm", "1", "1", "1", "1"})};
                break;
            case 1:
                // Row 3 is missing, as a blank line would leave it: the header is row 4 but index
                // 2.
                registros = {Fila(1, {"Inventario 2024", "", ""}), Fila(2, {"Planta Norte"}),
                             Fila(4, buena)};
                break;
            case 2:
                registros = {Fila(1, {"ruta", "concentracion", "velocidad", "diametro"}),
                             Fila(2, {"ppm", "1", "1", "1"})};
                break;
            case 3:
                // With no valid header, the error is that of the row with five fields, not of the
                // title, and it names row 3, the record's own number, though its index is 1.
                registros = {
                    Fila(1, {"Inventario 2024"}),
                    Fila(3, {"ruta", "concentracion", "velocidad (km/h)", "diametro", "horas"})};
                break;
            case 4:
                // The header is complete but in row 21, too far down to be looked at, though it is
                // only the second record: the limit goes by row number. The error is then the
                // title row's, which lacks even the first column.
                registros = {Fila(1, {"Inventario 2024"}), Fila(21, buena)};
                break;
        }
        if (indice >= 0) {
            QCOMPARE(int(lote::Busca_Cabecera(registros).indice), indice);
            return;
        }
        try {
            lote::Busca_Cabecera(registros);
            // Without this, a search that found a header where none is expected would pass
            // unnoticed.
            QFAIL("no error");
        } catch (const lote::Error_Entrada& fallo) {
            QCOMPARE(QString::fromUtf8(fallo.what()), error);
        }
    }

    // A cell's number with the file's decimal mark: thousands marks taken out; an ambiguous
    // text read by the mark when the file shows it, else an error with both readings.
    void numeros_data() {
        QTest::addColumn<QString>("celda");
        QTest::addColumn<char>("decimal");
        // True when the file has not shown its decimal mark, so that `decimal` alone may not
        // settle an ambiguous cell.
        QTest::addColumn<bool>("dudoso");
        QTest::addColumn<QString>("con_punto");  // or the error's text after the cell
        const auto fila = [](const char* nombre, const char* celda, char decimal, bool dudoso,
                             const char* resultado) {
            QTest::newRow(nombre) << QString::fromUtf8(celda) << decimal << dudoso
                                  << QString::fromUtf8(resultado);
        };
        fila("millares y decimales con coma", "1.234,5", ',', false, "1234.5");
        fila("millares y decimales con punto", "-1,234,567.25", '.', false, "-1234567.25");
        // A mark that appears twice can only group thousands, so there is no doubt even with
        // `dudoso` true.
        fila("solo millares", "1.234.567", ',', true, "1234567");
        // One mark with three digits after it can be read both ways. The file's mark decides: with
        // "," the text becomes 4000, and in the next row, with ".", it stays 4.000, zeros
        // included.
        fila("ambiguo con coma decimal del archivo", "4.000", ',', false, "4000");
        fila("ambiguo con punto decimal del archivo", "4.000", '.', false, "4.000");
        fila("ambiguo con coma", "1,500", '.', false, "1500");
        // The same shape with the file's mark unknown: no reading is chosen, and the error offers
        // both.
        fila("ambiguo sin saber el decimal", "1.500", ',', true,
             " puede ser 1500 («.» de millares) o 1,5 («.» decimal), y el archivo no deja ver "
             "cuál es su separador decimal: dígalo con --decimal");
        fila("ambiguo con coma sin saber el decimal", "8,760", '.', true,
             " puede ser 8760 («,» de millares) o 8,76 («,» decimal), y el archivo no deja ver "
             "cuál es su separador decimal: dígalo con --decimal");
        // A single digit after the mark rules out thousands, so "." could only be the decimal,
        // which clashes with the file's ",".
        fila("otra marca", "12.5", ',', false,
             " no es un número con el separador decimal del archivo, «,»");
        fila("millares de la otra marca", "1,234.5", ',', false,
             " no es un número con el separador decimal del archivo, «,»");
        // Clear in spite of `dudoso`: one digit and an exponent follow the comma, so it is the
        // decimal mark.
        fila("exponente", "1,5E-3", ',', true, "1.5E-3");
        // Three digits follow the mark, but no group of thousands starts with a lone 0, so it is
        // read as a decimal.
        fila("cero delante no es millar", "0.500", '.', true, "0.500");
    }
    void numeros() {
        QFETCH(QString, celda);
        QFETCH(char, decimal);
        QFETCH(bool, dudoso);
        QFETCH(QString, con_punto);
        // The text is parsed before any mark is chosen; Con_Decimal then applies the file's.
        // Con_Punto is asked for the number only when that gives no error.
        auto numero = lote::Analiza_Numero(celda.toStdString());
        QVERIFY(numero);
        auto fallo = lote::Con_Decimal(*numero, decimal, dudoso);
        QCOMPARE(QString::fromStdString(fallo ? *fallo : lote::Con_Punto(*numero)), con_punto);
    }

    // Texts that are no number with any mark.
    void no_numeros_data() {
        QTest::addColumn<QString>("celda");
        // Among these are groups that are not of three digits (1.23.4, 1,234,5678), a blank
        // between digits, an exponent without digits, and thousands marks together with an
        // exponent, though each of these two is accepted alone.
        for (const char* celda :
             {"1,2,3", "1.23.4", "1 234", "1.2345,6", "1,234,5678", ".", "-", "1e", "1.234,5e3"}) {
            QTest::newRow(celda) << QString::fromUtf8(celda);
        }
    }
    void no_numeros() {
        QFETCH(QString, celda);
        QVERIFY(!lote::Analiza_Numero(celda.toStdString()));
    }
};

// Runs with a QCoreApplication and no window system: nothing here needs a screen.
QTEST_GUILESS_MAIN(Prueba_Entrada)
#include "prueba_entrada.moc"
