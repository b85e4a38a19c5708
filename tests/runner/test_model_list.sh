#!/bin/bash
# A list of models in one MPI run: one result file per readable model, in
# either kind of file; each bad file is reported by name and the others
# are still written; the exit status says that one failed. Then what stops
# a run or a result file: a command line that a rank cannot read, a result
# file the disk cannot hold.
# Usage: test_model_list.sh QUARVEL_FVA MODELS_DIR WORK_DIR
. "$(dirname "$0")/common.sh" "$@"
cd "$work"

echo "not a MAT file" > garbage.mat
head -c 2000 "$models/source/textbook.xml.gz" > truncated.xml.gz
printf '<?xml version="1.0"?>\n<notsbml/>\n' > plain.xml
good="$models/e_coli_core.mat $models/source/textbook.xml.gz $models/source/mini_fbc1.xml.gz $models/inf_bounds_toy.mat"
status=0
mpi_run -np 3 "$quarvel" --threads 1 --out results \
    $good garbage.mat truncated.xml.gz missing.mat plain.xml notes.txt > out.log 2> err.log || status=$?
cat out.log err.log
[ "$status" -eq 1 ] || fail "exit status $status, not 1 (a model failed)"

for name in e_coli_core textbook mini_fbc1 inf_bounds_toy; do
    [ -s "results/$name.tsv" ] || fail "no results/$name.tsv"
done
for bad in garbage.mat truncated.xml.gz missing.mat plain.xml notes.txt; do
    grep -q "^quarvel-fva: $bad: " err.log || fail "no message naming $bad"
    [ ! -e "results/${bad%%.*}.tsv" ] || fail "a result file for $bad"
done
[ "$(ls results | wc -l)" -eq 4 ] || fail "results/ holds $(ls results | tr '\n' ' ')"
[ "$(ls results/.quarvel-fva/done)" = "$(printf '%s\n' e_coli_core inf_bounds_toy mini_fbc1 textbook)" ] &&
    [ -z "$(ls results/.quarvel-fva/models)" ] ||
    fail "the checkpoint keeps more than the finished models: $(ls -R results/.quarvel-fva | tr '\n' ' ')"

# With two threads a rank also probes the next model beside its work (reads
# it and solves its optimum on a thread of its own): the same tables, and
# each bad file reported once, by name.
status=0
mpi_run -np 3 --bind-to none "$quarvel" --threads 2 --out ahead \
    $good garbage.mat truncated.xml.gz missing.mat plain.xml notes.txt > ahead.log 2> ahead-err.log || status=$?
[ "$status" -eq 1 ] || fail "with two threads, exit status $status, not 1: $(cat ahead-err.log)"
for name in e_coli_core textbook mini_fbc1 inf_bounds_toy; do
    $compare "results/$name.tsv" "ahead/$name.tsv" 1e-9 > /dev/null || fail "ahead/$name.tsv differs from results/$name.tsv"
done
for bad in garbage.mat truncated.xml.gz missing.mat plain.xml notes.txt; do
    [ "$(grep -c "^quarvel-fva: $bad: " ahead-err.log)" -eq 1 ] || fail "with two threads, $bad not reported once: $(cat ahead-err.log)"
done

# The same command again keeps the finished files and reports the bad ones again.
mpi_run -np 3 "$quarvel" --threads 1 --out results $good garbage.mat > again.log 2>&1 || true
[ "$(grep -c '^kept ' again.log)" -eq 4 ] || fail "a second run did not keep the four finished files"
grep -q "garbage.mat" again.log || fail "the second run did not report garbage.mat"
# A second run into a folder that another run holds is refused, naming it.
python3 -c 'import fcntl, sys, time
lock = open(sys.argv[1], "w"); fcntl.lockf(lock, fcntl.LOCK_EX); print("held", flush=True); time.sleep(30)' \
    results/.quarvel-fva/lock > holder.log &
holder=$!
for i in $(seq 1 100); do grep -q held holder.log && break; sleep 0.05; done
status=0
"$quarvel" --out results $good > locked.log 2>&1 || status=$?
kill $holder
grep -q "another quarvel-fva run (process $holder) is writing to results" locked.log || fail "no refusal naming the holder: $(cat locked.log)"
[ "$status" -ne 0 ] || fail "a run into a held folder ended with status 0"

# Every rank reads the command line itself: where only rank 0 can read the
# id list (stdin goes to rank 0 alone), nothing is run, and the ranks that
# could not read it say why.
status=0
printf 'PGI\nPFK\n' | mpi_run -np 3 "$quarvel" --reactions @/dev/stdin --out stdin \
    "$models/e_coli_core.mat" > stdin.log 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "ranks that could not read the id list: exit status $status, not 2"
grep -q "^quarvel-fva: rank 2 (on .*): --reactions names no reaction" stdin.log ||
    fail "rank 2 did not say why it stopped: $(cat stdin.log)"
[ ! -e stdin/e_coli_core.tsv ] || fail "rank 0 ran the model alone"

# A MAT file that a full disk cuts short is not renamed into place as a
# result (file size limit standing in for the full disk).
status=0
(trap '' XFSZ; ulimit -f 100; "$quarvel" --mat --out full "$models/iJO1366.mat") > full.log 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "a MAT file cut short: exit status $status, not 1: $(cat full.log)"
[ ! -e full/iJO1366.mat ] || fail "a MAT file cut short was put in place"
grep -q "cannot write .*/iJO1366.mat.part-[0-9]* whole" full.log || fail "no message naming the MAT file: $(cat full.log)"
# Too little memory, from too little to load the program to enough for the
# run (address space in steps of 4 MB): each run ends with the table, or
# with exit status 1 and a message that memory ran short, never on a signal.
# The sanitizers reserve terabytes of address space, so not there.
if [ -z "${ASAN_OPTIONS:-}" ]; then
    short=0
    for kb in $(seq 100000 4000 300000); do
        status=0
        (ulimit -v $kb; OPENBLAS_NUM_THREADS=1 "$quarvel" --threads 2 --quiet --out limited \
             "$models/e_coli_core.mat") > limited.log 2>&1 || status=$?
        case $status in
        0) [ -s limited/e_coli_core.tsv ] || fail "with $kb kB: exit 0 and no table" ;;
        1) grep -qiE "memory|Cannot allocate|no worker thread" limited.log ||
               fail "with $kb kB: exit 1 without saying memory ran short: $(cat limited.log)"
           short=$((short + 1)) ;;
        127) grep -q "error while loading shared libraries" limited.log ||
               fail "with $kb kB: exit 127: $(cat limited.log)" ;;
        *) fail "with $kb kB: exit status $status: $(cat limited.log)" ;;
        esac
        rm -rf limited
    done
    [ "$status" -eq 0 ] || fail "with 300000 kB the run still failed: $(cat limited.log)"
    [ "$short" -gt 0 ] || fail "no limit ran the program short of memory"
fi
echo "model list: all as expected"
