// What the two solver-floor programs share: the model file that
// dump_model.m writes, a clock, the process's memory figures, and the
// objective sense and objective-row bound as both plug-ins derive them.
#pragma once

#include "fva_contract.h"
#include "lp_model.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>


template <typename T>
bool readArray(FILE *file, std::vector<T> &into, size_t count)
{
    into.resize(count);
    return std::fread(into.data(), sizeof(T), count, file) == count;
}

// Reads the file dump_model.m writes ("FVAB", rows, columns, entries and
// osense, then S in compressed columns, b, c, lb, ub and csense).
inline bool readDumpedModel(const char *path, fvaengine::LpModel &model)
{
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    char magic[4];
    int sizes[3];
    double osense = -1;
    std::vector<int> starts;
    bool ok = std::fread(magic, 1, 4, file) == 4 && std::memcmp(magic, "FVAB", 4) == 0 &&
              std::fread(sizes, sizeof(int), 3, file) == 3 &&
              std::fread(&osense, sizeof(double), 1, file) == 1 && sizes[0] >= 0 && sizes[1] >= 0 &&
              sizes[2] >= 0;
    if (ok) {
        model.rows = sizes[0], model.columns = sizes[1];
        model.objectiveSense = osense == 1 ? 1 : -1;
        model.rowSenses.resize(model.rows);
        ok = readArray(file, starts, model.columns + 1) && readArray(file, model.rowIndices, sizes[2]) &&
             readArray(file, model.values, sizes[2]) && readArray(file, model.rhs, model.rows) &&
             readArray(file, model.objective, model.columns) && readArray(file, model.lower, model.columns) &&
             readArray(file, model.upper, model.columns) &&
             std::fread(&model.rowSenses[0], 1, model.rows, file) == (size_t)model.rows;
        model.columnStarts.assign(starts.begin(), starts.end());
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
    fvaengine::LpModel model;
    double percent = 90;
    int listed = 0;
};

// Reads the call, then starts the memory and time measurement. False on
// a bad call.
inline bool startFloor(int argc, char **argv, FloorCall &call, FloorFigures &figures,
                       std::chrono::steady_clock::time_point &start)
{
    if (argc < 2 || !readDumpedModel(argv[1], call.model)) {
        std::fprintf(stderr, "usage: %s MODEL.bin [percent [listed]]\n", argv[0]);
        return false;
    }
    call.percent = argc > 2 ? std::atof(argv[2]) : 90.0;
    call.listed = argc > 3 ? std::atoi(argv[3]) : call.model.columns;
    if (call.listed <= 0 || call.listed > call.model.columns)
        call.listed = call.model.columns;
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
