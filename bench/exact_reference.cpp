// Exact FVA values for the reference tables in models/reference/: the
// exact optimum of a model and the exact minimum and maximum of listed
// reactions with the objective held at a given value, each LP solved by
// GLPK's simplex and then finished by glp_exact (rational arithmetic, on
// each number read as the simplest fraction within 1e-10 of it) from the
// simplex's basis.
//
// exact_reference [options] MODEL
//   --percent P      hold the objective by the engine's rule at P percent
//                    (maximising c'v >= z - (1 - P/100)|z|, minimising
//                    c'v <= z + (1 - P/100)|z|; z itself at 100); may be
//                    given more than once
//   --plugins        also hold it where the plug-ins do at each percent:
//                    z rounded to a multiple of 1e-6 toward the row's
//                    looser side, times P / 100
//   --held V         hold it at V (rule "held")
//   --all            both ends of every reaction
//   --reactions IDS  both ends of these reactions (ids, comma-separated)
//   --sample N       N more ends per held value, chosen by --seed S
//                    (default 1) and biased to ends inside their bounds
//   --lp-seconds T   glp_exact's time per LP (default 600); an end past it
//                    is left out and named on the error output
//
// Prints one tab-separated line per value: rule, percent, held value,
// reaction id, end (optimum, min or max), the exact value (%.17g; Inf,
// -Inf, or "infeasible") and whose data it is exact for: "own" (the
// model's doubles: glp_exact's basis checked optimal for them in rational
// arithmetic) or "near" (glp_exact's fractions within 1e-10 of them).
#include "exact_basis_check.h"
#include "floor_glpk.h"
#include "fva_engine.h"
#include "model_files.h"

#include <algorithm>
#include <random>
#include <stdexcept>

namespace {

const double kInteriorMargin = 1e-6;
// Share of the sampled ends that lie strictly inside their bounds, where
// floating point goes wrong; the rest sit on a bound.
const double kInteriorShare = 0.8;
// Reactions solved in floating point to find interior ends, at most.
const int kSampleCandidates = 400;
// The held row reads c'v - (w1 + ... + w5) >= 0 (<= 0 minimising) with the
// w fixed columns that add up to the held value: pieces of 12 bits each,
// which glp_exact reads as they are, where it would move a 53-bit held
// value by up to 1e-10 (relative) to a nearby simpler fraction.
const int kHeldPieces = 5;
const int kPieceBits = 12;

struct Call {
    std::string modelPath;
    std::vector<double> percents;
    bool plugins = false;
    bool hasHeld = false;
    double held = 0;
    bool all = false;
    std::vector<std::string> reactions;
    int sample = 0;
    unsigned seed = 1;
    int lpSeconds = 600;
};

// One held value: the rule it came from and the percent it stands for.
// glp_exact solves with nearHeld, a value its fractions of the model's
// data meet; the basis it finds is then mended for the model's own data
// and held (they differ at the optimum itself, which lies a little
// elsewhere for glp_exact's data).
struct HeldCase {
    std::string rule;
    double percent;
    double held;
    double nearHeld;
};

// A reaction end: column (1-based) and direction.
struct End {
    int column;
    bool maximise;
};

bool parseCall(int argc, char **argv, Call &call)
{
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        bool hasValue = i + 1 < argc;
        if (option == "--percent" && hasValue)
            call.percents.push_back(std::atof(argv[++i]));
        else if (option == "--plugins")
            call.plugins = true;
        else if (option == "--held" && hasValue)
            call.hasHeld = true, call.held = std::atof(argv[++i]);
        else if (option == "--all")
            call.all = true;
        else if (option == "--reactions" && hasValue) {
            std::string list = argv[++i];
            size_t start = 0;
            while (start <= list.size()) {
                size_t comma = std::min(list.find(',', start), list.size());
                if (comma > start)
                    call.reactions.push_back(list.substr(start, comma - start));
                start = comma + 1;
            }
        } else if (option == "--sample" && hasValue)
            call.sample = std::atoi(argv[++i]);
        else if (option == "--seed" && hasValue)
            call.seed = (unsigned)std::strtoul(argv[++i], nullptr, 10);
        else if (option == "--lp-seconds" && hasValue)
            call.lpSeconds = std::max(1, std::atoi(argv[++i]));
        else if (option[0] != '-' && call.modelPath.empty())
            call.modelPath = option;
        else {
            std::fprintf(stderr, "exact_reference: option %s is unknown or lacks its value\n",
                         option.c_str());
            return false;
        }
    }
    if (call.modelPath.empty() || (call.percents.empty() && !call.hasHeld)) {
        std::fprintf(stderr, "usage: exact_reference [--percent P]... [--plugins] [--held V] "
                             "[--all] [--reactions IDS] [--sample N] [--seed S] "
                             "[--lp-seconds T] MODEL\n");
        return false;
    }
    return true;
}

std::string formatValue(double value)
{
    if (std::isinf(value))
        return value > 0 ? "Inf" : "-Inf";
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// data: "own" when the value is exact for the model's own doubles,
// "near" when for glp_exact's nearby fractions of them.
void printLine(const HeldCase &held, const std::string &reaction, const char *end,
               const std::string &exact, bool ownData)
{
    char percent[32] = "-";
    if (!std::isnan(held.percent))
        std::snprintf(percent, sizeof percent, "%g", held.percent);
    std::printf("%s\t%s\t%s\t%s\t%s\t%s\t%s\n", held.rule.c_str(), percent,
                formatValue(held.held).c_str(), reaction.c_str(), end, exact.c_str(),
                ownData ? "own" : "near");
    std::fflush(stdout);
}

// The simplex from the current basis, from a fresh one if that fails.
void floatSolve(glp_prob *problem, glp_smcp &control)
{
    control.tm_lim = 60000;
    if (glp_simplex(problem, &control) != 0 || !solvedForReaction(problem))
        coldRestart(problem, control);
}

// Splits held into the pieces' fixed values; they add up to it exactly.
void setHeldValue(glp_prob *problem, int firstPiece, double held)
{
    double rest = held;
    for (int p = 0; p < kHeldPieces; ++p) {
        int exponent;
        double fraction = std::frexp(rest, &exponent);
        double piece = std::ldexp(std::trunc(std::ldexp(fraction, kPieceBits)), exponent - kPieceBits);
        rest -= piece;
        glp_set_col_bnds(problem, firstPiece + p, GLP_FX, piece, piece);
    }
}

// Finishes the current LP exactly: its status, and its optimum: that of
// the model's own doubles (ownData) where glp_exact's basis is optimal
// for them or a few pivots make it so, otherwise glp_exact's, for data
// within 1e-10 of them, rounded to a double toward roundToward's side
// (see exactBasisValue). With held given, glp_exact holds the objective
// at held->nearHeld and the model's own data at held->held.
int exactSolve(glp_prob *problem, glp_smcp &control, int lpSeconds, const HeldCase *held,
               int firstPiece, double &value, bool &ownData, int roundToward = 0)
{
    control.tm_lim = lpSeconds * 1000;
    int status = glp_exact(problem, &control) == 0 ? glp_get_status(problem) : GLP_UNDEF;
    ownData = false;
    if (status == GLP_OPT) {
        value = glp_get_obj_val(problem);
        bool moved = held != nullptr && held->held != held->nearHeld;
        if (moved)
            setHeldValue(problem, firstPiece, held->held);
        ownData = exactBasisValue(problem, &value, roundToward);
        if (moved)
            setHeldValue(problem, firstPiece, held->nearHeld);
    }
    return status;
}

// The held row (see kHeldPieces), its pieces' columns after the model's;
// the objective cleared.
void addHeldRow(glp_prob *problem, bool maximising)
{
    int n = glp_get_num_cols(problem);
    int first = glp_add_cols(problem, kHeldPieces);
    int row = glp_add_rows(problem, 1);
    glp_set_row_bnds(problem, row, maximising ? GLP_LO : GLP_UP, 0.0, 0.0);
    std::vector<int> columns(1);
    std::vector<double> coefficients(1);
    for (int c = 1; c <= n + kHeldPieces; ++c) {
        double coefficient = c > n ? -1.0 : glp_get_obj_coef(problem, c);
        if (coefficient == 0)
            continue;
        columns.push_back(c);
        coefficients.push_back(coefficient);
    }
    glp_set_mat_row(problem, row, (int)columns.size() - 1, columns.data(), coefficients.data());
    for (int c = 1; c <= n; ++c)
        glp_set_obj_coef(problem, c, 0.0);
    for (int c = first; c < first + kHeldPieces; ++c)
        glp_set_col_bnds(problem, c, GLP_FX, 0.0, 0.0);
}

// The held value for glp_exact at the optimum itself: its own optimum,
// moved a step (one double) at a time toward the looser side until its
// LP meets it, as the nearest double may lie past it.
double nearHeldValue(glp_prob *problem, int firstPiece, bool maximising, double nearOptimum,
                     glp_smcp &control, int lpSeconds)
{
    double tried = nearOptimum;
    for (int step = 0; step < 16; ++step) {
        setHeldValue(problem, firstPiece, tried);
        double ignored;
        bool ownData;
        if (exactSolve(problem, control, lpSeconds, nullptr, firstPiece, ignored, ownData) != GLP_NOFEAS)
            return tried;
        tried = std::nextafter(tried, maximising ? -INFINITY : INFINITY);
    }
    std::fprintf(stderr, "exact_reference: glp_exact meets no held value within 16 steps of "
                 "its optimum %.17g\n", nearOptimum);
    return nearOptimum;
}

// The listed reactions' columns; an unknown id ends the program.
std::vector<int> columnsOf(const MetabolicModel &model, const Call &call)
{
    std::vector<int> columns;
    if (call.all) {
        for (int j = 1; j <= model.columns; ++j)
            columns.push_back(j);
        return columns;
    }
    for (const std::string &id : call.reactions) {
        auto found = std::find(model.rxns.begin(), model.rxns.end(), id);
        if (found == model.rxns.end())
            throw std::runtime_error("exact_reference: reaction " + id + " is not in " +
                                     call.modelPath);
        columns.push_back((int)(found - model.rxns.begin()) + 1);
    }
    return columns;
}

// The reactions in an order fixed by the seed (the same on every machine:
// mt19937 is defined to the bit, the shuffle is written out here).
std::vector<int> shuffledColumns(int n, unsigned seed)
{
    std::vector<int> order(n);
    for (int j = 0; j < n; ++j)
        order[j] = j + 1;
    std::mt19937 random(seed);
    for (int i = n - 1; i > 0; --i)
        std::swap(order[i], order[random() % (unsigned)(i + 1)]);
    return order;
}

bool strictlyInside(double value, double lo, double up)
{
    return std::isfinite(value) && value > lo + kInteriorMargin * std::max(1.0, std::fabs(lo)) &&
           value < up - kInteriorMargin * std::max(1.0, std::fabs(up));
}

// count ends of reactions not listed, chosen in the seed's order, most of
// them strictly inside their bounds by a floating-point solve.
std::vector<End> sampledEnds(glp_prob *problem, glp_smcp &control, const fvaengine::LpModel &model,
                             const std::vector<int> &listed, int count, unsigned seed)
{
    int interiorWanted = (int)(kInteriorShare * count + 0.5);
    std::vector<End> inside, onBound;
    int examined = 0;
    for (int j : shuffledColumns(model.columns, seed)) {
        if ((int)inside.size() >= interiorWanted && (int)(inside.size() + onBound.size()) >= count)
            break;
        if (examined == kSampleCandidates)
            break;
        if (std::find(listed.begin(), listed.end(), j) != listed.end())
            continue;
        ++examined;
        for (int pass = 0; pass < 2; ++pass) {
            glp_set_obj_dir(problem, pass == 0 ? GLP_MIN : GLP_MAX);
            glp_set_obj_coef(problem, j, 1.0);
            floatSolve(problem, control);
            glp_set_obj_coef(problem, j, 0.0);
            double value = glp_get_status(problem) == GLP_OPT ? glp_get_col_prim(problem, j) : NAN;
            End end = {j, pass == 1};
            if (strictlyInside(value, model.lower[j - 1], model.upper[j - 1]))
                inside.push_back(end);
            else
                onBound.push_back(end);
        }
    }
    if ((int)inside.size() > interiorWanted)
        inside.resize(interiorWanted);
    size_t fill = count > (int)inside.size() ? count - inside.size() : 0;
    onBound.resize(std::min(onBound.size(), fill));
    inside.insert(inside.end(), onBound.begin(), onBound.end());
    // Minima first, then maxima: the direction changes once.
    std::stable_sort(inside.begin(), inside.end(),
                     [](const End &a, const End &b) { return a.maximise < b.maximise; });
    return inside;
}

// The exact value of every end at one held value.
void solveEnds(glp_prob *problem, glp_smcp &control, const MetabolicModel &model,
               const HeldCase &held, int firstPiece, const std::vector<End> &ends, int lpSeconds)
{
    for (const End &end : ends) {
        glp_set_obj_dir(problem, end.maximise ? GLP_MAX : GLP_MIN);
        glp_set_obj_coef(problem, end.column, 1.0);
        floatSolve(problem, control);
        double value = NAN;
        bool ownData;
        int status = exactSolve(problem, control, lpSeconds, &held, firstPiece, value, ownData);
        glp_set_obj_coef(problem, end.column, 0.0);
        const std::string &id = model.rxns[end.column - 1];
        const char *name = end.maximise ? "max" : "min";
        if (status == GLP_OPT)
            printLine(held, id, name, formatValue(value), ownData);
        else if (status == GLP_UNBND)
            printLine(held, id, name, end.maximise ? "Inf" : "-Inf", false);
        else if (status == GLP_NOFEAS)
            printLine(held, id, name, "infeasible", false);
        else
            std::fprintf(stderr, "exact_reference: %s %s at %s %g: no exact value within %d s, "
                         "left out\n", name, id.c_str(), held.rule.c_str(), held.percent, lpSeconds);
    }
}

int run(const Call &call)
{
    MetabolicModel model = quarvel::readModelFile(call.modelPath);
    glp_prob *problem = loadProblem(model);
    glp_smcp control;
    glp_init_smcp(&control);
    control.msg_lev = GLP_MSG_OFF;
    bool maximising = model.objectiveSense != 1;
    glp_set_obj_dir(problem, maximising ? GLP_MAX : GLP_MIN);
    glp_adv_basis(problem, 0);
    glp_simplex(problem, &control);
    double z = NAN;
    bool optimumOwnData;
    // The optimum rounded toward the held row's looser side, so that the
    // row at the optimum itself is met.
    int status = exactSolve(problem, control, call.lpSeconds, nullptr, 0, z, optimumOwnData,
                            maximising ? -1 : 1);
    double nearOptimum = glp_get_obj_val(problem);

    std::vector<HeldCase> cases;
    for (double percent : call.percents) {
        double engineHeld = fvaengine::percentOfOptimumTarget(z, percent, model.objectiveSense);
        cases.push_back({"engine", percent, engineHeld, engineHeld});
        if (call.plugins) {
            double pluginsHeld = heldObjective(z, maximising, percent);
            cases.push_back({"plugins", percent, pluginsHeld, pluginsHeld});
        }
    }
    if (call.hasHeld)
        cases.push_back({"held", NAN, call.held, call.held});
    if (status != GLP_OPT) {
        // No optimum, so no held value and no ends.
        const char *what = status == GLP_NOFEAS ? "infeasible" : status == GLP_UNBND
                                                                     ? (maximising ? "Inf" : "-Inf")
                                                                     : "undefined";
        for (HeldCase &held : cases) {
            held.held = NAN;
            printLine(held, "-", "optimum", what, false);
        }
        glp_delete_prob(problem);
        return status == GLP_NOFEAS || status == GLP_UNBND ? 0 : 1;
    }

    std::vector<int> listed = columnsOf(model, call);
    addHeldRow(problem, maximising);
    int firstPiece = model.columns + 1;
    for (HeldCase &held : cases) {
        // A held value at or past glp_exact's own optimum (within the
        // 1e-10 by which its fractions move the data) is one its LP may
        // not meet: it holds the nearest value it does meet instead.
        bool pastNear = maximising ? held.held >= nearOptimum : held.held <= nearOptimum;
        if (held.held == z || pastNear)
            held.nearHeld = nearHeldValue(problem, firstPiece, maximising, nearOptimum, control,
                                          call.lpSeconds);
        setHeldValue(problem, firstPiece, held.nearHeld);
        printLine(held, "-", "optimum", formatValue(z), optimumOwnData);
        std::vector<End> ends;
        for (int pass = 0; pass < 2; ++pass)
            for (int j : listed)
                ends.push_back({j, pass == 1});
        std::vector<End> sample = sampledEnds(problem, control, model, listed, call.sample, call.seed);
        ends.insert(ends.end(), sample.begin(), sample.end());
        solveEnds(problem, control, model, held, firstPiece, ends, call.lpSeconds);
    }
    glp_delete_prob(problem);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    glp_term_out(GLP_OFF);
    Call call;
    if (!parseCall(argc, argv, call))
        return 2;
    try {
        return run(call);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 2;
    }
}
