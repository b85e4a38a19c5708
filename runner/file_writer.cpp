/*
 * Runs queued jobs one by one on a single thread and hands their outcomes back through a second
 * queue. One mutex guards both queues, the running count and the stop flag. Callers poll for
 * outcomes; only the writer thread sleeps on the condition variable.
 */
#include "file_writer.h"

#include <exception>

namespace quarvel {

static void writerLoop(FileWriter &writer)
{
    std::unique_lock<std::mutex> hold(writer.lock);
    for (;;) {
        writer.wake.wait(hold, [&] { return !writer.jobs.empty() || writer.stop; });
        // Empty here means stop is set; jobs still queued at the stop run first.
        if (writer.jobs.empty())
            return;
        WriteJob job = std::move(writer.jobs.front());
        writer.jobs.pop_front();
        ++writer.running;
        // Unlocked during the job, so posting and polling need not wait for it.
        hold.unlock();
        WriteOutcome outcome;
        try {
            outcome = job();
        } catch (const std::exception &failure) {
            outcome.failed = true;
            outcome.message = failure.what();
        }
        hold.lock();
        // Lowered under the same hold that queues the outcome, so writerIdle cannot return true
        // between the two.
        --writer.running;
        writer.outcomes.push_back(std::move(outcome));
    }
}

void startFileWriter(FileWriter &writer)
{
    writer.thread = std::thread(writerLoop, std::ref(writer));
}

void postWrite(FileWriter &writer, WriteJob job)
{
    std::lock_guard<std::mutex> hold(writer.lock);
    writer.jobs.push_back(std::move(job));
    writer.wake.notify_one();
}

bool takeWriteOutcome(FileWriter &writer, WriteOutcome &outcome)
{
    std::lock_guard<std::mutex> hold(writer.lock);
    if (writer.outcomes.empty())
        return false;
    outcome = std::move(writer.outcomes.front());
    writer.outcomes.pop_front();
    return true;
}

bool writerIdle(FileWriter &writer)
{
    std::lock_guard<std::mutex> hold(writer.lock);
    return writer.jobs.empty() && writer.running == 0 && writer.outcomes.empty();
}

void stopFileWriter(FileWriter &writer)
{
    {
        std::lock_guard<std::mutex> hold(writer.lock);
        writer.stop = true;
        writer.wake.notify_one();
    }
    // Joined after the lock is released, since the loop needs it to finish; a thread never started
    // or already joined is skipped.
    if (writer.thread.joinable())
        writer.thread.join();
}

}  // namespace quarvel
