#pragma once

// The peak memory of the test process, for the checks that a large file costs no more memory
// than a small one.

#ifdef _WIN32
#include <windows.h>
// windows.h first: psapi.h needs its types.
#include <psapi.h>
#else
#include <sys/resource.h>
#endif

// The most memory the process has held at once, in KB.
inline long Memoria_Maxima_Kb() {
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS uso{};
    uso.cb = sizeof uso;
    GetProcessMemoryInfo(GetCurrentProcess(), &uso, sizeof uso);
    return static_cast<long>(uso.PeakWorkingSetSize / 1024);
#else
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return uso.ru_maxrss;
#endif
}
