#!/bin/bash
# What the result files and the checkpoint record, one process each:
#  - a model file edited to the same size, its time stamp put back, is
#    analysed again, not taken from the checkpoint of the old content.
# Usage: test_records.sh QUARVEL_FVA MODELS_DIR WORK_DIR
. "$(dirname "$0")/common.sh" "$@"
cd "$work"

# The largest maximum of a table's rows.
largest_max() {
    python3 - "$1" <<'LARGEST'
import csv, sys
rows = [r for r in csv.reader(open(sys.argv[1]), delimiter="\t") if r and not r[0].startswith("#")]
print("%g" % max(float(r[-1]) for r in rows[1:]))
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
echo "records: all as expected"
