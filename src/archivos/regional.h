#pragma once

// The platform's word on the user's time: the local time of a moment, and the date and time
// formats where the platform has them apart from the C library (Windows's regional settings).
// One file per platform (regional_posix.cpp, regional_windows.cpp). Internal to the
// file-operations layer.

#include <ctime>
#include <optional>
#include <string>

// The local date and time of a moment.
std::tm Hora_Local(std::time_t momento);

// The date ('x', the short date) or the time ('X', the long time) of a moment, as UTF-8; nothing
// where the C library's locale is the platform's word, or the platform gives no answer.
std::optional<std::string> Parte_Del_Sistema(const std::tm& momento, char parte);
