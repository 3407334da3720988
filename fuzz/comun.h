#pragma once

// What the fuzz targets share: a check that stops the run with a message, a program directory
// of their own, whole-file reads and writes, and the line rule of the settings file written the
// plain way, in memory, to hold the streaming reader and the save against. The format's texts
// here are a copy of the program's, kept apart on purpose so that the two can disagree.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "archivos/programa.h"
#include "settings/ajustes.h"

namespace fuzz {

// A broken property is a crash for libFuzzer and a failure for the corpus replay.
[[noreturn]] inline void Falla(const char* archivo, int linea, const char* condicion,
                               const std::string& detalle) {
    std::fprintf(stderr, "%s:%d: property broken: %s\n", archivo, linea, condicion);
    if (!detalle.empty()) std::fprintf(stderr, "  %s\n", detalle.c_str());
    std::abort();
}

#define EXIGE(condicion, detalle) \
    ((condicion) ? (void)0 : ::fuzz::Falla(__FILE__, __LINE__, #condicion, (detalle)))

// The fuzz input as text.
inline std::string_view Texto(const std::uint8_t* datos, std::size_t tamano) {
    return {reinterpret_cast<const char*>(datos), tamano};
}

// A printable form of bytes for a failure message: controls and bytes above 0x7E as \xNN.
std::string Visible(std::string_view bytes);

// A temporary folder made the program directory for the whole run, removed at exit. Every call
// after the first one empties it.
const std::filesystem::path& Carpeta_Limpia();

void Escribe_Archivo(const std::filesystem::path& ruta, std::string_view bytes);
std::string Lee_Archivo(const std::filesystem::path& ruta);

// The lines of a settings file: CR LF or a CR alone ends a line, a line feed alone stays in it,
// a last line without an end is a line, an end at the very end adds none.
std::vector<std::string_view> Lineas(std::string_view bytes);

inline constexpr std::string_view Linea_Gases = "[GASES IDEALES]";
inline constexpr std::string_view Linea_Enlaces = "[ENLACES]";

// The space character only, from both ends; tabs stay.
std::string_view Sin_Espacios(std::string_view texto);

// The bytes of each value that the gas section holds, as the reader is meant to take them;
// entries whose key the section lacks keep what they came with.
using Valores_Crudos = std::array<std::string, 4>;
void Lee_Seccion_Gases(std::string_view archivo, Valores_Crudos& valores);

}  // namespace fuzz
