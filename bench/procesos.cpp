#include "procesos.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

// The peak resident memory of a process (running, or stopped at its exit), from /proc: VmHWM in
// KB; -1 when it cannot be read.
long Memoria_Maxima(pid_t proceso) {
    std::ifstream estado("/proc/" + std::to_string(proceso) + "/status");
    std::string linea;
    while (std::getline(estado, linea)) {
        if (linea.rfind("VmHWM:", 0) == 0) return std::atol(linea.c_str() + 6);
    }
    return -1;
}

// Starts a program, waits for it, and gives its wall time and peak memory. Standard output goes
// to /dev/null when asked.
//
// The peak memory is read from the child itself just before it exits (it runs traced, stopped
// at its exit): ru_maxrss from wait4 would not do, because Linux counts in it the memory of the
// process that called exec, which here is this whole program.
Medida Ejecuta(const std::vector<std::string>& argumentos, bool salida_nula) {
    std::vector<char*> argv;
    argv.reserve(argumentos.size() + 1);
    for (const auto& argumento : argumentos)
        argv.push_back(const_cast<char*>(argumento.c_str()));
    argv.push_back(nullptr);
    auto inicio = std::chrono::steady_clock::now();
    pid_t hijo = fork();
    if (hijo < 0) {
        std::perror("fork");
        std::exit(1);
    }
    if (hijo == 0) {
        if (salida_nula) {
            int nulo = open("/dev/null", O_WRONLY);
            dup2(nulo, STDOUT_FILENO);
            close(nulo);
        }
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    long memoria = -1;
    int estado = 0;
    bool primera = true;
    while (true) {
        if (waitpid(hijo, &estado, 0) < 0) {
            if (errno == EINTR) continue;
            std::perror("waitpid");
            std::exit(1);
        }
        if (WIFEXITED(estado) || WIFSIGNALED(estado)) break;
        int senal = WSTOPSIG(estado);
        if (primera && senal == SIGTRAP) {
            // Stopped at exec: from here on, stop once more at the exit.
            primera = false;
            ptrace(PTRACE_SETOPTIONS, hijo, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
            senal = 0;
        } else if (senal == SIGTRAP && (estado >> 16) == PTRACE_EVENT_EXIT) {
            memoria = Memoria_Maxima(hijo);
            senal = 0;
        }
        ptrace(PTRACE_CONT, hijo, nullptr, senal);
    }
    auto fin = std::chrono::steady_clock::now();
    if (!WIFEXITED(estado) || WEXITSTATUS(estado) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
    return {std::chrono::duration<double>(fin - inicio).count(), memoria};
}

double Mediana_De(std::vector<double> valores) {
    std::sort(valores.begin(), valores.end());
    const std::size_t n = valores.size();
    return n % 2 ? valores[n / 2] : (valores[n / 2 - 1] + valores[n / 2]) / 2;
}

double Cuantil(std::vector<double> valores, double q) {
    if (valores.empty()) return 0;
    std::sort(valores.begin(), valores.end());
    const double posicion = q * static_cast<double>(valores.size() - 1);
    const auto abajo = static_cast<std::size_t>(posicion);
    const std::size_t arriba = std::min(abajo + 1, valores.size() - 1);
    const double parte = posicion - static_cast<double>(abajo);
    return valores[abajo] + (valores[arriba] - valores[abajo]) * parte;
}

Medida Mediana(std::vector<Medida> medidas) {
    std::vector<double> tiempos;
    std::vector<double> memorias;
    for (const auto& m : medidas) {
        tiempos.push_back(m.segundos);
        memorias.push_back(static_cast<double>(m.memoria_kb));
    }
    return {Mediana_De(tiempos), static_cast<long>(Mediana_De(memorias))};
}
