#pragma once

// Every disk operation of the settings store goes through this small interface, so that a test
// can make any single operation fail, once or from then on, or stop the process between two of
// them (see Fija_Vigia).
//
// archivos.cpp holds what is the same on every system (the seam, the errors, the line and write
// buffers); the system calls live in one file per platform (archivos_posix.cpp), behind the
// internal archivos_plataforma.h. The signatures here use no system type.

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
};

const char* Nombre(Operacion);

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

    void Escribe(std::string_view bytes);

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
    bool fin_ = false;
    bool escritura_ = false;
};

Archivo Abre_Lectura(const std::filesystem::path&);
Archivo Abre_Escritura(const std::filesystem::path&);  // created, or emptied when it exists
Archivo Abre_Anexo(const std::filesystem::path&);      // created when absent

// True for a plain file (or a link to one); a directory of that name does not count.
bool Existe(const std::filesystem::path&);

// A byte-for-byte copy of a whole file, replacing the destination when it exists.
void Copia(const std::filesystem::path& origen, const std::filesystem::path& destino);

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

}  // namespace archivos
