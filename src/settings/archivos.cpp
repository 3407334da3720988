/*
 * Runs file operations over POSIX descriptors, with a hook that can make them fail. An operation
 * first hands its kind and path to Antes, which throws if the hook returns an error; only then
 * does it make its system call, and a failed call becomes an Error_Archivo built from errno.
 * Archivo uses one string, bufer_, in two ways: when reading it holds bytes read ahead, with pos_
 * at the first one not consumed; when writing it holds bytes still to be written. Those go out
 * when a block fills, or by Sincroniza or Cierra, never by the destructor.
 */
#include "settings/archivos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <utility>

namespace archivos {

namespace {

// Both the size of one read and the fill level at which Escribe writes out: 65536 bytes.
constexpr std::size_t Tamano_Bufer = 1 << 16;

// The static is built on first use, so the hook exists even if something asks for it during static
// initialisation.
Vigia& Vigia_Actual() {
    static Vigia vigia;
    return vigia;
}

// Asks the test seam first; then the operation goes ahead.
void Antes(Operacion operacion, const std::filesystem::path& ruta) {
    // An empty std::function tests false, so with no hook set the operation goes straight on.
    if (auto& vigia = Vigia_Actual()) {
        if (auto error = vigia(operacion, ruta)) throw Error_Archivo(*error);
    }
}

// Must come right after the failing call: any library call in between may change errno.
[[noreturn]] void Falla_Con_Errno() {
    throw Error_Archivo(std::error_code(errno, std::system_category()));
}

// write may take fewer bytes than asked, so the loop moves on by what was taken: of 10 bytes with
// 4 written, it asks again for the last 6. A size of 0 makes no call.
void Escribe_Todo(int fd, const char* datos, std::size_t tamano) {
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

// The switch has no default, so a compiler can warn when an enumerator lacks its case; a value
// outside the enumeration gives "?".
const char* Nombre(Operacion operacion) {
    switch (operacion) {
        case Operacion::Existe:
            return "Existe";
        case Operacion::Abre_Lectura:
            return "Abre_Lectura";
        case Operacion::Abre_Escritura:
            return "Abre_Escritura";
        case Operacion::Abre_Anexo:
            return "Abre_Anexo";
        case Operacion::Lee_Linea:
            return "Lee_Linea";
        case Operacion::Escribe:
            return "Escribe";
        case Operacion::Sincroniza:
            return "Sincroniza";
        case Operacion::Cierra:
            return "Cierra";
        case Operacion::Copia:
            return "Copia";
        case Operacion::Renombra:
            return "Renombra";
        case Operacion::Borra:
            return "Borra";
        case Operacion::Lee_Permisos:
            return "Lee_Permisos";
        case Operacion::Fija_Permisos:
            return "Fija_Permisos";
        case Operacion::Sincroniza_Carpeta:
            return "Sincroniza_Carpeta";
    }
    return "?";
}

Error_Archivo::Error_Archivo(std::error_code codigo)
    : std::runtime_error(codigo.message()), codigo_(codigo) {}

// Replaces the hook for the operations that follow; an empty one removes it.
void Fija_Vigia(Vigia vigia) {
    Vigia_Actual() = std::move(vigia);
}

// Taking the descriptor and leaving -1 behind keeps two objects from closing the same one; the
// source then counts as closed.
Archivo::Archivo(Archivo&& otro) noexcept
    : fd_(std::exchange(otro.fd_, -1)),
      ruta_(std::move(otro.ruta_)),
      bufer_(std::move(otro.bufer_)),
      pos_(otro.pos_),
      fin_(otro.fin_),
      escritura_(otro.escritura_) {}

Archivo& Archivo::operator=(Archivo&& otro) noexcept {
    if (this != &otro) {
        // The file held until now is closed as in the destructor: bytes still buffered for it are
        // dropped.
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(otro.fd_, -1);
        ruta_ = std::move(otro.ruta_);
        bufer_ = std::move(otro.bufer_);
        pos_ = otro.pos_;
        fin_ = otro.fin_;
        escritura_ = otro.escritura_;
    }
    return *this;
}

Archivo::~Archivo() {
    if (fd_ < 0) return;
    // A file closed without Cierra (a failure is on its way up): what is buffered is dropped.
    ::close(fd_);
}

// The descriptor goes into an Archivo as soon as it is open, so a throw further down closes it
// through the destructor. A new file gets mode 0666 less the umask, so 0644 under a umask of 022.
Archivo Abre(Operacion operacion, const std::filesystem::path& ruta, int banderas) {
    Antes(operacion, ruta);
    int fd = -1;
    do {
        fd = ::open(ruta.c_str(), banderas | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) Falla_Con_Errno();
    Archivo archivo;
    archivo.fd_ = fd;
    archivo.ruta_ = ruta;
    // O_ACCMODE keeps only the access mode; flags such as O_CREAT and O_TRUNC would otherwise
    // spoil the comparison.
    archivo.escritura_ = (banderas & O_ACCMODE) != O_RDONLY;
    if (!archivo.escritura_) {
        // A directory opens for reading on POSIX; it is no file to read lines from.
        struct stat datos {};
        if (::fstat(fd, &datos) == 0 && S_ISDIR(datos.st_mode)) {
            throw Error_Archivo(std::make_error_code(std::errc::is_a_directory));
        }
    }
    return archivo;
}

Archivo Abre_Lectura(const std::filesystem::path& ruta) {
    return Abre(Operacion::Abre_Lectura, ruta, O_RDONLY);
}

Archivo Abre_Escritura(const std::filesystem::path& ruta) {
    return Abre(Operacion::Abre_Escritura, ruta, O_WRONLY | O_CREAT | O_TRUNC);
}

// With O_APPEND the system puts each write at the current end of the file, even if it has grown
// since it was opened.
Archivo Abre_Anexo(const std::filesystem::path& ruta) {
    return Abre(Operacion::Abre_Anexo, ruta, O_WRONLY | O_CREAT | O_APPEND);
}

// Drops the consumed bytes and reads one more block behind the rest. False means the end of the
// file, which fin_ remembers so that later calls do not read again.
bool Archivo::Llena_Bufer() {
    bufer_.erase(0, pos_);
    pos_ = 0;
    if (fin_) return false;
    std::size_t antes = bufer_.size();
    bufer_.resize(antes + Tamano_Bufer);
    ssize_t leidos = -1;
    do {
        leidos = ::read(fd_, bufer_.data() + antes, Tamano_Bufer);
    } while (leidos < 0 && errno == EINTR);
    if (leidos < 0) {
        // Takes back the room added for the read, whose zero bytes would otherwise pass for file
        // content.
        bufer_.resize(antes);
        Falla_Con_Errno();
    }
    bufer_.resize(antes + static_cast<std::size_t>(leidos));
    if (leidos == 0) fin_ = true;
    return leidos > 0;
}

// Gathers a line over as many blocks as it spans. "a\r\nb" gives "a", then "b", then false.
bool Archivo::Lee_Linea(std::string& linea) {
    Antes(Operacion::Lee_Linea, ruta_);
    if (fd_ < 0 || escritura_)
        throw Error_Archivo(std::make_error_code(std::errc::bad_file_descriptor));
    linea.clear();
    bool hay_algo = false;
    for (;;) {
        // At the end of the file, hay_algo tells a last line without an end (true) from nothing
        // left (false).
        if (pos_ == bufer_.size() && !Llena_Bufer()) return hay_algo;
        hay_algo = true;
        std::size_t cr = bufer_.find('\r', pos_);
        if (cr == std::string::npos) {
            linea.append(bufer_, pos_, std::string::npos);
            pos_ = bufer_.size();
            continue;
        }
        linea.append(bufer_, pos_, cr - pos_);
        // When the CR is the last byte of the block, the next block must be loaded before looking
        // for the LF, or that LF would start the next line. At the end of the file the buffer is
        // left empty and the test below finds nothing.
        pos_ = cr + 1;
        // CR LF is one line end; the LF may lie in the next block.
        if (pos_ == bufer_.size()) Llena_Bufer();
        if (pos_ < bufer_.size() && bufer_[pos_] == '\n') ++pos_;
        return true;
    }
}

// Does nothing for a file open for reading, whose buffer holds bytes read and not bytes to write.
void Archivo::Vacia_Bufer() {
    if (!escritura_ || bufer_.empty()) return;
    // The buffer keeps its memory for the next lines (giving it back at every block made a save
    // spend a third of its time in the allocator); what it held is dropped even when the write
    // fails, so a later close cannot write it a second time.
    try {
        Escribe_Todo(fd_, bufer_.data(), bufer_.size());
    } catch (...) {
        bufer_.clear();
        throw;
    }
    bufer_.clear();
}

void Archivo::Escribe(std::string_view bytes) {
    Antes(Operacion::Escribe, ruta_);
    if (fd_ < 0 || !escritura_)
        throw Error_Archivo(std::make_error_code(std::errc::bad_file_descriptor));
    // Fewer than 65536 bytes are buffered here, so room for 131072 lets a piece of up to 65536 be
    // appended without reallocating.
    if (bufer_.capacity() < Tamano_Bufer) bufer_.reserve(2 * Tamano_Bufer);
    bufer_.append(bytes);
    if (bufer_.size() >= Tamano_Bufer) Vacia_Bufer();
}

// The buffer goes out before fsync, which can only flush what the system has already been given.
void Archivo::Sincroniza() {
    Antes(Operacion::Sincroniza, ruta_);
    if (fd_ < 0) throw Error_Archivo(std::make_error_code(std::errc::bad_file_descriptor));
    Vacia_Bufer();
    if (::fsync(fd_) != 0) Falla_Con_Errno();
}

void Archivo::Cierra() {
    if (fd_ < 0) return;
    Antes(Operacion::Cierra, ruta_);
    // The object counts as closed from here on, even if the write or the close fails, so neither a
    // second Cierra nor the destructor closes the descriptor again.
    int fd = std::exchange(fd_, -1);
    std::string pendiente = escritura_ ? std::move(bufer_) : std::string();
    bufer_.clear();
    try {
        Escribe_Todo(fd, pendiente.data(), pendiente.size());
    } catch (...) {
        ::close(fd);
        throw;
    }
    // EINTR is not retried: the descriptor may already be released and its number in use for
    // another file.
    if (::close(fd) != 0 && errno != EINTR) Falla_Con_Errno();
}

// Only a missing name or a path through a non-directory means "no"; other failures, such as a
// denied folder, throw. stat follows links, so a dangling one counts as missing.
bool Existe(const std::filesystem::path& ruta) {
    Antes(Operacion::Existe, ruta);
    struct stat datos {};
    if (::stat(ruta.c_str(), &datos) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return false;
        Falla_Con_Errno();
    }
    return !S_ISDIR(datos.st_mode);
}

// The hook is given the destination path only.
void Copia(const std::filesystem::path& origen, const std::filesystem::path& destino) {
    Antes(Operacion::Copia, destino);
    int de = ::open(origen.c_str(), O_RDONLY | O_CLOEXEC);
    if (de < 0) Falla_Con_Errno();
    int a = ::open(destino.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (a < 0) {
        int error = errno;
        ::close(de);
        throw Error_Archivo(std::error_code(error, std::system_category()));
    }
    // The error arrives by value, read from errno before the two closes can change it.
    auto falla = [&](int error) {
        ::close(de);
        ::close(a);
        throw Error_Archivo(std::error_code(error, std::system_category()));
    };
    // The kernel copies without the data passing through here where it can; a plain read and
    // write loop where it cannot.
    bool por_nucleo = true;
    std::string bufer;
    for (;;) {
        if (por_nucleo) {
            // Null offsets make the call use and advance both descriptors' own positions, so the
            // loop below can carry on where the kernel stopped. Each call copies at most 1 GiB,
            // and 0 means the end.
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
            // Caught here because the descriptors are plain ints that no destructor closes.
            Escribe_Todo(a, bufer.data(), static_cast<std::size_t>(leidos));
        } catch (const Error_Archivo& error) {
            falla(error.Codigo().value());
        }
    }
    ::close(de);
    if (::close(a) != 0 && errno != EINTR) Falla_Con_Errno();
}

// The hook sees the destination, not the origin.
void Renombra(const std::filesystem::path& origen, const std::filesystem::path& destino) {
    Antes(Operacion::Renombra, destino);
    if (::rename(origen.c_str(), destino.c_str()) != 0) Falla_Con_Errno();
}

void Borra(const std::filesystem::path& ruta) {
    Antes(Operacion::Borra, ruta);
    if (::unlink(ruta.c_str()) != 0) Falla_Con_Errno();
}

mode_t Lee_Permisos(const std::filesystem::path& ruta) {
    Antes(Operacion::Lee_Permisos, ruta);
    struct stat datos {};
    if (::stat(ruta.c_str(), &datos) != 0) Falla_Con_Errno();
    // Drops the file type bits: 0100644 becomes 0644.
    return datos.st_mode & 07777;
}

void Fija_Permisos(const std::filesystem::path& ruta, mode_t permisos) {
    Antes(Operacion::Fija_Permisos, ruta);
    if (::chmod(ruta.c_str(), permisos) != 0) Falla_Con_Errno();
}

void Sincroniza_Carpeta(const std::filesystem::path& carpeta) {
    Antes(Operacion::Sincroniza_Carpeta, carpeta);
    int fd = ::open(carpeta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) Falla_Con_Errno();
    if (::fsync(fd) != 0) {
        // Kept before close, which may overwrite errno.
        int error = errno;
        ::close(fd);
        // Some file systems cannot flush a folder; the rename itself has happened.
        if (error == EINVAL || error == EROFS) return;
        throw Error_Archivo(std::error_code(error, std::system_category()));
    }
    ::close(fd);
}

}  // namespace archivos
