#pragma once

// The system calls behind archivos.h, one implementation per platform (archivos_posix.cpp,
// archivos_windows.cpp). The seam has already been asked when these run: they only do the work,
// and a failure throws Error_Archivo with the system's own error code. Internal to the
// file-operations layer.
//
// The operations in a folder take the folder's handle and the whole path of the file, of which
// POSIX uses the name (relative to the folder's descriptor) and Windows the whole path (the
// folder, held open, cannot be renamed meanwhile).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "archivos/archivos.h"

namespace archivos::plataforma {

// Opens for the kind of Operacion given, as archivos.h says of each: Abre_Lectura reads a
// regular file; Abre_Escritura creates or empties; Abre_Anexo creates when absent and appends,
// not through a link; Crea removes what has the name and makes a new file exclusively.
Manija Abre(Operacion, const std::filesystem::path&);

// Up to `tamano` bytes; 0 at the end of the file.
std::size_t Lee(Manija, char* datos, std::size_t tamano);
// All the bytes, or a failure.
void Escribe_Todo(Manija, const char* datos, std::size_t tamano);
void Sincroniza(Manija);
// Closes and reports a failure of the close.
void Cierra(Manija);
// Closes and ignores any failure (a failure is already on its way up).
void Cierra_Sin_Fallar(Manija) noexcept;
// Sets the read position, in bytes from the start of the file.
void Posiciona(Manija, std::uint64_t posicion);
Permisos Lee_Permisos(Manija);
void Fija_Permisos(Manija, Permisos);
Identidad Identidad_De(Manija);

bool Existe(const std::filesystem::path&);
Permisos Lee_Permisos(const std::filesystem::path&);
void Fija_Permisos(const std::filesystem::path&, Permisos);
void Renombra(const std::filesystem::path& origen, const std::filesystem::path& destino);
void Borra(const std::filesystem::path&);
void Sincroniza_Carpeta(const std::filesystem::path&);

// A folder held open, and the operations in it (see Carpeta in archivos.h).
Manija Abre_Carpeta(const std::filesystem::path&);
bool Existe_En(Manija carpeta, const std::filesystem::path&);
// Abre_Lectura or Crea.
Manija Abre_En(Manija carpeta, Operacion, const std::filesystem::path&);
void Enlaza_En(Manija carpeta, Manija origen, const std::filesystem::path& ruta_origen,
               const std::filesystem::path& destino);
// Every byte of `origen`, from its start, written to `destino`.
void Copia_Datos(Manija origen, Manija destino);
void Instala_En(Manija carpeta, Manija nuevo, const std::filesystem::path& ruta_nuevo,
                const std::filesystem::path& destino);
// Whether a rename may put a file in the place of one that is open.
bool Reemplaza_Abiertos();
void Quita_En(Manija carpeta, const Identidad& propio, const std::filesystem::path&);
void Borra_En(Manija carpeta, const std::filesystem::path&);
void Sincroniza_Carpeta(Manija carpeta);

// The lock file of a folder, opened to lock its bytes; never through a link, and a link or
// anything but a regular file there is replaced. A lock file this user cannot open to write is
// replaced too; when it cannot be, throws the system's error.
Manija Abre_Cerrojo(Manija carpeta, const std::filesystem::path&);
// Whether the name leads, now, to the open file.
bool Es_El_Mismo(Manija carpeta, Manija archivo, const std::filesystem::path&);
// Tries to lock one byte of the file for this open file alone: false when another holds it.
bool Prueba_Byte(Manija, std::uint32_t byte);
void Suelta_Byte(Manija, std::uint32_t byte) noexcept;
// A handle of the folder for its own lock, where the system locks folders (nothing elsewhere),
// and trying to take that lock: true taken, false held by another, nothing when this folder
// cannot be locked after all (some network file systems).
Manija Abre_Cerrojo_Carpeta(Manija carpeta);
std::optional<bool> Prueba_Carpeta(Manija cerrojo_carpeta);

// Asks the test seam again, for one more try of an operation under way (a platform that waits
// for a file another program holds tries again); throws what the seam returns.
void Pregunta_Vigia(Operacion, const std::filesystem::path&);

}  // namespace archivos::plataforma
