/*
 * Runs FVA under a table of conditions or within a bound on total flux, one model file after
 * another, and writes the result tables. runAnalysisModels picks runConditionsOf or runPfbaOf for
 * each model; both refuse tables of other settings before solving, run the engine on the listed
 * reactions and pass its result through rangesOf to writeTable. Failures travel as exceptions up
 * to runAnalysisModels, which turns them into messages and an exit status. A stop request is
 * shared with the engine through a pointer and looked at again after the solve, before anything is
 * written.
 */
#include "analysis_run.h"

#include "atomic_file.h"
#include "chunk_solver.h"
#include "conditions.h"
#include "conditions_table.h"
#include "file_hash.h"
#include "model_files.h"
#include "result_files.h"
#include "pfba_model.h"
#include "result_guard.h"
#include "result_table.h"
#include "run_settings.h"
#include "stop_signal.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace quarvel {

namespace {

// Results of other settings where this run would write: the run's refusal.
struct OtherSettings : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One table: the listed reactions' ranges of one engine run.
ModelResult rangesOf(const MetabolicModel &model, const std::vector<int> &columns,
                     const fvaengine::Result &run, const RunOptions &options, fvaengine::SolverKind solver)
{
    ModelResult result;
    bool named = false;
    for (size_t i = 0; i < columns.size(); ++i) {
        result.ids.push_back(model.rxns[columns[i]]);
        // The model may carry fewer names than reactions; a reaction beyond their end gets an
        // empty name, which keeps names in step with ids.
        std::string name = columns[i] < (int)model.rxnNames.size() ? model.rxnNames[columns[i]] : "";
        named = named || !name.empty();
        result.names.push_back(name);
    }
    // Names are all or nothing: one entry per id, or an empty list when no listed reaction has a
    // name.
    if (!named)
        result.names.clear();
    result.minimum = run.minimum;
    result.maximum = run.maximum;
    // A run that ended early may hold fewer ranges than were asked for. The missing ones become
    // NaN, so that both vectors have one value per id.
    result.minimum.resize(columns.size(), NAN);
    result.maximum.resize(columns.size(), NAN);
    // With the initial solve failed there is no optimum to report, so NaN is recorded in place of
    // whatever number the run carries.
    result.objective = run.status == fvaengine::STATUS_INITIAL_FAILED ? NAN : run.objective;
    result.held = run.status == fvaengine::STATUS_INITIAL_FAILED ? NAN : run.heldTarget;
    result.percent = options.percent;
    result.solver = solver == fvaengine::SolverKind::Clp ? "clp" : "glpk";
    result.status = run.status;
    result.message = run.message.empty() ? "The analysis ran to its end." : run.message;
    // failedReaction indexes the model's reactions, not the listed columns; a negative value names
    // none.
    if (run.failedReaction >= 0 && run.failedReaction < (int)model.rxns.size())
        result.failedReaction = model.rxns[run.failedReaction];
    return result;
}

// Writes one table; false when it does not hold every range.
bool writeTable(const RunOptions &options, const std::string &path, const std::string &modelPath,
                const ModelResult &result, const std::vector<Setting> &extra)
{
    std::vector<Setting> record = resultRecord(options, modelPath, fileContentHash(modelPath), result);
    // The extra settings go just before the record's last entry, which stays last. This needs a
    // record that is not empty.
    record.insert(record.end() - 1, extra.begin(), extra.end());
    writeFileAtomically(path, resultTableText(result, options.format == "csv", record, options.rawText),
                        Flush::ToDisk);
    if (!options.quiet)
        std::printf("wrote %s (%zu reactions, from %s)\n", path.c_str(), result.ids.size(), modelPath.c_str());
    // As on the plain route: a table that is not whole says why, quiet or not.
    if (result.status != 0)
        std::fprintf(stderr, "quarvel-fva: %s: %s\n", path.c_str(), result.message.c_str());
    return result.status == 0;
}

// percent is a starting value that runPfbaOf replaces. cancel takes the address of the stop flag,
// not its present value, so a stop that comes during the solve can still be seen.
fvaengine::Options engineOptions(const RunOptions &options, fvaengine::SolverKind solver,
                                 const std::vector<int> &columns)
{
    fvaengine::Options engine;
    engine.percent = options.percent;
    engine.threads = options.threads;
    engine.solver = solver;
    engine.exact = options.exact;
    engine.reactions = columns;
    engine.cancel = &stopRequested();
    return engine;
}

// A condition's name as part of a file name: characters other than
// letters, digits, '-', '_' and '.' become '_'.
std::string fileNamePart(const std::string &name)
{
    // "low O2/glc" becomes "low_O2_glc". The cast to unsigned char is needed because isalnum is
    // undefined for negative values, which bytes beyond ASCII can have as plain char.
    std::string part = name;
    for (char &c : part)
        if (!std::isalnum((unsigned char)c) && c != '-' && c != '_' && c != '.')
            c = '_';
    return part;
}

// Both the check for tables in the way and the later write take their path from here, so they
// speak of the same file.
std::string conditionTablePath(const RunOptions &options, const std::string &modelPath,
                               const std::string &condition)
{
    return resultPath(options.outDir, resultName(modelPath) + "." + fileNamePart(condition), options.format);
}

// Tables of other settings in the way are replaced only with --force.
void refuseOtherSettings(const RunOptions &options, const std::string &modelPath,
                         const std::vector<std::string> &tables)
{
    if (options.force)
        return;
    for (const std::string &table : tables) {
        std::string problem = otherSettingsProblem(options, resultName(modelPath), table);
        if (!problem.empty())
            throw OtherSettings(problem);
    }
}

// False when a table does not hold every range.
bool runConditionsOf(const RunOptions &options, const std::string &modelPath)
{
    MetabolicModel model = readModelFile(modelPath);
    const fvaengine::LpModel &lp = model;
    std::vector<fvaanalyses::Condition> conditions = readConditionsTable(options.conditionsFile, model.rxns);
    std::vector<std::string> tables;
    for (const fvaanalyses::Condition &condition : conditions)
        tables.push_back(conditionTablePath(options, modelPath, condition.name));
    // The paths of all conditions are checked before the solve: one table of other settings
    // refuses the whole model, and none of its tables is written.
    refuseOtherSettings(options, modelPath, tables);
    std::vector<int> columns = listedColumns(model, options.reactions);
    fvaengine::SolverKind solver = solverFor(options, lp);
    std::vector<fvaengine::Result> runs =
        fvaanalyses::runConditions(lp, conditions, engineOptions(options, solver, columns));
    // Nothing is written after a stop. The result is true because no incomplete table was made;
    // runAnalysisModels sees the stop itself and returns 3.
    if (stopRequested())
        return true;
    bool whole = true;
    for (size_t i = 0; i < runs.size(); ++i) {
        std::string path = conditionTablePath(options, modelPath, conditions[i].name);
        // writeTable stands left of && so that it runs for each condition; with the operands
        // swapped, the first incomplete table would keep the later ones from being written.
        whole = writeTable(options, path, modelPath, rangesOf(model, columns, runs[i], options, solver),
                           {{"condition", conditions[i].name}}) && whole;
    }
    return whole;
}

// False when the table does not hold every range.
bool runPfbaOf(const RunOptions &options, const std::string &modelPath)
{
    // The path needs just the model file's name, so the refusal can come before the model is read.
    std::string table = resultPath(options.outDir, resultName(modelPath), options.format);
    refuseOtherSettings(options, modelPath, {table});
    MetabolicModel model = readModelFile(modelPath);
    const fvaengine::LpModel &lp = model;
    std::vector<int> columns = listedColumns(model, options.reactions);
    fvaengine::SolverKind solver = solverFor(options, lp);
    fvaanalyses::PfbaBounded bounded =
        fvaanalyses::pfbaBoundedModel(lp, options.pfbaFactor, options.percent, solver);
    // The bounded model holds the objective itself: the engine holds no more.
    fvaengine::Options engine = engineOptions(options, solver, columns);
    engine.percent = 0;
    fvaengine::Result run = fvaengine::runFva(bounded.model, engine);
    if (stopRequested())
        return true;
    ModelResult result = rangesOf(model, columns, run, options, solver);
    // The run's own objective and held value belong to an engine run with percent 0, so they are
    // replaced by the optimum found while bounding the model.
    result.objective = bounded.optimum;
    // With an optimum of 10 and percent 90, a sense of -1 gives 10 - 0.1 * 10 = 9 and a sense of 1
    // gives 11. fabs keeps the slack on the worse side of a negative optimum: -10 with sense -1
    // gives -11, not -9.
    result.held = bounded.optimum + lp.objectiveSense * (1 - options.percent / 100) * std::fabs(bounded.optimum);
    return writeTable(options, table, modelPath, result,
                      {{"minimum-total-flux", tableNumber(bounded.minimumTotal)}});
}

}  // namespace

bool isAnalysisRun(const RunOptions &options)
{
    return !options.conditionsFile.empty() || options.pfbaFactor > 0;
}

// Meant for options that isAnalysisRun accepts: with neither analysis asked for, the messages
// would still speak of --pfba-factor. The first problem found is the one returned.
std::string analysisRunProblem(const RunOptions &options, int processes)
{
    const char *which = options.conditionsFile.empty() ? "--pfba-factor" : "--conditions";
    if (!options.conditionsFile.empty() && options.pfbaFactor > 0)
        return "--conditions and --pfba-factor do not go together: give one of them.";
    if (processes > 1)
        return std::string(which) + " runs in one process on its threads; run it without mpirun.";
    if (options.loopless || options.heldObjective || options.writeMat || options.chunkReactions > 0)
        return std::string(which) + " takes none of --loopless, --held-objective, --mat and --chunk.";
    // A table that is not there is a fault of the command line, told once
    // before any model is read.
    if (!options.conditionsFile.empty() && !std::ifstream(options.conditionsFile))
        return "--conditions: cannot read " + options.conditionsFile + ".";
    return "";
}

int runAnalysisModels(const RunOptions &options)
{
    std::filesystem::create_directories(options.outDir);
    int status = 0;
    for (const std::string &path : options.modelFiles) {
        // The try block is inside the loop so that one model's failure does not keep the next from
        // running.
        try {
            // A table without every range is written, and ends the run
            // with status 1 as on the plain route.
            bool whole = options.conditionsFile.empty() ? runPfbaOf(options, path) : runConditionsOf(options, path);
            if (!whole)
                status = std::max(status, 1);
        } catch (const OtherSettings &refusal) {
            std::fprintf(stderr, "quarvel-fva: %s\n", refusal.what());
            // Set outright, as 2 outranks the 1 of a failed model; the std::max calls keep a later
            // failure from lowering it.
            status = 2;
            continue;
        } catch (const std::exception &failure) {
            std::fprintf(stderr, "quarvel-fva: %s: %s\n", path.c_str(), failure.what());
            status = std::max(status, 1);
        }
        // A stop wins over the status gathered so far, and the remaining models are not started.
        if (stopRequested())
            return 3;
    }
    return status;
}

}  // namespace quarvel
