// Lee_Valores_Gases: reads the gas section of the settings file, streaming it line by line.

#include <string>
#include <string_view>
#include <utility>

#include "settings/ajustes.h"
#include "settings/archivos.h"
#include "settings/texto1252.h"

namespace {

constexpr std::string_view Linea_Gases = "[GASES IDEALES]";
constexpr std::array<std::string_view, 4> Claves = {"R", "moles", "temperatura", "presion"};

// Keys and values are trimmed of the space character only; tabs stay.
std::string_view Sin_Espacios(std::string_view texto) {
    std::size_t inicio = texto.find_first_not_of(' ');
    if (inicio == std::string_view::npos) return {};
    std::size_t fin = texto.find_last_not_of(' ');
    return texto.substr(inicio, fin - inicio + 1);
}

void Lee_Seccion(archivos::Archivo& archivo, ValoresGas& valores) {
    std::string linea;
    while (archivo.Lee_Linea(linea)) {
        if (linea.find(Linea_Gases) != std::string::npos) break;
    }
    while (archivo.Lee_Linea(linea)) {
        if (!linea.empty() && linea.front() == '[') return;
        std::size_t igual = linea.find('=');
        if (igual == std::string::npos) continue;
        std::string_view texto = linea;
        std::string_view clave = Sin_Espacios(texto.substr(0, igual));
        for (std::size_t i = 0; i < Claves.size(); ++i) {
            if (clave == Claves[i]) {
                valores[i] = De_1252(Sin_Espacios(texto.substr(igual + 1)));
                break;
            }
        }
    }
}

}  // namespace

void Lee_Valores_Gases(ValoresGas& valores) {
    Lee_Valores_Gases(Ruta_Programa(Nombre_Ajustes), valores);
}

void Lee_Valores_Gases(const std::filesystem::path& ruta, ValoresGas& valores) {
    // A file that exists but cannot be opened or read (no permission, a read error) counts as a
    // missing one: the entries keep the texts they came with, and nothing reaches the callers.
    try {
        if (!archivos::Existe(ruta)) return;
        ValoresGas leidos = valores;
        auto archivo = archivos::Abre_Lectura(ruta);
        Lee_Seccion(archivo, leidos);
        archivo.Cierra();
        valores = std::move(leidos);
    } catch (const std::exception&) {
    }
}
