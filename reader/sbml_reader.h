// Reading SBML files into a MetabolicModel.
//
// Reads SBML Level 3 with the fbc package, versions 1 (fluxBound elements)
// and 2 (bounds as parameters), and the older COBRA style of Level 2 and
// Level 3 files without fbc (bounds and objective as kinetic-law parameters
// LOWER_BOUND, UPPER_BOUND, OBJECTIVE_COEFFICIENT, genes and subsystems in
// the reaction notes), plain .xml or gzip-compressed .xml.gz alike.
// Species with boundaryCondition="true" are not rows of S.
#ifndef SBML_READER_H
#define SBML_READER_H

#include <string>

#include "metabolic_model.h"

struct SbmlReadOptions {
    // Strip the R_, M_ and G_ prefixes that BiGG and cobrapy put before
    // reaction, metabolite and gene ids ("R_PGI" becomes "PGI"). On by
    // default: the ids modellers type, the MAT files and the tutorials are
    // the unprefixed ones.
    bool strip_prefixes = true;
};

// Reads the SBML file at path into model. Returns true on success. On
// failure returns false, leaves model empty and sets error to a message that
// names the file and the problem (libSBML's diagnostics, with line numbers,
// where the file is not readable SBML).
bool read_sbml_model(const std::string &path, const SbmlReadOptions &options,
                     MetabolicModel &model, std::string &error);

// The same for SBML text already in memory (uncompressed); name stands for
// the file in messages.
bool read_sbml_text(const std::string &text, const std::string &name,
                    const SbmlReadOptions &options, MetabolicModel &model, std::string &error);

#endif
