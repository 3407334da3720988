// The disk seam: line ends as the settings files have them, and failures made on purpose.

#include <QTest>

#include "programa_temporal.h"

namespace {

// The lines of a file, each made of its pieces.
QStringList Lineas(const std::filesystem::path& ruta) {
    auto archivo = archivos::Abre_Lectura(ruta);
    QStringList lineas;
    std::string linea;
    archivos::Archivo::Trozo trozo;
    while (archivo.Lee_Trozo(trozo)) {
        linea.append(trozo.bytes);
        if (!trozo.fin) continue;
        lineas << QString::fromLatin1(linea.data(), static_cast<int>(linea.size()));
        linea.clear();
    }
    archivo.Cierra();
    return lineas;
}

}  // namespace

class Prueba_Archivos : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void lee_lineas_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lineas");
        QTest::newRow("vacio") << QByteArray() << QStringList{};
        QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("sin fin de linea al final") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("retorno solo") << QByteArray("a\rb\r") << QStringList{"a", "b"};
        QTest::newRow("salto solo no corta") << QByteArray("a\nb\r\n") << QStringList{"a\nb"};
        QTest::newRow("lineas vacias") << QByteArray("\r\n\r\r\n") << QStringList{"", "", ""};
        QTest::newRow("retorno retorno salto")
            << QByteArray("a\r\r\nb") << QStringList{"a", "", "b"};
        QTest::newRow("salto al empezar") << QByteArray("\na") << QStringList{"\na"};
        // The CR of a CR LF as the last byte of a read block, the LF as the first of the next.
        QByteArray partido(65535, 'x');
        partido += "\r\ny";
        QTest::newRow("crlf partido entre bloques")
            << partido << QStringList{QString(65535, 'x'), "y"};
        QByteArray solo(65535, 'x');
        solo += "\r";
        QTest::newRow("retorno al final de un bloque") << solo << QStringList{QString(65535, 'x')};
    }
    void lee_lineas() {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lineas);
        Programa_Temporal programa;
        programa.Escribe("f", bytes.toStdString());
        QCOMPARE(Lineas(programa.Ruta("f")), lineas);
    }

    // Long lines come in pieces of at least a block, each line closed by a piece marked as its
    // last; a line shorter than a block comes whole, wherever the blocks fall. Going back to a
    // mark reads the same pieces again.
    void lee_trozos_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("largos");  // a negative length: the last piece of a line
        QByteArray larga(200000, 'x');
        QTest::newRow("linea larga con fin")
            << larga + "\r\nb" << QList<int>{65536, 65536, 65536, -3392, -1};
        QTest::newRow("linea larga sin fin") << larga << QList<int>{65536, 65536, 65536, -3392};
        QByteArray justa(131072, 'x');
        QTest::newRow("sin fin justo en dos bloques") << justa << QList<int>{65536, 65536, 0};
        QByteArray corta(65530, 'x');
        QTest::newRow("corta a caballo de dos bloques") << corta + "\r\n" + corta + "\r\n"
                                                        << QList<int>{-65530, -65530};
    }
    void lee_trozos() {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, largos);
        Programa_Temporal programa;
        programa.Escribe("f", bytes.toStdString());
        auto archivo = archivos::Abre_Lectura(programa.Ruta("f"));
        auto trozos = [&] {
            QList<int> vistos;
            archivos::Archivo::Trozo trozo;
            while (archivo.Lee_Trozo(trozo)) {
                const int largo = static_cast<int>(trozo.bytes.size());
                vistos << (trozo.fin ? -largo : largo);
            }
            return vistos;
        };
        const auto inicio = archivo.Marca_Actual();
        QCOMPARE(trozos(), largos);
        archivo.Vuelve(inicio);
        QCOMPARE(trozos(), largos);
        archivo.Cierra();
    }

    void escribe_copia_renombra() {
        Programa_Temporal programa;
        std::string grande(3 * 65536 + 17, 'z');
        {
            auto archivo = archivos::Abre_Escritura(programa.Ruta("a"));
            archivo.Escribe("uno\r\n");
            archivo.Escribe(grande);
            archivo.Sincroniza();
            archivo.Cierra();
        }
        QCOMPARE(programa.Lee("a"), "uno\r\n" + grande);
        programa.Escribe("b", "viejo y mas largo que la copia");
        auto carpeta = archivos::Abre_Carpeta(Directorio_Programa());
        {
            auto origen = carpeta.Abre_Lectura("a");
            // What was read before does not shorten the copy: it starts at the start.
            archivos::Archivo::Trozo trozo;
            QVERIFY(origen.Lee_Trozo(trozo));
            carpeta.Copia(origen, "b").Cierra();
        }
        QCOMPARE(programa.Lee("b"), "uno\r\n" + grande);
        archivos::Renombra(programa.Ruta("b"), programa.Ruta("a"));
        QVERIFY(!programa.Hay("b"));
        archivos::Borra(programa.Ruta("a"));
        QVERIFY(!archivos::Existe(programa.Ruta("a")));
        std::filesystem::create_directory(programa.Ruta("carpeta"));
        QVERIFY(!archivos::Existe(programa.Ruta("carpeta")));
    }

    // A real full disk: a write that fails is reported where its bytes leave the buffer (a full
    // block, the flush to disk, the close), never taken for success; the bytes of a failed block
    // are dropped, so the close after it has nothing left to write.
    void disco_lleno_data() {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<int>("donde");
        QTest::newRow("bloque lleno") << 3 * 65536 << 0;
        QTest::newRow("al sincronizar") << 10 << 1;
        QTest::newRow("al cerrar") << 10 << 2;
    }
    void disco_lleno() {
        QFETCH(int, bytes);
        QFETCH(int, donde);
        if (!std::filesystem::exists("/dev/full")) QSKIP("no /dev/full here");
        auto archivo = archivos::Abre_Escritura("/dev/full");
        int fallo_en = -1;
        try {
            archivo.Escribe(std::string(static_cast<std::size_t>(bytes), 'x'));
            fallo_en = 1;
            if (donde == 1) archivo.Sincroniza();
            fallo_en = 2;
            archivo.Cierra();
            fallo_en = 3;
        } catch (const archivos::Error_Archivo& fallo) {
            QVERIFY2(fallo.Codigo() == std::errc::no_space_on_device, fallo.what());
        }
        QCOMPARE(fallo_en < 0 ? 0 : fallo_en, donde);
        archivo.Cierra();
    }

    // The seam fails exactly the operation it is asked to, with the error it is given, and
    // nothing reaches the disk.
    void vigia_falla_una_operacion() {
        Programa_Temporal programa;
        archivos::Fija_Vigia([](archivos::Operacion operacion,
                                const std::filesystem::path&) -> std::optional<std::error_code> {
            if (operacion == archivos::Operacion::Copia)
                return std::make_error_code(std::errc::no_space_on_device);
            return std::nullopt;
        });
        programa.Escribe("a", "contenido");
        auto carpeta = archivos::Abre_Carpeta(Directorio_Programa());
        try {
            auto origen = carpeta.Abre_Lectura("a");
            carpeta.Copia(origen, "b");
            QFAIL("no failure");
        } catch (const archivos::Error_Archivo& fallo) {
            QCOMPARE(fallo.Codigo(), std::make_error_code(std::errc::no_space_on_device));
            QCOMPARE(std::string(fallo.what()),
                     std::make_error_code(std::errc::no_space_on_device).message());
            QCOMPARE(fallo.Operacion_Fallida(), std::optional(archivos::Operacion::Copia));
            QCOMPARE(fallo.Ruta(), programa.Ruta("b"));
            QCOMPARE(QString::fromStdString(archivos::Explica(fallo)),
                     QStringLiteral("No hay espacio en el disco"));
        }
        QVERIFY(!programa.Hay("b"));
        archivos::Renombra(programa.Ruta("a"), programa.Ruta("b"));
        QVERIFY(programa.Hay("b"));
    }
};

QTEST_APPLESS_MAIN(Prueba_Archivos)
#include "prueba_archivos.moc"
