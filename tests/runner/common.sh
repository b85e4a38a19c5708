# Shared by the runner's tests: the program, the models, mpirun on one
# machine, and finding a rank's process.
# Usage: . common.sh QUARVEL_FVA MODELS_DIR WORK_DIR
set -eu
# A step that fails without a message of its own still says which it was.
trap 'status_of_step=$?; echo "FAILED: $(basename "$0") line $LINENO: $BASH_COMMAND (status $status_of_step)" >&2' ERR
quarvel=$1
models=$2
work=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
compare="python3 $here/compare_tables.py"
rm -rf "$work"
mkdir -p "$work"

# In the sanitizer build, leaks are checked by the unit tests: Open MPI keeps
# allocations until exit, through frames LeakSanitizer cannot name (so no
# suppression can match them). Memory errors are still checked in every rank.
if [ -n "${ASAN_OPTIONS:-}" ]; then
    export ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0"
fi

mpi_run() {
    local root=""
    [ "$(id -u)" -eq 0 ] && root=--allow-run-as-root
    mpirun --oversubscribe $root "$@"
}

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# The pid of rank R of the run whose command line holds TAG.
rank_pid() {
    local rank=$1 tag=$2 pid
    for pid in $(pgrep -f -- "$tag" || true); do
        if tr '\0' '\n' < "/proc/$pid/environ" 2>/dev/null | grep -qx "OMPI_COMM_WORLD_RANK=$rank"; then
            echo "$pid"
            return 0
        fi
    done
    return 1
}

# Waits until DIR holds at least N chunk files (or the run is over).
wait_for_chunks() {
    local dir=$1 count=$2 pid=$3 i
    for i in $(seq 1 600); do
        [ "$(find "$dir" -name 'chunk-*' ! -name '*.part-*' 2>/dev/null | wc -l)" -ge "$count" ] && return 0
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.05
    done
    return 1
}
