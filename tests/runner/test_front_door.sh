#!/bin/bash
# quarvel-fva gives the front door's ranges within 1e-9: over MPI with three
# ranks and chunks spread among them, from the MAT file and from the SBML
# source alike, and as one plain process; the MAT result loads in Octave
# with fva's fields.
# Usage: test_front_door.sh QUARVEL_FVA MODELS_DIR WORK_DIR OCTAVE_DIR
. "$(dirname "$0")/common.sh" "$@"
octave_dir=$4
octave="octave-cli --norc --no-history --quiet"
cd "$work"

# The front door's tables, at 90 % (its plug-in rounds the optimum to 1e-6
# before taking the percentage; --rounded-target does the same).
$octave --eval "
  addpath('$octave_dir');
  for name = {'e_coli_core', 'iJO1366'}
    saved = load(fullfile('$models', [name{1} '.mat']));
    r = fva(saved.model, 'percent', 90);
    fvawrite(r, ['front_' name{1} '.tsv']);
  end"

ln -s "$models/source/e_coli_core.xml.gz" e_coli_core_sbml.xml.gz
mpi_run -np 3 "$quarvel" --percent 90 --rounded-target --threads 2 --chunk 40 --mat --quiet \
    --out mpi "$models/e_coli_core.mat" e_coli_core_sbml.xml.gz "$models/iJO1366.mat"
"$quarvel" --percent 90 --rounded-target --threads 2 --chunk 700 --format csv --quiet \
    --out plain "$models/iJO1366.mat"

$compare front_e_coli_core.tsv mpi/e_coli_core.tsv
$compare front_e_coli_core.tsv mpi/e_coli_core_sbml.tsv
# On iJO1366 the engine's warm-started sweeps and bandmoor's stop at
# different vertices within the solvers' feasibility tolerance (1e-7), so a
# few values (AOXSr2's maximum most) differ by up to 1.3e-7 whatever the
# chunks: the chunked runs must be as close as the engine in one piece.
$compare front_iJO1366.tsv mpi/iJO1366.tsv 1e-6
$compare front_iJO1366.tsv plain/iJO1366.csv 1e-6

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
