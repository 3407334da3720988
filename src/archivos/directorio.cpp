#include "archivos/programa.h"

namespace {

std::filesystem::path& Directorio() {
    static std::filesystem::path directorio;
    return directorio;
}

}  // namespace

void Fija_Directorio_Programa(const std::filesystem::path& directorio) {
    Directorio() = directorio;
}

const std::filesystem::path& Directorio_Programa() {
    return Directorio();
}

std::filesystem::path Ruta_Programa(std::string_view nombre) {
    // A name alone would be a name in the working folder.
    if (Directorio().empty()) return {};
    return Directorio() / nombre;
}
