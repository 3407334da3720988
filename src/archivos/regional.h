#pragma once

// The platform's own word on the user's date and time formats, where the platform has one apart
// from the C library: Windows's regional settings (regional_windows.cpp). Internal to the
// file-operations layer.

#include <ctime>
#include <optional>
#include <string>

// The date ('x', the short date) or the time ('X', the long time) of a moment, as UTF-8; nothing
// where the C library's locale is the platform's word, or the platform gives no answer.
#ifdef _WIN32
std::optional<std::string> Parte_Del_Sistema(const std::tm& momento, char parte);
#else
inline std::optional<std::string> Parte_Del_Sistema(const std::tm& /*momento*/, char /*parte*/) {
    return std::nullopt;
}
#endif
