// The LPs of single knock-outs, one file each in GLPK's own format, for
// glpsol --exact (bench/deletions_reference_run): every reaction, and
// every gene through the model's gene rules.
//
// deletions_reference MODEL OUTDIR
//
// Writes OUTDIR/wild_type.glp and OUTDIR/NNNNN.glp, and prints one
// tab-separated line per knock-out: reaction or gene, its id, its file.
// GLPK's format keeps 15 significant digits, which hold the decimal data
// of the project's models exactly.
#include "chunk_solver.h"
#include "gene_rules.h"
#include "model_files.h"

#include <glpk.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

int boundType(double lower, double upper)
{
    bool hasLower = lower > -1e300, hasUpper = upper < 1e300;
    if (hasLower && hasUpper)
        return lower == upper ? GLP_FX : GLP_DB;
    return hasLower ? GLP_LO : hasUpper ? GLP_UP : GLP_FR;
}

glp_prob *glpkProblem(const fvaengine::LpModel &model)
{
    glp_prob *lp = glp_create_prob();
    glp_set_obj_dir(lp, model.objectiveSense == 1 ? GLP_MIN : GLP_MAX);
    glp_add_rows(lp, model.rows);
    glp_add_cols(lp, model.columns);
    for (int i = 0; i < model.rows; ++i) {
        char sense = model.rowSenses[i];
        int type = sense == 'E' ? GLP_FX : sense == 'G' ? GLP_LO : GLP_UP;
        glp_set_row_bnds(lp, i + 1, type, model.rhs[i], model.rhs[i]);
    }
    std::vector<int> rows{0};
    std::vector<double> values{0};
    for (int j = 0; j < model.columns; ++j) {
        glp_set_obj_coef(lp, j + 1, model.objective[j]);
        glp_set_col_bnds(lp, j + 1, boundType(model.lower[j], model.upper[j]), model.lower[j], model.upper[j]);
        rows.assign(1, 0);
        values.assign(1, 0);
        for (long long t = model.columnStarts[j]; t < model.columnStarts[j + 1]; ++t) {
            rows.push_back(model.rowIndices[t] + 1);
            values.push_back(model.values[t]);
        }
        glp_set_mat_col(lp, j + 1, (int)rows.size() - 1, rows.data(), values.data());
    }
    return lp;
}

// The model with these columns fixed at 0, written to path.
void writeKnockout(const fvaengine::LpModel &model, const std::vector<int> &columns, const std::string &path)
{
    glp_prob *lp = glpkProblem(model);
    for (int j : columns)
        glp_set_col_bnds(lp, j + 1, GLP_FX, 0, 0);
    if (glp_write_prob(lp, 0, path.c_str()) != 0)
        throw std::runtime_error("cannot write " + path);
    glp_delete_prob(lp);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: deletions_reference MODEL OUTDIR\n");
        return 2;
    }
    try {
        glp_term_out(GLP_OFF);
        MetabolicModel data = quarvel::readModelFile(argv[1]);
        fvaengine::LpModel model = quarvel::engineModel(data);
        fvaanalyses::GeneRules rules = fvaanalyses::parseGeneRules(data.grRules, data.genes, data.rxns);
        std::string dir = argv[2];
        writeKnockout(model, {}, dir + "/wild_type.glp");
        int file = 0;
        auto one = [&](const char *kind, const std::string &id, const std::vector<int> &columns) {
            char name[32];
            std::snprintf(name, sizeof name, "%05d.glp", ++file);
            writeKnockout(model, columns, dir + "/" + name);
            std::printf("%s\t%s\t%s\n", kind, id.c_str(), name);
        };
        for (int j = 0; j < model.columns; ++j)
            one("reaction", data.rxns[j], {j});
        for (size_t g = 0; g < data.genes.size(); ++g)
            one("gene", data.genes[g], fvaanalyses::reactionsDisabledBy(rules, {(int)g}));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "deletions_reference: %s\n", e.what());
        return 1;
    }
    return 0;
}
