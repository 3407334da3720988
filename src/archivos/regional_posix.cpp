// The user's time on POSIX systems: the C library knows the time zone and the locales.

#include "archivos/regional.h"

std::tm Hora_Local(std::time_t momento) {
    std::tm local{};
    localtime_r(&momento, &local);
    return local;
}

std::optional<std::string> Parte_Del_Sistema(const std::tm& /*momento*/, char /*parte*/) {
    return std::nullopt;
}
