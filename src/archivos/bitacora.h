#pragma once

// The error log "bitades.log" in the program folder: one Windows-1252 line per failure, with the
// date and time in the user's regional formats. Texts are UTF-8 on this side.

#include <ctime>
#include <functional>
#include <locale>
#include <string>
#include <string_view>

inline constexpr std::string_view Nombre_Bitacora = "bitades.log";

// Appends one line to "bitades.log": the message, three blanks, the date and the time. An empty
// message inside a catch block logs the exception being handled. Never throws.
void Escribe_Error(std::string_view strError) noexcept;

// The user's short date, a blank and the long time, in the locale's formats; the date alone at
// exactly midnight.
std::string Texto_Fecha_Hora(const std::tm& momento, const std::locale& regional);

// The date and time of a log entry, as Texto_Fecha_Hora lays them out, in the user's regional
// formats: those the program gave at start-up (Fija_Formato_Regional); without them, on
// Windows those of the system's regional settings (its C library has no locales), elsewhere
// those of the environment's locale; the "C" locale's only when none is there.
std::string Fecha_Hora_Del_Registro(const std::tm& momento);

// Writes the date ('x') or the time ('X') of a moment in the region's order, in ASCII digits
// and signs (a log line holds no others); set at start-up from the toolkit's knowledge of
// locales, which does not depend on the C library's.
using Formato_Regional = std::function<std::string(const std::tm& momento, char parte)>;
void Fija_Formato_Regional(Formato_Regional);
