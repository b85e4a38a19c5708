/*
 * Refuses bad arguments by returning a status for the first fault found, reading the caller's
 * arrays and writing nothing but the entry count of the column matrix. Both matrix checks first
 * prove that the starts and counts make sense, and only then walk the entries through
 * checkIndexVector. Values go through checkFiniteValue, which rests on isInfinite. Row and column
 * counts size the work vectors here, so they must already be known not to be negative.
 */
#include "standin_checks.h"

#include "standin_errors.h"

#include <cmath>
#include <vector>

namespace standin {

namespace {

// Checks that the column indices of one row or the row indices of one
// column lie in 0..limit-1 and that none repeats; seen has limit entries
// of -1 or earlier owners, owner marks this vector.
int checkIndexVector(const int *indices, long long begin, long long end, int limit,
                     std::vector<int> &seen, int owner)
{
    for (long long k = begin; k < end; ++k) {
        int index = indices[k];
        // The range test has to come first, because the index is used as a subscript of seen just
        // below.
        if (index < 0 || index >= limit)
            return CPXSTANDIN_ERR_BAD_INDEX;
        // Marking with the owner saves clearing seen between vectors. Row 2 in column 0 leaves
        // seen[2] = 0; column 1 finds 0, not 1, and accepts it, but a second row 2 in column 1
        // finds 1 and is refused.
        if (seen[index] == owner)
            return CPXSTANDIN_ERR_DUPLICATE;
        seen[index] = owner;
    }
    return 0;
}

}  // namespace

bool isEnvironment(CPXCENVptr env)
{
    return env != nullptr && env->magic == kEnvironmentMagic;
}

bool isProblem(CPXCLPptr lp)
{
    return lp != nullptr && lp->magic == kProblemMagic;
}

int checkHandles(CPXCENVptr env, CPXCLPptr lp)
{
    if (!isEnvironment(env))
        return CPXSTANDIN_ERR_NO_ENVIRONMENT;
    if (!isProblem(lp))
        return CPXSTANDIN_ERR_NO_PROBLEM;
    return 0;
}

bool isInfinite(double value)
{
    return value >= CPX_INFBOUND || value <= -CPX_INFBOUND;
}

// A value that must be finite: objective, matrix, right-hand side, range.
int checkFiniteValue(double value)
{
    // NaN needs its own test: it compares false with both limits in isInfinite and would pass as
    // finite.
    if (std::isnan(value))
        return CPXSTANDIN_ERR_NAN;
    if (isInfinite(value))
        return CPXSTANDIN_ERR_INFINITE;
    return 0;
}

int checkFiniteValues(const double *values, int count)
{
    if (values == nullptr)
        return 0;
    for (int k = 0; k < count; ++k) {
        int status = checkFiniteValue(values[k]);
        if (status != 0)
            return status;
    }
    return 0;
}

int checkBounds(const double *lb, const double *ub, int count)
{
    for (int j = 0; j < count; ++j) {
        // Either array may be null, which skips its side. A lower bound of -infinity or an upper
        // one of +infinity passes, as it means no bound.
        if ((lb != nullptr && std::isnan(lb[j])) || (ub != nullptr && std::isnan(ub[j])))
            return CPXSTANDIN_ERR_NAN;
        if ((lb != nullptr && lb[j] >= CPX_INFBOUND) || (ub != nullptr && ub[j] <= -CPX_INFBOUND))
            return CPXSTANDIN_ERR_BAD_BOUND;
    }
    return 0;
}

int checkSenses(const char *sense, int count)
{
    if (sense == nullptr)
        return 0;
    for (int i = 0; i < count; ++i) {
        char c = sense[i];
        if (c != 'L' && c != 'E' && c != 'G' && c != 'R')
            return CPXSTANDIN_ERR_BAD_SENSE;
    }
    return 0;
}

int checkColumnMatrix(int numcols, int numrows, const int *matbeg, const int *matcnt,
                      const int *matind, const double *matval, long long *entryCount)
{
    // Column starts and counts
    long long total = 0;
    for (int j = 0; j < numcols; ++j) {
        if (matbeg[j] < 0 || matcnt[j] < 0)
            return CPXSTANDIN_ERR_BAD_LAYOUT;
        total += matcnt[j];
    }
    // The arrays are required only when some column has entries, so an empty matrix may come with
    // null ones.
    if (total > 0 && (matind == nullptr || matval == nullptr))
        return CPXSTANDIN_ERR_NULL_POINTER;
    if (total > 0x7fffffff)
        return CPXSTANDIN_ERR_BAD_LAYOUT;

    // Row indices and values of every column
    std::vector<int> seen(numrows, -1);
    for (int j = 0; j < numcols; ++j) {
        // Widened before adding, so that a large start plus its count cannot overflow int.
        long long begin = matbeg[j];
        long long end = begin + matcnt[j];
        int status = checkIndexVector(matind, begin, end, numrows, seen, j);
        for (long long k = begin; status == 0 && k < end; ++k)
            status = checkFiniteValue(matval[k]);
        if (status != 0)
            return status;
    }
    *entryCount = total;
    return 0;
}

int checkRowMatrix(int numcols, int rcnt, int nzcnt, const int *rmatbeg, const int *rmatind,
                   const double *rmatval)
{
    // Row starts ascend within 0..nzcnt
    for (int r = 0; r < rcnt; ++r) {
        // The last row has no following start and ends at nzcnt: with starts 0, 2 and nzcnt 5, the
        // rows hold entries 0-1 and 2-4. Equal neighbouring starts make an empty row.
        int next = r + 1 < rcnt ? rmatbeg[r + 1] : nzcnt;
        if (rmatbeg[r] < 0 || rmatbeg[r] > next || next > nzcnt)
            return CPXSTANDIN_ERR_BAD_LAYOUT;
    }

    // Column indices and values of every row
    std::vector<int> seen(numcols, -1);
    for (int r = 0; r < rcnt; ++r) {
        int end = r + 1 < rcnt ? rmatbeg[r + 1] : nzcnt;
        int status = checkIndexVector(rmatind, rmatbeg[r], end, numcols, seen, r);
        if (status != 0)
            return status;
    }
    // Values come after the indices of all rows, so a bad index in the last row is reported ahead
    // of a NaN in the first.
    return checkFiniteValues(rmatval, nzcnt);
}

}  // namespace standin
