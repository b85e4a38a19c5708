/*
 * Keeps the furthest loop-free flux seen for each reaction in both directions, so that a vector
 * found by one thread can settle ends held by others. publish moves these records outwards and
 * known reads them, both under one lock; fail uses a separate one. With keepVectors each published
 * vector also goes into a pool that the records point into.
 */
#include "loopless_state.h"

#include <limits>

namespace loopless {

// The records start at the infinity any finite flux beats, so the first published vector sets both
// directions of every reaction. A source of -1 means no vector is kept.
SharedState::SharedState(int columns, int ends, bool keep)
    : keepVectors(keep), state(ends, EndState::Open),
      value(ends, std::numeric_limits<double>::quiet_NaN()), ordinaryBound(ends, std::numeric_limits<double>::quiet_NaN()),
      vectors(keep ? ends : 0), steppedBack(ends, 0),
      budgetBound(ends, std::numeric_limits<double>::quiet_NaN()), overBudget(ends, 0),
      bestMax_(columns, -std::numeric_limits<double>::infinity()),
      bestMin_(columns, std::numeric_limits<double>::infinity()), maxSource_(columns, -1),
      minSource_(columns, -1)
{
}

void SharedState::publish(const std::vector<double> &flux)
{
    std::lock_guard<std::mutex> guard(lock_);
    int source = -1;
    if (keepVectors) {
        // The index stays valid because the pool only grows; many reactions can share one stored
        // vector.
        source = (int)pool_.size();
        pool_.push_back(flux);
    }
    for (size_t k = 0; k < flux.size(); k++) {
        if (flux[k] > bestMax_[k]) {
            bestMax_[k] = flux[k];
            maxSource_[k] = source;
        }
        if (flux[k] < bestMin_[k]) {
            bestMin_[k] = flux[k];
            minSource_[k] = source;
        }
    }
}

double SharedState::known(int column, int direction, std::vector<double> *vector)
{
    std::lock_guard<std::mutex> guard(lock_);
    int source = direction > 0 ? maxSource_[column] : minSource_[column];
    if (vector != nullptr && source >= 0)
        *vector = pool_[source];
    return direction > 0 ? bestMax_[column] : bestMin_[column];
}

void SharedState::fail(int column, const std::string &why)
{
    std::lock_guard<std::mutex> guard(failureLock);
    if (failedColumn < 0) {
        failedColumn = column;
        failure = why;
    }
}

void SharedState::runOutOfMemory()
{
    outOfMemory = true;
    // Moving the counter past the last end makes the next claim in takeEnds come back empty; a
    // chunk already claimed is still worked through.
    nextEnd = (int)state.size();
}

}  // namespace loopless
