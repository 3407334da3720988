#pragma once

// Every disk operation of the settings store and the log goes through this small interface, so
// that a test can make any single operation fail, once or from then on, or stop the process
// between two of them (see Fija_Vigia).
//
// archivos.cpp holds what is the same on every system (the seam, the errors, the read and write
// buffers, the lock's protocol); the system calls live in one file per platform
// (archivos_posix.cpp, archivos_windows.cpp), behind the internal archivos_plataforma.h. The
// signatures here use no system type.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace archivos {

enum class Operacion {
    Existe,
    Abre_Lectura,
    Abre_Escritura,
    Abre_Anexo,
    Lee_Linea,
    Escribe,
    Sincroniza,
    Cierra,
    Copia,
    Renombra,
    Borra,
    Lee_Permisos,
    Fija_Permisos,
    Sincroniza_Carpeta,
    Crea,
    Enlaza,
    Bloquea,
    Vuelve,
    Abre_Carpeta,
};

// A failed operation; what() is the platform's description of the failure.
class Error_Archivo : public std::runtime_error {
  public:
    explicit Error_Archivo(std::error_code codigo);
    Error_Archivo(std::error_code codigo, Operacion operacion, std::filesystem::path ruta);
    std::error_code Codigo() const noexcept { return codigo_; }
    // The operation of the seam that failed and its file, when the seam knows them.
    std::optional<Operacion> Operacion_Fallida() const noexcept { return operacion_; }
    const std::filesystem::path& Ruta() const noexcept { return ruta_; }

  private:
    std::error_code codigo_;
    std::optional<Operacion> operacion_;
    std::filesystem::path ruta_;
};

// What a failure is, in Spanish and naming its file, for the user and the log: "No hay espacio
// en el disco", "Otro programa tiene abierto «dat»", "No hay permiso para leer «dat»".
std::string Explica(const Error_Archivo&);

// Failures the seam names itself, beside the system's: another program holds the file open in a
// way that keeps this operation out (Windows's sharing and lock violations), and a name that no
// longer names the file this program made or opened under it (it was removed or replaced).
enum class Fallo {
    Retenido = 1,
    Cambiado,
};
std::error_code make_error_code(Fallo);

// Called before every operation with its kind and its path. An error returned makes that
// operation fail with it, without touching the disk. None is set outside tests.
using Vigia =
    std::function<std::optional<std::error_code>(Operacion, const std::filesystem::path&)>;
void Fija_Vigia(Vigia);

// The system's handle of an open file: a descriptor on POSIX, a HANDLE elsewhere; both fit in an
// intptr_t, and -1 is "none" for both.
using Manija = std::intptr_t;
inline constexpr Manija Sin_Manija = -1;

// The permission bits of a file, as POSIX writes them (st_mode & 07777). A system without them
// shows its read-only attribute as a clear Escritura_Propietario bit.
using Permisos = std::uint32_t;
inline constexpr Permisos Escritura_Propietario = 0200;

// What tells one file from another: its device and inode (on Windows, its volume and file id).
struct Identidad {
    std::uint64_t disco = 0;
    std::uint64_t archivo = 0;
    bool operator==(const Identidad&) const = default;
};

// An open file. Reads are buffered and stream line by line; writes are buffered and reach the
// file by Sincroniza or Cierra. Destroying an open file closes it and ignores any failure.
class Archivo {
  public:
    Archivo() = default;
    Archivo(Archivo&&) noexcept;
    Archivo& operator=(Archivo&&) noexcept;
    Archivo(const Archivo&) = delete;
    Archivo& operator=(const Archivo&) = delete;
    ~Archivo();

    bool Abierto() const { return manija_ != Sin_Manija; }

    // The lines of the file, without their ends, handed out in pieces, so that a line of any
    // length takes no more memory than a piece: CR LF or a CR alone ends a line; a line feed
    // alone stays part of it; a last line without an end is a line; an end at the very end adds
    // none. A line shorter than 64 KiB comes as one piece; a longer one as pieces of 64 KiB or
    // more, the last with `fin` set. Every line ends with a piece whose `fin` is set (an empty
    // one after the last piece of a long last line without an end). The bytes stay valid until
    // the next read. False at the end of the file. Each call is one Lee_Linea operation for the
    // seam.
    struct Trozo {
        std::string_view bytes;
        bool fin = false;
    };
    bool Lee_Trozo(Trozo& trozo);

    // A place in the file between two pieces, and going back to it (a Vuelve operation): the
    // reads after Vuelve hand out what they handed out after Marca.
    struct Marca {
        std::uint64_t posicion = 0;
        bool tras_retorno = false;  // a CR was the last byte before it: an LF there is skipped
    };
    Marca Marca_Actual() const;
    void Vuelve(const Marca&);

    void Escribe(std::string_view bytes);
    // The two, one after the other, as one Escribe operation.
    void Escribe(std::string_view bytes, std::string_view mas);

    // Writes out what is buffered and flushes the file to the disk.
    void Sincroniza();

    // Writes out what is buffered and closes. Closing a closed file does nothing.
    void Cierra();

    // The permission bits of the open file, and setting them, on the file itself whatever its
    // name leads to now (a Lee_Permisos or Fija_Permisos operation).
    Permisos Lee_Permisos() const;
    void Fija_Permisos(Permisos);

    // Which file is open (no operation for the seam).
    archivos::Identidad Identidad() const;

    const std::filesystem::path& Ruta() const { return ruta_; }

  private:
    friend Archivo Abre(Operacion, const std::filesystem::path&);
    friend class Carpeta;
    void Vacia_Bufer();
    bool Llena_Bufer();

    Manija manija_ = Sin_Manija;
    std::filesystem::path ruta_;
    std::string bufer_;
    std::size_t pos_ = 0;
    std::uint64_t inicio_bufer_ = 0;  // where in the file bufer_[0] lies
    bool fin_ = false;
    bool escritura_ = false;
    bool en_linea_ = false;      // pieces of a line without its last one were handed out
    bool tras_retorno_ = false;  // the last line ended at a CR: an LF next is part of its end
};

// What opening anything but a regular file for reading or appending fails with: the settings
// store takes such a name as a missing file.
inline std::error_code No_Es_Archivo() {
    return std::make_error_code(std::errc::no_such_file_or_directory);
}

// Only a regular file (or a link to one) opens. The open never waits (a FIFO, a device), and
// the kind is checked on the opened handle, so nothing can be swapped in between a test and the
// open; anything else fails with No_Es_Archivo().
Archivo Abre_Lectura(const std::filesystem::path&);
Archivo Abre_Escritura(const std::filesystem::path&);  // created, or emptied when it exists
// Created when absent. Never through a link, never waiting (a FIFO without a reader); anything
// but a regular file there fails (No_Es_Archivo(), or the system's error for a link).
Archivo Abre_Anexo(const std::filesystem::path&);

// True for a regular file (or a link to one). A folder, a FIFO, a device, a socket or a
// dangling link of that name does not count.
bool Existe(const std::filesystem::path&);

// The permission bits of a file by its name, and setting them (following a link): for a file
// that is the user's own, such as the batch program's report. A save's companions use those of
// their open files instead (Archivo::Lee_Permisos).
Permisos Lee_Permisos(const std::filesystem::path&);
void Fija_Permisos(const std::filesystem::path&, Permisos);

// True for the errors that mean "no hard link here" rather than a failure: compared as portable
// conditions (cross-device, not permitted, not supported, no such function, too many links), so
// a platform whose own codes do not map onto these reports one of them itself.
bool Sin_Enlaces(const std::error_code&);

// Puts origen in the place of destino in one atomic step.
void Renombra(const std::filesystem::path& origen, const std::filesystem::path& destino);

void Borra(const std::filesystem::path&);

// Flushes a folder's entries to the disk, so that a rename inside it survives a crash.
void Sincroniza_Carpeta(const std::filesystem::path&);

// An exclusive advisory lock, held while the object lives. The system lets it go with the
// process, so one left by a killed process never blocks anyone.
class Cerrojo {
  public:
    Cerrojo() = default;
    Cerrojo(Cerrojo&&) noexcept;
    Cerrojo& operator=(Cerrojo&&) noexcept;
    Cerrojo(const Cerrojo&) = delete;
    Cerrojo& operator=(const Cerrojo&) = delete;
    ~Cerrojo();

  private:
    friend class Carpeta;
    Manija archivo_ = Sin_Manija;  // the lock file's
    Manija carpeta_ = Sin_Manija;  // the folder's, where the system locks folders
};

// A folder held open while a save works in it. Each operation takes a file's name in the folder
// and acts in the one folder opened, whatever happens to its path meanwhile (on POSIX through
// the folder's descriptor; Windows keeps the folder from being renamed or removed while it is
// held). The seam sees the whole path of each file. As the superuser, nothing here follows a
// link: a link there is no file to read, and one planted under a companion's name is removed.
class Carpeta {
  public:
    Carpeta() = default;
    Carpeta(Carpeta&&) noexcept;
    Carpeta& operator=(Carpeta&&) noexcept;
    Carpeta(const Carpeta&) = delete;
    Carpeta& operator=(const Carpeta&) = delete;
    ~Carpeta();

    const std::filesystem::path& Ruta() const { return ruta_; }
    std::filesystem::path Ruta(std::string_view nombre) const { return ruta_ / nombre; }

    // As archivos::Existe and archivos::Abre_Lectura, for the name in this folder.
    bool Existe(std::string_view nombre) const;
    Archivo Abre_Lectura(std::string_view nombre) const;
    // A new, empty file to write, made exclusively (on POSIX readable by its owner alone until
    // given other permissions). Whatever
    // had that name before (a file, a link, a FIFO, a device) is removed first, never followed
    // nor opened; a folder there is a failure, and so is anything that takes the name between
    // the removal and the creation.
    Archivo Crea(std::string_view nombre) const;

    // Gives the open file a second name here (a hard link to the file itself, whatever its
    // own name leads to now); what had that name before is removed first, as in Crea. Where
    // the file system has no hard links (or will not make one to that file) it fails with an
    // error for which Sin_Enlaces is true, and the caller copies instead. An Enlaza operation.
    void Enlaza(const Archivo& origen, std::string_view destino) const;
    // A byte-for-byte copy of the whole open file under a new name, made as Crea makes one and
    // left open to write (a Copia operation).
    Archivo Copia(const Archivo& origen, std::string_view destino) const;

    // Puts the file that Crea made here in the place of destino, in one atomic step (a
    // Renombra operation), and fails with Fallo::Cambiado when the file's name no longer names
    // it (removed, or replaced by another program). `anterior` is the file open under destino:
    // it is closed first where the system cannot rename over an open file (Windows), and stays
    // open elsewhere.
    void Instala(Archivo& nuevo, std::string_view destino, Archivo& anterior) const;

    // Removes the name when it still names that file, and leaves it otherwise (a Borra
    // operation): a companion this save made goes, and nothing that took its name meanwhile.
    void Quita(const Identidad& propio, std::string_view nombre) const;
    // Removes whatever file has the name (a link itself, never what it leads to).
    void Borra(std::string_view nombre) const;

    // Flushes the folder's entries to the disk (a Sincroniza_Carpeta operation).
    void Sincroniza() const;

    // Takes the lock of the saves of this folder (a Bloquea operation). It holds against any
    // swap of the lock file: the file locked is checked to be the one the name leads to after
    // it is taken, and taken again when it is not; where the system locks folders the folder
    // is locked too, so a lock file removed or replaced while a save holds it lets no other
    // save in (on Windows no other program can remove or replace a lock file that is open).
    // The lock file is made when absent, never through a link; a link, a FIFO or a device of
    // that name is removed and a regular file made in its place, and so is a lock file this
    // user cannot open to write (another user's, a read-only one); where it cannot be
    // replaced either, the folder's lock alone is taken, and without that the call fails.
    // When another holder has it, waits for at most `espera`, then fails with
    // errc::resource_unavailable_try_again. Waiting takes a turn: a holder that asks again
    // while another waits queues behind it, so two copies saving over and over take turns.
    // Other programs that do not take the lock are not held back by it.
    Cerrojo Bloquea(std::string_view nombre, std::chrono::milliseconds espera) const;

  private:
    friend Carpeta Abre_Carpeta(const std::filesystem::path&);
    Manija manija_ = Sin_Manija;
    std::filesystem::path ruta_;
};

// Opens a folder for a save to work in (an Abre_Carpeta operation).
Carpeta Abre_Carpeta(const std::filesystem::path&);

}  // namespace archivos

template <>
struct std::is_error_code_enum<archivos::Fallo> : std::true_type {};
