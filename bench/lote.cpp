// emisiones-lote on inventories of 1 K, 100 K, 1 M and 10 M rows, against `wc -l` and `cat` of
// the same file in the same run; and on the same inventories with reference conditions,
// moisture and O2 in every row ("csv→csv ref").
//
// Every measurement is a whole process, started and waited for by this program: `wc -l FILE`,
// `cat FILE` into /dev/null, and emisiones-lote from the CSV to a CSV (and, up to 100 K rows, to
// an XLSX); with a second program given (another build, to compare), it runs CSV to CSV in the
// same rounds, alternated with the first. They run in turn, several rounds, all on the one core
// this program starts on; each figure is the median of its rounds: wall time, rows per second
// and the child's peak resident memory. Times are never asserted anywhere; this program only
// prints them.
//
//   banco_lote EMISIONES_LOTE DAT [rounds [OTHER_EMISIONES_LOTE]]          (default 5)

#include <sched.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "procesos.h"

namespace {

namespace fs = std::filesystem;

// An inventory as a plant writes it: stacks of four pollutants each, with a decimal comma and
// ";"; one stack in three with its own temperature and pressure, one row in eight on the mg/m³
// route. With `referencia`, every row also names its reference conditions, its moisture, a dry
// reading and its O2, measured and of reference: the outputs add the flows and the
// concentrations at reference conditions.
void Genera(const fs::path& ruta, std::size_t filas, bool referencia) {
    std::ofstream salida(ruta, std::ios::binary | std::ios::trunc);
    salida << "fuente;ruta;concentracion;gas;velocidad;diametro;horas;temperatura;presion"
           << (referencia ? ";referencia;humedad;base;o2_medido;o2_referencia" : "") << "\r\n";
    const std::array<const char*, 4> gases = {"SO2", "NOx", "CO", "CO2"};
    std::string linea;
    for (std::size_t i = 0; i < filas; ++i) {
        std::size_t chimenea = i / 4;
        bool propias = chimenea % 3 == 0;
        bool mg = i % 8 == 7;
        linea = "Chimenea " + std::to_string(chimenea) + (mg ? ";mg/m3;" : ";ppm;");
        linea += std::to_string(10 + (i * 37) % 900) + "," + std::to_string(i % 10) + ";";
        linea += mg ? "" : gases[i % 4];
        linea += ";" + std::to_string(5 + chimenea % 20) + ",5;";
        linea += std::to_string(1 + chimenea % 3) + ",2;";
        linea += chimenea % 2 == 0 ? "8760;" : "6000;";
        linea += propias ? "423,15;0,95" : ";";
        if (referencia) linea += chimenea % 2 == 0 ? ";25c;12;seca;7,5;3" : ";0c;8;seca;9;6";
        linea += "\r\n";
        salida << linea;
    }
    if (!salida) {
        std::fprintf(stderr, "cannot write %s\n", ruta.c_str());
        std::exit(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: banco_lote EMISIONES_LOTE DAT [rounds [OTHER_LOTE]]\n");
        return 2;
    }
    const std::string lote = argv[1];
    const std::string dat = argv[2];
    int rondas = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const std::string otro = argc > 4 ? argv[4] : "";

    // One core for every process of the run: the one this program is on.
    const int nucleo = sched_getcpu();
    cpu_set_t nucleos;
    CPU_ZERO(&nucleos);
    CPU_SET(nucleo, &nucleos);
    if (nucleo < 0 || sched_setaffinity(0, sizeof nucleos, &nucleos) != 0) {
        std::perror("sched_setaffinity");
        return 1;
    }

    std::string plantilla = (fs::temp_directory_path() / "emisiones-banco-lote-XXXXXX").string();
    if (!mkdtemp(plantilla.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    fs::path carpeta = plantilla;

    struct Tamano {
        const char* nombre;
        std::size_t filas;
        bool xlsx;
    };
    const std::array<Tamano, 4> Tamanos = {{{"1 K", 1000, true},
                                            {"100 K", 100000, true},
                                            {"1 M", 1000000, false},
                                            {"10 M", 10000000, false}}};

    std::printf(
        "rounds: %d, medians, all on core %d; memory = peak RSS (VmHWM) of the child in KB\n",
        rondas, nucleo);
    if (!otro.empty()) std::printf("other: %s\n", otro.c_str());
    std::printf("%-6s %-14s %10s %12s %14s %14s %8s\n", "rows", "process", "time ms", "rows/s",
                "÷ cat", "÷ wc -l", "RSS");
    for (const auto& tamano : Tamanos) {
        fs::path entrada = carpeta / "inventario.csv";
        Genera(entrada, tamano.filas, false);
        fs::path con_referencia = carpeta / "referencia.csv";
        Genera(con_referencia, tamano.filas, true);
        fs::path csv = carpeta / "informe.csv";
        fs::path xlsx = carpeta / "informe.xlsx";
        std::vector<Medida> wc, cat, a_csv, a_xlsx, referencia, otro_csv;
        for (int ronda = 0; ronda < rondas; ++ronda) {
            wc.push_back(Ejecuta({"wc", "-l", entrada.string()}, true));
            cat.push_back(Ejecuta({"cat", entrada.string()}, true));
            a_csv.push_back(
                Ejecuta({lote, entrada.string(), "-o", csv.string(), "--dat", dat, "-q"}, false));
            referencia.push_back(Ejecuta(
                {lote, con_referencia.string(), "-o", csv.string(), "--dat", dat, "-q"}, false));
            if (!otro.empty()) {
                otro_csv.push_back(Ejecuta(
                    {otro, entrada.string(), "-o", csv.string(), "--dat", dat, "-q"}, false));
            }
            if (tamano.xlsx) {
                a_xlsx.push_back(Ejecuta(
                    {lote, entrada.string(), "-o", xlsx.string(), "--dat", dat, "-q"}, false));
            }
        }
        Medida m_wc = Mediana(wc), m_cat = Mediana(cat);
        auto fila = [&](const char* proceso, const Medida& m, bool razones) {
            char por_segundo[32] = "";
            char contra_cat[32] = "";
            char contra_wc[32] = "";
            if (razones) {
                std::snprintf(por_segundo, sizeof por_segundo, "%.0f",
                              static_cast<double>(tamano.filas) / m.segundos);
                std::snprintf(contra_cat, sizeof contra_cat, "%.1f", m.segundos / m_cat.segundos);
                std::snprintf(contra_wc, sizeof contra_wc, "%.1f", m.segundos / m_wc.segundos);
            }
            std::printf("%-6s %-14s %10.2f %12s %14s %14s %8ld\n", tamano.nombre, proceso,
                        m.segundos * 1e3, por_segundo, contra_cat, contra_wc, m.memoria_kb);
        };
        fila("wc -l", m_wc, false);
        fila("cat", m_cat, false);
        fila("lote csv→csv", Mediana(a_csv), true);
        fila("csv→csv ref", Mediana(referencia), true);
        if (!otro.empty()) fila("other csv→csv", Mediana(otro_csv), true);
        if (tamano.xlsx) fila("lote csv→xlsx", Mediana(a_xlsx), true);
        std::printf("%-6s %-14s %10.1f MB\n", tamano.nombre, "file",
                    static_cast<double>(fs::file_size(entrada)) / (1024.0 * 1024.0));
    }
    fs::remove_all(carpeta);
    return 0;
}
