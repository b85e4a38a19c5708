#!/bin/bash
# Faults of a three-rank run of a list of models:
#  - the whole job killed mid-way (SIGKILL, as a scheduler's time limit or a
#    failed node does): the same command resumes and gives the files of an
#    uninterrupted run, and no result file is ever half written;
#  - one rank killed mid-run: the job ends with an error naming the rank, the
#    checkpoint is whole, and the same command finishes the work;
#  - one process without MPI killed with SIGKILL within a model: the chunks
#    it finished are kept, and the same command takes them up.
# "The same": the record lines above the table, the header, the reactions
# in the same order and every cell but the values the same to the byte, as
# they are for a run on one process with other threads too; each value
# within the solvers' tolerance, 1e-7 relative.
# The values' bytes can differ, also between two runs with the same options:
# the chunks in flight trade the bounds their solutions reach, so which ends
# are solved and which settled at their bound changes with the timing, and
# a solved end's value depends on the optimal basis the solver ends in
# (iJO1366 at 100 %: up to 3e-9 relative, iAF1260 1e-10, e_coli_core 2e-14).
# Usage: test_faults.sh QUARVEL_FVA MODELS_DIR WORK_DIR
. "$(dirname "$0")/common.sh" "$@"
cd "$work"
list="$models/iJO1366.mat $models/e_coli_core.mat $models/iML1515.mat $models/iYS1720.mat"
options="--threads 1 --chunk 100 ${QUIET:---quiet}"
names="iJO1366 e_coli_core iML1515 iYS1720"
# The runs to be killed are found by their command lines, machine-wide: the
# full paths keep another copy of this test (another build, another clone)
# out of the kill.
killed=$PWD/killed
rankdied=$PWD/rankdied

same_as_reference() {
    local dir=$1 name
    for name in $names; do
        $compare "reference/$name.tsv" "$dir/$name.tsv" 1e-7 --same-text > /dev/null ||
            fail "$dir/$name.tsv differs from the uninterrupted run"
    done
}

# Every result file there is now is whole: the same as the reference.
no_half_files() {
    local dir=$1 file
    for file in "$dir"/*.tsv; do
        [ -e "$file" ] || continue
        $compare "reference/$(basename "$file")" "$file" 1e-7 > /dev/null 2>&1 || fail "$file is not a whole result"
    done
}

mpi_run -np 3 "$quarvel" $options --out reference $list
"$quarvel" --threads 3 --chunk 100 --quiet --out one-process $list
same_as_reference one-process

# The whole job killed with SIGKILL, mpirun and every rank at once (as a
# scheduler ends a job), then resumed.
mpi_run -np 3 "$quarvel" $options --out "$killed" $list > killed.log 2>&1 &
job=$!
wait_for_chunks killed/.quarvel-fva 12 $job || fail "the run ended before it could be killed (give it more work)"
ranks=$(for r in 0 1 2; do rank_pid $r "--out $killed "; done) || fail "not every rank found"
launcher=$(pgrep -f -- "^mpirun .*--out $killed ") || fail "no mpirun found"
kill -KILL $launcher $ranks
wait $job 2>/dev/null || true
[ "$(ls killed/*.tsv 2>/dev/null | wc -l)" -lt 4 ] || fail "the run was over before the kill"
no_half_files killed
mpi_run -np 3 "$quarvel" $options --out "$killed" $list
same_as_reference killed
[ -z "$(find killed/.quarvel-fva/models -mindepth 1)" ] || fail "chunk files left after the resumed run"

# One rank killed: the job ends, names the rank, and leaves a checkpoint
# the next run takes up (with another number of ranks, too). mpirun ends
# the other ranks with SIGTERM and, by default, SIGKILL one second later;
# under a loaded machine (the whole test suite at once) rank 0 did not
# always write its report within that second, so it gets five.
status=0
mpi_run --mca odls_base_sigkill_timeout 5 -np 3 "$quarvel" $options --out "$rankdied" $list > rankdied.log 2>&1 &
job=$!
wait_for_chunks rankdied/.quarvel-fva 12 $job || fail "the run ended before a rank could be killed"
victim=$(rank_pid 1 "--out $rankdied ") || fail "no process of rank 1"
kill -KILL "$victim"
wait $job || status=$?
cat rankdied.log
[ "$status" -ne 0 ] || fail "the job ended with status 0 after rank 1 was killed"
grep -q "process rank 1 .*exited on signal 9" rankdied.log || fail "no error naming rank 1"
grep -qF "checkpoint in $rankdied/.quarvel-fva is whole" rankdied.log || fail "rank 0 did not report its checkpoint"
no_half_files rankdied
mpi_run -np 2 "$quarvel" $options --out "$rankdied" $list
same_as_reference rankdied
# One process on one large model: its chunks are kept as they finish. The
# run is stopped (SIGSTOP) as soon as its first chunk is kept, so that it
# cannot finish the model before the kill, however loaded the machine.
alone=$PWD/alone
# CLP's OpenBLAS would start a spinning pool of threads in each process.
export OPENBLAS_NUM_THREADS=1
"$quarvel" --threads 3 --chunk 1000000 --quiet --out alone-reference "$models/Recon3D.mat"
"$quarvel" --threads 3 --quiet --out "$alone" "$models/Recon3D.mat" &
job=$!
wait_for_chunks alone/.quarvel-fva 1 $job || fail "the one-process run kept no chunk before its end"
kill -STOP $job
[ ! -e alone/Recon3D.tsv ] || { kill -KILL $job; fail "the one-process run was over before the kill"; }
kill -KILL $job
wait $job 2>/dev/null || true
kept=$(find alone/.quarvel-fva -name 'chunk-*' ! -name '*.part-*' | wc -l)
"$quarvel" --threads 3 --out "$alone" "$models/Recon3D.mat" > alone.log
grep -q "^resuming $models/Recon3D.mat: $kept of [0-9]* chunks done by an earlier run" alone.log ||
    fail "the resumed one-process run did not take up the $kept kept chunk(s): $(cat alone.log)"
# Within 1e-4, not 1e-7: a few of Recon3D's ends that CLP answers come
# out up to about 1e-5 apart when the reactions are chunked otherwise
# (NTD5's maximum by 4e-6, GK1's minimum by 9e-6), one run in about ten.
# A chunk of another model, or stale results, would miss by far more.
$compare alone-reference/Recon3D.tsv alone/Recon3D.tsv 1e-4 --same-text > /dev/null || fail "the resumed one-process run differs"
echo "faults: all as expected"
