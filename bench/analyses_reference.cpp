// The LPs behind the analyses' reference tables, one file each in GLPK's
// own format, for glpsol --exact (bench/analyses_reference_run).
//
// analyses_reference deletions MODEL OUTDIR
//   single knock-outs: OUTDIR/wild_type.glp, then OUTDIR/NNNNN.glp for
//   every reaction and every gene (through the model's gene rules); one
//   tab-separated line per knock-out: reaction or gene, its id, its file
// analyses_reference ranges MODEL OUTDIR [open]
//   the objective dropped, each reaction's flux minimised and maximised:
//   one line per LP: its id, min or max, its file; with "open", every
//   exchange (a column with one entry in S) first opened to [-M, M], M
//   the largest upper bound
//
// analyses_reference pfba MODEL FACTOR PERCENT
//   the parsimonious ranges, solved here by glp_exact (rational
//   arithmetic) from GLPK's simplex basis and exact for the LP's own
//   doubles (exact_basis_check.h), on an LP built here: the
//   exact optimum z held by the engine's rule at PERCENT (below 100:
//   glp_exact reads each number as a nearby simple fraction, and a held
//   row at z itself can come out just beyond it), each reversible
//   column split into forward and reverse parts, the exact least total
//   absolute flux there, and the total held at most FACTOR times it; one
//   line per reaction: its id, its least and its largest flux (%.17g)
//
// GLPK's format keeps 15 significant digits, which hold the decimal data
// of the project's models exactly.
#include "exact_basis_check.h"
#include "fva_engine.h"
#include "gene_rules.h"
#include "model_files.h"

#include <glpk.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

void writeProblem(glp_prob *lp, const std::string &path)
{
    if (glp_write_prob(lp, 0, path.c_str()) != 0)
        throw std::runtime_error("cannot write " + path);
    glp_delete_prob(lp);
}

// The model with these columns fixed at 0, written to path.
void writeKnockout(const fvaengine::LpModel &model, const std::vector<int> &columns, const std::string &path)
{
    glp_prob *lp = glpkProblem(model);
    for (int j : columns)
        glp_set_col_bnds(lp, j + 1, GLP_FX, 0, 0);
    writeProblem(lp, path);
}

void writeDeletions(const MetabolicModel &data, const fvaengine::LpModel &model, const std::string &dir)
{
    fvaanalyses::GeneRules rules = fvaanalyses::parseGeneRules(data.grRules, data.genes, data.rxns);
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
}

void writeRanges(const MetabolicModel &data, fvaengine::LpModel model, const std::string &dir, bool open)
{
    double largest = *std::max_element(model.upper.begin(), model.upper.end());
    for (int j = 0; j < model.columns; ++j) {
        model.objective[j] = 0;
        if (open && model.columnStarts[j + 1] - model.columnStarts[j] == 1) {
            model.lower[j] = -largest;
            model.upper[j] = largest;
        }
    }
    int file = 0;
    for (int j = 0; j < model.columns; ++j) {
        for (const char *end : {"min", "max"}) {
            glp_prob *lp = glpkProblem(model);
            glp_set_obj_dir(lp, end[1] == 'i' ? GLP_MIN : GLP_MAX);
            glp_set_obj_coef(lp, j + 1, 1);
            char name[32];
            std::snprintf(name, sizeof name, "%05d.glp", ++file);
            writeProblem(lp, dir + "/" + name);
            std::printf("%s\t%s\t%s\n", data.rxns[j].c_str(), end, name);
        }
    }
}

// The exact optimum of lp as it is, for its own doubles: glp_exact from
// the simplex's basis, that basis then checked (and mended) in rational
// arithmetic on the data as stored (exact_basis_check.h), the value
// rounded toward roundToward. Throws when there is none.
double exactOptimum(glp_prob *lp, const std::string &what, int roundToward)
{
    glp_smcp simplex;
    glp_init_smcp(&simplex);
    simplex.msg_lev = GLP_MSG_OFF;
    glp_simplex(lp, &simplex);
    double value = 0;
    if (glp_exact(lp, &simplex) != 0 || glp_get_status(lp) != GLP_OPT || !exactBasisValue(lp, &value, roundToward))
        throw std::runtime_error("no exact optimum of " + what);
    return value;
}

void clearObjective(glp_prob *lp)
{
    for (int c = 1; c <= glp_get_num_cols(lp); ++c)
        glp_set_obj_coef(lp, c, 0);
}

// One more row over (0-based) columns with these coefficients.
int addRow(glp_prob *lp, const std::vector<int> &columns, const std::vector<double> &values, int type,
           double bound)
{
    int row = glp_add_rows(lp, 1);
    std::vector<int> index{0};
    std::vector<double> value{0};
    for (size_t t = 0; t < columns.size(); ++t) {
        index.push_back(columns[t] + 1);
        value.push_back(values[t]);
    }
    glp_set_mat_row(lp, row, (int)columns.size(), index.data(), value.data());
    glp_set_row_bnds(lp, row, type, bound, bound);
    return row;
}

void writePfbaRanges(const MetabolicModel &data, const fvaengine::LpModel &model, double factor, double percent)
{
    glp_prob *lp = glpkProblem(model);
    // Each held value rounded toward its row's looser side.
    double z = exactOptimum(lp, "the model", model.objectiveSense == 1 ? 1 : -1);
    std::vector<int> objectiveColumns;
    std::vector<double> objectiveValues;
    for (int j = 0; j < model.columns; ++j)
        if (model.objective[j] != 0) {
            objectiveColumns.push_back(j);
            objectiveValues.push_back(model.objective[j]);
        }
    double target = fvaengine::percentOfOptimumTarget(z, percent, model.objectiveSense);
    addRow(lp, objectiveColumns, objectiveValues, model.objectiveSense == 1 ? GLP_UP : GLP_LO, target);
    clearObjective(lp);
    // |v_j| as v_j, -v_j, or f_j + r_j with v_j = f_j - r_j.
    std::vector<int> totalColumns;
    std::vector<double> totalValues;
    for (int j = 0; j < model.columns; ++j) {
        if (model.lower[j] < 0 && model.upper[j] > 0) {
            int f = glp_add_cols(lp, 2) - 1, r = f + 1;
            glp_set_col_bnds(lp, f + 1, boundType(0, model.upper[j]), 0, model.upper[j]);
            glp_set_col_bnds(lp, r + 1, boundType(0, -model.lower[j]), 0, -model.lower[j]);
            addRow(lp, {j, f, r}, {1, -1, 1}, GLP_FX, 0);
            totalColumns.insert(totalColumns.end(), {f, r});
            totalValues.insert(totalValues.end(), {1, 1});
        } else {
            totalColumns.push_back(j);
            totalValues.push_back(model.lower[j] >= 0 ? 1 : -1);
        }
    }
    glp_set_obj_dir(lp, GLP_MIN);
    for (size_t t = 0; t < totalColumns.size(); ++t)
        glp_set_obj_coef(lp, totalColumns[t] + 1, totalValues[t]);
    double least = exactOptimum(lp, "the least total flux", 1);
    clearObjective(lp);
    addRow(lp, totalColumns, totalValues, GLP_UP, factor * least);
    for (int j = 0; j < model.columns; ++j) {
        glp_set_obj_coef(lp, j + 1, 1);
        glp_set_obj_dir(lp, GLP_MIN);
        double minimum = exactOptimum(lp, data.rxns[j] + "'s least flux", 0);
        glp_set_obj_dir(lp, GLP_MAX);
        double maximum = exactOptimum(lp, data.rxns[j] + "'s largest flux", 0);
        glp_set_obj_coef(lp, j + 1, 0);
        std::printf("%s\t%.17g\t%.17g\n", data.rxns[j].c_str(), minimum, maximum);
    }
    glp_delete_prob(lp);
}

}  // namespace

int main(int argc, char **argv)
{
    bool deletions = argc == 4 && !std::strcmp(argv[1], "deletions");
    bool ranges = (argc == 4 || (argc == 5 && !std::strcmp(argv[4], "open"))) && !std::strcmp(argv[1], "ranges");
    bool pfba = argc == 5 && !std::strcmp(argv[1], "pfba");
    if (!deletions && !ranges && !pfba) {
        std::fprintf(stderr, "usage: analyses_reference deletions MODEL OUTDIR\n"
                             "       analyses_reference ranges MODEL OUTDIR [open]\n"
                             "       analyses_reference pfba MODEL FACTOR PERCENT\n");
        return 2;
    }
    try {
        glp_term_out(GLP_OFF);
        MetabolicModel data = quarvel::readModelFile(argv[2]);
        fvaengine::LpModel model = data;
        if (pfba)
            writePfbaRanges(data, model, std::atof(argv[3]), std::atof(argv[4]));
        else if (deletions)
            writeDeletions(data, model, argv[3]);
        else
            writeRanges(data, model, argv[3], argc == 5);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "analyses_reference: %s\n", e.what());
        return 1;
    }
    return 0;
}
