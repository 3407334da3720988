// The program as a POSIX system knows it.

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "archivos/programa.h"

std::optional<std::filesystem::path> Carpeta_Del_Ejecutable() {
    // The kernel's link to the executable, read as bytes: a folder named in any encoding.
    std::string ruta(4096, '\0');
    for (;;) {
        const ssize_t largo = ::readlink("/proc/self/exe", ruta.data(), ruta.size());
        if (largo < 0) return std::nullopt;
        if (static_cast<std::size_t>(largo) < ruta.size()) {
            ruta.resize(static_cast<std::size_t>(largo));
            break;
        }
        ruta.resize(ruta.size() * 2);
    }
    std::filesystem::path carpeta = std::filesystem::path(ruta).parent_path();
    if (carpeta.empty()) return std::nullopt;
    return carpeta;
}

std::vector<std::string> Argumentos_Utf8(int argc, char** argv) {
    return {argv, argv + argc};
}

void Flujo_Binario(std::FILE* /*flujo*/) {
    // POSIX streams translate nothing.
}

void Prepara_Consola() {
    // A terminal shows UTF-8 as it comes.
}

std::FILE* Abre_Para_Leer(const std::filesystem::path& ruta) {
    return std::fopen(ruta.c_str(), "rb");
}

void Quita_En_Senal(const std::filesystem::path::value_type* ruta) noexcept {
    ::unlink(ruta);
}

int Silencia_Errores() noexcept {
    std::fflush(stderr);
    const int copia = ::dup(2);
    const int nulo = ::open("/dev/null", O_WRONLY);
    if (copia >= 0 && nulo >= 0) ::dup2(nulo, 2);
    if (nulo >= 0) ::close(nulo);
    return copia;
}

void Devuelve_Errores(int copia) noexcept {
    std::fflush(stderr);
    if (copia < 0) return;
    ::dup2(copia, 2);
    ::close(copia);
}
