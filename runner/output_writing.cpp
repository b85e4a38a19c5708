/*
 * Plans and queues the writing of results and checkpoints, and takes in what came of it.
 * prepareModels has to run first: it fills run.outputs by model index, which writeModel and
 * takeWriteOutcomes then look up. The jobs posted to run.writer report through a WriteOutcome
 * instead of changing the plan or the counters themselves; takeWriteOutcomes applies those reports
 * on its caller's side. A model therefore counts as finished only once its outcome has been taken,
 * not when its write is posted.
 */
#include "output_writing.h"

#include "atomic_file.h"
#include "checkpoint.h"
#include "file_hash.h"
#include "model_files.h"
#include "result_files.h"
#include "model_result.h"
#include "result_guard.h"
#include "result_mat.h"
#include "result_table.h"

#include <filesystem>

namespace quarvel {
namespace coordination {

namespace {

// Puts a finished model's chunks together and writes its files (on the
// writer's thread: it touches nothing but the files).
WriteOutcome writeModelFiles(const RunOptions &options, const ModelOutput &out, int model, int chunks)
{
    WriteOutcome outcome;
    outcome.model = model;
    try {
        // The chunks are loaded by folder, name and count rather than handed over in memory, so
        // their checkpoint writes must be done before this job runs.
        ModelResult result = assembleResult(loadChunks(options.outDir, out.name, chunks), options);
        std::vector<Setting> record = resultRecord(options, options.modelFiles[model], out.hash, result);
        // Flushed to disk before the checkpoint is finished below, so that a crash in between does
        // not leave a finished checkpoint without its table.
        writeFileAtomically(out.table, resultTableText(result, options.format == "csv", record, options.rawText),
                            Flush::ToDisk);
        if (options.writeMat)
            writeResultMat(out.mat, result);
        // Comes after both files: if writing either one throws, this call is skipped and the
        // checkpoint is not marked finished for a model that lacks a file.
        finishCheckpoint(options.outDir, out.name, out.key);
        outcome.modelWritten = true;
        outcome.reactions = (int)result.ids.size();
        outcome.status = result.status;
        outcome.statusMessage = result.message;
        if (!result.failedReaction.empty())
            outcome.statusMessage += " (the first reaction without a value: " + result.failedReaction + ")";
    } catch (const std::exception &failure) {
        // The failure travels back as data, since the thread that must end the model is not the
        // one that caught it.
        outcome.failed = true;
        outcome.message = options.modelFiles[model] + ": its results cannot be written: " + failure.what();
    }
    return outcome;
}

}  // namespace

// Call it only when every chunk of the model is done and run.outputs[model] is filled. It returns
// as soon as the job is posted.
void writeModel(Run &run, int model)
{
    const RunOptions &options = run.options;
    ModelOutput out = run.outputs[model];
    int chunks = (int)run.plan.models[model].state.size();
    // options is captured by reference, so run.options must outlive the writer's jobs; the rest is
    // copied, so that the job never reads run.outputs or the plan while the coordinator changes
    // them.
    postWrite(run.writer, [&options, out, model, chunks] { return writeModelFiles(options, out, model, chunks); });
}

// A checkpoint write for a model, on the writer's thread.
void writeCheckpoint(Run &run, int model, std::function<void()> write)
{
    std::string path = run.options.modelFiles[model];
    postWrite(run.writer, [path, model, write] {
        WriteOutcome outcome;
        outcome.model = model;
        try {
            write();
        } catch (const std::exception &failure) {
            outcome.failed = true;
            outcome.message = path + ": its checkpoint cannot be written: " + failure.what();
        }
        // modelWritten is not set here, so a checkpoint write that succeeds changes nothing in
        // takeWriteOutcomes.
        return outcome;
    });
}

// What a write job reports back: a failure ends its model, a written model
// is finished.
void takeWriteOutcomes(Run &run)
{
    WriteOutcome outcome;
    while (takeWriteOutcome(run.writer, outcome)) {
        ModelPlan &model = run.plan.models[outcome.model];
        // Several writes of one model can fail; the failure is passed on only while the model is
        // neither failed nor finished.
        if (outcome.failed && !model.failed && !model.finished)
            failModel(run, outcome.model, outcome.message);
        // model is a reference into the plan, so this test also sees a failure set just above or
        // by an earlier outcome. Such a model is not counted as written even if its table was.
        if (!outcome.modelWritten || model.failed)
            continue;
        markModelFinished(run.plan, outcome.model);
        // No chunk of a finished model is left to use its optimum or bounds, so what was kept for
        // trading them is emptied.
        run.optima[outcome.model] = ModelOptimum();
        run.reached[outcome.model].clear();
        run.pending[outcome.model] = BoundsNote();
        ++run.written;
        say(run, "wrote " + run.outputs[outcome.model].table + " (" + std::to_string(outcome.reactions) +
                     " reactions, from " + run.options.modelFiles[outcome.model] + "; " +
                     std::to_string(run.lpsSolved[outcome.model]) + " LPs solved by this run)");
        // A nonzero status does not undo the writing: the model is in run.written and in
        // run.troubled as well. Three written models, one of them with a status, give written 3
        // and troubled 1.
        if (outcome.status != 0) {
            complain(run.options.modelFiles[outcome.model] + ": " + outcome.statusMessage);
            ++run.troubled;
        }
    }
}

// Empty when no model's table or unfinished work in the folder holds
// results of other settings (or --force replaces them); else why not.
std::string otherSettingsInFolder(const RunOptions &options)
{
    if (options.force)
        return "";
    for (const std::string &path : options.modelFiles) {
        // A file without a result name has no table to compare; prepareModels fails it with its
        // own message.
        std::string name = resultName(path);
        if (name.empty())
            continue;
        std::string problem = otherSettingsProblem(options, name, resultPath(options.outDir, name, options.format));
        if (!problem.empty())
            return problem;
    }
    return "";
}

// Names, keys and checkpoints of every model; what is done is not redone.
void prepareModels(Run &run)
{
    const RunOptions &options = run.options;
    std::filesystem::create_directories(options.outDir);
    for (size_t i = 0; i < options.modelFiles.size(); ++i) {
        const std::string &path = options.modelFiles[i];
        ModelOutput out;
        out.name = resultName(path);
        if (out.name.empty()) {
            // An entry goes in even for a model that fails here, so that run.outputs[i] still
            // belongs to modelFiles[i] for the models after it.
            run.outputs.push_back(out);
            failModel(run, (int)i, notModelFileText(path));
            continue;
        }
        out.hash = fileContentHash(path);
        // The key is made from the file's content hash, not its path, together with the options.
        out.key = checkpointKey(options, out.hash);
        out.table = resultPath(options.outDir, out.name, options.format);
        out.mat = resultPath(options.outDir, out.name, "mat");
        // Must come before writeModel at the end of this pass, which reads run.outputs[i].
        run.outputs.push_back(out);
        std::vector<std::string> files = {out.table};
        if (options.writeMat)
            files.push_back(out.mat);
        ModelCheckpoint saved = openCheckpoint(options.outDir, out.name, out.key, files);
        if (saved.finished) {
            markModelFinished(run.plan, (int)i);
            ++run.already;
            say(run, "kept " + out.table + " (finished by an earlier run of this command)");
            continue;
        }
        planFromCheckpoint(run.plan, (int)i, saved.total, saved.size, saved.chunksDone);
        if (!saved.chunksDone.empty())
            say(run, "resuming " + path + ": " + std::to_string(saved.chunksDone.size()) + " of " +
                         std::to_string(run.plan.models[i].state.size()) + " chunks done by an earlier run");
        // An earlier run may have stopped between its last chunk and the table. With 12 of 12
        // chunks saved, no chunk result will arrive to set off the writing, so it is posted here.
        if (modelChunksDone(run.plan.models[i]))
            writeModel(run, (int)i);
    }
}

}  // namespace coordination
}  // namespace quarvel
