// Lee_Valores_Gases on arbitrary settings-file bytes.
//
// The first byte of the input is a switch, the rest is the file. With an odd first byte the next
// byte belongs to the switch as well, and the file begins with nearly 64 KiB of filler (no line
// end in it) that puts the reader's first block boundary before the byte number
// ((first >> 1) | second << 7) % 2048 of the rest: a CR LF split across two reads, a key line cut
// in half.
//
// Checked on every input: nothing is thrown, the file is left as it was and nothing else appears
// beside it; every entry is what the plain in-memory reading of the same bytes gives (the
// entries of keys the section lacks keep their texts); without "[GASES IDEALES]" anywhere no
// entry changes; each entry is the UTF-8 of its Windows-1252 bytes and encodes back to them.

#include <array>
#include <cstdint>
#include <string>

#include "archivos/texto1252.h"
#include "comun.h"
#include "settings/ajustes.h"

namespace {

constexpr std::size_t Bloque_Lector = 1 << 16;

// Texts the entries carry in, so that an entry the reader leaves alone can be told apart.
const fuzz::Valores_Crudos Iniciales = {"sin R", "sin moles", "sin temperatura", "sin presion"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano) {
    std::string_view entrada = fuzz::Texto(datos, tamano);
    std::string archivo;
    if (!entrada.empty()) {
        auto interruptor = static_cast<unsigned char>(entrada[0]);
        entrada.remove_prefix(1);
        if ((interruptor & 1) && !entrada.empty()) {
            std::size_t corte = (interruptor >> 1) | static_cast<unsigned char>(entrada[0]) << 7;
            entrada.remove_prefix(1);
            archivo.assign(Bloque_Lector - corte % 2048, 'x');
        }
    }
    archivo += entrada;

    const auto& carpeta = fuzz::Carpeta_Limpia();
    auto ruta = carpeta / Nombre_Ajustes;
    fuzz::Escribe_Archivo(ruta, archivo);

    ValoresGas leidos;
    for (std::size_t i = 0; i < leidos.size(); ++i)
        leidos[i] = Iniciales[i];
    Lee_Valores_Gases(leidos);

    fuzz::Valores_Crudos esperados = Iniciales;
    fuzz::Lee_Seccion_Gases(archivo, esperados);
    bool hay_seccion = archivo.find(fuzz::Linea_Gases) != std::string::npos;
    for (std::size_t i = 0; i < leidos.size(); ++i) {
        auto detalle = [&] {
            return "entry " + std::to_string(i) + ": read \"" + fuzz::Visible(leidos[i]) +
                   "\", expected (Windows-1252) \"" + fuzz::Visible(esperados[i]) + "\"";
        };
        EXIGE(leidos[i] == De_1252(esperados[i]), detalle());
        EXIGE(A_1252(leidos[i]) == esperados[i], detalle());
        EXIGE(hay_seccion || leidos[i] == Iniciales[i], detalle());
    }

    EXIGE(fuzz::Lee_Archivo(ruta) == archivo, "the reader changed dat");
    std::size_t archivos_en_carpeta = 0;
    for ([[maybe_unused]] const auto& entrada_carpeta :
         std::filesystem::directory_iterator(carpeta)) {
        ++archivos_en_carpeta;
    }
    EXIGE(archivos_en_carpeta == 1, "the reader left a file beside dat");
    return 0;
}
