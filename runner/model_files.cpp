#include "model_files.h"

#include "mat_model.h"
#include "model_check.h"
#include "sbml_reader.h"

#include <initializer_list>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>

namespace quarvel {

static bool endsWith(const std::string &text, const std::string &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

static std::string baseName(const std::string &path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string resultName(const std::string &path)
{
    std::string base = baseName(path);
    for (const char *ending : {".xml.gz", ".xml", ".mat"})
        if (endsWith(base, ending) && base.size() > std::string(ending).size())
            return base.substr(0, base.size() - std::string(ending).size());
    return "";
}

MetabolicModel readModelFile(const std::string &path)
{
    MetabolicModel model;
    if (resultName(path).empty())
        throw std::runtime_error(path + ": not a model file this program reads "
                                 "(NAME.xml, NAME.xml.gz or NAME.mat).");
    std::ifstream probe(path);
    if (!probe)
        throw std::runtime_error(path + ": cannot be read: " + std::strerror(errno) + ".");
    if (endsWith(path, ".mat")) {
        model = readMatModel(path);
    } else {
        std::string error;
        if (!read_sbml_model(path, SbmlReadOptions(), model, error))
            throw std::runtime_error(error);
    }
    std::string problem = model_problem(model);
    if (!problem.empty())
        throw std::runtime_error(path + ": " + problem);
    return model;
}

std::string modelListProblem(const std::vector<std::string> &paths)
{
    std::map<std::string, std::string> byName;
    for (const std::string &path : paths) {
        std::string name = resultName(path);
        if (name.empty())
            continue;  // reported with the model's results, as any unreadable file
        auto [where, fresh] = byName.emplace(name, path);
        if (!fresh)
            return where->second + " and " + path + " would both write results named " + name +
                   "; give each model file its own name.";
    }
    return "";
}

}  // namespace quarvel
