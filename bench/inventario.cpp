// The inventory window opening 100 K and 1 M rows, against emisiones-lote computing the same file
// in the same run.
//
// Every measurement is a whole process. The window is the real program, started as a user starts
// it with a file (`emisiones FILE`), on Qt's offscreen platform (it draws into memory what it
// would put on a screen), told by EMISIONES_MARCAS to write on standard error the steady clock's
// reading when its table has painted its first rows and when its totals are shown; its peak
// resident memory (VmHWM) is read once the totals are shown, and it is then ended. The batch
// program runs CSV to CSV, waited for. The two run in turn, several rounds, the order swapped
// every round; each figure is the median of its rounds, with the window's times divided by the
// batch program's time of the same round. Times are never asserted anywhere; this program only
// prints them.
//
//   banco_inventario EMISIONES EMISIONES_LOTE DAT [rounds]          (default 5)

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "procesos.h"

namespace {

namespace fs = std::filesystem;
using Reloj = std::chrono::steady_clock;

// A plant's inventory as Excel writes it in a Spanish region: ";" and a decimal comma, stacks of
// four pollutants, one stack in three at its own temperature and pressure, one row in eight on
// the mg/m³ route. Every row computes: the batch program's exit status says so.
void Genera(const fs::path& ruta, std::size_t filas) {
    std::ofstream salida(ruta, std::ios::binary | std::ios::trunc);
    salida << "fuente;ruta;concentracion;gas;velocidad;diametro;horas;temperatura_c;presion\r\n";
    const std::array<const char*, 4> gases = {"SO2", "NOx", "CO", "CO2"};
    for (std::size_t i = 0; i < filas; ++i) {
        const std::size_t chimenea = i / 4;
        const bool mg = i % 8 == 5;
        salida << "Planta norte, chimenea " << chimenea << (mg ? ";mg/m3;" : ";ppm;");
        salida << 5 + (i * 53) % 700 << ',' << i % 100 << ';' << (mg ? "" : gases[i % 4]) << ';'
               << 3 + chimenea % 25 << ",25;" << 1 + chimenea % 4 << ",5;"
               << (chimenea % 2 ? "8760;" : "5000;")
               << (chimenea % 3 == 0 ? "180;0,92\r\n" : ";\r\n");
    }
    if (!salida) {
        std::fprintf(stderr, "cannot write %s\n", ruta.c_str());
        std::exit(1);
    }
}

struct Ventana {
    double filas = 0;    // s from the start to the first rows painted
    double totales = 0;  // s from the start to the totals shown
    long memoria_kb = 0;
};

// The steady clock's reading in a line "marca QUE NANOSECONDS".
bool Lee_Marca(const std::string& linea, const char* que, Reloj::time_point& momento) {
    const std::string prefijo = std::string("marca ") + que + " ";
    if (linea.rfind(prefijo, 0) != 0) return false;
    momento =
        Reloj::time_point(std::chrono::nanoseconds(std::atoll(linea.c_str() + prefijo.size())));
    return true;
}

Ventana Abre_En_Ventana(const std::string& programa, const fs::path& archivo) {
    int tubo[2];
    if (pipe(tubo) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    const Reloj::time_point inicio = Reloj::now();
    const pid_t hijo = fork();
    if (hijo < 0) {
        std::perror("fork");
        std::exit(1);
    }
    if (hijo == 0) {
        dup2(tubo[1], STDERR_FILENO);
        close(tubo[0]);
        close(tubo[1]);
        int nulo = open("/dev/null", O_WRONLY);
        dup2(nulo, STDOUT_FILENO);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("EMISIONES_MARCAS", "1", 1);
        execl(programa.c_str(), programa.c_str(), archivo.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(tubo[1]);
    FILE* errores = fdopen(tubo[0], "r");
    Ventana ventana;
    Reloj::time_point momento;
    std::array<char, 4096> linea{};
    bool filas = false;
    bool totales = false;
    while (!totales && std::fgets(linea.data(), linea.size(), errores)) {
        const std::string texto = linea.data();
        if (!filas && Lee_Marca(texto, "filas", momento)) {
            filas = true;
            ventana.filas = std::chrono::duration<double>(momento - inicio).count();
        }
        if (Lee_Marca(texto, "totales", momento)) {
            totales = true;
            ventana.totales = std::chrono::duration<double>(momento - inicio).count();
        }
    }
    if (!filas || !totales) {
        std::fprintf(stderr, "%s did not show %s\n", programa.c_str(), archivo.c_str());
        kill(hijo, SIGKILL);
        waitpid(hijo, nullptr, 0);
        std::exit(1);
    }
    ventana.memoria_kb = Memoria_Maxima(hijo);
    kill(hijo, SIGTERM);
    waitpid(hijo, nullptr, 0);
    std::fclose(errores);
    return ventana;
}

double Mediana_Por(const std::vector<Ventana>& ventanas, double Ventana::*campo) {
    std::vector<double> valores;
    for (const Ventana& ventana : ventanas)
        valores.push_back(ventana.*campo);
    return Mediana_De(valores);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: banco_inventario EMISIONES EMISIONES_LOTE DAT [rounds]\n");
        return 2;
    }
    const std::string lote = argv[2];
    const fs::path dat = argv[3];
    const int rondas = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;

    std::string plantilla =
        (fs::temp_directory_path() / "emisiones-banco-inventario-XXXXXX").string();
    if (!mkdtemp(plantilla.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const fs::path carpeta = plantilla;
    // The program in a folder of its own with the settings file, as installed: what the window
    // leaves there (the last folder) stays out of the build.
    const fs::path programa = carpeta / "programa" / "emisiones";
    fs::create_directories(programa.parent_path());
    fs::copy_file(argv[1], programa);
    // The inventory window's module, which the program loads from beside itself.
    fs::copy_file(fs::path(argv[1]).parent_path() / "emisiones-inventario.so",
                  programa.parent_path() / "emisiones-inventario.so");
    fs::copy_file(dat, programa.parent_path() / "dat");

    struct Tamano {
        const char* nombre;
        std::size_t filas;
    };
    const std::array<Tamano, 2> Tamanos = {{{"100 K", 100000}, {"1 M", 1000000}}};

    std::printf("rounds: %d, medians; memory = peak RSS (VmHWM) in MB\n", rondas);
    std::printf("%-6s %8s | %10s %8s | %12s %12s %8s | %10s %10s\n", "rows", "file MB", "lote s",
                "lote MB", "1st rows s", "totals s", "win MB", "1st ÷ lote", "tot ÷ lote");
    for (const Tamano& tamano : Tamanos) {
        const fs::path entrada = carpeta / "inventario.csv";
        Genera(entrada, tamano.filas);
        const fs::path informe = carpeta / "informe.csv";
        std::vector<Medida> lotes;
        std::vector<Ventana> ventanas;
        std::vector<double> primeras;
        std::vector<double> totales;
        for (int ronda = 0; ronda < rondas; ++ronda) {
            auto corre_lote = [&] {
                lotes.push_back(Ejecuta(
                    {lote, entrada.string(), "-o", informe.string(), "--dat", dat.string(), "-q"},
                    true));
            };
            auto corre_ventana = [&] { ventanas.push_back(Abre_En_Ventana(programa, entrada)); };
            if (ronda % 2 == 0) {
                corre_lote();
                corre_ventana();
            } else {
                corre_ventana();
                corre_lote();
            }
            primeras.push_back(ventanas.back().filas / lotes.back().segundos);
            totales.push_back(ventanas.back().totales / lotes.back().segundos);
        }
        const Medida m_lote = Mediana(lotes);
        std::vector<double> memorias;
        for (const Ventana& ventana : ventanas)
            memorias.push_back(static_cast<double>(ventana.memoria_kb));
        std::printf("%-6s %8.1f | %10.3f %8.1f | %12.3f %12.3f %8.1f | %10.2f %10.2f\n",
                    tamano.nombre, static_cast<double>(fs::file_size(entrada)) / (1024.0 * 1024.0),
                    m_lote.segundos, static_cast<double>(m_lote.memoria_kb) / 1024.0,
                    Mediana_Por(ventanas, &Ventana::filas),
                    Mediana_Por(ventanas, &Ventana::totales), Mediana_De(memorias) / 1024.0,
                    Mediana_De(primeras), Mediana_De(totales));
    }
    fs::remove_all(carpeta);
    return 0;
}
