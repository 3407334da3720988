// The program folder as Windows users have it: a name with accents, eñes or any other letter,
// all the way from Qt's text to every file; a "dat" that another program (an antivirus, a
// backup tool, an editor) holds open while the program saves. The same tests hold on Linux.

#ifdef _WIN32
#include <windows.h>
#endif
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <fstream>
#include <memory>

#include "app/rutas.h"
#include "programa_temporal.h"

namespace {

const ValoresGas Descripciones = {"R", "moles", "temperatura", "presion"};
const ValoresGas Nuevos = {"0.082", "2", "300", "0.9"};

QByteArray Lee_Con_Qt(const QString& ruta) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) return {};
    return archivo.readAll();
}

// A file held open for reading by another program, which lets others read it but not replace
// or remove it (what a reader that opens a file the usual way does on Windows).
class Retenido {
  public:
    explicit Retenido(const std::filesystem::path& ruta) {
#ifdef _WIN32
        manija_ = ::CreateFileW(ruta.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
#else
        archivo_ = std::make_unique<std::ifstream>(ruta);
#endif
    }
    ~Retenido() {
        Suelta();
    }
    Retenido(const Retenido&) = delete;
    Retenido& operator=(const Retenido&) = delete;

    bool Abierto() const {
#ifdef _WIN32
        return manija_ != INVALID_HANDLE_VALUE;
#else
        return archivo_ && archivo_->is_open();
#endif
    }
    void Suelta() {
#ifdef _WIN32
        if (manija_ != INVALID_HANDLE_VALUE) ::CloseHandle(manija_);
        manija_ = INVALID_HANDLE_VALUE;
#else
        archivo_.reset();
#endif
    }

  private:
#ifdef _WIN32
    HANDLE manija_ = INVALID_HANDLE_VALUE;
#else
    std::unique_ptr<std::ifstream> archivo_;
#endif
};

}  // namespace

class Prueba_Carpeta : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // The settings are read, saved and logged in a program folder of any name. On Windows a
    // narrow path would be read in the ANSI code page: "José" would be another folder, and "中"
    // none at all.
    void carpeta_con_nombre_data() {
        QTest::addColumn<QString>("nombre");
        QTest::newRow("acentos") << QStringLiteral("José Año");
        QTest::newRow("enes y euro") << QStringLiteral("Ñandú € ü");
        QTest::newRow("fuera de windows-1252") << QStringLiteral("排放 Ελλάδα");
    }
    void carpeta_con_nombre() {
        QFETCH(QString, nombre);
        Programa_Temporal temporal;
        const QString carpeta =
            QDir(QString::fromStdWString(Directorio_Programa().wstring())).filePath(nombre);
        QVERIFY(QDir().mkpath(carpeta));
        QFile dat(carpeta + QStringLiteral("/dat"));
        QVERIFY(dat.open(QIODevice::WriteOnly));
        dat.write(QByteArray::fromStdString(Dat_De_Fabrica()));
        dat.close();
        Fija_Directorio_Programa(Ruta_De(carpeta));

        ValoresGas leidos;
        Lee_Valores_Gases(leidos);
        QCOMPARE(QString::fromStdString(leidos[2]), QStringLiteral("298.15"));
        Guarda_Cambios(Descripciones, Nuevos);
        QVERIFY(Lee_Con_Qt(carpeta + QStringLiteral("/dat")).contains("\r\ntemperatura=300\r\n"));
        QVERIFY(!QFile::exists(carpeta + QStringLiteral("/bitades.log")));
        Escribe_Error("Prueba");
        QVERIFY(Lee_Con_Qt(carpeta + QStringLiteral("/bitades.log")).startsWith("Prueba   "));
    }

    // Without a program folder nothing is read, saved or logged anywhere: not in the working
    // folder, whose "dat" a name alone would find. The save says why.
    void sin_carpeta_no_usa_la_de_trabajo() {
        Programa_Temporal trabajo;
        trabajo.Escribe("dat", Dat_De_Fabrica());
        const auto antes = std::filesystem::current_path();
        std::filesystem::current_path(Directorio_Programa());
        Fija_Directorio_Programa({});

        ValoresGas leidos;
        Lee_Valores_Gases(leidos);
        const std::string dicho = Guarda_Cambios(Descripciones, Nuevos);
        Escribe_Error("Prueba");
        std::filesystem::current_path(antes);

        QCOMPARE(leidos, ValoresGas{});
        QCOMPARE(dicho, std::string("No se encuentra la carpeta del programa"));
        QCOMPARE(trabajo.Lee("dat"), Dat_De_Fabrica());
        for (const char* nombre : {"dat.lck", "dattemp.tmp", "dat.die", "bitades.log"})
            QVERIFY2(!trabajo.Hay(nombre), nombre);
    }

    // The folder of the running program, as the system records it: this test's own folder.
    void carpeta_del_ejecutable() {
        const auto carpeta = Carpeta_Del_Ejecutable();
        QVERIFY(carpeta);
        QCOMPARE(QDir(QString::fromStdWString(carpeta->wstring())).canonicalPath(),
                 QDir(QCoreApplication::applicationDirPath()).canonicalPath());
    }

    // Another program holds "dat" open when the save puts the new one in its place: the save
    // tries again for a moment, so a holder that lets go in that moment costs nothing. (On
    // Linux the rename never waits for a reader.)
    void dat_retenido_un_momento() {
        Programa_Temporal programa;
        programa.Escribe("dat", Dat_De_Fabrica());
        Retenido otro(programa.Ruta("dat"));
        QVERIFY(otro.Abierto());
        int intentos = 0;
        archivos::Fija_Vigia(
            [&](archivos::Operacion operacion,
                const std::filesystem::path& ruta) -> std::optional<std::error_code> {
                // The holder lets go once the first try has failed.
                if (operacion == archivos::Operacion::Renombra && ruta.filename() == "dat" &&
                    ++intentos == 2) {
                    otro.Suelta();
                }
                return std::nullopt;
            });
        Guarda_Cambios(Descripciones, Nuevos);
        archivos::Fija_Vigia({});
        otro.Suelta();

        QVERIFY(programa.Lee("dat").find("\r\ntemperatura=300\r\n") != std::string::npos);
        QVERIFY(!programa.Hay("bitades.log"));
        QVERIFY(!programa.Hay("dattemp.tmp"));
        QVERIFY(!programa.Hay("dat.die"));
#ifdef _WIN32
        QCOMPARE(intentos, 2);
#else
        QCOMPARE(intentos, 1);
#endif
    }

#ifdef _WIN32
    // A holder that does not let go: after its few tries the save fails as any failed save
    // does, "dat" as it was, and the caller and the log told that another program has "dat"
    // open; once the holder is gone a save goes through and leaves nothing behind.
    void dat_retenido_siempre() {
        Programa_Temporal programa;
        programa.Escribe("dat", Dat_De_Fabrica());
        std::string dicho;
        {
            Retenido otro(programa.Ruta("dat"));
            QVERIFY(otro.Abierto());
            dicho = Guarda_Cambios(Descripciones, Nuevos);
        }
        QCOMPARE(dicho, std::string("Otro programa tiene abierto «dat»"));
        QCOMPARE(programa.Lee("dat"), Dat_De_Fabrica());
        QVERIFY(programa.Lee("bitades.log")
                    .starts_with("Guarda_Cambios: Otro programa tiene abierto \xab"
                                 "dat\xbb   "));
        QVERIFY(!programa.Hay("dattemp.tmp"));
        // The backup is a second name of the held file, which no one can remove while the
        // holder keeps it open; the next save removes it.
        Guarda_Cambios(Descripciones, Nuevos);
        QVERIFY(programa.Lee("dat").find("\r\ntemperatura=300\r\n") != std::string::npos);
        QVERIFY(!programa.Hay("dattemp.tmp"));
        QVERIFY(!programa.Hay("dat.die"));
    }
#endif
};

QTEST_GUILESS_MAIN(Prueba_Carpeta)
#include "prueba_carpeta.moc"
