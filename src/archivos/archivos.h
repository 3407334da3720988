#pragma once

// Every disk operation of the settings store and the log goes through this small interface, so
// that a test can make any single operation fail, once or from then on, or stop the process
// between two of them (see Fija_Vigia).
//
// archivos.cpp holds what is the same on every system (the seam, the errors, the line and write
// buffers); the system calls live in one file per platform (archivos_posix.cpp), behind the
// internal archivos_plataforma.h. The signatures here use no system type.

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
};

// A failed operation; what() is the platform's description of the failure.
class Error_Archivo : public std::runtime_error {
  public:
    explicit Error_Archivo(std::error_code codigo);
    std::error_code Codigo() const noexcept { return codigo_; }

  private:
    std::error_code codigo_;
};

// Called before every operation with its kind and its path. An error returned makes that
// operation fail with it, without touching the disk. None is set outside tests.
using Vigia =
    std::function<std::optional<std::error_code>(Operacion, const std::filesystem::path&)>;
void Fija_Vigia(Vigia);

// The system's handle of an open file: a descriptor on POSIX, a HANDLE elsewhere; both fit in an
// intptr_t, and -1 is "none" for both.
using Manija = std::intptr_t;
inline constexpr Manija Sin_Manija = -1;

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

    // The next line, without its end: CR LF or a CR alone ends a line; a line feed alone stays
    // part of it. A last line without an end is a line; an end at the very end adds none.
    // False at the end of the file.
    bool Lee_Linea(std::string& linea);

    // The same lines handed out in pieces, so that a line of any length takes no more memory
    // than a piece: a line shorter than 64 KiB comes as one piece; a longer one as pieces of
    // 64 KiB or more, the last with `fin` set. Every line ends with a piece whose `fin` is set
    // (an empty one after the last piece of a long last line without an end). The bytes stay
    // valid until the next read. False at the end of the file. Each call is one Lee_Linea
    // operation for the seam.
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

  private:
    friend Archivo Abre(Operacion, const std::filesystem::path&);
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

// A new, empty file to write, made exclusively. Whatever had that name before (a file, a link,
// a FIFO, a device) is removed first, never followed nor opened; a folder there is a failure,
// and so is anything that takes the name between the removal and the creation.
Archivo Crea(const std::filesystem::path&);

// True for a regular file (or a link to one). A folder, a FIFO, a device, a socket or a
// dangling link of that name does not count.
bool Existe(const std::filesystem::path&);

// A byte-for-byte copy of a whole regular file into a new file, made as Crea makes one (what
// had the destination's name before is removed, never written through).
void Copia(const std::filesystem::path& origen, const std::filesystem::path& destino);

// Gives the file origen a second name, destino (a hard link; a link at origen is followed, the
// link at destino is the file itself). What had the name destino before is removed first, as in
// Crea. Where the file system has no hard links it fails with an error for which Sin_Enlaces is
// true, and the caller copies instead.
void Enlaza(const std::filesystem::path& origen, const std::filesystem::path& destino);
// True for the errors that mean "no hard link here" rather than a failure: compared as portable
// conditions (cross-device, not permitted, not supported, no such function, too many links), so
// a platform whose own codes do not map onto these reports one of them itself.
bool Sin_Enlaces(const std::error_code&);

// Puts origen in the place of destino in one atomic step.
void Renombra(const std::filesystem::path& origen, const std::filesystem::path& destino);

void Borra(const std::filesystem::path&);

// The permission bits of a file, as POSIX writes them (st_mode & 07777), and setting them. A
// system without them shows its read-only attribute as a clear Escritura_Propietario bit.
using Permisos = std::uint32_t;
inline constexpr Permisos Escritura_Propietario = 0200;
Permisos Lee_Permisos(const std::filesystem::path&);
void Fija_Permisos(const std::filesystem::path&, Permisos);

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
    friend Cerrojo Bloquea(const std::filesystem::path&, std::chrono::milliseconds);
    Manija manija_ = Sin_Manija;
};

// Takes the lock on the lock file at that path, created when absent (never through a link; a
// link, a FIFO or a device of that name is removed and a regular file made in its place). When
// another holder has it, waits for at most `espera`, then fails with
// errc::resource_unavailable_try_again. Waiting takes a turn: a holder that asks again while
// another waits queues behind it, so two copies saving over and over take turns. Other programs
// that do not take the lock are not held back by it.
Cerrojo Bloquea(const std::filesystem::path&, std::chrono::milliseconds espera);

}  // namespace archivos
