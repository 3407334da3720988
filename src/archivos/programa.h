#pragma once

// The program itself, as the system knows it: the folder that holds it and its files (the
// executable's folder, or a temporary one in tests), its command line and its standard streams.
// Every file the program reads or writes lies in its folder; the platform's own calls for these
// stay behind this header (programa_posix.cpp, programa_windows.cpp).

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The program folder. An empty one is no folder at all: then no file of the program is found,
// read or written anywhere (never in the working folder).
void Fija_Directorio_Programa(const std::filesystem::path&);
const std::filesystem::path& Directorio_Programa();

// The program directory joined with a file name; empty without a program folder.
std::filesystem::path Ruta_Programa(std::string_view nombre);

// The folder of the running executable, from the system's own record of its path, taken as the
// system has it (bytes on Linux, UTF-16 on Windows) so that a folder of any name is found;
// nothing when the system does not tell.
std::optional<std::filesystem::path> Carpeta_Del_Ejecutable();

// The command line's arguments as UTF-8, the first the program's name: on Windows from its
// wide command line (main's are in the ANSI code page, where a name outside it turns into
// "?"), elsewhere as given.
std::vector<std::string> Argumentos_Utf8(int argc, char** argv);

// Standard input or output read or written as bytes, with no line-end translation.
void Flujo_Binario(std::FILE*);

// Where std::cout or std::cerr is a console, what the program writes there (UTF-8) is shown as
// the letters it is: on Windows through the console's wide calls, whatever its code page.
// Redirected to a file or a pipe, they write the UTF-8 bytes as they are.
void Prepara_Consola();

// A file of any name opened to read its bytes (the wide call on Windows); null when it cannot be.
std::FILE* Abre_Para_Leer(const std::filesystem::path&);

// Removes the file at `ruta` (a path's own characters, null-ended) with the one call that is
// safe inside a signal handler; a failure is ignored.
void Quita_En_Senal(const std::filesystem::path::value_type* ruta) noexcept;

// Standard error's descriptor sent to the null device, so that a library's own messages go
// nowhere: returns a copy of the former one for Devuelve_Errores, or -1 (nothing changed).
int Silencia_Errores() noexcept;
void Devuelve_Errores(int copia) noexcept;
