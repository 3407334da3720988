#pragma once

// The public face of the settings store: the settings file "dat" in the program folder
// (archivos/programa.h), with its reader and its writer. Texts are UTF-8 on this side; the file
// holds Windows-1252.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

inline constexpr std::string_view Nombre_Ajustes = "dat";
inline constexpr std::string_view Nombre_Temporal = "dattemp.tmp";
inline constexpr std::string_view Nombre_Respaldo = "dat.die";
// The lock file that keeps two saves, of this copy or another, from running at once. It stays
// in the folder; only the lock on it comes and goes.
inline constexpr std::string_view Nombre_Cerrojo = "dat.lck";

// The four gas values as texts: 0 R, 1 moles, 2 temperatura, 3 presion.
using ValoresGas = std::array<std::string, 4>;

// What the file says of each value, in the same order, on the comment line before its key: the
// captions of the dialog's labels, and what it passes to Guarda_Cambios. UTF-8.
inline constexpr std::array<const char*, 4> Descripciones_Gases = {
    "Valor de R constante universal de los gases = 0.08205746 (l · atm)/(°K · mol)",
    "Número de mol-gramos del gas.",
    "Grados Kelvin",
    "Presión en atmósferas",
};

// Fills the entries whose keys the gas section "[GASES IDEALES]" of "dat" holds; the others keep
// their texts. A missing or unreadable file leaves every entry as it was. Never throws.
void Lee_Valores_Gases(ValoresGas&) noexcept;

// The same reading from a settings file at any path (the batch program's --dat).
void Lee_Valores_Gases(const std::filesystem::path& ruta, ValoresGas&) noexcept;

// Rewrites the gas section of "dat" with the four descriptions and values, through "dattemp.tmp"
// and the backup "dat.die". Gives nothing when the save went through, or when there is no "dat"
// to save into; otherwise why it failed, in Spanish and naming the file ("El archivo «dat» es de
// solo lectura"), which the error log gets too, after "Guarda_Cambios: ".
std::string Guarda_Cambios(const std::array<std::string, 4>& descripciones,
                           const std::array<std::string, 4>& valores) noexcept;
