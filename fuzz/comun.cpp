/*
 * Keeps one scratch folder for the process and reads settings text by plain in-memory rules. The
 * folder's path lives in a single static that both Carpeta_Limpia and the exit handler reach.
 * Lee_Seccion_Gases splits its text with Lineas and trims with Sin_Espacios; both return views
 * into the caller's bytes, which must outlive them. A failed write or folder creation aborts the
 * run, while a file that cannot be opened reads as empty.
 */
#include "comun.h"

#include <stdlib.h>
#include <fstream>
#include <system_error>

namespace fuzz {

std::string Visible(std::string_view bytes) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string salida;
    for (char c : bytes) {
        // Where char is signed, a byte such as 0xE9 would be negative and index Hex out of bounds;
        // as unsigned it gives "\xe9".
        auto b = static_cast<unsigned char>(c);
        // The backslash is escaped too, as \x5c, so the four typed characters \x41 cannot be
        // mistaken for an escaped byte.
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            salida += c;
        } else {
            salida += "\\x";
            salida += Hex[b >> 4];
            salida += Hex[b & 0xF];
        }
    }
    return salida;
}

namespace {

std::filesystem::path& Carpeta() {
    static std::filesystem::path carpeta;
    return carpeta;
}

void Borra_Carpeta() {
    // The error_code overload does not throw on a failed removal; an exception leaving an exit
    // handler would terminate the process.
    std::error_code error;
    std::filesystem::remove_all(Carpeta(), error);
}

}  // namespace

const std::filesystem::path& Carpeta_Limpia() {
    auto& carpeta = Carpeta();
    if (carpeta.empty()) {
        std::string plantilla = (std::filesystem::temp_directory_path() / "emisiones-fuzz-XXXXXX");
        if (!::mkdtemp(plantilla.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        carpeta = plantilla;
        // The static path was built before this registration, so at exit the handler runs ahead of
        // its destructor.
        std::atexit(Borra_Carpeta);
        Fija_Directorio_Programa(carpeta);
        return carpeta;
    }
    for (const auto& entrada : std::filesystem::directory_iterator(carpeta)) {
        std::filesystem::remove_all(entrada.path());
    }
    Fija_Directorio_Programa(carpeta);
    return carpeta;
}

void Escribe_Archivo(const std::filesystem::path& ruta, std::string_view bytes) {
    std::ofstream salida(ruta, std::ios::binary | std::ios::trunc);
    salida.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so an error that shows up only then is still seen by the check
    // below.
    salida.close();
    if (!salida) {
        std::fprintf(stderr, "cannot write %s\n", ruta.c_str());
        std::abort();
    }
}

std::string Lee_Archivo(const std::filesystem::path& ruta) {
    // One read of the whole size: an istreambuf_iterator byte by byte is most of a run's time.
    std::ifstream entrada(ruta, std::ios::binary | std::ios::ate);
    if (!entrada) return {};
    std::string bytes(static_cast<std::size_t>(entrada.tellg()), '\0');
    entrada.seekg(0);
    entrada.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

std::vector<std::string_view> Lineas(std::string_view bytes) {
    std::vector<std::string_view> lineas;
    std::size_t inicio = 0;
    // "a\r\nb\nc\r" gives "a" and "b\nc": the final CR leaves inicio at the size and the loop
    // ends.
    while (inicio < bytes.size()) {
        std::size_t cr = bytes.find('\r', inicio);
        if (cr == std::string_view::npos) {
            lineas.push_back(bytes.substr(inicio));
            break;
        }
        lineas.push_back(bytes.substr(inicio, cr - inicio));
        inicio = cr + 1;
        if (inicio < bytes.size() && bytes[inicio] == '\n') ++inicio;
    }
    return lineas;
}

std::string_view Sin_Espacios(std::string_view texto) {
    while (!texto.empty() && texto.front() == ' ')
        texto.remove_prefix(1);
    while (!texto.empty() && texto.back() == ' ')
        texto.remove_suffix(1);
    return texto;
}

void Lee_Seccion_Gases(std::string_view archivo, Valores_Crudos& valores) {
    static constexpr std::array<std::string_view, 4> Claves = {"R", "moles", "temperatura",
                                                               "presion"};
    auto lineas = Lineas(archivo);
    std::size_t i = 0;
    while (i < lineas.size() && lineas[i].find(Linea_Gases) == std::string_view::npos)
        ++i;
    // Steps past the header; without one, i is already at the size and valores stays untouched.
    for (++i; i < lineas.size(); ++i) {
        std::string_view linea = lineas[i];
        if (!linea.empty() && linea[0] == '[') return;
        std::size_t igual = linea.find('=');
        if (igual == std::string_view::npos) continue;
        std::string_view clave = Sin_Espacios(linea.substr(0, igual));
        for (std::size_t k = 0; k < Claves.size(); ++k) {
            // A repeated key overwrites the earlier value, and only the first "=" splits: "R =
            // 1=2" stores "1=2".
            if (clave == Claves[k]) valores[k] = Sin_Espacios(linea.substr(igual + 1));
        }
    }
}

}  // namespace fuzz
