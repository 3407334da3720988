// Start-up: from process start to the wizard's first frame painted, and the peak resident
// memory, for the program against a bare Qt window of the same size. Both run as whole
// processes, in turn (the order swapped every round), on the X server in $DISPLAY; each figure
// is the median of its rounds. A window with one label is measured too, as the floor that any
// window showing text pays. Times are printed, never asserted.
//
//   banco_arranque [rounds]     (default 21)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "procesos.h"

int main(int argc, char** argv) {
    const int rondas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "banco_arranque: no DISPLAY (run it under Xvfb: make bench)\n");
        return 1;
    }
    const auto carpeta = std::filesystem::canonical("/proc/self/exe").parent_path();
    const std::string base = (carpeta / "ventana_base").string();
    const std::vector<std::vector<std::string>> programas = {
        {(carpeta / "emisiones_arranque").string()},
        {base},
        {base, "texto"},
    };
    const char* nombres[] = {"emisiones", "bare Qt window", "window with one label"};

    // One run of each first, unmeasured, so that all start with the same warm caches.
    for (const auto& programa : programas)
        Ejecuta(programa, true);

    // In every round each program runs once, the order turned by one place each round; the
    // ratios are taken within the round, so that a slow moment of the machine hits both sides.
    std::vector<std::vector<Medida>> medidas(programas.size());
    std::vector<std::vector<double>> razon_tiempo(programas.size());
    std::vector<std::vector<double>> razon_memoria(programas.size());
    for (int ronda = 0; ronda < rondas; ++ronda) {
        std::vector<Medida> esta(programas.size());
        for (std::size_t k = 0; k < programas.size(); ++k) {
            const std::size_t i = (k + static_cast<std::size_t>(ronda)) % programas.size();
            esta[i] = Ejecuta(programas[i], true);
        }
        for (std::size_t i = 0; i < programas.size(); ++i) {
            medidas[i].push_back(esta[i]);
            razon_tiempo[i].push_back(esta[0].segundos / esta[i].segundos);
            razon_memoria[i].push_back(static_cast<double>(esta[0].memoria_kb) /
                                       static_cast<double>(esta[i].memoria_kb));
        }
    }
    std::printf("start-up to the first frame, %d rounds each, medians\n", rondas);
    for (std::size_t i = 0; i < programas.size(); ++i) {
        const Medida m = Mediana(medidas[i]);
        std::printf("  %-24s %8.1f ms %8ld KB peak resident\n", nombres[i], m.segundos * 1e3,
                    m.memoria_kb);
    }
    for (std::size_t i = 1; i < programas.size(); ++i) {
        std::printf(
            "  ratio emisiones / %s (median of the rounds' ratios): time %.3f, memory %.3f\n",
            nombres[i], Mediana_De(razon_tiempo[i]), Mediana_De(razon_memoria[i]));
    }
    return 0;
}
