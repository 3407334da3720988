// The disk seam's system calls on POSIX systems.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <string>
#include <system_error>
#include <thread>

#include "archivos/archivos_plataforma.h"

namespace archivos::plataforma {

namespace {

[[noreturn]] void Falla_Con(int error) {
    throw Error_Archivo(std::error_code(error, std::system_category()));
}

[[noreturn]] void Falla_Con_Errno() {
    Falla_Con(errno);
}

int Descriptor(Manija manija) {
    return static_cast<int>(manija);
}

// O_NONBLOCK: opening a FIFO or a device never waits; on a regular file it changes nothing.
int Banderas(Operacion operacion) {
    switch (operacion) {
        case Operacion::Abre_Escritura:
            return O_WRONLY | O_CREAT | O_TRUNC;
        case Operacion::Abre_Anexo:
            return O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK;
        case Operacion::Crea:
            return O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
        default:
            return O_RDONLY | O_NONBLOCK;
    }
}

int Abre_Descriptor(const std::filesystem::path& ruta, int banderas) {
    int fd = -1;
    do {
        fd = ::open(ruta.c_str(), banderas | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) Falla_Con_Errno();
    return fd;
}

// Anything but a regular file behind an open descriptor is closed and refused.
void Exige_Regular(int fd) {
    struct stat datos {};
    if (::fstat(fd, &datos) != 0) {
        int error = errno;
        ::close(fd);
        Falla_Con(error);
    }
    if (!S_ISREG(datos.st_mode)) {
        ::close(fd);
        throw Error_Archivo(No_Es_Archivo());
    }
}

// Removes whatever has the name (a link itself, not what it points to); nothing there is fine.
void Quita_Nombre(const std::filesystem::path& ruta) {
    if (::unlink(ruta.c_str()) != 0 && errno != ENOENT) Falla_Con_Errno();
}

void Escribe_Descriptor(int fd, const char* datos, std::size_t tamano) {
    while (tamano > 0) {
        ssize_t escritos = ::write(fd, datos, tamano);
        if (escritos < 0) {
            if (errno == EINTR) continue;
            Falla_Con_Errno();
        }
        datos += escritos;
        tamano -= static_cast<std::size_t>(escritos);
    }
}

}  // namespace

Manija Abre(Operacion operacion, const std::filesystem::path& ruta) {
    if (operacion == Operacion::Crea) Quita_Nombre(ruta);
    int fd = Abre_Descriptor(ruta, Banderas(operacion));
    if (operacion == Operacion::Abre_Lectura || operacion == Operacion::Abre_Anexo) {
        // The kind of the file opened, not of the name tested before: nothing slips in between.
        Exige_Regular(fd);
    }
    return fd;
}

std::size_t Lee(Manija manija, char* datos, std::size_t tamano) {
    ssize_t leidos = -1;
    do {
        leidos = ::read(Descriptor(manija), datos, tamano);
    } while (leidos < 0 && errno == EINTR);
    if (leidos < 0) Falla_Con_Errno();
    return static_cast<std::size_t>(leidos);
}

void Escribe_Todo(Manija manija, const char* datos, std::size_t tamano) {
    Escribe_Descriptor(Descriptor(manija), datos, tamano);
}

void Sincroniza(Manija manija) {
    if (::fsync(Descriptor(manija)) != 0) Falla_Con_Errno();
}

void Cierra(Manija manija) {
    if (::close(Descriptor(manija)) != 0 && errno != EINTR) Falla_Con_Errno();
}

void Cierra_Sin_Fallar(Manija manija) noexcept {
    ::close(Descriptor(manija));
}

void Posiciona(Manija manija, std::uint64_t posicion) {
    if (::lseek(Descriptor(manija), static_cast<off_t>(posicion), SEEK_SET) < 0) {
        Falla_Con_Errno();
    }
}

bool Existe(const std::filesystem::path& ruta) {
    struct stat datos {};
    if (::stat(ruta.c_str(), &datos) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return false;
        Falla_Con_Errno();
    }
    return S_ISREG(datos.st_mode);
}

void Copia(const std::filesystem::path& origen, const std::filesystem::path& destino) {
    int de = Abre_Descriptor(origen, O_RDONLY | O_NONBLOCK);
    Exige_Regular(de);
    int a = -1;
    try {
        Quita_Nombre(destino);
        a = Abre_Descriptor(destino, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
    } catch (...) {
        ::close(de);
        throw;
    }
    auto falla = [&](int error) {
        ::close(de);
        ::close(a);
        Falla_Con(error);
    };
    // The kernel copies without the data passing through here where it can; a plain read and
    // write loop where it cannot.
    bool por_nucleo = true;
    std::string bufer;
    for (;;) {
        if (por_nucleo) {
            ssize_t copiados = ::copy_file_range(de, nullptr, a, nullptr, 1 << 30, 0);
            if (copiados > 0) continue;
            if (copiados == 0) break;
            if (errno == EINTR) continue;
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
                falla(errno);
            }
            por_nucleo = false;
            bufer.resize(1 << 20);
        }
        ssize_t leidos = ::read(de, bufer.data(), bufer.size());
        if (leidos == 0) break;
        if (leidos < 0) {
            if (errno == EINTR) continue;
            falla(errno);
        }
        try {
            Escribe_Descriptor(a, bufer.data(), static_cast<std::size_t>(leidos));
        } catch (const Error_Archivo& error) {
            falla(error.Codigo().value());
        }
    }
    ::close(de);
    if (::close(a) != 0 && errno != EINTR) Falla_Con_Errno();
}

void Renombra(const std::filesystem::path& origen, const std::filesystem::path& destino) {
    if (::rename(origen.c_str(), destino.c_str()) != 0) Falla_Con_Errno();
}

void Borra(const std::filesystem::path& ruta) {
    if (::unlink(ruta.c_str()) != 0) Falla_Con_Errno();
}

Permisos Lee_Permisos(const std::filesystem::path& ruta) {
    struct stat datos {};
    if (::stat(ruta.c_str(), &datos) != 0) Falla_Con_Errno();
    return datos.st_mode & 07777;
}

void Fija_Permisos(const std::filesystem::path& ruta, Permisos permisos) {
    if (::chmod(ruta.c_str(), static_cast<mode_t>(permisos)) != 0) Falla_Con_Errno();
}

void Sincroniza_Carpeta(const std::filesystem::path& carpeta) {
    int fd = ::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) Falla_Con_Errno();
    if (::fsync(fd) != 0) {
        int error = errno;
        ::close(fd);
        // Some file systems cannot flush a folder; the rename itself has happened.
        if (error == EINVAL || error == EROFS) return;
        Falla_Con(error);
    }
    ::close(fd);
}

void Enlaza(const std::filesystem::path& origen, const std::filesystem::path& destino) {
    Quita_Nombre(destino);
    if (::linkat(AT_FDCWD, origen.c_str(), AT_FDCWD, destino.c_str(), AT_SYMLINK_FOLLOW) != 0) {
        Falla_Con_Errno();
    }
}

namespace {

// A lock file is any regular file of that name; something else there (a planted link, a FIFO)
// is no lock of anyone's and is replaced, once.
int Abre_Cerrojo(const std::filesystem::path& ruta) {
    for (int vez = 0;; ++vez) {
        int fd = -1;
        try {
            fd = Abre_Descriptor(ruta, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK);
        } catch (const Error_Archivo& fallo) {
            if (vez > 0 || fallo.Codigo() != std::errc::too_many_symbolic_link_levels) throw;
        }
        if (fd >= 0) {
            struct stat datos {};
            if (::fstat(fd, &datos) == 0 && S_ISREG(datos.st_mode)) return fd;
            ::close(fd);
            if (vez > 0) throw Error_Archivo(No_Es_Archivo());
        }
        Quita_Nombre(ruta);
    }
}

constexpr off_t Byte_Turno = 0;
constexpr off_t Byte_Cerrojo = 1;

// Locks of the open file (not of the process), so that they go with the last descriptor of it.
bool Prueba_Byte(int fd, off_t byte, short tipo) {
    struct flock zona {};
    zona.l_type = tipo;
    zona.l_whence = SEEK_SET;
    zona.l_start = byte;
    zona.l_len = 1;
    for (;;) {
        if (::fcntl(fd, F_OFD_SETLK, &zona) == 0) return true;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EACCES) return false;
        Falla_Con_Errno();
    }
}

// Waits for the byte until the limit, then fails as a lock held by someone else does.
void Toma_Byte(int fd, off_t byte, std::chrono::steady_clock::time_point limite) {
    while (!Prueba_Byte(fd, byte, F_WRLCK)) {
        if (std::chrono::steady_clock::now() >= limite) Falla_Con(EWOULDBLOCK);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

void Suelta_Byte(int fd, off_t byte) {
    Prueba_Byte(fd, byte, F_UNLCK);
}

}  // namespace

Manija Bloquea(const std::filesystem::path& ruta, std::chrono::milliseconds espera) {
    const int fd = Abre_Cerrojo(ruta);
    const auto limite = std::chrono::steady_clock::now() + espera;
    try {
        // Byte 0 is the turn: a save that has to wait holds it while it waits, so the holder's
        // next save queues behind the waiting one instead of taking the lock again at once.
        // Byte 1 is the lock proper.
        Toma_Byte(fd, Byte_Turno, limite);
        Toma_Byte(fd, Byte_Cerrojo, limite);
        Suelta_Byte(fd, Byte_Turno);
    } catch (...) {
        ::close(fd);
        throw;
    }
    return fd;
}

}  // namespace archivos::plataforma
