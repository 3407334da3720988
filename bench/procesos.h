#pragma once

// Running a program as a whole process and measuring it, for the benchmarks.

#include <string>
#include <vector>

struct Medida {
    double segundos = 0;
    long memoria_kb = 0;
};

// Starts a program, waits for it, and gives its wall time and its peak resident memory (KB).
// Standard output goes to /dev/null when asked. A program that fails ends the benchmark.
Medida Ejecuta(const std::vector<std::string>& argumentos, bool salida_nula);

// The median of some figures (the mean of the middle two for an even count).
double Mediana_De(std::vector<double> valores);

// The median of each figure over several runs.
Medida Mediana(std::vector<Medida> medidas);
