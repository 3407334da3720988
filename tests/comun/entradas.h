#pragma once

// Folder entries that are not regular files, planted under a name the settings store uses: the
// shapes an odd or hostile folder can take.

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif
#include <QMetaType>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/rutas.h"

enum class Entrada {
    Fifo,
    Dispositivo,  // a link to a character device that reads without end
    Zocalo,
    Carpeta,
    Enlace_Roto,   // a link to a name outside the folder where nothing is
    Enlace_Fuera,  // a link to a file outside the folder
};
Q_DECLARE_METATYPE(Entrada)

// A file outside the program folder, for links to point at.
class Fuera {
  public:
    Fuera() {
        QVERIFY(carpeta_.isValid());
        std::ofstream(Archivo(), std::ios::binary) << Contenido;
    }
    std::filesystem::path Archivo() const { return Carpeta() / "ajeno"; }
    std::filesystem::path Ausente() const { return Carpeta() / "no-existe"; }
    // Nothing outside was written, created or removed.
    bool Intacto() const {
        std::ifstream entrada(Archivo(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(entrada),
                                std::istreambuf_iterator<char>()};
        return bytes == Contenido && !std::filesystem::exists(Ausente()) &&
               std::distance(std::filesystem::directory_iterator(Carpeta()),
                             std::filesystem::directory_iterator()) == 1;
    }

    static constexpr const char* Contenido = "un archivo ajeno al programa\r\n";

  private:
    std::filesystem::path Carpeta() const { return Ruta_De(carpeta_.path()); }
    QTemporaryDir carpeta_;
};

// Whether a test can plant that kind of entry here: Windows has no FIFOs, sockets or devices in
// a folder, and only an administrator may make links.
inline bool Hay_En_Este_Sistema(Entrada entrada) {
#ifdef _WIN32
    return entrada == Entrada::Carpeta;
#else
    (void)entrada;
    return true;
#endif
}

inline bool Planta(const std::filesystem::path& ruta, Entrada entrada, const Fuera& fuera) {
    std::error_code error;
#ifdef _WIN32
    if (!Hay_En_Este_Sistema(entrada)) return false;
#endif
    switch (entrada) {
#ifndef _WIN32
        case Entrada::Fifo:
            return ::mkfifo(ruta.c_str(), 0644) == 0;
        case Entrada::Dispositivo:
            std::filesystem::create_symlink("/dev/zero", ruta, error);
            return !error;
        case Entrada::Zocalo: {
            const int zocalo = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un direccion{};
            direccion.sun_family = AF_UNIX;
            const std::string nombre = ruta.string();
            if (zocalo < 0 || nombre.size() >= sizeof direccion.sun_path) return false;
            std::memcpy(direccion.sun_path, nombre.c_str(), nombre.size() + 1);
            const bool hecho =
                ::bind(zocalo, reinterpret_cast<sockaddr*>(&direccion), sizeof direccion) == 0;
            ::close(zocalo);
            return hecho;
        }
#else
        case Entrada::Fifo:
        case Entrada::Dispositivo:
        case Entrada::Zocalo:
            return false;
#endif
        case Entrada::Carpeta:
            return std::filesystem::create_directory(ruta, error);
        case Entrada::Enlace_Roto:
            std::filesystem::create_symlink(fuera.Ausente(), ruta, error);
            return !error;
        case Entrada::Enlace_Fuera:
            std::filesystem::create_symlink(fuera.Archivo(), ruta, error);
            return !error;
    }
    return false;
}

// The kind of entry at a name, not following a link: to check that it was left as it was.
inline std::filesystem::file_type Tipo(const std::filesystem::path& ruta) {
    std::error_code error;
    return std::filesystem::symlink_status(ruta, error).type();
}

// Stops the test process if a call hangs (a FIFO opened in a way that waits): a hang fails the
// test instead of stopping the suite.
class Limite_De_Tiempo {
  public:
#ifdef _WIN32
    // Nothing on Windows opens in a way that waits; CTest's own time limit stays.
    explicit Limite_De_Tiempo(unsigned /*segundos*/) {}
#else
    explicit Limite_De_Tiempo(unsigned segundos) {
        ::alarm(segundos);
    }
    ~Limite_De_Tiempo() {
        ::alarm(0);
    }
#endif
    Limite_De_Tiempo(const Limite_De_Tiempo&) = delete;
    Limite_De_Tiempo& operator=(const Limite_De_Tiempo&) = delete;
};

// The kinds of entry a "dat" that is not a regular file can be, as the rows of a data table.
inline void Filas_Dat_Que_No_Es_Archivo() {
    QTest::addColumn<Entrada>("entrada");
    QTest::newRow("fifo") << Entrada::Fifo;
    QTest::newRow("enlace a un dispositivo") << Entrada::Dispositivo;
    QTest::newRow("zocalo") << Entrada::Zocalo;
    QTest::newRow("carpeta") << Entrada::Carpeta;
    QTest::newRow("enlace roto") << Entrada::Enlace_Roto;
}

// Plants the entry at `ruta` and makes the call under a time limit: the call must neither wait
// on the entry nor change it, nor what outside the folder a link there points at. The caller
// stops on a failure here (QTest::currentTestFailed()).
template <class Llamada>
void Llama_Con_Entrada_Plantada(const std::filesystem::path& ruta, Entrada entrada,
                                const Llamada& llamada) {
    Fuera fuera;
    QVERIFY(Planta(ruta, entrada, fuera));
    const auto tipo = Tipo(ruta);
    {
        Limite_De_Tiempo limite(20);
        llamada();
    }
    QCOMPARE(Tipo(ruta), tipo);
    QVERIFY(fuera.Intacto());
}
