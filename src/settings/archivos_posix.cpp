// The disk seam's system calls on POSIX systems.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <string>
#include <system_error>

#include "settings/archivos_plataforma.h"

namespace archivos::plataforma {

namespace {

// Takes the error as a number for callers that must close descriptors first, since close may
// change errno.
[[noreturn]] void Falla_Con(int error) {
    throw Error_Archivo(std::error_code(error, std::system_category()));
}

[[noreturn]] void Falla_Con_Errno() {
    Falla_Con(errno);
}

// The narrowing loses nothing for a handle from Abre, which started as an int.
int Descriptor(Manija manija) {
    return static_cast<int>(manija);
}

// Any operation other than the two that write opens for reading only.
int Banderas(Operacion operacion) {
    switch (operacion) {
        case Operacion::Abre_Escritura:
            return O_WRONLY | O_CREAT | O_TRUNC;
        case Operacion::Abre_Anexo:
            return O_WRONLY | O_CREAT | O_APPEND;
        default:
            return O_RDONLY;
    }
}

// Works on a plain descriptor so that Copia and Escribe_Todo can share it. A short write continues
// from the first byte not taken: 4 of 10 written leaves 6 for the next call.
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

// Returns a bare handle, which the caller must close. The retry covers an open interrupted by a
// signal, and O_CLOEXEC keeps the descriptor from programs started by exec.
Manija Abre(Operacion operacion, const std::filesystem::path& ruta) {
    int banderas = Banderas(operacion);
    int fd = -1;
    do {
        fd = ::open(ruta.c_str(), banderas | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) Falla_Con_Errno();
    if (operacion == Operacion::Abre_Lectura) {
        // A directory opens for reading on POSIX; it is no file to read lines from.
        struct stat datos {};
        if (::fstat(fd, &datos) == 0 && S_ISDIR(datos.st_mode)) {
            ::close(fd);
            // The descriptor is closed before this throw because no object owns it yet.
            throw Error_Archivo(std::make_error_code(std::errc::is_a_directory));
        }
    }
    return fd;
}

// May return fewer bytes than asked; with a nonzero size, 0 means the end of the file.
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

// Flushes only what has already been written to the descriptor; bytes a caller still buffers must
// go through Escribe_Todo first.
void Sincroniza(Manija manija) {
    if (::fsync(Descriptor(manija)) != 0) Falla_Con_Errno();
}

// The handle must not be used again, even after a throw. EINTR counts as closed, since a retry
// could hit a descriptor opened meanwhile under the same number.
void Cierra(Manija manija) {
    if (::close(Descriptor(manija)) != 0 && errno != EINTR) Falla_Con_Errno();
}

// Discards the result of close, so it can serve where an exception must not escape.
void Cierra_Sin_Fallar(Manija manija) noexcept {
    ::close(Descriptor(manija));
}

// Missing names give false, while failures that leave the answer unknown, such as EACCES, throw.
// Anything that is not a directory counts, after following links.
bool Existe(const std::filesystem::path& ruta) {
    struct stat datos {};
    if (::stat(ruta.c_str(), &datos) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return false;
        Falla_Con_Errno();
    }
    return !S_ISDIR(datos.st_mode);
}

// The destination is emptied on opening, so a failure later on leaves it incomplete; removing it
// is up to the caller.
void Copia(const std::filesystem::path& origen, const std::filesystem::path& destino) {
    int de = ::open(origen.c_str(), O_RDONLY | O_CLOEXEC);
    if (de < 0) Falla_Con_Errno();
    int a = ::open(destino.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (a < 0) {
        int error = errno;
        ::close(de);
        Falla_Con(error);
    }
    // Closes both descriptors and throws, so it does not return; errno is passed by value before
    // the closes can alter it.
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
            // Uses the descriptors' own positions, so after a refusal partway the read loop
            // continues from the same place. A file of 2.5 GiB takes at least three calls, plus
            // one that returns 0.
            ssize_t copiados = ::copy_file_range(de, nullptr, a, nullptr, 1 << 30, 0);
            if (copiados > 0) continue;
            if (copiados == 0) break;
            if (errno == EINTR) continue;
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
                falla(errno);
            }
            // The switch is made once for the rest of the file, and the 1 MiB buffer is allocated
            // only then.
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
            // Passes on the original error number once both files are closed.
            falla(error.Codigo().value());
        }
    }
    ::close(de);
    // Checked because some file systems report a failed write only at close.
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
    // Keeps the permission, set-id and sticky bits without the file type, as 0100600 gives 0600.
    return datos.st_mode & 07777;
}

void Fija_Permisos(const std::filesystem::path& ruta, Permisos permisos) {
    if (::chmod(ruta.c_str(), static_cast<mode_t>(permisos)) != 0) Falla_Con_Errno();
}

// Opening with O_DIRECTORY fails with ENOTDIR when the path is not a folder.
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

}  // namespace archivos::plataforma
