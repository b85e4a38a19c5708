#!/bin/bash
# What the result files and the checkpoint record, one process each:
#  - a model file edited to the same size, its time stamp put back, is
#    analysed again, not taken from the checkpoint of the old content;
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

# The edit: e_coli_core's default upper bound from 1000 to 0100.
zcat "$models/source/e_coli_core.xml.gz" > model.xml
"$quarvel" --threads 1 --quiet --out stale model.xml
[ "$(largest_max stale/model.tsv)" = 1000 ] || fail "before the edit, the largest maximum is not 1000"
cp -p model.xml stamp
sed -i 's/id="cobra_default_ub" name="cobra default - ub" sboTerm="SBO:0000626" units="mmol_per_gDW_per_hr" value="1000"/id="cobra_default_ub" name="cobra default - ub" sboTerm="SBO:0000626" units="mmol_per_gDW_per_hr" value="0100"/' model.xml
touch -r stamp model.xml
[ "$(stat -c '%s %y' model.xml)" = "$(stat -c '%s %y' stamp)" ] || fail "the edit changed the size or the time"
! cmp -s model.xml stamp || fail "the edit changed nothing"
"$quarvel" --threads 1 --out stale model.xml > stale.log
! grep -q '^kept ' stale.log || fail "the edited model was taken from the checkpoint: $(cat stale.log)"
[ "$(largest_max stale/model.tsv)" = 100 ] || fail "after the edit, the largest maximum is $(largest_max stale/model.tsv), not 100"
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
