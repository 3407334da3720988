#pragma once

// The public face of the settings store: the settings file "dat" in the program folder
// (archivos/programa.h), with its reader and its writer. Texts are UTF-8 on this side; the file
// holds Windows-1252.

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view Nombre_Ajustes = "dat";
inline constexpr std::string_view Nombre_Temporal = "dattemp.tmp";
inline constexpr std::string_view Nombre_Respaldo = "dat.die";
// The lock file that keeps two saves, of this copy or another, from running at once. It stays
// in the folder; only the lock on it comes and goes.
inline constexpr std::string_view Nombre_Cerrojo = "dat.lck";

// The slots of the four gas values, in the order of the file's keys: R, moles, temperatura,
// presion.
namespace valor {
inline constexpr std::size_t R = 0;
inline constexpr std::size_t Moles = 1;
inline constexpr std::size_t Temperatura = 2;
inline constexpr std::size_t Presion = 3;
inline constexpr std::size_t Cuantos = 4;
}  // namespace valor

// The four gas values as texts, by those slots.
using ValoresGas = std::array<std::string, valor::Cuantos>;

// What the file says of each value, in the same order, on the comment line before its key: the
// captions of the dialog's labels, and what it passes to Guarda_Cambios. UTF-8.
inline constexpr std::array<const char*, valor::Cuantos> Descripciones_Gases = {
    "Valor de R constante universal de los gases = 0.08205746 (l · atm)/(°K · mol)",
    "Número de mol-gramos del gas.",
    "Grados Kelvin",
    "Presión en atmósferas",
};

// Fills the entries whose keys the gas section "[GASES IDEALES]" of "dat" holds; the others keep
// their texts. A missing or unreadable file leaves every entry as it was. Never throws.
void Lee_Valores_Gases(ValoresGas&) noexcept;

// Why a settings file could not be read: there is no regular file at its path, or what kept it
// from being read, in Spanish and naming the file (archivos::Explica).
struct Fallo_Ajustes {
    bool ausente = false;
    std::string motivo;
};

// The same reading from a settings file at any path (the batch program's --dat), saying why it
// could not read the file: nothing when it read it through (with a gas section or without);
// then the entries keep their texts. Never throws.
std::optional<Fallo_Ajustes> Lee_Ajustes(const std::filesystem::path& ruta, ValoresGas&) noexcept;

// Rewrites the gas section of "dat" with the four descriptions and values, through "dattemp.tmp"
// and the backup "dat.die". Gives nothing when the save went through, or when there is no "dat"
// to save into; otherwise why it failed, in Spanish and naming the file ("El archivo «dat» es de
// solo lectura"), which the error log gets too, after "Guarda_Cambios: ".
std::string Guarda_Cambios(const ValoresGas& descripciones, const ValoresGas& valores) noexcept;
