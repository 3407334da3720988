#pragma once

// The system calls behind archivos.h, one implementation per platform (archivos_posix.cpp,
// archivos_windows.cpp). The seam has already been asked when these run: they only do the work,
// and a failure throws Error_Archivo with the system's own error code. Internal to the
// file-operations layer.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>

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

bool Existe(const std::filesystem::path&);
void Copia(const std::filesystem::path& origen, const std::filesystem::path& destino);
void Renombra(const std::filesystem::path& origen, const std::filesystem::path& destino);
void Borra(const std::filesystem::path&);
Permisos Lee_Permisos(const std::filesystem::path&);
void Fija_Permisos(const std::filesystem::path&, Permisos);
void Sincroniza_Carpeta(const std::filesystem::path&);
void Enlaza(const std::filesystem::path& origen, const std::filesystem::path& destino);
// A handle that holds the lock; closing it lets the lock go.
Manija Bloquea(const std::filesystem::path&, std::chrono::milliseconds espera);

// Asks the test seam again, for one more try of an operation under way (a platform that waits
// for a file another program holds tries again); throws what the seam returns.
void Pregunta_Vigia(Operacion, const std::filesystem::path&);

}  // namespace archivos::plataforma
