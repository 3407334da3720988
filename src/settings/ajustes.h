#pragma once

// The public face of the settings store: the program directory, the settings file "dat" with
// its reader and its writer, and the error log "bitades.log". Texts are UTF-8 on this side;
// the files hold Windows-1252.

#include <array>
#include <ctime>
#include <filesystem>
#include <functional>
#include <locale>
#include <string>
#include <string_view>

// The folder that holds the program and its files: the executable's folder, or a temporary one
// in tests.
void Fija_Directorio_Programa(const std::filesystem::path&);
const std::filesystem::path& Directorio_Programa();

inline constexpr std::string_view Nombre_Ajustes = "dat";
inline constexpr std::string_view Nombre_Temporal = "dattemp.tmp";
inline constexpr std::string_view Nombre_Respaldo = "dat.die";
inline constexpr std::string_view Nombre_Bitacora = "bitades.log";
// The lock file that keeps two saves, of this copy or another, from running at once. It stays
// in the folder; only the lock on it comes and goes.
inline constexpr std::string_view Nombre_Cerrojo = "dat.lck";

// The program directory joined with a file name.
std::filesystem::path Ruta_Programa(std::string_view nombre);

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
// and the backup "dat.die". A failure goes to the error log; the caller is never told.
void Guarda_Cambios(const std::array<std::string, 4>& descripciones,
                    const std::array<std::string, 4>& valores) noexcept;

// Appends one line to "bitades.log": the message, three blanks, the date and the time. An empty
// message inside a catch block logs the exception being handled. Never throws.
void Escribe_Error(std::string_view strError) noexcept;

// The user's short date, a blank and the long time, in the locale's formats; the date alone at
// exactly midnight.
std::string Texto_Fecha_Hora(const std::tm& momento, const std::locale& regional);

// The date and time of a log entry, as Texto_Fecha_Hora lays them out, in the user's regional
// formats: on Windows those of the system's regional settings (its C library has no locales);
// elsewhere those of the environment's locale, or, where the C library lacks that locale, those
// the program gave at start-up (Fija_Formato_Regional); the "C" locale's only when neither is
// there.
std::string Fecha_Hora_Del_Registro(const std::tm& momento);

// Writes the date ('x') or the time ('X') of a moment as the user's locale does; set at start-up
// from the toolkit's knowledge of locales, which does not depend on the C library's.
using Formato_Regional = std::function<std::string(const std::tm& momento, char parte)>;
void Fija_Formato_Regional(Formato_Regional);
