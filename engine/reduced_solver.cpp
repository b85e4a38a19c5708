// The full model's view of a solver that holds the reduced LP.
//
// Objective: the full coefficients are kept, and each change recomputes
// the coefficient of the group's column as the sum over its members of
// ratio times coefficient, so that setting and clearing leaves exactly 0.
// Bases: the reduced LP's statuses sit at their full rows and columns;
// rows and columns that the reduction dropped read as basic (1 in both
// GLPK's and CLP's codes) and are ignored on writing.
#include "reduced_solver.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace fvaengine {
namespace {

const int kBasicStatus = 1;
// See stepToFullLp.
const double kReducedLpRoom = 1e-13;
const double kFarGroupBound = 1e5;

// Whether a group of several columns has a bound of kFarGroupBound or
// more in the reduced LP.
bool hasFarGroupBound(const ReducedModel &reduced)
{
    for (int c = 0; c < reduced.lp.columns; ++c) {
        if (reduced.memberStarts[c + 1] - reduced.memberStarts[c] < 2)
            continue;
        for (double bound : {reduced.lp.lower[c], reduced.lp.upper[c]})
            if (std::isfinite(bound) && std::fabs(bound) >= kFarGroupBound)
                return true;
    }
    return false;
}

class ReducedSolver : public LpSolver {
public:
    ReducedSolver(std::unique_ptr<LpSolver> inner, const ReducedModel &reduced)
        : inner_(std::move(inner)), reduced_(reduced), objective_(reduced.full->objective),
          y_(reduced.lp.columns), farGroupBound_(hasFarGroupBound(reduced))
    {
    }

    std::string load(const LpModel &model) override
    {
        if (&model != reduced_.full)
            return "the reduced solver was given a model other than the one it was built from";
        addedRows_ = 0;
        objective_ = model.objective;
        return inner_->load(reduced_.lp);
    }

    SolveStatus solveCold() override { return inner_->solveCold(); }
    SolveStatus solveWarm() override { return inner_->solveWarm(); }
    double objectiveValue() const override { return inner_->objectiveValue(); }
    bool solutionVerified() const override { return inner_->solutionVerified(); }
    void setVerification(bool on) override { inner_->setVerification(on); }

    void readPrimal(double *x) const override
    {
        inner_->readPrimal(y_.data());
        expandFlux(reduced_, y_.data(), x);
    }

    int columns() const override { return reduced_.full->columns; }

    void setObjectiveCoefficient(int column, double value) override
    {
        objective_[column] = value;
        int c = reduced_.reducedColumn[column];
        if (c < 0)
            return;  // a zero column: its term is 0 whatever its coefficient
        double sum = 0, largest = 0;
        for (int p = reduced_.memberStarts[c]; p < reduced_.memberStarts[c + 1]; ++p) {
            int j = reduced_.members[p];
            double term = reduced_.ratio[j] * objective_[j];
            sum += term;
            largest = std::fmax(largest, std::fabs(term));
        }
        inner_->setObjectiveCoefficient(c, cancelledSum(sum, largest));
    }

    void setObjectiveSense(int sense) override { inner_->setObjectiveSense(sense); }

    void setColumnBounds(int column, double lower, double upper) override
    {
        int c = reduced_.reducedColumn[column];
        if (c < 0 || reduced_.memberStarts[c + 1] - reduced_.memberStarts[c] != 1)
            throw std::logic_error("setColumnBounds: a coupled or zero column has no bounds of its own "
                                   "in the reduced LP");
        inner_->setColumnBounds(c, lower, upper);
    }

    int addRow(const std::vector<int> &columns, const std::vector<double> &values, double lower,
               double upper) override
    {
        // Sum the terms per group column, as the reduction sums S.
        std::vector<double> sum(reduced_.lp.columns, 0.0), largest(reduced_.lp.columns, 0.0);
        std::vector<int> touched;
        for (size_t t = 0; t < columns.size(); ++t) {
            int c = reduced_.reducedColumn[columns[t]];
            if (c < 0 || values[t] == 0)
                continue;
            double term = reduced_.ratio[columns[t]] * values[t];
            if (largest[c] == 0)
                touched.push_back(c);
            sum[c] += term;
            largest[c] = std::fmax(largest[c], std::fabs(term));
        }
        std::vector<int> rowColumns;
        std::vector<double> rowValues;
        for (int c : touched) {
            double value = cancelledSum(sum[c], largest[c]);
            if (value != 0) {
                rowColumns.push_back(c);
                rowValues.push_back(value);
            }
        }
        inner_->addRow(rowColumns, rowValues, lower, upper);
        return reduced_.full->rows + addedRows_++;
    }

    void setRowBounds(int row, double lower, double upper) override
    {
        int added = row - reduced_.full->rows;
        if (added < 0 || added >= addedRows_)
            throw std::logic_error("setRowBounds: only rows added to the reduced LP can change");
        inner_->setRowBounds(reduced_.lp.rows + added, lower, upper);
    }

    Basis readBasis() const override
    {
        Basis inner = inner_->readBasis();
        Basis basis;
        int keptRows = reduced_.lp.rows;
        basis.rows.assign(reduced_.full->rows + (inner.rows.size() - keptRows), kBasicStatus);
        basis.columns.assign(reduced_.full->columns, kBasicStatus);
        for (size_t i = 0; i < inner.rows.size(); ++i) {
            size_t at = (int)i < keptRows ? reduced_.keptRow[i] : reduced_.full->rows + (i - keptRows);
            basis.rows[at] = inner.rows[i];
        }
        for (size_t c = 0; c < inner.columns.size(); ++c)
            basis.columns[reduced_.fullColumn[c]] = inner.columns[c];
        return basis;
    }

    void writeBasis(const Basis &basis) override { inner_->writeBasis(innerBasis(basis)); }
    void setRestartBasis(const Basis &basis) override { inner_->setRestartBasis(innerBasis(basis)); }
    bool certifiedObjective(double &value, bool end) override
    {
        if (!inner_->certifiedObjective(value, end))
            return false;
        if (!end && farGroupBound_)
            value = stepToFullLp(value);
        return true;
    }

private:
    // The certificate holds for the reduced LP, whose group bounds are a
    // member's bound over its ratio, rounded: at bounds of 999999 that is
    // 1e-10 of flux, and the reduced optimum lay above the full model's
    // exact one by 1.1e-14 on iMM904 (3.7e-14 of it) and by 1.6e-15 on
    // iAF1260, a held row the model's own LP does not meet. There the
    // value held steps further toward the feasible side. (Not where the
    // bounds are small: on yeast-GEM, held 1e-15 lower than its certified
    // optimum, ends whose problems glp_exact then calls infeasible come
    // out in doubt.)
    double stepToFullLp(double value) const
    {
        double room = kReducedLpRoom * std::max(1.0, std::fabs(value));
        return reduced_.full->objectiveSense == 1 ? value + room : value - room;
    }

    // The statuses of the reduced LP's rows and columns out of a full basis.
    Basis innerBasis(const Basis &basis) const
    {
        Basis inner;
        int keptRows = reduced_.lp.rows, fullRows = reduced_.full->rows;
        for (int i = 0; i < keptRows && reduced_.keptRow[i] < (int)basis.rows.size(); ++i)
            inner.rows.push_back(basis.rows[reduced_.keptRow[i]]);
        for (size_t i = fullRows; i < basis.rows.size(); ++i)
            inner.rows.push_back(basis.rows[i]);
        for (int c = 0; c < reduced_.lp.columns && reduced_.fullColumn[c] < (int)basis.columns.size(); ++c)
            inner.columns.push_back(basis.columns[reduced_.fullColumn[c]]);
        return inner;
    }

    std::unique_ptr<LpSolver> inner_;
    const ReducedModel &reduced_;
    std::vector<double> objective_;   // the full model's coefficients as set
    mutable std::vector<double> y_;   // a reduced flux, read before expanding
    int addedRows_ = 0;
    bool farGroupBound_;
};

}  // namespace

std::unique_ptr<LpSolver> reducedSolver(std::unique_ptr<LpSolver> inner, const ReducedModel &reduced)
{
    return std::unique_ptr<LpSolver>(new ReducedSolver(std::move(inner), reduced));
}

}  // namespace fvaengine
