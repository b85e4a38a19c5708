#!/bin/bash
# What the result files and the checkpoint record, one process each:
#  - a model file edited to the same size, its time stamp put back, is
#    analysed again, not taken from the checkpoint of the old content
#    (finished, or killed part of the way);
#  - a table's header records the model file, its hash and the settings;
#    a second run of other settings into the same folder is refused,
#    naming them, and leaves the table as it was, unless --force.
# Usage: test_records.sh QUARVEL_FVA MODELS_DIR WORK_DIR
. "$(dirname "$0")/common.sh" "$@"
cd "$work"

# The largest maximum of a table's rows.
largest_max() {
    PYTHONPATH=$here python3 - "$1" <<'LARGEST'
import sys
from compare_tables import table_rows
print("%g" % max(float(r[-1]) for r in table_rows(sys.argv[1])[1:]))
LARGEST
}

# The edit: a model's default upper bound from 1000 to 0100, the same size,
# with the time stamp put back (as cp -p, rsync -a and tar do).
lower_default_ub() {
    local file=$1
    cp -p "$file" "$file.stamp"
    sed -i 's/id="cobra_default_ub" name="cobra default - ub" sboTerm="SBO:0000626" units="mmol_per_gDW_per_hr" value="1000"/id="cobra_default_ub" name="cobra default - ub" sboTerm="SBO:0000626" units="mmol_per_gDW_per_hr" value="0100"/' "$file"
    touch -r "$file.stamp" "$file"
    [ "$(stat -c '%s %y' "$file")" = "$(stat -c '%s %y' "$file.stamp")" ] || fail "the edit changed the size or the time"
    ! cmp -s "$file" "$file.stamp" || fail "the edit changed nothing"
}

# A finished model.
zcat "$models/source/e_coli_core.xml.gz" > model.xml
"$quarvel" --threads 1 --quiet --out stale model.xml
[ "$(largest_max stale/model.tsv)" = 1000 ] || fail "before the edit, the largest maximum is not 1000"
lower_default_ub model.xml
"$quarvel" --threads 1 --out stale model.xml > stale.log
! grep -q '^kept ' stale.log || fail "the edited model was taken from the checkpoint: $(cat stale.log)"
[ "$(largest_max stale/model.tsv)" = 100 ] || fail "after the edit, the largest maximum is $(largest_max stale/model.tsv), not 100"

# A model whose run was killed after some of its chunks: they are not taken
# up for the edited file. The run is stopped (SIGSTOP) as soon as its first
# chunk is kept, so that it cannot finish the model before the kill.
zcat "$models/source/iJO1366.xml.gz" > large.xml
"$quarvel" --threads 1 --chunk 100 --quiet --out unfinished large.xml &
job=$!
wait_for_chunks unfinished/.quarvel-fva 1 $job || fail "the run kept no chunk before its end"
kill -STOP $job
[ ! -e unfinished/large.tsv ] || { kill -KILL $job; fail "the run was over before the kill"; }
kill -KILL $job
wait $job 2>/dev/null || true
lower_default_ub large.xml
"$quarvel" --threads 1 --chunk 100 --out unfinished large.xml > unfinished.log
! grep -q '^resuming ' unfinished.log || fail "chunks of the old content were taken up: $(cat unfinished.log)"
[ "$(largest_max unfinished/large.tsv)" = 100 ] ||
    fail "after the edit, the largest maximum is $(largest_max unfinished/large.tsv), not 100"

# The header: every field, the held bound 90 % of the optimum.
e_coli=$models/e_coli_core.mat
"$quarvel" --threads 1 --quiet --percent 90 --out mixed "$e_coli"
python3 - mixed/e_coli_core.tsv "$e_coli" <<'HEADER'
import sys
fields = dict(line[2:].rstrip("\n").split("\t", 1) for line in open(sys.argv[1]) if line.startswith("# "))
assert list(fields) == ["quarvel-fva", "toolkit", "model", "model-hash", "percent", "rounded-target", "loopless", "solver",
                        "reactions", "exact", "solver-used", "optimum", "held", "text"], list(fields)
assert fields["toolkit"].count(".") == 2 and fields["model"] == sys.argv[2] and fields["model-hash"].startswith("fnv1a64:"), fields
assert (fields["percent"], fields["loopless"], fields["solver"], fields["solver-used"]) == \
    ("90", "no", "by model size", "glpk"), fields
optimum, held = float(fields["optimum"]), float(fields["held"])
assert abs(held - 0.9 * optimum) < 1e-12 and optimum > 0.8, fields
HEADER
cp mixed/e_coli_core.tsv first.tsv
status=0
"$quarvel" --threads 1 --loopless --reactions FRD7,SUCDi --out mixed "$e_coli" > mixed.log 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "a run of other settings into the folder: exit status $status, not 2"
grep -qF "mixed/e_coli_core.tsv holds results with percent 90, loopless no, reactions all; this run asks for percent 100, loopless yes, reactions 2 listed" mixed.log ||
    fail "no refusal naming the settings: $(cat mixed.log)"
cmp -s first.tsv mixed/e_coli_core.tsv || fail "the refused run changed the table"
"$quarvel" --threads 1 --quiet --loopless --reactions FRD7,SUCDi --force --out mixed "$e_coli"
grep -qx "# loopless	yes" mixed/e_coli_core.tsv && [ "$(grep -vc '^#' mixed/e_coli_core.tsv)" -eq 3 ] ||
    fail "--force did not replace the table: $(cat mixed/e_coli_core.tsv)"
echo "records: all as expected"
