/*
 * Turns a model file's path into the name of its results, reads the file with the reader its
 * ending calls for, and looks through a run's paths for clashes. resultName decides which endings
 * count as a model file; the reading and both checks rest on it, so a new ending needs its place
 * there and in readModelFile's choice of reader. The checks return a message, empty when there is
 * no clash, while the reading throws.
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
#include <map>
#include <stdexcept>
#include <sys/stat.h>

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
    for (const char *ending : {".xml.gz", ".xml", ".json.gz", ".json", ".mat"}) {
        // A bare ending such as .xml leaves no name and is passed over. Only one ending is cut:
        // a.mat.xml gives a.mat.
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

std::string resultPath(const std::string &outDir, const std::string &name, const std::string &extension)
{
    return (std::filesystem::path(outDir) / (name + "." + extension)).string();
}

MetabolicModel readModelFile(const std::string &path)
{
    MetabolicModel model;
    if (resultName(path).empty())
        throw std::runtime_error(notModelFileText(path));
    std::error_code unknown;
    // The error_code form keeps a failed lookup from throwing, so that a missing path goes on to
    // the open below and gets its reason from errno.
    if (std::filesystem::is_directory(path, unknown))
        throw std::runtime_error(path + ": is a folder, not a model file.");
    std::ifstream probe(path);
    if (!probe)
        throw std::runtime_error(path + ": cannot be read: " + std::strerror(errno) + ".");
    std::string error;
    if (endsWith(path, ".mat")) {
        model = readMatModel(path);
    } else if (endsWith(path, ".json") || endsWith(path, ".json.gz")) {
        if (!read_json_model(path, model, error))
            throw std::runtime_error(error);
    } else {
        // Only .xml and .xml.gz get here, since resultName has turned away the other endings.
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
        // emplace leaves an earlier entry as it is, so where points to the first path of that
        // name: a/x.xml and b/x.mat clash on x, and so does one path listed twice.
        auto [where, fresh] = byName.emplace(name, path);
        if (!fresh)
            return where->second + " and " + path + " would both write results named " + name +
                   "; give each model file its own name.";
    }
    return "";
}

// A file's identity, so that a path through a link or another spelling of
// the same folder is still the same file.
static bool fileIdentity(const std::string &path, std::pair<dev_t, ino_t> &identity)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return false;
    identity = {info.st_dev, info.st_ino};
    return true;
}

std::string resultOverwritesModelProblem(const std::vector<std::string> &paths, const std::string &outDir,
                                         const std::string &format, bool writeMat)
{
    // The models are all entered before a result is looked up, because one model's result may land
    // on another's file. A path that stat fails on is left out.
    std::map<std::pair<dev_t, ino_t>, std::string> models;
    for (const std::string &path : paths) {
        std::pair<dev_t, ino_t> identity;
        if (fileIdentity(path, identity))
            models.emplace(identity, path);
    }
    for (const std::string &path : paths) {
        std::string name = resultName(path);
        if (name.empty())
            continue;
        std::vector<std::string> results = {resultPath(outDir, name, format)};
        if (writeMat)
            results.push_back(resultPath(outDir, name, "mat"));
        for (const std::string &result : results) {
            std::pair<dev_t, ino_t> identity;
            // A result that does not exist yet has no identity and matches no model. With writeMat
            // and outDir set to the folder that holds x.mat, that model would be its own result
            // and is caught here.
            auto model = fileIdentity(result, identity) ? models.find(identity) : models.end();
            if (model != models.end())
                return result + " would be written over the model file " + model->second +
                       "; give the results another folder (--out DIR).";
        }
    }
    return "";
}

}  // namespace quarvel
