// Runs a fuzz target over files and folders of inputs once each, without libFuzzer: the
// regression run of the committed corpora, built by any compiler. A broken property aborts;
// no input at all is a failure too, so that a mistyped corpus path cannot pass.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano);

namespace {

void Ejecuta(const std::filesystem::path& ruta) {
    std::ifstream entrada(ruta, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(entrada),
                            std::istreambuf_iterator<char>()};
    std::fprintf(stderr, "%s\n", ruta.c_str());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t ejecutadas = 0;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path ruta = argv[i];
        std::vector<std::filesystem::path> archivos;
        if (std::filesystem::is_directory(ruta)) {
            for (const auto& entrada : std::filesystem::recursive_directory_iterator(ruta)) {
                if (entrada.is_regular_file()) archivos.push_back(entrada.path());
            }
            std::sort(archivos.begin(), archivos.end());
        } else if (std::filesystem::is_regular_file(ruta)) {
            archivos.push_back(ruta);
        } else {
            std::fprintf(stderr, "no such input: %s\n", ruta.c_str());
            return 2;
        }
        for (const auto& archivo : archivos)
            Ejecuta(archivo);
        ejecutadas += archivos.size();
    }
    std::printf("%zu inputs run\n", ejecutadas);
    return ejecutadas > 0 ? 0 : 1;
}
