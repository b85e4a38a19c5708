// guarded_read: a reading step whose refusals become a message naming the
// file, and an empty model.
#include "guarded_read.h"

#include <new>
#include <stdexcept>

bool guarded_read(const std::string &name, MetabolicModel &model, std::string &error,
                  const std::function<void()> &reading)
{
    model = MetabolicModel();
    error.clear();
    try {
        reading();
        return true;
    } catch (const std::bad_alloc &) {
        error = name + ": out of memory while reading the model";
    } catch (const std::exception &e) {
        error = name + ": " + e.what();
    }
    model = MetabolicModel();
    return false;
}
