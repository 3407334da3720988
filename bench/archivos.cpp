// The settings store on files of about 1 KB, 1 MB and 100 MB, against cat and cp of the same
// file in the same run.
//
// Every measurement is a whole process, started and waited for by this program: the reader
// (this program again, with --lee), `cat FILE` into /dev/null, `cp FILE COPY`, the same copy
// flushed to the disk (`dd ... conv=fsync`, as a save flushes its new file) and the save (this
// program again, with --guarda). They run in turn, several rounds, and each figure is the
// median of its rounds: wall time, time per MB, and the child's peak resident memory. Times are
// never asserted anywhere; this program only prints them.
//
//   banco_archivos [rounds]          (default 9)

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "archivos/programa.h"
#include "procesos.h"
#include "settings/ajustes.h"

namespace {

namespace fs = std::filesystem;

// The dialog's captions, as the program saves them.
const std::array<std::string, 4> Descripciones = {
    std::string(Descripciones_Gases[0]),
    std::string(Descripciones_Gases[1]),
    std::string(Descripciones_Gases[2]),
    std::string(Descripciones_Gases[3]),
};

// The values each save writes; two sets taken in turn, so that every save changes the file.
const std::array<std::array<std::string, 4>, 2> Valores = {{
    {"0.08205746", "1", "298.15", "1"},
    {"0.08205746", "1", "300.15", "1.5"},
}};

// A settings file of about `tamano` bytes: comment lines before the gas section, which the
// reader must read through and a save must copy, then the gas section and a links section.
void Genera(const fs::path& ruta, std::size_t tamano) {
    const std::string cola =
        "[GASES IDEALES]\r\n"
        ";Valor de R constante universal de los gases = 0.08205746 (l \xb7 atm)/(\xb0K \xb7 "
        "mol)\r\nR=0.08205746\r\n;N\xfamero de mol-gramos del gas.\r\nmoles=1\r\n"
        ";Grados Kelvin\r\ntemperatura=298.15\r\n;Presi\xf3n en atm\xf3sferas\r\npresion=1\r\n"
        "\r\n[ENLACES]\r\n;Secci\xf3n reservada.\r\n";
    const std::string linea = ";relleno que el programa no lee = 0123456789 abcdefghij\r\n";
    std::ofstream salida(ruta, std::ios::binary | std::ios::trunc);
    std::string bloque;
    while (bloque.size() < (1u << 20))
        bloque += linea;
    std::size_t escritos = 0;
    std::size_t relleno = tamano > cola.size() ? tamano - cola.size() : 0;
    while (escritos + linea.size() <= relleno) {
        std::size_t parte =
            std::min(bloque.size(), (relleno - escritos) / linea.size() * linea.size());
        salida.write(bloque.data(), static_cast<std::streamsize>(parte));
        escritos += parte;
    }
    salida << cola;
    if (!salida) {
        std::fprintf(stderr, "cannot write %s\n", ruta.c_str());
        std::exit(1);
    }
}

std::string Lee_Todo(const fs::path& ruta) {
    std::ifstream entrada(ruta, std::ios::binary | std::ios::ate);
    std::string bytes(static_cast<std::size_t>(entrada.tellg()), '\0');
    entrada.seekg(0);
    entrada.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Whether Guarda_Cambios rewrites the file at all in this build: one save of new values into a
// small copy, compared with what was there.
bool Guarda_Escribe(const std::string& programa, const fs::path& carpeta) {
    fs::path prueba = carpeta / "prueba-guarda";
    fs::create_directories(prueba);
    Genera(prueba / Nombre_Ajustes, 1024);
    std::string antes = Lee_Todo(prueba / Nombre_Ajustes);
    Ejecuta({programa, "--guarda", prueba.string(), "1"}, false);
    bool cambia = Lee_Todo(prueba / Nombre_Ajustes) != antes;
    fs::remove_all(prueba);
    return cambia;
}

int Hijo(std::string_view modo, const char* carpeta, const char* juego) {
    Fija_Directorio_Programa(carpeta);
    if (modo == "--lee") {
        ValoresGas valores;
        Lee_Valores_Gases(valores);
        // The values must have been found, or the figure is not the reader's.
        return valores[0].empty() ? 3 : 0;
    }
    Guarda_Cambios(Descripciones, Valores[static_cast<std::size_t>(std::atoi(juego)) % 2]);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 &&
        (std::string_view(argv[1]) == "--lee" || std::string_view(argv[1]) == "--guarda")) {
        return Hijo(argv[1], argv[2], argv[3]);
    }
    int rondas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    std::string programa = fs::canonical("/proc/self/exe").string();

    std::string plantilla = (fs::temp_directory_path() / "emisiones-banco-XXXXXX").string();
    if (!mkdtemp(plantilla.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    fs::path carpeta = plantilla;
    bool con_guarda = Guarda_Escribe(programa, carpeta);

    struct Tamano {
        const char* nombre;
        std::size_t bytes;
    };
    const std::array<Tamano, 3> Tamanos = {
        {{"1 KB", 1024}, {"1 MB", 1u << 20}, {"100 MB", 100u << 20}}};

    std::printf("rounds: %d, medians; times in ms, memory = peak RSS (VmHWM) of the child in KB\n",
                rondas);
    std::printf("%-7s %-8s %10s %10s %12s %8s\n", "file", "process", "time", "ms/MB", "ratio",
                "RSS");
    for (const auto& tamano : Tamanos) {
        fs::path dir = carpeta / "programa";
        fs::create_directories(dir);
        fs::path dat = dir / Nombre_Ajustes;
        Genera(dat, tamano.bytes);
        double mb = static_cast<double>(fs::file_size(dat)) / (1024.0 * 1024.0);
        fs::path copia = carpeta / "copia";

        std::vector<Medida> lee, cat, cp, cp_sync, guarda;
        for (int ronda = 0; ronda < rondas; ++ronda) {
            lee.push_back(Ejecuta({programa, "--lee", dir.string(), "0"}, false));
            cat.push_back(Ejecuta({"cat", dat.string()}, true));
            cp.push_back(Ejecuta({"cp", dat.string(), copia.string()}, false));
            // A save must also wait for its new file to reach the disk; cp does not.
            cp_sync.push_back(Ejecuta({"dd", "if=" + dat.string(), "of=" + copia.string(), "bs=1M",
                                       "conv=fsync", "status=none"},
                                      false));
            if (con_guarda) {
                guarda.push_back(
                    Ejecuta({programa, "--guarda", dir.string(), std::to_string(ronda)}, false));
            }
        }
        Medida m_lee = Mediana(lee), m_cat = Mediana(cat), m_cp = Mediana(cp);
        auto fila = [&](const char* proceso, const Medida& m, const char* contra, double base) {
            char razon[32] = "";
            if (base > 0) std::snprintf(razon, sizeof razon, "%.2f %s", m.segundos / base, contra);
            std::printf("%-7s %-8s %10.3f %10.3f %12s %8ld\n", tamano.nombre, proceso,
                        m.segundos * 1e3, m.segundos * 1e3 / mb, razon, m.memoria_kb);
        };
        fila("cat", m_cat, "", 0);
        fila("cp", m_cp, "", 0);
        Medida m_cp_sync = Mediana(cp_sync);
        fila("cp+sync", m_cp_sync, "", 0);
        fila("lector", m_lee, "×cat", m_cat.segundos);
        if (con_guarda) {
            Medida m_guarda = Mediana(guarda);
            fila("guarda", m_guarda, "×cp", m_cp.segundos);
            fila("", m_guarda, "×cp+sync", m_cp_sync.segundos);
        }
        fs::remove_all(dir);
        fs::remove(copia);
    }
    if (!con_guarda) {
        std::printf("guarda: Guarda_Cambios does not change dat in this build; no save figures\n");
    }
    fs::remove_all(carpeta);
    return 0;
}
