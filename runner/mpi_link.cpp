#include "mpi_link.h"

#include "stop_signal.h"

#include <initializer_list>
#include <iterator>
#include <list>
#include <csignal>
#include <cstdlib>
#include <sys/prctl.h>
#include <stdexcept>
#include <unistd.h>

#ifdef QUARVEL_WITH_MPI
// MPI's C interface only: its C++ bindings are deprecated and need a
// library of their own.
#define OMPI_SKIP_MPICXX 1
#define MPICH_SKIP_MPICXX 1
#include <mpi.h>
#endif

namespace quarvel {

static bool started = false;

// Launchers announce themselves in the environment: Open MPI's mpirun,
// PMIx-based launchers (srun, prterun) and MPICH's PMI.
static bool launchedByMpi()
{
    for (const char *name : {"OMPI_COMM_WORLD_SIZE", "PMIX_RANK", "PMI_RANK", "PMI_SIZE"})
        if (std::getenv(name))
            return true;
    return false;
}

bool messagingBuilt()
{
#ifdef QUARVEL_WITH_MPI
    return true;
#else
    return false;
#endif
}

#ifdef QUARVEL_WITH_MPI

bool startMessaging(int *argc, char ***argv)
{
    if (!launchedByMpi())
        return false;
    // A rank whose mpirun is gone (killed with the job, or alone) stops too,
    // rather than run on and write into a checkpoint the next run owns.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // Open MPI's shared memory reads a large message straight from the
    // sender's memory (process_vm_readv); should the sender die meanwhile,
    // the failed read ends this rank too, before rank 0 can say what the
    // job kept. Copied through the shared segment instead, a message cut
    // short by its sender's death is only never complete. Set by the user,
    // the setting stays as given.
    setenv("OMPI_MCA_btl_vader_single_copy_mechanism", "none", 0);
    int provided = 0;
    // Only the main thread calls MPI; the engine's threads never do.
    MPI_Init_thread(argc, argv, MPI_THREAD_FUNNELED, &provided);
    started = true;
    return true;
}

int processRank()
{
    int rank = 0;
    if (started)
        MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    return rank;
}

int processCount()
{
    int size = 1;
    if (started)
        MPI_Comm_size(MPI_COMM_WORLD, &size);
    return size;
}

int processesOnThisNode()
{
    if (!started)
        return 1;
    MPI_Comm node;
    MPI_Comm_split_type(MPI_COMM_WORLD, MPI_COMM_TYPE_SHARED, 0, MPI_INFO_NULL, &node);
    int size = 1;
    MPI_Comm_size(node, &size);
    MPI_Comm_free(&node);
    return size;
}

void sendMessage(int destination, int tag, const std::string &bytes)
{
    MPI_Send(bytes.data(), (int)bytes.size(), MPI_BYTE, destination, tag, MPI_COMM_WORLD);
}

// Posted sends not known to be done, each with its bytes.
struct PostedSend {
    MPI_Request request;
    std::string bytes;
};
static std::list<PostedSend> posted;

// Forgets the posted sends that are done.
static void releasePostedSends()
{
    for (auto send = posted.begin(); send != posted.end();) {
        int done = 0;
        MPI_Test(&send->request, &done, MPI_STATUS_IGNORE);
        send = done ? posted.erase(send) : std::next(send);
    }
}

void postMessage(int destination, int tag, const std::string &bytes)
{
    releasePostedSends();
    posted.push_back(PostedSend{MPI_REQUEST_NULL, bytes});
    PostedSend &send = posted.back();
    MPI_Isend(send.bytes.data(), (int)send.bytes.size(), MPI_BYTE, destination, tag, MPI_COMM_WORLD,
              &send.request);
}

static bool receiveWaiting(int source, int wantedTag, int &from, int &tag, std::string &bytes)
{
    int waiting = 0;
    MPI_Status status;
    MPI_Iprobe(source < 0 ? MPI_ANY_SOURCE : source, wantedTag, MPI_COMM_WORLD, &waiting, &status);
    if (!waiting)
        return false;
    int size = 0;
    MPI_Get_count(&status, MPI_BYTE, &size);
    // A message whose sender dies part of the way never completes: wait
    // for it only until a stop signal (mpirun's SIGTERM after a rank's
    // death), so that the caller sees the signal and reports. An abandoned
    // receive keeps its buffer for good: MPI may still write into it.
    std::string *arriving = new std::string((size_t)size, '\0');
    MPI_Request request;
    MPI_Irecv(&(*arriving)[0], size, MPI_BYTE, status.MPI_SOURCE, status.MPI_TAG, MPI_COMM_WORLD, &request);
    int done = 0;
    MPI_Test(&request, &done, MPI_STATUS_IGNORE);
    while (!done) {
        if (stopRequested().load())
            return false;
        usleep(200);
        MPI_Test(&request, &done, MPI_STATUS_IGNORE);
    }
    bytes.swap(*arriving);
    delete arriving;
    from = status.MPI_SOURCE;
    tag = status.MPI_TAG;
    return true;
}

bool takeMessage(int source, int &from, int &tag, std::string &bytes)
{
    return receiveWaiting(source, MPI_ANY_TAG, from, tag, bytes);
}

bool takeTaggedMessage(int source, int tag, int &from, std::string &bytes)
{
    int taken = 0;
    return receiveWaiting(source, tag, from, taken, bytes);
}

int firstRankRefusing(bool refusing)
{
    if (!started)
        return refusing ? 0 : -1;
    int none = processCount(), mine = refusing ? processRank() : none, first = none;
    MPI_Allreduce(&mine, &first, 1, MPI_INT, MPI_MIN, MPI_COMM_WORLD);
    return first == none ? -1 : first;
}

void stopMessaging()
{
    // Every rank takes in its messages until its stop, so that the posted
    // sends end.
    if (started) {
        for (PostedSend &send : posted)
            MPI_Wait(&send.request, MPI_STATUS_IGNORE);
        posted.clear();
        MPI_Finalize();
    }
    started = false;
}

#else

bool startMessaging(int *, char ***)
{
    if (launchedByMpi())
        throw std::runtime_error("this quarvel-fva was built without MPI; run it without mpirun "
                                 "(or rebuild it where libopenmpi-dev is installed)");
    return false;
}

int processRank() { return 0; }
int processCount() { return 1; }
int processesOnThisNode() { return 1; }
void sendMessage(int, int, const std::string &) { throw std::logic_error("no MPI in this build"); }
void postMessage(int, int, const std::string &) { throw std::logic_error("no MPI in this build"); }
bool takeMessage(int, int &, int &, std::string &) { return false; }
bool takeTaggedMessage(int, int, int &, std::string &) { return false; }
int firstRankRefusing(bool refusing) { return refusing ? 0 : -1; }
void stopMessaging() {}

#endif

std::string nodeName()
{
    char name[256] = "";
    gethostname(name, sizeof name - 1);
    return name;
}

}  // namespace quarvel
