// Guarda_Cambios: the layout of the saved file, failures of every disk operation, a crash
// between any two of them, and what the reader reads back.

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <vector>

#include "archivos/texto1252.h"
#include "entradas.h"
#include "memoria.h"
#include "programa_temporal.h"

namespace {

using Textos = std::array<std::string, 4>;
using archivos::Operacion;

// Bytes from a literal, NULs included.
template <std::size_t N>
QByteArray B(const char (&texto)[N]) {
    return QByteArray(texto, N - 1);
}

const Textos Descripciones = {
    "Valor de R constante universal de los gases = 0.08205746 (l · atm)/(°K · mol)",
    "Número de mol-gramos del gas.",
    "Grados Kelvin",
    "Presión en atmósferas",
};
const Textos Valores_De_Fabrica = {"0.08205746", "1", "298.15", "1"};
const Textos Valores_Nuevos = {"0.082", "2", "300", "0.9"};
const Textos Valores_Raros = {"", "1=2", "[x", ";y"};

// The eight gas lines for the descriptions above, as the file holds them.
QByteArray Ocho(const Textos& valores) {
    QByteArray lineas;
    lineas +=
        ";Valor de R constante universal de los gases = 0.08205746 (l \xb7 atm)/(\xb0K "
        "\xb7 mol)\r\n";
    lineas += "R=" + QByteArray::fromStdString(valores[0]) + "\r\n";
    lineas += ";N\xfamero de mol-gramos del gas.\r\n";
    lineas += "moles=" + QByteArray::fromStdString(valores[1]) + "\r\n";
    lineas += ";Grados Kelvin\r\n";
    lineas += "temperatura=" + QByteArray::fromStdString(valores[2]) + "\r\n";
    lineas += ";Presi\xf3n en atm\xf3sferas\r\n";
    lineas += "presion=" + QByteArray::fromStdString(valores[3]) + "\r\n";
    return lineas;
}

// An expected file: "<8>" stands for the eight gas lines.
QByteArray Con_Gases(QByteArray plantilla, const Textos& valores) {
    return plantilla.replace("<8>", Ocho(valores));
}

QByteArray Lee(const Programa_Temporal& programa, std::string_view nombre) {
    return QByteArray::fromStdString(programa.Lee(nombre));
}

Textos Leidos() {
    ValoresGas valores;
    Lee_Valores_Gases(valores);
    return valores;
}

QStringList Lista(const Textos& textos) {
    QStringList lista;
    for (const auto& texto : textos)
        lista << QString::fromStdString(texto);
    return lista;
}

std::tm Momento_Fijo() {
    return Momento(3, 9, 10, 20, 30);
}

// The shipped file after a save of Valores_Nuevos.
QByteArray Nuevo_De_Fabrica() {
    return Con_Gases(B("[GASES IDEALES]\r\n<8>\r\n[ENLACES]\r\n;Secci\xf3n reservada. El programa "
                       "la conserva al guardar y no la lee.\r\n"),
                     Valores_Nuevos);
}

// The log line a failed save leaves, with the text the caller is given: the step's name, a
// separator, the text (UTF-8 here, Windows-1252 in the log), then the date and time.
QByteArray Linea_De_Fallo(const std::string& texto) {
    return QByteArray::fromStdString(A_1252("Guarda_Cambios: " + texto) + "   " +
                                     Fecha_Hora_Del_Registro(Momento_Fijo()) + "\r\n");
}

// What a failure of the seam with that error, on that operation of that file, is said as.
std::string Texto_De(std::errc fallo, Operacion operacion, const std::filesystem::path& ruta) {
    return archivos::Explica(archivos::Error_Archivo(std::make_error_code(fallo), operacion, ruta));
}

// The log line of a save that put the new "dat" in place but could not flush the folder.
QByteArray Linea_Sin_Asegurar(const std::string& texto) {
    return QByteArray::fromStdString(
        A_1252("Guarda_Cambios: guardado sin asegurar en el disco: " + texto) + "   " +
        Fecha_Hora_Del_Registro(Momento_Fijo()) + "\r\n");
}

// Where the file system has no hard links: the backup is a copy. The seam fails every hard link
// as such a file system does.
std::optional<std::error_code> Sin_Enlaces(Operacion operacion) {
    if (operacion == Operacion::Enlaza)
        return std::make_error_code(std::errc::operation_not_supported);
    return std::nullopt;
}

// The permission bits of a file, and setting them. On Windows only the owner's write bit means
// anything (the read-only attribute), and the others read as the system shows them.
int Lee_Bits(const std::filesystem::path& ruta) {
    return static_cast<int>(std::filesystem::status(ruta).permissions() &
                            std::filesystem::perms::mask);
}
void Fija_Bits(const std::filesystem::path& ruta, int bits) {
    std::filesystem::permissions(ruta, static_cast<std::filesystem::perms>(bits));
}
int Bits_Que_Guarda(int bits) {
#ifdef _WIN32
    return (bits & 0200) != 0 ? 0666 : 0444;
#else
    return bits;
#endif
}

// The child of the crash test: saves, and ends with status 7 just before its Nth disk operation
// (with every hard link failing, `sin_enlaces`).
void Guarda_Y_Cae(std::size_t n, bool sin_enlaces) {
    std::size_t cuenta = 0;
    archivos::Fija_Vigia(
        [&](Operacion operacion, const std::filesystem::path&) -> std::optional<std::error_code> {
            if (cuenta++ == n) std::_Exit(7);
            return sin_enlaces ? Sin_Enlaces(operacion) : std::nullopt;
        });
    Guarda_Cambios(Descripciones, Valores_Nuevos);
}

#ifdef _WIN32
// Windows has no fork: a child is this same program started again with arguments (see main),
// in the program folder.
class Hijo {
  public:
    Hijo(const std::wstring& argumentos, const std::filesystem::path& carpeta) {
        std::wstring propio(32768, L'\0');
        propio.resize(
            ::GetModuleFileNameW(nullptr, propio.data(), static_cast<DWORD>(propio.size())));
        std::wstring orden = L"\"" + propio + L"\" " + argumentos;
        STARTUPINFOW inicio{};
        inicio.cb = sizeof inicio;
        if (!::CreateProcessW(propio.c_str(), orden.data(), nullptr, nullptr, FALSE, 0, nullptr,
                              carpeta.c_str(), &inicio, &proceso_)) {
            proceso_ = {};
        }
    }
    ~Hijo() { Mata(); }
    Hijo(const Hijo&) = delete;
    Hijo& operator=(const Hijo&) = delete;

    // Its exit status, once it has ended; -1 if it never started.
    int Espera() {
        if (proceso_.hProcess == nullptr) return -1;
        ::WaitForSingleObject(proceso_.hProcess, INFINITE);
        DWORD estado = 0;
        ::GetExitCodeProcess(proceso_.hProcess, &estado);
        Cierra();
        return static_cast<int>(estado);
    }
    // Ends it at once, as a crash or a kill would.
    void Mata() {
        if (proceso_.hProcess == nullptr) return;
        ::TerminateProcess(proceso_.hProcess, 9);
        ::WaitForSingleObject(proceso_.hProcess, INFINITE);
        Cierra();
    }

  private:
    void Cierra() {
        ::CloseHandle(proceso_.hThread);
        ::CloseHandle(proceso_.hProcess);
        proceso_ = {};
    }
    PROCESS_INFORMATION proceso_{};
};

int Hijo_Que_Cae(std::size_t n, bool sin_enlaces, const std::filesystem::path& carpeta) {
    Hijo hijo(L"--caida " + std::to_wstring(n) + (sin_enlaces ? L" copia" : L""), carpeta);
    return hijo.Espera();
}

// A child that takes the lock of the program folder, says so through an event, holds the lock
// for `milisegundos` and ends.
class Hijo_Con_Cerrojo {
  public:
    Hijo_Con_Cerrojo(const std::filesystem::path& carpeta, int milisegundos)
        : nombre_(L"emisiones-prueba-cerrojo-" + std::to_wstring(::GetCurrentProcessId())),
          listo_(::CreateEventW(nullptr, TRUE, FALSE, nombre_.c_str())),
          hijo_(L"--cerrojo " + std::to_wstring(milisegundos) + L" " + nombre_, carpeta) {}
    ~Hijo_Con_Cerrojo() { ::CloseHandle(listo_); }
    Hijo_Con_Cerrojo(const Hijo_Con_Cerrojo&) = delete;
    Hijo_Con_Cerrojo& operator=(const Hijo_Con_Cerrojo&) = delete;

    // Whether the child holds the lock now (it may take a while to start under load).
    bool Listo() { return ::WaitForSingleObject(listo_, 120000) == WAIT_OBJECT_0; }
    int Espera() { return hijo_.Espera(); }
    void Mata() { hijo_.Mata(); }

  private:
    std::wstring nombre_;
    HANDLE listo_;
    Hijo hijo_;
};

// The lock holder of Hijo_Con_Cerrojo, in the child.
int Tiene_El_Cerrojo(int milisegundos, const char* evento) {
    auto cerrojo = archivos::Abre_Carpeta(std::filesystem::current_path())
                       .Bloquea(Nombre_Cerrojo, std::chrono::milliseconds(0));
    const std::wstring nombre(evento, evento + std::strlen(evento));
    HANDLE listo = ::OpenEventW(EVENT_MODIFY_STATE, FALSE, nombre.c_str());
    if (listo == nullptr || !::SetEvent(listo)) return 1;
    ::CloseHandle(listo);
    ::Sleep(static_cast<DWORD>(milisegundos));
    // Just before it lets go.
    std::ofstream(std::filesystem::current_path() / "soltado");
    return 0;
}
#endif

// One disk operation as the seam sees it: its kind and the name of the file (or "carpeta" for
// the program directory).
struct Paso {
    Operacion operacion;
    std::string nombre;
    bool operator==(const Paso&) const = default;
};

std::string Nombre_De(const std::filesystem::path& ruta) {
    return ruta == Directorio_Programa() ? std::string("carpeta") : ruta.filename().string();
}

// The operations of a save of the shipped file with new values, in order; with the backup as a
// hard link or, `sin_enlaces`, as a copy.
std::vector<Paso> Pasos_De_Una_Guarda(bool sin_enlaces) {
    Programa_Temporal programa;
    programa.Escribe("dat", Dat_De_Fabrica());
    std::vector<Paso> pasos;
    archivos::Fija_Vigia([&](Operacion operacion,
                             const std::filesystem::path& ruta) -> std::optional<std::error_code> {
        pasos.push_back({operacion, Nombre_De(ruta)});
        return sin_enlaces ? Sin_Enlaces(operacion) : std::nullopt;
    });
    Guarda_Cambios(Descripciones, Valores_Nuevos);
    archivos::Fija_Vigia({});
    return pasos;
}

std::size_t Indice(const std::vector<Paso>& pasos, const Paso& buscado) {
    for (std::size_t i = 0; i < pasos.size(); ++i) {
        if (pasos[i] == buscado) return i;
    }
    return pasos.size();
}

// What a save leaves on disk. "dattemp.tmp" while being built is any beginning of the new
// content (all of it included); "Parcial" stands for that.
enum class Estado { Ausente, Viejo, Nuevo, Parcial };

struct Esperado {
    Estado dat;
    Estado temporal;
    Estado respaldo;
    bool registro;
};

// What the program leaves when the operation of that kind on that file fails, by its
// occurrence among those of the same kind and file (0: any occurrence). "una_vez" is a failure
// of that one call; "siempre" fails it and every later call of the same kind on the same file.
// "sin_asegurar": the log line is the one of a save that happened but was not flushed.
struct Fila {
    Operacion operacion;
    const char* nombre;
    int vez;
    Esperado una_vez;
    Esperado siempre;
    bool sin_asegurar = false;
};

constexpr Estado A = Estado::Ausente, V = Estado::Viejo, N = Estado::Nuevo, P = Estado::Parcial;

const Fila Tabla_De_Estados[] = {
    // Preparing: a failed test of "dat" counts as no "dat", which is no failure.
    {Operacion::Abre_Carpeta, "carpeta", 1, {V, A, A, true}, {V, A, A, true}},
    {Operacion::Existe, "dat", 1, {V, A, A, false}, {V, A, A, false}},
    // The lock not taken.
    {Operacion::Bloquea, "dat.lck", 1, {V, A, A, true}, {V, A, A, true}},
    // A failed test of an old "dattemp.tmp" before its removal is tried again after it.
    {Operacion::Existe, "dattemp.tmp", 1, {N, A, A, false}, {V, A, A, true}},
    // An old "dat.die" is removed where it can be; a failed test leaves it to Enlaza or Copia.
    {Operacion::Existe, "dat.die", 1, {N, A, A, false}, {N, A, A, false}},
    {Operacion::Existe, "dattemp.tmp", 2, {V, A, A, true}, {V, A, A, true}},
    // Building "dattemp.tmp": any failure removes it.
    {Operacion::Abre_Lectura, "dat", 1, {V, A, A, true}, {V, A, A, true}},
    {Operacion::Lee_Permisos, "dat", 1, {V, A, A, true}, {V, A, A, true}},
    {Operacion::Crea, "dattemp.tmp", 1, {V, A, A, true}, {V, A, A, true}},
    {Operacion::Lee_Linea, "dat", 0, {V, A, A, true}, {V, A, A, true}},
    {Operacion::Escribe, "dattemp.tmp", 0, {V, A, A, true}, {V, A, A, true}},
    {Operacion::Fija_Permisos, "dattemp.tmp", 1, {V, A, A, true}, {V, A, A, true}},
    {Operacion::Sincroniza, "dattemp.tmp", 1, {V, A, A, true}, {V, A, A, true}},
    // Replacing "dat": any failure removes both companions.
    {Operacion::Existe, "dat", 2, {V, A, A, true}, {V, A, A, true}},
    {Operacion::Enlaza, "dat.die", 1, {V, A, A, true}, {V, A, A, true}},
    {Operacion::Copia, "dat.die", 1, {V, A, A, true}, {V, A, A, true}},
    {Operacion::Cierra, "dat.die", 1, {V, A, A, true}, {V, A, A, true}},
    {Operacion::Renombra, "dat", 1, {V, A, A, true}, {V, A, A, true}},
    // Saved but not flushed: logged as such, and the backup goes as after any save.
    {Operacion::Sincroniza_Carpeta, "carpeta", 1, {N, A, A, true}, {N, A, A, true}, true},
    // Clean-up: failures are ignored.
    {Operacion::Borra, "dat.die", 1, {N, A, V, false}, {N, A, V, false}},
};

const Fila* Fila_De(const std::vector<Paso>& pasos, std::size_t indice) {
    int vez = 0;
    for (std::size_t i = 0; i <= indice; ++i) {
        if (pasos[i] == pasos[indice]) ++vez;
    }
    for (const auto& fila : Tabla_De_Estados) {
        if (fila.operacion == pasos[indice].operacion && fila.nombre == pasos[indice].nombre &&
            (fila.vez == 0 || fila.vez == vez))
            return &fila;
    }
    return nullptr;
}

const char* Texto(Estado estado) {
    switch (estado) {
        case Estado::Ausente:
            return "absent";
        case Estado::Viejo:
            return "old";
        case Estado::Nuevo:
            return "new";
        case Estado::Parcial:
            return "a beginning of the new";
    }
    return "?";
}

// Checks one file against what is expected of it; "dat" is never missing nor partial.
void Compara_Archivo(const Programa_Temporal& programa, std::string_view nombre, Estado estado,
                     const QByteArray& viejo, const QByteArray& nuevo) {
    const QByteArray mensaje =
        QByteArray(nombre.data(), static_cast<int>(nombre.size())) + " should be " + Texto(estado);
    const bool hay = programa.Hay(nombre);
    const QByteArray bytes = hay ? Lee(programa, nombre) : QByteArray();
    switch (estado) {
        case Estado::Ausente:
            QVERIFY2(!hay, mensaje.constData());
            break;
        case Estado::Viejo:
            QVERIFY2(hay && bytes == viejo, mensaje.constData());
            break;
        case Estado::Nuevo:
            QVERIFY2(hay && bytes == nuevo, mensaje.constData());
            break;
        case Estado::Parcial:
            QVERIFY2(hay && nuevo.startsWith(bytes), mensaje.constData());
            break;
    }
}

void Compara_Estado(const Programa_Temporal& programa, const Esperado& esperado,
                    const QByteArray& viejo, const QByteArray& nuevo, const QByteArray& registro) {
    Compara_Archivo(programa, "dat", esperado.dat, viejo, nuevo);
    Compara_Archivo(programa, "dattemp.tmp", esperado.temporal, viejo, nuevo);
    Compara_Archivo(programa, "dat.die", esperado.respaldo, viejo, nuevo);
    QCOMPARE(Lee(programa, "bitades.log"), esperado.registro ? registro : QByteArray());
}

// After any failure or crash, the next save goes through and leaves no companion behind.
void Siguiente_Guarda_Funciona(const Programa_Temporal& programa, const QByteArray& nuevo) {
    archivos::Fija_Vigia({});
    const std::string dicho = Guarda_Cambios(Descripciones, Valores_Nuevos);
    QCOMPARE(QString::fromStdString(dicho), QString());
    QCOMPARE(Lee(programa, "dat"), nuevo);
    QVERIFY(!programa.Hay("dattemp.tmp"));
    QVERIFY(!programa.Hay("dat.die"));
}

// A file of `antes`, `megas` MiB of `relleno`, then `despues`.
void Escribe_Con_Relleno(const std::filesystem::path& ruta, const QByteArray& antes, char relleno,
                         int megas, const QByteArray& despues) {
    std::ofstream salida(ruta, std::ios::binary | std::ios::trunc);
    salida.write(antes.constData(), antes.size());
    const std::string bloque(1 << 20, relleno);
    for (int i = 0; i < megas; ++i)
        salida.write(bloque.data(), static_cast<std::streamsize>(bloque.size()));
    salida.write(despues.constData(), despues.size());
}

// Whether a file is `antes`, `megas` MiB of `relleno`, then `despues`, read in blocks.
bool Es_Con_Relleno(const std::filesystem::path& ruta, const QByteArray& antes, char relleno,
                    int megas, const QByteArray& despues) {
    std::ifstream entrada(ruta, std::ios::binary);
    auto lee = [&](std::size_t largo) {
        std::string bytes(largo, '\0');
        entrada.read(bytes.data(), static_cast<std::streamsize>(largo));
        bytes.resize(static_cast<std::size_t>(entrada.gcount()));
        return bytes;
    };
    if (lee(static_cast<std::size_t>(antes.size())) != antes.toStdString()) return false;
    const std::string bloque(1 << 20, relleno);
    for (int i = 0; i < megas; ++i) {
        if (lee(bloque.size()) != bloque) return false;
    }
    if (lee(static_cast<std::size_t>(despues.size())) != despues.toStdString()) return false;
    return entrada.peek() == std::char_traits<char>::eof();
}

#ifndef _WIN32
// A child process that runs `trabajo` and ends.
template <class Trabajo>
pid_t En_Otro_Proceso(Trabajo trabajo) {
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        trabajo();
        ::_exit(0);
    }
    return hijo;
}

bool Termina_Bien(pid_t hijo) {
    int estado = 0;
    return ::waitpid(hijo, &estado, 0) == hijo && WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

// The user a superuser's test runs a save as, so that permissions bind.
constexpr uid_t Usuario_Comun = 65534;

// Runs the save in a child process as Usuario_Comun (when the test runs as the superuser) or as
// the test's own user: the save's text, "" when it went through, or "(no child)".
std::string Guarda_Como_Usuario_Comun() {
    int tubo[2];
    if (::pipe(tubo) != 0) return "(no child)";
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        ::close(tubo[0]);
        if (::geteuid() == 0 && (::setgid(Usuario_Comun) != 0 || ::setuid(Usuario_Comun) != 0))
            ::_exit(1);
        const std::string dicho = Guarda_Cambios(Descripciones, Valores_Nuevos);
        const bool escrito =
            ::write(tubo[1], dicho.data(), dicho.size()) == static_cast<ssize_t>(dicho.size());
        ::_exit(escrito ? 0 : 1);
    }
    ::close(tubo[1]);
    std::string dicho;
    char bloque[256];
    for (ssize_t leidos; (leidos = ::read(tubo[0], bloque, sizeof bloque)) > 0;)
        dicho.append(bloque, static_cast<std::size_t>(leidos));
    ::close(tubo[0]);
    int estado = 0;
    if (hijo < 0 || ::waitpid(hijo, &estado, 0) != hijo || !WIFEXITED(estado) ||
        WEXITSTATUS(estado) != 0)
        return "(no child)";
    return dicho;
}

// How many saves each of two processes makes at the same time; EMISIONES_GUARDAS_A_LA_VEZ sets
// the number for a longer run.
int Guardas_A_La_Vez(int normal) {
    const char* pedido = std::getenv("EMISIONES_GUARDAS_A_LA_VEZ");
    return pedido ? std::max(1, std::atoi(pedido)) : normal;
}
#endif

}  // namespace

class Prueba_Guarda : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void init() {
        Fija_Reloj([] { return Momento_Fijo(); });
    }
    void cleanup() {
        Fija_Reloj({});
        archivos::Fija_Vigia({});
    }

    // The file after a save with Valores_Nuevos, and after a second one with Valores_Raros:
    // saving twice gives what saving the second values once gives, so nothing piles up.
    void disposicion_data() {
        QTest::addColumn<QByteArray>("antes");
        QTest::addColumn<QByteArray>("despues");
        QTest::newRow("de fabrica")
            << QByteArray::fromStdString(Dat_De_Fabrica())
            << B("[GASES IDEALES]\r\n<8>\r\n[ENLACES]\r\n;Secci\xf3n reservada. El programa la "
                 "conserva al guardar y no la lee.\r\n");
        QTest::newRow("cabeza y cola con bytes nulos y altos")
            << B("\0\x80\xff cabeza\r\n[GASES IDEALES] \x81\0\r\nR=1\r\n[ENLACES]\xa0\r\n\0cola"
                 "\xfe\r\n")
            << B("\0\x80\xff cabeza\r\n[GASES IDEALES] \x81\0\r\n<8>\r\n[ENLACES]\xa0\r\n\0cola"
                 "\xfe\r\n");
        QTest::newRow("retornos solos y ultima linea sin fin")
            << B("a\r[GASES IDEALES]\rR=1\rmoles=2\r[ENLACES]\rb\rc")
            << B("a\r\n[GASES IDEALES]\r\n<8>\r\n[ENLACES]\r\nb\r\nc\r\n");
        QTest::newRow("salto de linea solo queda dentro de la linea")
            << B("x\ny\r\n[GASES IDEALES]\r\nR=1\r\n[ENLACES]\r\nz\nw")
            << B("x\ny\r\n[GASES IDEALES]\r\n<8>\r\n[ENLACES]\r\nz\nw\r\n");
        QTest::newRow("todo en saltos de linea solos es una sola linea")
            << B("[GASES IDEALES]\nR=1\n[ENLACES]\n")
            << B("[GASES IDEALES]\nR=1\n[ENLACES]\n\r\n<8>");
        QTest::newRow("comentario con [ENLACES] cierra la seccion")
            << B("[GASES IDEALES]\r\nR=1\r\n;ver [ENLACES] abajo\r\nz=1\r\n")
            << B("[GASES IDEALES]\r\n<8>\r\n;ver [ENLACES] abajo\r\nz=1\r\n");
        QTest::newRow("comentario con [GASES IDEALES] abre la seccion")
            << B("x=1\r\n;aqui [GASES IDEALES] empieza\r\nR=1\r\n[ENLACES]\r\n")
            << B("x=1\r\n;aqui [GASES IDEALES] empieza\r\n<8>\r\n[ENLACES]\r\n");
        QTest::newRow("lineas vacias y valores viejos se quedan en una linea vacia")
            << B("[GASES IDEALES]\r\n;c\r\nR=1\r\n\r\n\r\nmoles=4\r\n\r\n\r\n[ENLACES]\r\n")
            << B("[GASES IDEALES]\r\n<8>\r\n[ENLACES]\r\n");
        QTest::newRow("corchete tras blancos sigue en la seccion")
            << B("[GASES IDEALES]\r\n  [X]\r\nR=1\r\n[ENLACES]\r\n")
            << B("[GASES IDEALES]\r\n<8>\r\n[ENLACES]\r\n");
        // The old gas section ends where the reader stops reading it.
        QTest::newRow("otra seccion antes de [ENLACES] se conserva")
            << B("[GASES IDEALES]\r\nR=1\r\n[OTRA]\r\nk=v\r\n[ENLACES]\r\ne\r\n")
            << B("[GASES IDEALES]\r\n<8>\r\n[OTRA]\r\nk=v\r\n[ENLACES]\r\ne\r\n");
        QTest::newRow("segunda seccion de gases se conserva")
            << B("[GASES IDEALES]\r\nR=1\r\n[GASES IDEALES]\r\nR=2\r\n")
            << B("[GASES IDEALES]\r\n<8>\r\n[GASES IDEALES]\r\nR=2\r\n");
        QTest::newRow("sin seccion siguiente la seccion llega al final")
            << B("[GASES IDEALES]\r\nR=1\r\nmoles=3\r\n\r\n") << B("[GASES IDEALES]\r\n<8>");
        QTest::newRow("[ENLACES] antes de la seccion no cuenta")
            << B("[ENLACES]\r\ne\r\n[GASES IDEALES]\r\nR=1\r\n")
            << B("[ENLACES]\r\ne\r\n[GASES IDEALES]\r\n<8>");
        QTest::newRow("seccion en la ultima linea")
            << B("x\r\n[GASES IDEALES]") << B("x\r\n[GASES IDEALES]\r\n<8>");
        // Without a gas section line the program writes one, so the values are read back.
        QTest::newRow("sin seccion de gases")
            << B("a=1\r\n[ENLACES]\r\nb") << B("a=1\r\n[ENLACES]\r\nb\r\n[GASES IDEALES]\r\n<8>");
        QTest::newRow("vacio") << QByteArray() << B("[GASES IDEALES]\r\n<8>");
    }
    void disposicion() {
        QFETCH(QByteArray, antes);
        QFETCH(QByteArray, despues);
        Programa_Temporal programa;
        programa.Escribe("dat", antes.toStdString());

        Guarda_Cambios(Descripciones, Valores_Nuevos);
        QCOMPARE(Lee(programa, "dat"), Con_Gases(despues, Valores_Nuevos));
        QCOMPARE(Lista(Leidos()), Lista(Valores_Nuevos));

        Guarda_Cambios(Descripciones, Valores_Raros);
        QCOMPARE(Lee(programa, "dat"), Con_Gases(despues, Valores_Raros));
        QCOMPARE(Lista(Leidos()), Lista(Valores_Raros));

        QVERIFY(!programa.Hay("dattemp.tmp"));
        QVERIFY(!programa.Hay("dat.die"));
        QVERIFY(!programa.Hay("bitades.log"));
    }

    // The shipped file saved with its own values comes out byte for byte as it was.
    void de_fabrica_con_sus_valores_queda_igual() {
        Programa_Temporal programa;
        programa.Escribe("dat", Dat_De_Fabrica());
        Guarda_Cambios(Descripciones, Valores_De_Fabrica);
        QCOMPARE(programa.Lee("dat"), Dat_De_Fabrica());
    }

    // Stage before anything is written: a missing "dat", which is no failure, and a stale
    // "dattemp.tmp", which stops the save, said as such, when it cannot be removed.
    void antes_de_escribir_data() {
        QTest::addColumn<bool>("hay_dat");
        QTest::addColumn<bool>("temporal_viejo");
        QTest::addColumn<bool>("no_se_borra");
        QTest::addColumn<bool>("guardado");
        QTest::newRow("sin dat no escribe nada") << false << false << false << false;
        QTest::newRow("sin dat el temporal viejo queda") << false << true << false << false;
        QTest::newRow("temporal viejo se borra y se guarda") << true << true << false << true;
        QTest::newRow("temporal viejo que no se borra para todo") << true << true << true << false;
    }
    void antes_de_escribir() {
        QFETCH(bool, hay_dat);
        QFETCH(bool, temporal_viejo);
        QFETCH(bool, no_se_borra);
        QFETCH(bool, guardado);
        Programa_Temporal programa;
        const std::string viejo = Dat_De_Fabrica();
        const std::string rancio = "resto de una guarda anterior\r\n";
        if (hay_dat) programa.Escribe("dat", viejo);
        if (temporal_viejo) programa.Escribe("dattemp.tmp", rancio);
        if (no_se_borra) {
            archivos::Fija_Vigia(
                [](Operacion operacion,
                   const std::filesystem::path& ruta) -> std::optional<std::error_code> {
                    if (operacion == Operacion::Borra && ruta.filename() == "dattemp.tmp")
                        return std::make_error_code(std::errc::permission_denied);
                    return std::nullopt;
                });
        }
        const std::string dicho = Guarda_Cambios(Descripciones, Valores_Nuevos);
        archivos::Fija_Vigia({});

        QCOMPARE(programa.Hay("dat"), hay_dat);
        if (hay_dat) {
            QCOMPARE(Lee(programa, "dat"),
                     guardado ? Nuevo_De_Fabrica() : QByteArray::fromStdString(viejo));
        }
        QCOMPARE(programa.Hay("dattemp.tmp"), temporal_viejo && !guardado);
        if (programa.Hay("dattemp.tmp")) QCOMPARE(programa.Lee("dattemp.tmp"), rancio);
        QVERIFY(!programa.Hay("dat.die"));
        const std::string texto =
            no_se_borra ? "No se pudo borrar «dattemp.tmp», que quedó de un guardado anterior" : "";
        QCOMPARE(dicho, texto);
        QCOMPARE(Lee(programa, "bitades.log"),
                 texto.empty() ? QByteArray() : Linea_De_Fallo(texto));
    }

    // A program folder the user cannot write: no file can be made, renamed or removed there,
    // though files already there that are writable can still be appended to. The save fails
    // at its first write and "dat" stays as it was; the caller is told why, and so is the log
    // when the log file already exists; nothing is written at all when it does not. With real
    // permission bits too, where they bind (not for the superuser): there the lock is the
    // folder's alone, and the first write that fails is the new file's.
    void carpeta_sin_escritura_data() {
        QTest::addColumn<bool>("hay_bitacora");
        QTest::addColumn<bool>("permisos_reales");
        QTest::newRow("con bitacora") << true << false;
        QTest::newRow("sin bitacora") << false << false;
        QTest::newRow("con bitacora, permisos reales") << true << true;
        QTest::newRow("sin bitacora, permisos reales") << false << true;
    }
    void carpeta_sin_escritura() {
        QFETCH(bool, hay_bitacora);
        QFETCH(bool, permisos_reales);
#ifdef _WIN32
        if (permisos_reales) QSKIP("a folder's read-only attribute does not bind on Windows");
#else
        if (permisos_reales && geteuid() == 0) QSKIP("the superuser writes in any folder");
#endif
        Programa_Temporal programa;
        const std::string viejo = Dat_De_Fabrica();
        const QByteArray anterior = "fallo anterior\r\n";
        programa.Escribe("dat", viejo);
        if (hay_bitacora) programa.Escribe("bitades.log", anterior.toStdString());
        const auto carpeta = Directorio_Programa();
        if (permisos_reales) {
            std::filesystem::permissions(
                carpeta, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        } else {
            archivos::Fija_Vigia(
                [](Operacion operacion,
                   const std::filesystem::path& ruta) -> std::optional<std::error_code> {
                    const bool nuevo = !std::filesystem::exists(ruta);
                    const bool crea =
                        operacion == Operacion::Abre_Escritura || operacion == Operacion::Crea ||
                        operacion == Operacion::Copia || operacion == Operacion::Enlaza ||
                        operacion == Operacion::Renombra || operacion == Operacion::Borra ||
                        (operacion == Operacion::Abre_Anexo && nuevo) ||
                        (operacion == Operacion::Bloquea && nuevo);
                    if (crea) return std::make_error_code(std::errc::permission_denied);
                    return std::nullopt;
                });
        }
        const std::string dicho = Guarda_Cambios(Descripciones, Valores_Nuevos);
        archivos::Fija_Vigia({});
        std::filesystem::permissions(carpeta, std::filesystem::perms::owner_all);

        const std::string texto = permisos_reales
                                      ? Texto_De(std::errc::permission_denied, Operacion::Crea,
                                                 programa.Ruta("dattemp.tmp"))
                                      : Texto_De(std::errc::permission_denied, Operacion::Bloquea,
                                                 programa.Ruta("dat.lck"));
        QCOMPARE(dicho, texto);
        QCOMPARE(programa.Lee("dat"), viejo);
        QVERIFY(!programa.Hay("dattemp.tmp"));
        QVERIFY(!programa.Hay("dat.die"));
        QCOMPARE(programa.Hay("bitades.log"), hay_bitacora);
        if (hay_bitacora) {
            QCOMPARE(Lee(programa, "bitades.log"), anterior + Linea_De_Fallo(texto));
        }
    }

    // The new "dat" keeps the old file's permission bits; one without its owner's write bit is
    // not replaced, whoever runs the program: the save says so to its caller and the log, and
    // leaves no companion.
    void permisos_data() {
        QTest::addColumn<int>("permisos");
        QTest::addColumn<bool>("solo_lectura");
        QTest::newRow("0644") << 0644 << false;
        QTest::newRow("0600") << 0600 << false;
        QTest::newRow("0660") << 0660 << false;
        QTest::newRow("0755") << 0755 << false;
        QTest::newRow("0444 solo lectura") << 0444 << true;
        QTest::newRow("0400 solo lectura") << 0400 << true;
        QTest::newRow("0464 el dueno no escribe") << 0464 << true;
    }
    void permisos() {
        QFETCH(int, permisos);
        QFETCH(bool, solo_lectura);
        Programa_Temporal programa;
        programa.Escribe("dat", Dat_De_Fabrica());
        const auto dat = programa.Ruta("dat");
        Fija_Bits(dat, permisos);
        const QByteArray viejo = QByteArray::fromStdString(Dat_De_Fabrica());
        const QByteArray nuevo = Nuevo_De_Fabrica();

        const std::string dicho = Guarda_Cambios(Descripciones, Valores_Nuevos);

        QCOMPARE(Lee_Bits(dat), Bits_Que_Guarda(permisos));
        if (solo_lectura) {
            QCOMPARE(dicho, std::string("El archivo «dat» es de solo lectura"));
            Compara_Estado(programa, {V, A, A, true}, viejo, nuevo, Linea_De_Fallo(dicho));
        } else {
            QCOMPARE(dicho, std::string());
            Compara_Estado(programa, {N, A, A, false}, viejo, nuevo, {});
        }
        Fija_Bits(dat, 0644);
    }

    // Each disk operation of a save fails in turn, once and from then on, with the backup as a
    // hard link and as a copy; every time "dat" is the whole old file or the whole new one, the
    // companions and the log are as the table says, and the next save goes through.
    void fallo_en_cada_operacion_data() {
        QTest::addColumn<bool>("sin_enlaces");
        QTest::addColumn<int>("indice");
        QTest::addColumn<bool>("siempre");
        QTest::addColumn<QString>("sin_fila");
        for (bool sin_enlaces : {false, true}) {
            const auto pasos = Pasos_De_Una_Guarda(sin_enlaces);
            QVERIFY(pasos.size() > 20);
            for (std::size_t i = 0; i < pasos.size(); ++i) {
                for (bool siempre : {false, true}) {
                    const QString nombre = QString("%1 %2 %3 %4 %5")
                                               .arg(sin_enlaces ? "copia" : "enlace")
                                               .arg(i)
                                               .arg(archivos::Nombre(pasos[i].operacion))
                                               .arg(QString::fromStdString(pasos[i].nombre))
                                               .arg(siempre ? "siempre" : "una vez");
                    QString sin_fila;
                    if (!Fila_De(pasos, i)) sin_fila = nombre;
                    QTest::newRow(qPrintable(nombre))
                        << sin_enlaces << static_cast<int>(i) << siempre << sin_fila;
                }
            }
        }
    }
    void fallo_en_cada_operacion() {
        QFETCH(bool, sin_enlaces);
        QFETCH(int, indice);
        QFETCH(bool, siempre);
        QFETCH(QString, sin_fila);
        if (!sin_fila.isEmpty()) QFAIL(qPrintable("no expected state for " + sin_fila));
        const auto pasos = Pasos_De_Una_Guarda(sin_enlaces);
        const Fila* fila = Fila_De(pasos, static_cast<std::size_t>(indice));
        QVERIFY(fila);

        Programa_Temporal programa;
        programa.Escribe("dat", Dat_De_Fabrica());
        const QByteArray viejo = QByteArray::fromStdString(Dat_De_Fabrica());
        const QByteArray nuevo = Nuevo_De_Fabrica();
        const Paso fallido = pasos[static_cast<std::size_t>(indice)];
        int cuenta = 0;
        bool fallo_hecho = false;
        archivos::Fija_Vigia([&](Operacion operacion, const std::filesystem::path& ruta)
                                 -> std::optional<std::error_code> {
            const bool toca = cuenta++ == indice;
            if (toca || (siempre && fallo_hecho && Paso{operacion, Nombre_De(ruta)} == fallido)) {
                fallo_hecho = true;
                return std::make_error_code(std::errc::io_error);
            }
            return sin_enlaces ? Sin_Enlaces(operacion) : std::nullopt;
        });
        Guarda_Cambios(Descripciones, Valores_Nuevos);
        archivos::Fija_Vigia({});
        QVERIFY(fallo_hecho);

        const std::string texto = Texto_De(
            std::errc::io_error, fallido.operacion,
            fallido.nombre == "carpeta" ? Directorio_Programa() : programa.Ruta(fallido.nombre));
        Compara_Estado(programa, siempre ? fila->siempre : fila->una_vez, viejo, nuevo,
                       fila->sin_asegurar ? Linea_Sin_Asegurar(texto) : Linea_De_Fallo(texto));
        Siguiente_Guarda_Funciona(programa, nuevo);
    }

    // A child process saves and dies just before its Nth disk operation, for every N, with the
    // backup as a hard link and as a copy; what it leaves is the old or the new "dat", whole,
    // and the next save cleans up after it (the lock it held went with it).
    void caida_entre_dos_operaciones_data() {
        QTest::addColumn<bool>("sin_enlaces");
        QTest::newRow("enlace") << false;
        QTest::newRow("copia") << true;
    }
    void caida_entre_dos_operaciones() {
        QFETCH(bool, sin_enlaces);
        const auto pasos = Pasos_De_Una_Guarda(sin_enlaces);
        const std::size_t abre = Indice(pasos, {Operacion::Crea, "dattemp.tmp"});
        const std::size_t sincroniza = Indice(pasos, {Operacion::Sincroniza, "dattemp.tmp"});
        const std::size_t copia =
            Indice(pasos, {sin_enlaces ? Operacion::Copia : Operacion::Enlaza, "dat.die"});
        const std::size_t renombra = Indice(pasos, {Operacion::Renombra, "dat"});
        const std::size_t carpeta = Indice(pasos, {Operacion::Sincroniza_Carpeta, "carpeta"});
        const std::size_t borra = Indice(pasos, {Operacion::Borra, "dat.die"});
        // The new content reaches the disk before it takes the place of "dat", and the rename
        // reaches it before the backup goes.
        QVERIFY(abre < sincroniza && sincroniza < copia && copia < renombra && renombra < carpeta &&
                carpeta < borra && borra < pasos.size());
        const QByteArray viejo = QByteArray::fromStdString(Dat_De_Fabrica());
        const QByteArray nuevo = Nuevo_De_Fabrica();

        for (std::size_t n = 1; n < pasos.size(); ++n) {
            Programa_Temporal programa;
            programa.Escribe("dat", Dat_De_Fabrica());
#ifdef _WIN32
            QCOMPARE(Hijo_Que_Cae(n, sin_enlaces, Directorio_Programa()), 7);
#else
            const pid_t hijo = ::fork();
            QVERIFY(hijo >= 0);
            if (hijo == 0) {
                Guarda_Y_Cae(n, sin_enlaces);
                ::_exit(0);
            }
            int estado = 0;
            QCOMPARE(::waitpid(hijo, &estado, 0), hijo);
            QVERIFY(WIFEXITED(estado));
            QCOMPARE(WEXITSTATUS(estado), 7);
#endif

            // The child has done operations 0 to n-1.
            Esperado esperado{};
            esperado.dat = n > renombra ? N : V;
            esperado.temporal = n <= abre ? A : n > renombra ? A : n > sincroniza ? N : P;
            esperado.respaldo = n > copia && n <= borra ? V : A;
            esperado.registro = false;
            const QByteArray donde = QByteArray("stopped before ") +
                                     archivos::Nombre(pasos[n].operacion) + " " +
                                     pasos[n].nombre.c_str() + " #" + QByteArray::number(n);
            Compara_Estado(programa, esperado, viejo, nuevo, {});
            if (QTest::currentTestFailed()) QFAIL(donde.constData());
            Siguiente_Guarda_Funciona(programa, nuevo);
            if (QTest::currentTestFailed()) QFAIL(donde.constData());
        }
    }

    // What a save writes, the reader reads back: any value text, with the characters that
    // Windows-1252 lacks, and carriage returns, as "?", and the blanks around trimmed.
    void ida_y_vuelta_data() {
        QTest::addColumn<QStringList>("valores");
        QTest::addColumn<QStringList>("leidos");
        QTest::newRow("numeros") << QStringList{"0.08205746", "1", "298.15", "1"}
                                 << QStringList{"0.08205746", "1", "298.15", "1"};
        QTest::newRow("vacios") << QStringList{"", "", "", ""} << QStringList{"", "", "", ""};
        QTest::newRow("igual punto y coma corchete") << QStringList{"=", "a=b=c", ";x", "[GASES"}
                                                     << QStringList{"=", "a=b=c", ";x", "[GASES"};
        QTest::newRow("corchete al principio")
            << QStringList{"[", "[x]", "[[", "]"} << QStringList{"[", "[x]", "[[", "]"};
        QTest::newRow("fuera de windows-1252")
            << QStringList{"中", "€ é ñ", "ĉ", "😀"} << QStringList{"?", "€ é ñ", "?", "?"};
        QTest::newRow("fin de linea dentro") << QStringList{"1\r\nmoles=5", "2\r[X]", "3\n4", "\t"}
                                             << QStringList{"1?\nmoles=5", "2?[X]", "3\n4", "\t"};
        QTest::newRow("blancos alrededor")
            << QStringList{" 1 ", "  ", "a b", " ;"} << QStringList{"1", "", "a b", ";"};
    }
    void ida_y_vuelta() {
        QFETCH(QStringList, valores);
        QFETCH(QStringList, leidos);
        Programa_Temporal programa;
        programa.Escribe("dat", Dat_De_Fabrica());
        Textos textos;
        for (std::size_t i = 0; i < 4; ++i)
            textos[i] = valores[static_cast<int>(i)].toStdString();
        Guarda_Cambios(Descripciones, textos);
        QCOMPARE(Lista(Leidos()), leidos);
        // A second save replaces them: the links section is still there once, after one blank.
        Guarda_Cambios(Descripciones, Valores_Nuevos);
        QCOMPARE(Lista(Leidos()), Lista(Valores_Nuevos));
        QCOMPARE(Lee(programa, "dat").count("[ENLACES]"), 1);
        QCOMPARE(Lee(programa, "dat").count("\r\n\r\n[ENLACES]"), 1);
    }

    // Random descriptions and values, the characters chosen from those that matter to the
    // format; the reader reads back what the writer was able to write.
    void ida_y_vuelta_al_azar() {
        const std::vector<std::string> letras = {"a", "0", ".",  "=",  ";",  "[",
                                                 "]", " ", "\t", "\n", "\r", std::string(1, '\0'),
                                                 "é", "€", "中", "·",  "°",  "\x7f"};
        std::mt19937 azar(20240309);
        auto texto = [&] {
            std::string t;
            const int largo = static_cast<int>(azar() % 12);
            for (int i = 0; i < largo; ++i)
                t += letras[azar() % letras.size()];
            return t;
        };
        auto esperado = [](const std::string& t) {
            std::string bytes = A_1252(t);
            for (char& c : bytes) {
                if (c == '\r') c = '?';
            }
            std::string leido = De_1252(bytes);
            const auto inicio = leido.find_first_not_of(' ');
            if (inicio == std::string::npos) return std::string();
            return leido.substr(inicio, leido.find_last_not_of(' ') - inicio + 1);
        };
        Programa_Temporal programa;
        programa.Escribe("dat", Dat_De_Fabrica());
        for (int vuelta = 0; vuelta < 200; ++vuelta) {
            Textos descripciones, valores, leidos;
            for (std::size_t i = 0; i < 4; ++i) {
                descripciones[i] = texto();
                valores[i] = texto();
                leidos[i] = esperado(valores[i]);
            }
            Guarda_Cambios(descripciones, valores);
            QCOMPARE(Lista(Leidos()), Lista(leidos));
            const QByteArray dat = Lee(programa, "dat");
            QVERIFY(
                dat.endsWith("\r\n\r\n[ENLACES]\r\n;Secci\xf3n reservada. El programa la "
                             "conserva al guardar y no la lee.\r\n"));
            QCOMPARE(dat.count("[ENLACES]"), 1);
        }
    }

    // A "dat" that is not a regular file is a missing one: the save does nothing, waits on
    // nothing, creates nothing, logs nothing, and leaves the entry as it was.
    void dat_que_no_es_archivo_data() {
        Filas_Dat_Que_No_Es_Archivo();
    }
    void dat_que_no_es_archivo() {
        QFETCH(Entrada, entrada);
        if (!Hay_En_Este_Sistema(entrada)) QSKIP("this system has no such entry");
        Programa_Temporal programa;
        Llama_Con_Entrada_Plantada(programa.Ruta("dat"), entrada,
                                   [] { Guarda_Cambios(Descripciones, Valores_Nuevos); });
        if (QTest::currentTestFailed()) return;
        for (const char* nombre : {"dattemp.tmp", "dat.die", "bitades.log", "dat.lck"})
            QVERIFY2(!programa.Hay(nombre), nombre);
    }

#ifndef _WIN32
    // A regular "dat" when tested that is a FIFO by the time the save opens it: the kind of the
    // opened file decides, and the save ends as for a missing "dat".
    void dat_cambiado_por_una_fifo_antes_de_abrirlo() {
        Programa_Temporal programa;
        programa.Escribe("dat", Dat_De_Fabrica());
        const auto dat = programa.Ruta("dat");
        archivos::Fija_Vigia(
            [&](Operacion operacion,
                const std::filesystem::path& ruta) -> std::optional<std::error_code> {
                if (operacion == Operacion::Abre_Lectura && ruta == dat) {
                    std::filesystem::remove(dat);
                    ::mkfifo(dat.c_str(), 0644);
                }
                return std::nullopt;
            });
        {
            Limite_De_Tiempo limite(20);
            Guarda_Cambios(Descripciones, Valores_Nuevos);
        }
        archivos::Fija_Vigia({});
        QCOMPARE(Tipo(dat), std::filesystem::file_type::fifo);
        for (const char* nombre : {"dattemp.tmp", "dat.die", "bitades.log"})
            QVERIFY2(!programa.Hay(nombre), nombre);
    }

#endif

    // What lies in the folder under a companion's name is removed, never written through, never
    // opened in a way that waits: links to files outside, dangling links, FIFOs. A folder there
    // cannot be removed: the save fails and logs. With the backup as a hard link and as a copy.
    void companeros_plantados_data() {
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<Entrada>("entrada");
        QTest::addColumn<bool>("guardado");
        for (const char* nombre : {"dat.die", "dattemp.tmp", "dat.lck"}) {
            const QString n = nombre;
            QTest::newRow(qPrintable(n + " enlace fuera")) << n << Entrada::Enlace_Fuera << true;
            QTest::newRow(qPrintable(n + " enlace roto")) << n << Entrada::Enlace_Roto << true;
            QTest::newRow(qPrintable(n + " fifo")) << n << Entrada::Fifo << true;
            QTest::newRow(qPrintable(n + " carpeta")) << n << Entrada::Carpeta << false;
        }
    }
    void companeros_plantados() {
        QFETCH(QString, nombre);
        QFETCH(Entrada, entrada);
        if (!Hay_En_Este_Sistema(entrada)) QSKIP("this system has no such entry");
        QFETCH(bool, guardado);
        for (bool sin_enlaces : {false, true}) {
            Programa_Temporal programa;
            Fuera fuera;
            programa.Escribe("dat", Dat_De_Fabrica());
            const auto plantado = programa.Ruta(nombre.toStdString());
            QVERIFY(Planta(plantado, entrada, fuera));
            archivos::Fija_Vigia(
                [&](Operacion operacion,
                    const std::filesystem::path&) -> std::optional<std::error_code> {
                    return sin_enlaces ? Sin_Enlaces(operacion) : std::nullopt;
                });
            {
                Limite_De_Tiempo limite(20);
                Guarda_Cambios(Descripciones, Valores_Nuevos);
            }
            archivos::Fija_Vigia({});
            QVERIFY(fuera.Intacto());
            QCOMPARE(Tipo(programa.Ruta("dat")), std::filesystem::file_type::regular);
            if (guardado) {
                Compara_Estado(programa, {N, A, A, false}, {}, Nuevo_De_Fabrica(), {});
                if (nombre == "dat.lck")
                    QCOMPARE(Tipo(plantado), std::filesystem::file_type::regular);
            } else {
                QCOMPARE(Lee(programa, "dat"), QByteArray::fromStdString(Dat_De_Fabrica()));
                QCOMPARE(Lee(programa, "bitades.log"),
                         Linea_De_Fallo("«" + nombre.toStdString() + "» es una carpeta"));
                QCOMPARE(Tipo(plantado), std::filesystem::file_type::directory);
            }
        }
    }

    // Another process holds the lock: a save waits for it, and goes ahead when it is let go in
    // time; when it is not, the save fails and logs without touching anything. The lock of a
    // process killed while it held it holds nobody back. The lock holds when "dat.lck" is
    // removed, or replaced by another file, while the other process holds it: the save still
    // waits for that process (which leaves "soltado" just before it lets go).
    void cerrojo_de_otro_proceso_data() {
        QTest::addColumn<int>("milisegundos");
        QTest::addColumn<QString>("mientras");
        QTest::addColumn<bool>("guardado");
        QTest::newRow("lo suelta a tiempo") << 300 << "" << true;
        QTest::newRow("borrado mientras lo tiene") << 300 << "borra" << true;
        QTest::newRow("reemplazado mientras lo tiene") << 300 << "reemplaza" << true;
        QTest::newRow("no lo suelta") << 30000 << "" << false;
    }
    void cerrojo_de_otro_proceso() {
        QFETCH(int, milisegundos);
        QFETCH(QString, mientras);
        QFETCH(bool, guardado);
        Programa_Temporal programa;
        programa.Escribe("dat", Dat_De_Fabrica());
#ifdef _WIN32
        Hijo_Con_Cerrojo hijo(Directorio_Programa(), milisegundos);
        QVERIFY(hijo.Listo());
#else
        int tubo[2];
        QCOMPARE(::pipe(tubo), 0);
        const pid_t hijo = En_Otro_Proceso([&] {
            auto cerrojo = archivos::Abre_Carpeta(Directorio_Programa())
                               .Bloquea("dat.lck", std::chrono::milliseconds(0));
            if (::write(tubo[1], "x", 1) != 1) ::_exit(1);
            ::usleep(static_cast<useconds_t>(milisegundos) * 1000);
            programa.Escribe("soltado", "");
        });
        char listo = 0;
        QCOMPARE(::read(tubo[0], &listo, 1), ssize_t{1});
        ::close(tubo[0]);
        ::close(tubo[1]);
#endif
        // Windows keeps a lock file that is open from being removed or replaced: these fail
        // there, and the save waits all the same.
        std::error_code ignorado;
        if (mientras == QLatin1String("borra")) {
            std::filesystem::remove(programa.Ruta("dat.lck"), ignorado);
        } else if (mientras == QLatin1String("reemplaza")) {
            programa.Escribe("otro", "");
            std::filesystem::rename(programa.Ruta("otro"), programa.Ruta("dat.lck"), ignorado);
        }
        const std::string dicho = Guarda_Cambios(Descripciones, Valores_Nuevos);
        const bool espero = programa.Hay("soltado");
        if (guardado) {
#ifdef _WIN32
            QCOMPARE(hijo.Espera(), 0);
#else
            QVERIFY(Termina_Bien(hijo));
#endif
            QVERIFY2(espero, "the save did not wait for the lock's holder");
            QCOMPARE(dicho, std::string());
            Compara_Estado(programa, {N, A, A, false}, {}, Nuevo_De_Fabrica(), {});
        } else {
#ifdef _WIN32
            hijo.Mata();
#else
            ::kill(hijo, SIGKILL);
            ::waitpid(hijo, nullptr, 0);
#endif
            Compara_Estado(
                programa, {V, A, A, true}, QByteArray::fromStdString(Dat_De_Fabrica()), {},
                Linea_De_Fallo(
                    "Otra copia del programa está guardando «dat» y no terminó a tiempo"));
            Siguiente_Guarda_Funciona(programa, Nuevo_De_Fabrica());
        }
    }

#ifndef _WIN32
    // A lock file the user cannot open to write never blocks the user's saves: a read-only one
    // of the user's own, and one left by a save of the superuser, are replaced by one of the
    // user's; where the folder keeps another user's files from being removed (the sticky bit),
    // the folder's lock alone keeps the saves apart. Run as an ordinary user.
    void cerrojo_ajeno_data() {
        QTest::addColumn<bool>("del_administrador");
        QTest::addColumn<bool>("pegajosa");
        QTest::newRow("propio de solo lectura") << false << false;
        QTest::newRow("del administrador") << true << false;
        QTest::newRow("del administrador en carpeta pegajosa") << true << true;
    }
    void cerrojo_ajeno() {
        QFETCH(bool, del_administrador);
        QFETCH(bool, pegajosa);
        const bool administrador = ::geteuid() == 0;
        if (del_administrador && !administrador) QSKIP("only the superuser can leave its files");
        Programa_Temporal programa;
        programa.Escribe("dat", Dat_De_Fabrica());
        programa.Escribe("dat.lck", "");
        const auto carpeta = Directorio_Programa();
        const uid_t usuario = administrador ? Usuario_Comun : ::geteuid();
        if (administrador) {
            // A sticky folder of someone else's, where only a file's owner may remove it.
            if (!pegajosa) QCOMPARE(::chown(carpeta.c_str(), usuario, usuario), 0);
            QCOMPARE(::chown(programa.Ruta("dat").c_str(), usuario, usuario), 0);
            if (!del_administrador) {
                QCOMPARE(::chown(programa.Ruta("dat.lck").c_str(), usuario, usuario), 0);
            }
        }
        QCOMPARE(::chmod(programa.Ruta("dat.lck").c_str(), del_administrador ? 0644 : 0444), 0);
        if (pegajosa) QCOMPARE(::chmod(carpeta.c_str(), 01777), 0);

        QCOMPARE(Guarda_Como_Usuario_Comun(), std::string());
        QCOMPARE(Lee(programa, "dat"), Nuevo_De_Fabrica());
        QVERIFY(!programa.Hay("bitades.log"));
        QVERIFY(!programa.Hay("dattemp.tmp"));
        QVERIFY(!programa.Hay("dat.die"));
        struct stat cerrojo {};
        QCOMPARE(::stat(programa.Ruta("dat.lck").c_str(), &cerrojo), 0);
        QCOMPARE(cerrojo.st_uid, pegajosa ? uid_t{0} : usuario);
        ::chmod(carpeta.c_str(), 0700);
    }

    // A companion swapped for a link to a file outside the folder between its creation and its
    // use: nothing follows the link. Its permissions were set on the file written; the rename
    // finds the name no longer leads to it and the save fails, said as such, leaving "dat" as it
    // was; a backup's name taken by a link is left to it. The file outside (only its owner's)
    // keeps its bytes and its permissions.
    void companero_cambiado_por_un_enlace_data() {
        QTest::addColumn<int>("operacion");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<bool>("guardado");
        QTest::newRow("temporal antes de sus permisos")
            << static_cast<int>(Operacion::Fija_Permisos) << "dattemp.tmp" << false;
        QTest::newRow("temporal antes de ponerlo en su sitio")
            << static_cast<int>(Operacion::Renombra) << "dattemp.tmp" << false;
        QTest::newRow("respaldo antes de quitarlo")
            << static_cast<int>(Operacion::Borra) << "dat.die" << true;
    }
    void companero_cambiado_por_un_enlace() {
        QFETCH(int, operacion);
        QFETCH(QString, nombre);
        QFETCH(bool, guardado);
        Programa_Temporal programa;
        Fuera fuera;
        programa.Escribe("dat", Dat_De_Fabrica());
        QCOMPARE(::chmod(fuera.Archivo().c_str(), 0600), 0);
        const auto cambiado = programa.Ruta(nombre.toStdString());
        bool hecho = false;
        archivos::Fija_Vigia(
            [&](Operacion cual,
                const std::filesystem::path& ruta) -> std::optional<std::error_code> {
                const bool toca = static_cast<int>(cual) == operacion &&
                                  (ruta == cambiado || (cual == Operacion::Renombra && !hecho));
                if (toca && !hecho) {
                    hecho = true;
                    std::filesystem::remove(cambiado);
                    std::filesystem::create_symlink(fuera.Archivo(), cambiado);
                }
                return std::nullopt;
            });
        const std::string dicho = Guarda_Cambios(Descripciones, Valores_Nuevos);
        archivos::Fija_Vigia({});
        QVERIFY(hecho);

        QVERIFY(fuera.Intacto());
        QCOMPARE(Lee_Bits(fuera.Archivo()), 0600);
        QCOMPARE(Tipo(programa.Ruta("dat")), std::filesystem::file_type::regular);
        QCOMPARE(Tipo(cambiado), std::filesystem::file_type::symlink);
        if (guardado) {
            QCOMPARE(dicho, std::string());
            QCOMPARE(Lee(programa, "dat"), Nuevo_De_Fabrica());
        } else {
            const std::string texto =
                "Otro programa quitó o cambió «dattemp.tmp» mientras se guardaba";
            QCOMPARE(QString::fromStdString(dicho), QString::fromStdString(texto));
            QCOMPARE(programa.Lee("dat"), Dat_De_Fabrica());
            QVERIFY(!programa.Hay("dat.die"));
            QCOMPARE(Lee(programa, "bitades.log"), Linea_De_Fallo(texto));
        }
    }

    // Run by the superuser, a save follows no link: a "dat" that is a link (to a file with
    // values, outside) is refused and said so, and nothing of it or outside changes.
    void administrador_no_sigue_enlaces() {
        if (::geteuid() != 0) QSKIP("the superuser's rule");
        Programa_Temporal programa;
        Fuera fuera;
        std::filesystem::create_symlink(fuera.Archivo(), programa.Ruta("dat"));
        const std::string dicho = Guarda_Cambios(Descripciones, Valores_Nuevos);
        QCOMPARE(dicho, std::string("«dat» es un enlace simbólico, y el programa no sigue enlaces "
                                    "cuando lo usa el administrador"));
        QVERIFY(fuera.Intacto());
        QCOMPARE(Tipo(programa.Ruta("dat")), std::filesystem::file_type::symlink);
        QVERIFY(!programa.Hay("dattemp.tmp"));
        QVERIFY(!programa.Hay("dat.die"));
    }

    // Two processes released together save over and over into the same folder, each its own
    // two sets of values in turn, on the shipped file and on one of 100 MiB. Their saves never
    // overlap: every "dat" read meanwhile and the last one are whole, the old file or one of the
    // written versions; no companion is left; the only log lines, if any, are of a save that
    // waited too long for the other; links planted under the companions' names lead nowhere.
    void guardas_a_la_vez_data() {
        QTest::addColumn<int>("megas");
        QTest::addColumn<int>("guardas");
        QTest::newRow("dat de fabrica") << 0 << Guardas_A_La_Vez(300);
        QTest::newRow("100 MiB") << 100 << Guardas_A_La_Vez(3);
    }
    void guardas_a_la_vez() {
        QFETCH(int, megas);
        QFETCH(int, guardas);
        Programa_Temporal programa;
        Fuera fuera;
        const QByteArray relleno_linea = ";relleno\r\n";
        const QByteArray cabeza = megas ? relleno_linea : QByteArray();
        // The large file: a comment line, then one line of 100 MiB before the shipped lines.
        const auto dat = programa.Ruta("dat");
        const QByteArray fabrica = QByteArray::fromStdString(Dat_De_Fabrica());
        Escribe_Con_Relleno(dat, cabeza, 'x', megas, (megas ? "\r\n" : "") + fabrica);
        QVERIFY(Planta(programa.Ruta("dat.die"), Entrada::Enlace_Fuera, fuera));
        QVERIFY(Planta(programa.Ruta("dattemp.tmp"), Entrada::Enlace_Roto, fuera));

        const std::array<std::array<Textos, 2>, 2> juegos = {{
            {{ {"0.1", "1", "300", "1"},
               { "0.22",
                 "2",
                 "301",
                 "1.5" } }},
            {{ {"0.333", "3", "302", "2"},
               { "0.4444",
                 "4",
                 "303",
                 "2.5" } }},
        }};
        const QByteArray plantilla =
            B("[GASES IDEALES]\r\n<8>\r\n[ENLACES]\r\n;Secci\xf3n reservada. El programa la "
              "conserva al guardar y no la lee.\r\n");
        std::vector<QByteArray> versiones = {(megas ? "\r\n" : "") + fabrica};
        for (const auto& juego : juegos) {
            for (const auto& valores : juego)
                versiones.push_back((megas ? "\r\n" : "") + Con_Gases(plantilla, valores));
        }
        // Only once nothing changes it any more: each comparison opens the file anew.
        auto es_version_escrita = [&] {
            for (std::size_t i = 1; i < versiones.size(); ++i) {
                if (Es_Con_Relleno(dat, cabeza, 'x', megas, versiones[i])) return true;
            }
            return false;
        };

        int tubo[2];
        QCOMPARE(::pipe(tubo), 0);
        std::vector<pid_t> hijos;
        for (const auto& juego : juegos) {
            hijos.push_back(En_Otro_Proceso([&] {
                ::close(tubo[1]);
                char nada = 0;
                if (::read(tubo[0], &nada, 1) != 0) ::_exit(1);
                for (int i = 0; i < guardas; ++i)
                    Guarda_Cambios(Descripciones, juego[static_cast<std::size_t>(i % 2)]);
            }));
        }
        ::close(tubo[0]);
        ::close(tubo[1]);  // both children start now
        int lecturas = 0;
        if (megas == 0) {
            // The children are saving while these reads run; each read opens "dat" once.
            for (; lecturas < 200; ++lecturas) {
                const QByteArray leido = Lee(programa, "dat");
                QVERIFY2(std::find(versiones.begin(), versiones.end(), leido) != versiones.end(),
                         "a dat read during the saves is not whole");
            }
        }
        for (pid_t hijo : hijos)
            QVERIFY(Termina_Bien(hijo));

        QVERIFY2(es_version_escrita(), "the last dat is not one of the written versions");
        QVERIFY(!programa.Hay("dattemp.tmp"));
        QVERIFY(!programa.Hay("dat.die"));
        QVERIFY(fuera.Intacto());
        const QByteArray espera = QByteArray::fromStdString(
            "Guarda_Cambios" +
            std::make_error_code(std::errc::resource_unavailable_try_again).message() + "   ");
        const QList<QByteArray> lineas = Lee(programa, "bitades.log").split('\n');
        for (const QByteArray& linea : lineas) {
            if (!linea.isEmpty()) QVERIFY2(linea.startsWith(espera), linea.constData());
        }
        qInfo("%d saves in each process, %d reads meanwhile, %d saves waited too long", guardas,
              lecturas, static_cast<int>(lineas.size()) - 1);
    }

#endif

    // A line of 64 MiB wherever a save meets it costs it no more memory than a short line, and
    // comes out as it stood or is dropped, as any line there would be.
    void linea_larga_en_flujo_data() {
        QTest::addColumn<QByteArray>("antes");
        QTest::addColumn<char>("relleno");
        QTest::addColumn<QByteArray>("despues");
        QTest::addColumn<QByteArray>("nuevo_antes");
        QTest::addColumn<bool>("se_queda");
        QTest::addColumn<QByteArray>("nuevo_despues");
        QTest::newRow("todo en saltos de linea solos")
            << B("[GASES IDEALES]\nR=1\n") << '\n'
            << B("[ENLACES]\n") << B("[GASES IDEALES]\nR=1\n") << true << B("[ENLACES]\n\r\n<8>");
        QTest::newRow("en la cabeza")
            << B(";") << 'x' << B("\r\n[GASES IDEALES]\r\nR=1\r\n[ENLACES]\r\n") << B(";") << true
            << B("\r\n[GASES IDEALES]\r\n<8>\r\n[ENLACES]\r\n");
        QTest::newRow("en la seccion y nombra [ENLACES] al final")
            << B("[GASES IDEALES]\r\nR=1\r\n") << 'x' << B("[ENLACES]\r\ncola\r\n")
            << B("[GASES IDEALES]\r\n<8>\r\n") << true << B("[ENLACES]\r\ncola\r\n");
        QTest::newRow("en la seccion sin nombrar [ENLACES]")
            << B("[GASES IDEALES]\r\nR=1\r\n") << 'x' << B("\r\n[OTRA]\r\nk=v\r\n")
            << B("[GASES IDEALES]\r\n<8>\r\n[OTRA]\r\nk=v\r\n") << false << QByteArray();
    }
    void linea_larga_en_flujo() {
        QFETCH(QByteArray, antes);
        QFETCH(char, relleno);
        QFETCH(QByteArray, despues);
        QFETCH(QByteArray, nuevo_antes);
        QFETCH(bool, se_queda);
        QFETCH(QByteArray, nuevo_despues);
        Programa_Temporal programa;
        Escribe_Con_Relleno(programa.Ruta("dat"), antes, relleno, 64, despues);
        const long antes_kb = Memoria_Maxima_Kb();
        Guarda_Cambios(Descripciones, Valores_Nuevos);
        const long crecimiento = Memoria_Maxima_Kb() - antes_kb;
        QVERIFY(Es_Con_Relleno(programa.Ruta("dat"), Con_Gases(nuevo_antes, Valores_Nuevos),
                               relleno, se_queda ? 64 : 0,
                               Con_Gases(nuevo_despues, Valores_Nuevos)));
        QVERIFY(!programa.Hay("bitades.log"));
        QVERIFY2(crecimiento < 8 * 1024, qPrintable(QString("grew by %1 KiB").arg(crecimiento)));
    }

    // A line of the old gas section longer than a piece that names "[ENLACES]" at every place
    // around where the reads split it: it is kept whole, read again from its start.
    void enlaces_a_caballo_de_dos_trozos() {
        for (int donde = 65536 - 40; donde < 65536 + 8; ++donde) {
            for (int base : {0, 65536}) {
                Programa_Temporal programa;
                const QByteArray linea = QByteArray(base + donde, 'x') + "[ENLACES]" +
                                         QByteArray(70000, 'y') + "\r\ncola\r\n";
                programa.Escribe("dat", ("[GASES IDEALES]\r\nR=1\r\n" + linea).toStdString());
                Guarda_Cambios(Descripciones, Valores_Nuevos);
                QVERIFY2(Lee(programa, "dat") ==
                             Con_Gases(B("[GASES IDEALES]\r\n<8>\r\n"), Valores_Nuevos) + linea,
                         qPrintable(QString::number(base + donde)));
            }
        }
    }

    // Going back to the start of a long line that names the links section late, which fails:
    // the save stops there like at any failed read, and logs.
    void vuelta_al_principio_de_la_linea_que_falla() {
        Programa_Temporal programa;
        Escribe_Con_Relleno(programa.Ruta("dat"), B("[GASES IDEALES]\r\nR=1\r\n"), 'x', 1,
                            B("[ENLACES]\r\n"));
        const QByteArray viejo = Lee(programa, "dat");
        bool vuelta = false;
        archivos::Fija_Vigia([&](Operacion operacion,
                                 const std::filesystem::path&) -> std::optional<std::error_code> {
            if (operacion != Operacion::Vuelve) return std::nullopt;
            vuelta = true;
            return std::make_error_code(std::errc::io_error);
        });
        Guarda_Cambios(Descripciones, Valores_Nuevos);
        archivos::Fija_Vigia({});
        QVERIFY(vuelta);
        Compara_Estado(
            programa, {V, A, A, true}, viejo,
            Con_Gases(B("[GASES IDEALES]\r\n<8>\r\n"), Valores_Nuevos),
            Linea_De_Fallo(Texto_De(std::errc::io_error, Operacion::Vuelve, programa.Ruta("dat"))));
    }

    // A failure that is not the disk's still never reaches the caller, and is logged.
    void fallo_ajeno_no_sale() {
        Programa_Temporal programa;
        programa.Escribe("dat", Dat_De_Fabrica());
        archivos::Fija_Vigia(
            [](Operacion operacion,
               const std::filesystem::path& ruta) -> std::optional<std::error_code> {
                if (operacion == Operacion::Escribe && ruta.filename() == "dattemp.tmp")
                    throw std::bad_alloc();
                return std::nullopt;
            });
        Guarda_Cambios(Descripciones, Valores_Nuevos);
        archivos::Fija_Vigia({});
        QCOMPARE(programa.Lee("dat"), Dat_De_Fabrica());
        QVERIFY(Lee(programa, "bitades.log")
                    .startsWith("Guarda_Cambios: No hay memoria suficiente   "));
        QVERIFY(!programa.Hay("dattemp.tmp"));
    }
};

int main(int argc, char** argv) {
#ifdef _WIN32
    if (argc == 4 && std::string_view(argv[1]) == "--cerrojo") {
        return Tiene_El_Cerrojo(std::atoi(argv[2]), argv[3]);
    }
    if (argc >= 3 && std::string_view(argv[1]) == "--caida") {
        Fija_Directorio_Programa(std::filesystem::current_path());
        Guarda_Y_Cae(std::stoul(argv[2]), argc > 3);
        return 0;
    }
#endif
    Prueba_Guarda prueba;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&prueba, argc, argv);
}
#include "prueba_guarda.moc"
