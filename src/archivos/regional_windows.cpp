// The user's date and time formats from Windows's regional settings. The C library of this
// platform has no locales (std::locale("") always fails), so without this the log would write
// every date the "C" way (12/22/26) whatever the user chose.

#include "archivos/windows_ligero.h"

#include <array>

#include "archivos/regional.h"

std::tm Hora_Local(std::time_t momento) {
    std::tm local{};
    localtime_s(&local, &momento);
    return local;
}

std::optional<std::string> Parte_Del_Sistema(const std::tm& momento, char parte) {
    SYSTEMTIME sistema{};
    sistema.wYear = static_cast<WORD>(momento.tm_year + 1900);
    sistema.wMonth = static_cast<WORD>(momento.tm_mon + 1);
    sistema.wDay = static_cast<WORD>(momento.tm_mday);
    sistema.wDayOfWeek = static_cast<WORD>(momento.tm_wday);
    sistema.wHour = static_cast<WORD>(momento.tm_hour);
    sistema.wMinute = static_cast<WORD>(momento.tm_min);
    sistema.wSecond = static_cast<WORD>(momento.tm_sec);
    std::array<wchar_t, 128> ancho{};
    int largo = parte == 'x'
                    ? ::GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &sistema, nullptr,
                                        ancho.data(), static_cast<int>(ancho.size()), nullptr)
                    : ::GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &sistema, nullptr,
                                        ancho.data(), static_cast<int>(ancho.size()));
    if (largo <= 1) return std::nullopt;
    // The length counts the closing NUL.
    int bytes =
        ::WideCharToMultiByte(CP_UTF8, 0, ancho.data(), largo - 1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::nullopt;
    std::string texto(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, ancho.data(), largo - 1, texto.data(), bytes, nullptr,
                          nullptr);
    return texto;
}
