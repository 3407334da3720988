#pragma once

// Running a program as a whole process and measuring it, for the benchmarks.

#include <sys/types.h>

#include <string>
#include <vector>

struct Medida {
    double segundos = 0;
    long memoria_kb = 0;
};

// Starts a program, waits for it, and gives its wall time and its peak resident memory (KB).
// Standard output goes to /dev/null when asked. A program that fails ends the benchmark.
Medida Ejecuta(const std::vector<std::string>& argumentos, bool salida_nula);

// The peak resident memory (VmHWM, KB) of a process that is still there, -1 when unreadable.
long Memoria_Maxima(pid_t proceso);

// The median of some figures (the mean of the middle two for an even count).
double Mediana_De(std::vector<double> valores);

// The value below which the fraction q of the figures lie (0.25, 0.5, 0.75: the quartiles and
// the median), interpolated between the two nearest figures.
double Cuantil(std::vector<double> valores, double q);

// The median of each figure over several runs.
Medida Mediana(std::vector<Medida> medidas);
