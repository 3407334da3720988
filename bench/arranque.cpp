// Start-up: from process start to the wizard's first frame painted, and the peak resident
// memory, for the program against a bare Qt window of the same size. Both run as whole
// processes, in turn (the order swapped every round), on the X server in $DISPLAY; each figure
// is the median of its rounds. Times are printed, never asserted.
//
//   banco_arranque [rounds]     (default 21)

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "procesos.h"

namespace {

double Mediana_De(std::vector<double> valores) {
    std::sort(valores.begin(), valores.end());
    const std::size_t n = valores.size();
    return n % 2 ? valores[n / 2] : (valores[n / 2 - 1] + valores[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    const int rondas = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "banco_arranque: no DISPLAY (run it under Xvfb: make bench)\n");
        return 1;
    }
    const auto carpeta = std::filesystem::canonical("/proc/self/exe").parent_path();
    const std::vector<std::string> programa = {(carpeta / "emisiones_arranque").string()};
    const std::vector<std::string> base = {(carpeta / "ventana_base").string()};

    // One run of each first, unmeasured, so that both start with the same warm caches.
    Ejecuta(programa, true);
    Ejecuta(base, true);

    std::vector<Medida> del_programa;
    std::vector<Medida> de_la_base;
    std::vector<double> razon_tiempo;
    std::vector<double> razon_memoria;
    for (int ronda = 0; ronda < rondas; ++ronda) {
        Medida p;
        Medida b;
        if (ronda % 2 == 0) {
            p = Ejecuta(programa, true);
            b = Ejecuta(base, true);
        } else {
            b = Ejecuta(base, true);
            p = Ejecuta(programa, true);
        }
        del_programa.push_back(p);
        de_la_base.push_back(b);
        razon_tiempo.push_back(p.segundos / b.segundos);
        razon_memoria.push_back(static_cast<double>(p.memoria_kb) /
                                static_cast<double>(b.memoria_kb));
    }
    const Medida mp = Mediana(del_programa);
    const Medida mb = Mediana(de_la_base);
    std::printf("start-up to the first frame, %d rounds each, medians\n", rondas);
    std::printf("  %-22s %8.1f ms %8ld KB peak resident\n", "emisiones", mp.segundos * 1e3,
                mp.memoria_kb);
    std::printf("  %-22s %8.1f ms %8ld KB peak resident\n", "bare Qt window", mb.segundos * 1e3,
                mb.memoria_kb);
    std::printf("  ratio (median of the rounds' ratios): time %.3f, memory %.3f\n",
                Mediana_De(razon_tiempo), Mediana_De(razon_memoria));
    return 0;
}
