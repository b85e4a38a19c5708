// Rank 0's files written on a thread of their own, in the order they are
// asked for, so that assignments keep flowing to the ranks while chunks and
// tables go to disk. Each job says afterwards how it went.
#ifndef QUARVEL_FILE_WRITER_H
#define QUARVEL_FILE_WRITER_H

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace quarvel {

struct WriteOutcome {
    int model = -1;
    bool failed = false;          // message says what could not be written
    bool modelWritten = false;    // the model's result files are in place
    std::string message;
    int reactions = 0;            // rows of the table written
    int status = 0;               // the model's status and its words
    std::string statusMessage;
};

using WriteJob = std::function<WriteOutcome()>;

struct FileWriter {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<WriteJob> jobs;
    std::deque<WriteOutcome> outcomes;
    int running = 0;
    bool stop = false;
    std::thread thread;
};

void startFileWriter(FileWriter &writer);

// Queues a job; jobs run one at a time, in the order queued.
void postWrite(FileWriter &writer, WriteJob job);

// Takes one finished job's outcome, if any.
bool takeWriteOutcome(FileWriter &writer, WriteOutcome &outcome);

// True when no job is queued or running and every outcome has been taken.
bool writerIdle(FileWriter &writer);

// Runs what is queued, then ends the thread.
void stopFileWriter(FileWriter &writer);

}  // namespace quarvel

#endif
