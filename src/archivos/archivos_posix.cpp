// The disk seam's system calls on POSIX systems.

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <string>
#include <system_error>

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

// The superuser follows no link in a folder: one planted there by another user would lead its
// operations to a file anywhere.
bool Sin_Enlaces_Seguidos() {
    return ::geteuid() == 0;
}

int Abre_En_Carpeta(int carpeta, const std::filesystem::path& ruta, int banderas,
                    mode_t modo = 0666) {
    int fd = -1;
    do {
        fd = ::openat(carpeta, ruta.filename().c_str(), banderas | O_CLOEXEC, modo);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) Falla_Con_Errno();
    return fd;
}

// Removes whatever has the name in the folder (a link itself, not what it points to); nothing
// there is fine, a folder there is a failure.
void Quita_Nombre(int carpeta, const std::filesystem::path& ruta) {
    if (::unlinkat(carpeta, ruta.filename().c_str(), 0) != 0 && errno != ENOENT) Falla_Con_Errno();
}

Identidad Identidad_Stat(const struct stat& datos) {
    return {static_cast<std::uint64_t>(datos.st_dev), static_cast<std::uint64_t>(datos.st_ino)};
}

// The file the name in the folder is itself (a link as the link), if anything is there.
std::optional<Identidad> Identidad_Nombre(int carpeta, const std::filesystem::path& ruta) {
    struct stat datos {};
    if (::fstatat(carpeta, ruta.filename().c_str(), &datos, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return std::nullopt;
        Falla_Con_Errno();
    }
    return Identidad_Stat(datos);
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
    if (operacion == Operacion::Crea) {
        if (::unlink(ruta.c_str()) != 0 && errno != ENOENT) Falla_Con_Errno();
    }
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

Permisos Lee_Permisos(const std::filesystem::path& ruta) {
    struct stat datos {};
    if (::stat(ruta.c_str(), &datos) != 0) Falla_Con_Errno();
    return datos.st_mode & 07777;
}

void Fija_Permisos(const std::filesystem::path& ruta, Permisos permisos) {
    if (::chmod(ruta.c_str(), static_cast<mode_t>(permisos)) != 0) Falla_Con_Errno();
}

Permisos Lee_Permisos(Manija manija) {
    struct stat datos {};
    if (::fstat(Descriptor(manija), &datos) != 0) Falla_Con_Errno();
    return datos.st_mode & 07777;
}

void Fija_Permisos(Manija manija, Permisos permisos) {
    if (::fchmod(Descriptor(manija), static_cast<mode_t>(permisos)) != 0) Falla_Con_Errno();
}

Identidad Identidad_De(Manija manija) {
    struct stat datos {};
    if (::fstat(Descriptor(manija), &datos) != 0) Falla_Con_Errno();
    return Identidad_Stat(datos);
}

void Renombra(const std::filesystem::path& origen, const std::filesystem::path& destino) {
    if (::rename(origen.c_str(), destino.c_str()) != 0) Falla_Con_Errno();
}

void Borra(const std::filesystem::path& ruta) {
    if (::unlink(ruta.c_str()) != 0) Falla_Con_Errno();
}

namespace {

void Sincroniza_Descriptor_Carpeta(int fd) {
    if (::fsync(fd) != 0) {
        // Some file systems cannot flush a folder; the rename itself has happened.
        if (errno == EINVAL || errno == EROFS) return;
        Falla_Con_Errno();
    }
}

}  // namespace

void Sincroniza_Carpeta(const std::filesystem::path& carpeta) {
    int fd = ::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) Falla_Con_Errno();
    try {
        Sincroniza_Descriptor_Carpeta(fd);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

Manija Abre_Carpeta(const std::filesystem::path& carpeta) {
    int fd = -1;
    do {
        fd = ::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) Falla_Con_Errno();
    return fd;
}

bool Existe_En(Manija carpeta, const std::filesystem::path& ruta) {
    // Only the kind is read: a link to a regular file counts, though the superuser's saves will
    // not open it (Abre_En).
    struct stat datos {};
    if (::fstatat(Descriptor(carpeta), ruta.filename().c_str(), &datos, 0) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return false;
        Falla_Con_Errno();
    }
    return S_ISREG(datos.st_mode);
}

Manija Abre_En(Manija carpeta, Operacion operacion, const std::filesystem::path& ruta) {
    const int en = Descriptor(carpeta);
    if (operacion == Operacion::Crea) {
        Quita_Nombre(en, ruta);
        // Only its owner reads it until it gets the permissions of the file it is for.
        return Abre_En_Carpeta(en, ruta, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
    }
    const int fd = Abre_En_Carpeta(
        en, ruta, O_RDONLY | O_NONBLOCK | (Sin_Enlaces_Seguidos() ? O_NOFOLLOW : 0));
    Exige_Regular(fd);
    return fd;
}

void Enlaza_En(Manija carpeta, Manija origen, const std::filesystem::path& /*ruta_origen*/,
               const std::filesystem::path& destino) {
    const int en = Descriptor(carpeta);
    Quita_Nombre(en, destino);
    // The open file itself, by its entry in /proc: no name of the folder is looked up again.
    const std::string propio = "/proc/self/fd/" + std::to_string(Descriptor(origen));
    if (::linkat(AT_FDCWD, propio.c_str(), en, destino.filename().c_str(), AT_SYMLINK_FOLLOW) ==
        0) {
        return;
    }
    // Without /proc there is no way to link an open file: the caller copies it instead.
    if (errno == ENOENT) Falla_Con(EOPNOTSUPP);
    Falla_Con_Errno();
}

void Copia_Datos(Manija origen, Manija destino) {
    const int de = Descriptor(origen);
    const int a = Descriptor(destino);
    // The kernel copies without the data passing through here where it can; a plain read and
    // write loop where it cannot. Both read from the start, whatever was read before.
    off_t desde = 0;
    for (;;) {
        ssize_t copiados = ::copy_file_range(de, &desde, a, nullptr, 1 << 30, 0);
        if (copiados > 0) continue;
        if (copiados == 0) return;
        if (errno == EINTR) continue;
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
            Falla_Con_Errno();
        }
        break;
    }
    std::string bufer(1 << 20, '\0');
    for (;;) {
        ssize_t leidos = ::pread(de, bufer.data(), bufer.size(), desde);
        if (leidos == 0) return;
        if (leidos < 0) {
            if (errno == EINTR) continue;
            Falla_Con_Errno();
        }
        Escribe_Descriptor(a, bufer.data(), static_cast<std::size_t>(leidos));
        desde += leidos;
    }
}

bool Reemplaza_Abiertos() {
    return true;
}

void Instala_En(Manija carpeta, Manija nuevo, const std::filesystem::path& ruta_nuevo,
                const std::filesystem::path& destino) {
    const int en = Descriptor(carpeta);
    if (Identidad_Nombre(en, ruta_nuevo) != Identidad_De(nuevo)) {
        // The name that changed is the one to tell.
        throw Error_Archivo(make_error_code(Fallo::Cambiado), Operacion::Renombra, ruta_nuevo);
    }
    if (::renameat(en, ruta_nuevo.filename().c_str(), en, destino.filename().c_str()) != 0) {
        Falla_Con_Errno();
    }
}

void Quita_En(Manija carpeta, const Identidad& propio, const std::filesystem::path& ruta) {
    const int en = Descriptor(carpeta);
    if (Identidad_Nombre(en, ruta) != propio) return;
    if (::unlinkat(en, ruta.filename().c_str(), 0) != 0 && errno != ENOENT) Falla_Con_Errno();
}

void Borra_En(Manija carpeta, const std::filesystem::path& ruta) {
    if (::unlinkat(Descriptor(carpeta), ruta.filename().c_str(), 0) != 0) Falla_Con_Errno();
}

void Sincroniza_Carpeta(Manija carpeta) {
    Sincroniza_Descriptor_Carpeta(Descriptor(carpeta));
}

Manija Abre_Cerrojo(Manija carpeta, const std::filesystem::path& ruta) {
    const int en = Descriptor(carpeta);
    constexpr int Banderas_Cerrojo = O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK;
    for (int vez = 0;; ++vez) {
        int fd = -1;
        try {
            fd = Abre_En_Carpeta(en, ruta, Banderas_Cerrojo);
        } catch (const Error_Archivo& fallo) {
            // A link, or a lock file this user cannot write (another user's, a read-only one):
            // no lock of this user's; it is replaced, once.
            const auto codigo = fallo.Codigo();
            const bool ajeno = codigo == std::errc::too_many_symbolic_link_levels ||
                               codigo == std::errc::permission_denied ||
                               codigo == std::errc::operation_not_permitted;
            if (vez > 0 || !ajeno) throw;
        }
        if (fd >= 0) {
            struct stat datos {};
            if (::fstat(fd, &datos) == 0 && S_ISREG(datos.st_mode)) return fd;
            ::close(fd);
            if (vez > 0) throw Error_Archivo(No_Es_Archivo());
        }
        Quita_Nombre(en, ruta);
    }
}

bool Es_El_Mismo(Manija carpeta, Manija archivo, const std::filesystem::path& ruta) {
    return Identidad_Nombre(Descriptor(carpeta), ruta) == Identidad_De(archivo);
}

// Locks of the open file (not of the process), so that they go with the last descriptor of it.
bool Prueba_Byte(Manija manija, std::uint32_t byte) {
    struct flock zona {};
    zona.l_type = F_WRLCK;
    zona.l_whence = SEEK_SET;
    zona.l_start = static_cast<off_t>(byte);
    zona.l_len = 1;
    for (;;) {
        if (::fcntl(Descriptor(manija), F_OFD_SETLK, &zona) == 0) return true;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EACCES) return false;
        Falla_Con_Errno();
    }
}

void Suelta_Byte(Manija manija, std::uint32_t byte) noexcept {
    struct flock zona {};
    zona.l_type = F_UNLCK;
    zona.l_whence = SEEK_SET;
    zona.l_start = static_cast<off_t>(byte);
    zona.l_len = 1;
    while (::fcntl(Descriptor(manija), F_OFD_SETLK, &zona) != 0 && errno == EINTR) {
    }
}

// A description of the folder of its own, so that its lock goes when this one is closed.
Manija Abre_Cerrojo_Carpeta(Manija carpeta) {
    int fd = -1;
    do {
        fd = ::openat(Descriptor(carpeta), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) Falla_Con_Errno();
    return fd;
}

std::optional<bool> Prueba_Carpeta(Manija cerrojo_carpeta) {
    for (;;) {
        if (::flock(Descriptor(cerrojo_carpeta), LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) return false;
        // A file system that does not lock folders (NFS locks only files open to write).
        return std::nullopt;
    }
}

}  // namespace archivos::plataforma
