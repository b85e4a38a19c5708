// What the two solver-floor programs share: the model file that
// dump_model.m writes, a clock, the process's memory figures, and the
// objective sense and objective-row bound as both plug-ins derive them.
#pragma once

#include "fva_contract.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

struct FloorModel {
    int m = 0, n = 0, nnz = 0;
    double osense = -1;
    std::vector<int> columnStarts, rowIndices;
    std::vector<double> values, b, c, lb, ub;
    std::string csense;
};

template <typename T>
bool readArray(FILE *file, std::vector<T> &into, size_t count)
{
    into.resize(count);
    return std::fread(into.data(), sizeof(T), count, file) == count;
}

inline bool readModelFile(const char *path, FloorModel &model)
{
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    char magic[4];
    int sizes[3];
    bool ok = std::fread(magic, 1, 4, file) == 4 && std::memcmp(magic, "FVAB", 4) == 0 &&
              std::fread(sizes, sizeof(int), 3, file) == 3 &&
              std::fread(&model.osense, sizeof(double), 1, file) == 1;
    if (ok) {
        model.m = sizes[0], model.n = sizes[1], model.nnz = sizes[2];
        model.csense.resize(model.m);
        ok = readArray(file, model.columnStarts, model.n + 1) &&
             readArray(file, model.rowIndices, model.nnz) &&
             readArray(file, model.values, model.nnz) && readArray(file, model.b, model.m) &&
             readArray(file, model.c, model.n) && readArray(file, model.lb, model.n) &&
             readArray(file, model.ub, model.n) &&
             std::fread(&model.csense[0], 1, model.m, file) == (size_t)model.m;
    }
    std::fclose(file);
    return ok;
}

inline double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A field of /proc/self/status in kB (VmRSS, VmHWM), 0 if missing.
inline long statusKilobytes(const char *field)
{
    FILE *file = std::fopen("/proc/self/status", "r");
    if (file == nullptr)
        return 0;
    char line[256];
    long value = 0;
    size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, file))
        if (std::strncmp(line, field, length) == 0 && line[length] == ':')
            value = std::atol(line + length + 1);
    std::fclose(file);
    return value;
}

// Resets VmHWM to the current size, so that it then shows the peak of
// what follows alone.
inline void resetPeakMemory()
{
    FILE *file = std::fopen("/proc/self/clear_refs", "w");
    if (file != nullptr) {
        std::fputs("5", file);
        std::fclose(file);
    }
}

// The figures of one sweep, printed as one line of name=value pairs.
struct FloorFigures {
    double seconds = 0, checksum = 0;
    long lps = 0, iterations = 0, failures = 0, cleanups = 0;
    long baseKilobytes = 0, peakKilobytes = 0;
};

inline void printFigures(const char *way, const FloorFigures &figures)
{
    std::printf("way=%s seconds=%.6f lps=%ld checksum=%.12g iterations=%ld failures=%ld "
                "cleanups=%ld base_kb=%ld peak_kb=%ld\n",
                way, figures.seconds, figures.lps, figures.checksum, figures.iterations,
                figures.failures, figures.cleanups, figures.baseKilobytes, figures.peakKilobytes);
}

// What the command line asks for: the model, the percent (default 90)
// and how many reactions, from the first on, are listed (0 or none: all).
struct FloorCall {
    FloorModel model;
    double percent = 90;
    int listed = 0;
};

// Reads the call, then starts the memory and time measurement. False on
// a bad call.
inline bool startFloor(int argc, char **argv, FloorCall &call, FloorFigures &figures,
                       std::chrono::steady_clock::time_point &start)
{
    if (argc < 2 || !readModelFile(argv[1], call.model)) {
        std::fprintf(stderr, "usage: %s MODEL.bin [percent [listed]]\n", argv[0]);
        return false;
    }
    call.percent = argc > 2 ? std::atof(argv[2]) : 90.0;
    call.listed = argc > 3 ? std::atoi(argv[3]) : call.model.n;
    if (call.listed <= 0 || call.listed > call.model.n)
        call.listed = call.model.n;
    resetPeakMemory();
    figures.baseKilobytes = statusKilobytes("VmRSS");
    start = std::chrono::steady_clock::now();
    return true;
}

inline void finishFloor(const char *way, double optimum, FloorFigures &figures,
                        std::chrono::steady_clock::time_point start)
{
    figures.seconds = secondsSince(start);
    figures.peakKilobytes = statusKilobytes("VmHWM");
    std::printf("optimum=%.12g ", optimum);
    printFigures(way, figures);
}

// The whole program: read the call, run the timed sweep, print the figures.
inline int floorMain(int argc, char **argv, const char *way,
                     double (*timedSweep)(const FloorCall &, FloorFigures &))
{
    FloorCall call;
    FloorFigures figures;
    std::chrono::steady_clock::time_point start;
    if (!startFloor(argc, argv, call, figures, start))
        return 2;
    double optimum = timedSweep(call, figures);
    if (std::isnan(optimum)) {
        std::fprintf(stderr, "initial solve failed\n");
        return 1;
    }
    finishFloor(way, optimum, figures, start);
    return 0;
}
