// The solver floor on GLPK: bandmoor's sweep written straight against
// GLPK, with no host in between. It loads the model as bandmoor does,
// solves with the presolver, adds the objective row, and then minimises
// and maximises every reaction with warm solves (presolver off, 60 s
// limit, reduced-cost tolerance 1e-8), restarting cold from a fresh basis
// when a warm solve fails, and refines each solution as bandmoor does.
//
// Usage: floor_glpk MODEL.bin [percent [listed]]   (listed: the first reactions)
// Prints one line of name=value figures (see floor_common.h).
#include "floor_glpk.h"

#include "../glpk_plugin/solution_refinement.h"

namespace {

// Both passes over the listed reactions, each solution refined as bandmoor
// refines it; counts failed cold restarts.
void sweepReactions(glp_prob *problem, glp_smcp &control, int listed, FloorFigures &figures)
{
    SolutionRefinement refinement;
    startRefinement(problem, &refinement);
    double checksum = 0;
    for (int pass = 0; pass < 2; ++pass) {
        glp_set_obj_dir(problem, pass == 0 ? GLP_MIN : GLP_MAX);
        for (int j = 1; j <= listed; ++j) {
            glp_set_obj_coef(problem, j, 1.0);
            if (glp_simplex(problem, &control) != 0 || !solvedForReaction(problem))
                figures.failures += coldRestart(problem, control) ? 0 : 1;
            const double *x = glp_get_status(problem) == GLP_OPT
                                  ? refinedSolution(problem, &refinement, &control)
                                  : NULL;
            glp_set_obj_coef(problem, j, 0.0);
            checksum += x ? x[j] : glp_get_obj_val(problem);
            ++figures.lps;
        }
    }
    endRefinement(&refinement);
    figures.checksum = checksum;
}

// Everything timed: load, initial solve, objective row, both passes, free.
// Returns the optimum, NaN when the initial solve failed. Never inlined, so
// that an instruction count (bench/count_instructions) can single it out.
[[gnu::noinline]] double timedSweep(const FloorCall &call, FloorFigures &figures)
{
    glp_prob *problem = loadProblem(call.model);
    glp_smcp control;
    glp_init_smcp(&control);
    control.presolve = GLP_ON;
    bool maximising = !minimisesFor(objectiveSenseCode(call.model.objectiveSense));
    glp_set_obj_dir(problem, maximising ? GLP_MAX : GLP_MIN);
    glp_adv_basis(problem, 0);
    if (glp_simplex(problem, &control) != 0 || glp_get_status(problem) != GLP_OPT)
        return NAN;
    ++figures.lps;
    double optimum = glp_get_obj_val(problem);
    addObjectiveRow(problem, heldObjective(optimum, maximising, call.percent), maximising);
    control.presolve = GLP_OFF;
    control.msg_lev = GLP_MSG_OFF;
    control.tm_lim = 60000;
    control.tol_dj = 1e-8;   // bandmoor's warm reduced-cost tolerance
    sweepReactions(problem, control, call.listed, figures);
    figures.iterations = glp_get_it_cnt(problem);
    glp_delete_prob(problem);
    return optimum;
}

} // namespace

int main(int argc, char **argv)
{
    glp_term_out(GLP_OFF);
    return floorMain(argc, argv, "glpk", timedSweep);
}
