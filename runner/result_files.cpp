/*
 * Builds result paths and finds clashes among them before anything is written. modelListProblem
 * compares result names, while resultOverwritesModelProblem compares the files on disk by device
 * and inode. Both stop at the first clash and return its message, or an empty string when there is
 * none.
 */
#include "result_files.h"

#include "model_files.h"

#include <filesystem>
#include <map>
#include <sys/stat.h>

namespace quarvel {

// The extension comes without its dot; an empty outDir gives a path relative to the current
// folder.
std::string resultPath(const std::string &outDir, const std::string &name, const std::string &extension)
{
    return (std::filesystem::path(outDir) / (name + "." + extension)).string();
}

std::string modelListProblem(const std::vector<std::string> &paths)
{
    std::map<std::string, std::string> byName;
    for (const std::string &path : paths) {
        std::string name = resultName(path);
        if (name.empty())
            continue;  // reported with the model's results, as any unreadable file
        // emplace keeps the entry already there, so where->second is the earlier file and path the
        // later one.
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
    // stat follows links. A path that cannot be looked up has no identity, so a result that does
    // not exist yet matches no model.
    if (stat(path.c_str(), &info) != 0)
        return false;
    identity = {info.st_dev, info.st_ino};
    return true;
}

std::string resultOverwritesModelProblem(const std::vector<std::string> &paths, const std::string &outDir,
                                         const std::string &format, bool writeMat)
{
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
            // Each result is looked up among all the models, not just its own. With --out . and
            // writeMat, the model core.mat and its result ./core.mat are spelled differently but
            // share device and inode, so the run is refused.
            auto model = fileIdentity(result, identity) ? models.find(identity) : models.end();
            if (model != models.end())
                return result + " would be written over the model file " + model->second +
                       "; give the results another folder (--out DIR).";
        }
    }
    return "";
}

}  // namespace quarvel
