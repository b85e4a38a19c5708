// read_sbml [--keep-prefixes] FILE...: reads each SBML file and prints its
// sizes, objective and reading time, or the reader's error (exit status 1).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "sbml_reader.h"

// Arguments are handled in order, so --keep-prefixes affects only the files named after it. Each
// file gets a fresh model and error string, and one that cannot be read sets status 1 without
// stopping the rest. A call that names no file ends with status 2.
int main(int argc, char **argv)
{
    SbmlReadOptions options;
    int status = 0, files = 0;
    for (int i = 1; i < argc; i++) {
        if (std::strcmp(argv[i], "--keep-prefixes") == 0) {
            options.strip_prefixes = false;
            continue;
        }
        files++;
        MetabolicModel model;
        std::string error;
        auto start = std::chrono::steady_clock::now();
        bool ok = read_sbml_model(argv[i], options, model, error);
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!ok) {
            std::fprintf(stderr, "%s\n", error.c_str());
            status = 1;
            continue;
        }
        std::size_t objective_terms = 0;
        // The comparison adds 1 or 0, so the coefficients 0, 1 and -0.5 count as two terms.
        for (double c : model.objective) objective_terms += (c != 0);
        std::printf("%s: %zu reactions, %zu metabolites, %zu nonzeros, %zu genes, "
                    "%zu objective term(s), %s; read in %.3f s\n",
                    argv[i], model.columns, model.rows, model.values.size(), model.genes.size(),
                    objective_terms, model.objectiveSense < 0 ? "maximise" : "minimise", seconds);
    }
    // This counts names, not successes: a lone --keep-prefixes also lands here.
    if (files == 0) {
        std::fprintf(stderr, "usage: read_sbml [--keep-prefixes] FILE...\n");
        return 2;
    }
    return status;
}
