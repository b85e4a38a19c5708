// The one linear-programme object the loopless code drives: load a model,
// change bounds and objective coefficients, add a row, solve warm. One
// object belongs to one thread, which creates, uses and destroys it.
#ifndef LOOPLESS_LOOP_LP_H
#define LOOPLESS_LOOP_LP_H

#include "loopless_fva.h"

#include <memory>
#include <string>
#include <vector>

namespace loopless {

enum class SolveStatus { Optimal, Unbounded, Infeasible, Failed };

class LoopLp {
public:
    virtual ~LoopLp() = default;
    // An empty string, or what the solver refused.
    virtual std::string load(const LpModel &model) = 0;
    virtual SolveStatus solveCold() = 0;
    // From the current basis; on failure once more from scratch.
    virtual SolveStatus solveWarm() = 0;
    virtual double objectiveValue() const = 0;
    virtual void readPrimal(double *x) const = 0;
    virtual void setObjectiveCoefficient(int column, double value) = 0;
    virtual void setObjectiveSense(int sense) = 0;   // -1 maximise, 1 minimise
    virtual void setColumnBounds(int column, double lower, double upper) = 0;
    virtual int addRow(const std::vector<int> &columns, const std::vector<double> &values,
                       double lower, double upper) = 0;
};

std::unique_ptr<LoopLp> createLoopLp();

// Called by a thread after destroying its last solver object.
void endLoopLpThread();

}  // namespace loopless

#endif
