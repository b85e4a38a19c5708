/*
 * Turns a path into a checked model. The ending of the file name decides both the NAME and the
 * reader, so a path without a NAME is refused before the disk is touched. Folders and unreadable
 * files are turned away next, then one of three readers fills the model, and model_problem checks
 * the result whichever reader ran. Every failure found here leaves as a std::runtime_error.
 */
#include "model_files.h"

#include "json_reader.h"
#include "mat_model.h"
#include "model_check.h"
#include "sbml_reader.h"

#include <initializer_list>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace quarvel {

static bool endsWith(const std::string &text, const std::string &end)
{
    // The size test comes first, since the subtraction would wrap for a text shorter than the
    // ending.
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
    for (const char *ending : {".xml.gz", ".xml", ".json.gz", ".json", ".mat"}) {
        // A file called just ".xml" has no NAME and is passed over. Endings match by exact case,
        // and only one is removed: "a.json.xml" gives "a.json".
        if (!endsWith(base, ending) || base.size() <= std::string(ending).size())
            continue;
        // "..mat" and "...mat" would write their results over folders.
        std::string name = base.substr(0, base.size() - std::string(ending).size());
        return name == "." || name == ".." ? "" : name;
    }
    return "";
}

std::string notModelFileText(const std::string &path)
{
    return path + ": not a model file this program reads (NAME.xml, NAME.xml.gz, NAME.json, "
                  "NAME.json.gz or NAME.mat, with NAME other than . and ..).";
}

MetabolicModel readModelFile(const std::string &path)
{
    MetabolicModel model;
    if (resultName(path).empty())
        throw std::runtime_error(notModelFileText(path));
    // With an error code, is_directory returns false instead of throwing when the path cannot be
    // examined, which leaves the probe below to report the reason. Folders are tested first
    // because opening one for reading can succeed on Linux.
    std::error_code unknown;
    if (std::filesystem::is_directory(path, unknown))
        throw std::runtime_error(path + ": is a folder, not a model file.");
    std::ifstream probe(path);
    if (!probe)
        throw std::runtime_error(path + ": cannot be read: " + std::strerror(errno) + ".");
    std::string error;
    // readMatModel throws by itself, while the other two readers return false and put their
    // message in error. The last branch needs no test: resultName has let through only .xml and
    // .xml.gz by then.
    if (endsWith(path, ".mat")) {
        model = readMatModel(path);
    } else if (endsWith(path, ".json") || endsWith(path, ".json.gz")) {
        if (!read_json_model(path, model, error))
            throw std::runtime_error(error);
    } else {
        if (!read_sbml_model(path, SbmlReadOptions(), model, error))
            throw std::runtime_error(error);
    }
    std::string problem = model_problem(model);
    // model_problem knows only the model, so the path is put in front here.
    if (!problem.empty())
        throw std::runtime_error(path + ": " + problem);
    return model;
}

}  // namespace quarvel
