// The solver of each kind behind LpSolver.
#include "lp_solver.h"

#include "clp_solver.h"
#include "glpk_solver.h"

namespace fvaengine {
namespace {

// GLPK's codes (glp_get_col_stat) and CLP's (ClpSimplex::Status).
enum { GLPK_BASIC = 1, GLPK_AT_LOWER = 2, GLPK_AT_UPPER = 3, GLPK_FREE = 4, GLPK_FIXED = 5 };
enum { CLP_FREE = 0, CLP_BASIC = 1, CLP_AT_UPPER = 2, CLP_AT_LOWER = 3, CLP_SUPERBASIC = 4, CLP_FIXED = 5 };

int glpkCodeOf(int clp)
{
    switch (clp) {
    case CLP_BASIC:
        return GLPK_BASIC;
    case CLP_AT_UPPER:
        return GLPK_AT_UPPER;
    case CLP_FREE:
        return GLPK_FREE;
    case CLP_FIXED:
        return GLPK_FIXED;
    // CLP_AT_LOWER, superbasic and any number outside the enum end here, so the result is one of
    // GLPK's five codes whatever comes in.
    default:
        return GLPK_AT_LOWER;
    }
}

int clpCodeOf(int glpk)
{
    switch (glpk) {
    case GLPK_BASIC:
        return CLP_BASIC;
    case GLPK_AT_UPPER:
        return CLP_AT_UPPER;
    case GLPK_FREE:
        return CLP_FREE;
    case GLPK_FIXED:
        return CLP_FIXED;
    default:
        return CLP_AT_LOWER;
    }
}

// One loop serves rows and columns, with the direction of translation passed as a function. Length
// and order stay as they are: CLP's {1, 3, 0} comes out as {1, 2, 4} for GLPK.
std::vector<int> translated(const std::vector<int> &codes, int (*codeOf)(int))
{
    std::vector<int> out(codes.size());
    for (size_t i = 0; i < codes.size(); ++i)
        out[i] = codeOf(codes[i]);
    return out;
}

}  // namespace

std::unique_ptr<LpSolver> createSolver(SolverKind kind)
{
    if (kind == SolverKind::Clp)
        return createClpSolver();
    return createGlpkSolver();
}

const char *solverName(SolverKind kind)
{
    return kind == SolverKind::Clp ? "CLP" : "GLPK";
}

Basis basisFor(SolverKind to, const Basis &basis, SolverKind from)
{
    // The early return is more than a shortcut: a CLP basis that stays with CLP keeps its
    // superbasic entries, which the tables would turn into at-lower.
    if (to == from)
        return basis;
    int (*codeOf)(int) = to == SolverKind::Glpk ? glpkCodeOf : clpCodeOf;
    Basis out;
    out.rows = translated(basis.rows, codeOf);
    out.columns = translated(basis.columns, codeOf);
    return out;
}

int lowestBasisCode(SolverKind kind)
{
    return kind == SolverKind::Clp ? (int)CLP_FREE : (int)GLPK_BASIC;
}

int highestBasisCode(SolverKind kind)
{
    return kind == SolverKind::Clp ? (int)CLP_FIXED : (int)GLPK_FIXED;
}

bool isBasisCode(SolverKind kind, int code)
{
    // A plain range test is enough because each enum numbers its codes without a gap, 1 to 5 for
    // GLPK and 0 to 5 for CLP. A code added outside those ends needs the two functions above
    // changed too.
    return code >= lowestBasisCode(kind) && code <= highestBasisCode(kind);
}

void endSolverThread()
{
    endGlpkThread();
}

bool certifiedOptimum(LpSolver &solver, SolverKind kind, LpSolver *glpkCopy, double &value)
{
    if (solver.certifiedObjective(value))
        return true;
    if (kind == SolverKind::Glpk || !glpkCopy)
        return false;
    // This replaces the basis the copy held before, so a caller that still needs that one must
    // write it again. The copy needs the same rows and columns in the same order, since the codes
    // are matched by position.
    glpkCopy->writeBasis(basisFor(SolverKind::Glpk, solver.readBasis(), kind));
    return glpkCopy->certifiedObjective(value);
}

}  // namespace fvaengine
