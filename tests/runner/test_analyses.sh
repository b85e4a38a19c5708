#!/bin/bash
# quarvel-fva --conditions and --pfba-factor give fva's ranges within 1e-9
# on e_coli_core: one table per condition, each that of fva(model,
# 'conditions', C) for it, and the pFBA-bounded table that of fva(model,
# 'pfbaFactor', 1.1); tables of other settings in the way are replaced
# only with --force; a bad line of the conditions table is refused,
# naming the line, and writes nothing; a condition without an optimum
# ends the run with status 1.
# Usage: test_analyses.sh QUARVEL_FVA MODELS_DIR WORK_DIR OCTAVE_DIR
. "$(dirname "$0")/common.sh" "$@"
octave_dir=$4
cd "$work"

printf 'condition\treaction\tlower\tupper\n' > media.tsv
printf 'anaerobic\tEX_o2_e\t0\t0\n' >> media.tsv
printf 'glucose 5\tEX_glc__D_e\t-5\t1000\n' >> media.tsv
printf 'anaerobic\tEX_ac_e\t0.5\t1000\n' >> media.tsv

octave-cli --norc --no-history --quiet --eval "
  addpath('$octave_dir');
  saved = load(fullfile('$models', 'e_coli_core.mat'));
  R = fva(saved.model, 'conditions', 'media.tsv');
  fvawrite(R(1), 'front_anaerobic.tsv');
  fvawrite(R(2), 'front_glucose.tsv');
  fvawrite(fva(saved.model, 'pfbaFactor', 1.1), 'front_pfba.tsv');"

"$quarvel" --conditions media.tsv --threads 2 --quiet --out conditions "$models/e_coli_core.mat"
[ "$(ls conditions | grep -c '\.tsv$')" -eq 2 ] || fail "not one table per condition: $(ls conditions)"
$compare front_anaerobic.tsv conditions/e_coli_core.anaerobic.tsv
$compare front_glucose.tsv conditions/e_coli_core.glucose_5.tsv
grep -q "^# condition	glucose 5$" conditions/e_coli_core.glucose_5.tsv ||
    fail "the table does not record its condition"

"$quarvel" --pfba-factor 1.1 --threads 2 --quiet --out pfba "$models/e_coli_core.mat"
$compare front_pfba.tsv pfba/e_coli_core.tsv
grep -q "^# pfba-factor	1.1$" pfba/e_coli_core.tsv || fail "the table does not record its factor"

# Another factor, or plain FVA's table, in the way: refused unless --force.
status=0
"$quarvel" --pfba-factor 1.2 --quiet --out pfba "$models/e_coli_core.mat" 2> other.err || status=$?
[ "$status" -eq 2 ] && grep -q "pfba-factor 1.1" other.err || fail "another factor was not refused: $(cat other.err)"
$compare front_pfba.tsv pfba/e_coli_core.tsv
"$quarvel" --quiet --out plain "$models/e_coli_core.mat"
status=0
"$quarvel" --pfba-factor 1.1 --quiet --out plain "$models/e_coli_core.mat" 2> other.err || status=$?
[ "$status" -eq 2 ] || fail "a pFBA run wrote over plain FVA's table: $(cat other.err)"
"$quarvel" --pfba-factor 1.1 --force --quiet --out plain "$models/e_coli_core.mat"
$compare front_pfba.tsv plain/e_coli_core.tsv

printf 'anaerobic\tEX_o2_e\t0\t0\nanaerobic\tPGI\tnone\t0\n' > bad.tsv
status=0
"$quarvel" --conditions bad.tsv --quiet --out bad "$models/e_coli_core.mat" 2> bad.err || status=$?
[ "$status" -eq 1 ] || fail "a bad conditions table ended with status $status"
grep -q "bad.tsv line 2" bad.err || fail "the refusal does not name the line: $(cat bad.err)"
[ -z "$(ls bad 2>/dev/null | grep '\.tsv$')" ] || fail "a bad conditions table wrote a table"
# A table that is not there: a bad command line, refused before any model.
status=0
"$quarvel" --conditions none.tsv --quiet --out none "$models/e_coli_core.mat" 2> none.err || status=$?
[ "$status" -eq 2 ] && grep -q "cannot read none.tsv" none.err ||
    fail "a missing conditions table ended with status $status: $(cat none.err)"

# A condition without an optimum: its table is written, the run says why
# and ends with status 1, as a plain run of such a model does.
printf 'starved\tEX_glc__D_e\t0\t0\nanaerobic\tEX_o2_e\t0\t0\n' > starved.tsv
status=0
"$quarvel" --conditions starved.tsv --quiet --out starved "$models/e_coli_core.mat" 2> starved.err || status=$?
[ "$status" -eq 1 ] || fail "a condition without an optimum ended with status $status"
grep -q "e_coli_core.starved.tsv: The model is infeasible" starved.err ||
    fail "the run does not say which table has no ranges: $(cat starved.err)"
[ -f starved/e_coli_core.anaerobic.tsv ] || fail "the other condition's table is missing"
echo "quarvel-fva's conditions and pFBA-bounded tables are fva's"
