#!/bin/bash
# quarvel-fva gives the front door's ranges within 1e-9 on e_coli_core: over
# MPI with three ranks and chunks spread among them, from the MAT file and
# from the SBML source alike, against fva's engine route, and with
# --held-objective against its plug-in route; iJO1366 as one plain process
# and over MPI, also with an idle rank helping a chunk; the MAT result loads
# in Octave with fva's fields.
# Usage: test_front_door.sh QUARVEL_FVA MODELS_DIR WORK_DIR OCTAVE_DIR
. "$(dirname "$0")/common.sh" "$@"
octave_dir=$4
octave="octave-cli --norc --no-history --quiet"
cd "$work"

# The front door's tables at 90 %: its default route (the threaded engine,
# holding the objective at 90 % of the optimum), and its plug-in route
# (bandmoor rounds the optimum down to 1e-6 first; --held-objective does so).
$octave --eval "
  addpath('$octave_dir');
  for name = {'e_coli_core', 'iJO1366'}
    saved = load(fullfile('$models', [name{1} '.mat']));
    fvawrite(fva(saved.model, 'percent', 90), ['front_' name{1} '.tsv']);
  end
  saved = load(fullfile('$models', 'e_coli_core.mat'));
  fvawrite(fva(saved.model, 'percent', 90, 'workers', 1), 'plugin_e_coli_core.tsv');"

ln -s "$models/source/e_coli_core.xml.gz" e_coli_core_sbml.xml.gz
mpi_run -np 3 "$quarvel" --percent 90 --threads 2 --chunk 40 --mat --quiet \
    --out mpi "$models/e_coli_core.mat" e_coli_core_sbml.xml.gz "$models/iJO1366.mat"
"$quarvel" --percent 90 --threads 2 --chunk 700 --format csv --quiet --out plain "$models/iJO1366.mat"
"$quarvel" --percent 90 --held-objective --threads 2 --chunk 40 --quiet --out rounded "$models/e_coli_core.mat"

$compare front_e_coli_core.tsv mpi/e_coli_core.tsv
$compare front_e_coli_core.tsv mpi/e_coli_core_sbml.tsv
$compare plugin_e_coli_core.tsv rounded/e_coli_core.tsv
# On iJO1366 sweeps that start from other vertices (other chunks, other
# threads) stop at points within the solvers' feasibility tolerance (1e-7)
# of each other: a few values (AOXSr2's maximum most) differ by up to about
# 1e-7 between any two runs of the engine itself.
$compare front_iJO1366.tsv mpi/iJO1366.tsv 1e-6
$compare front_iJO1366.tsv plain/iJO1366.csv 1e-6

# An idle rank helps a chunk in flight from its other end: cut in 2,000 and
# 583 reactions, iJO1366 leaves the third rank without a chunk of its own.
mpi_run -np 3 "$quarvel" --percent 90 --threads 1 --chunk 2000 --out helped "$models/iJO1366.mat" > helped.log
grep -q "idle ranks helped" helped.log || fail "no idle rank helped a chunk: $(cat helped.log)"
$compare front_iJO1366.tsv helped/iJO1366.tsv 1e-6

# Loopless ranges over MPI: those of one process in one piece, within the
# ordinary ones, and without the FRD7-SUCDi cycle that lets FRD7 carry
# almost 1000 in ordinary FVA.
mpi_run -np 3 "$quarvel" --percent 90 --loopless --threads 1 --chunk 40 --quiet --out loopless "$models/e_coli_core.mat"
"$quarvel" --percent 90 --loopless --threads 2 --chunk 1000 --quiet --out loopless1 "$models/e_coli_core.mat"
$compare loopless1/e_coli_core.tsv loopless/e_coli_core.tsv 1e-9
PYTHONPATH=$here python3 - <<'CHECK'
from compare_tables import table_rows
def ranges(path):
    return {r[0]: (float(r[1]), float(r[2])) for r in table_rows(path)[1:]}
ordinary, loopless = ranges("mpi/e_coli_core.tsv"), ranges("loopless/e_coli_core.tsv")
assert list(ordinary) == list(loopless), "other reactions"
for rid, (lo, hi) in loopless.items():
    assert lo >= ordinary[rid][0] - 1e-9 and hi <= ordinary[rid][1] + 1e-9, rid + " leaves its ordinary range"
assert ordinary["FRD7"][1] > 900 and loopless["FRD7"][1] < 1, "FRD7 " + str(loopless["FRD7"])
print("loopless ranges within the ordinary ones, FRD7 closed")
CHECK

$octave --eval "
  addpath('$octave_dir');
  saved = load(fullfile('$models', 'e_coli_core.mat'));
  r = fva(saved.model, 'percent', 90);
  q = load('mpi/e_coli_core.mat');
  q = q.result;
  assert(isequal(q.rxns, r.rxns), 'rxns differ');
  assert(max(abs(q.min - r.min) ./ max(1, abs(r.min))) <= 1e-9, 'min differs');
  assert(max(abs(q.max - r.max) ./ max(1, abs(r.max))) <= 1e-9, 'max differs');
  assert(abs(q.objective - r.objective) <= 1e-9 * max(1, abs(r.objective)), 'objective differs');
  assert(q.held == r.held, 'held objective differs');
  assert(q.percent == 90 && strcmp(q.solver, 'glpk') && q.status.code == 0, 'fields differ');
  assert(strcmp(q.status.message, r.status.message), 'status message differs');
  disp('the MAT result matches fva''s')"
echo "front door: all agree"
