#!/bin/bash
# An example SLURM batch script for quarvel-fva: FVA of every model file in
# models/ on 4 nodes, 4 MPI ranks per node with 8 solver threads each.
# Submit it with `sbatch runner/quarvel-fva.slurm`; submit it again (or let
# --requeue do so) after a time limit or a failed node, and the run goes on
# from its checkpoint in results/.quarvel-fva/. Module names and the MPI
# launcher options depend on the site.
#SBATCH --job-name=quarvel-fva
#SBATCH --nodes=4
#SBATCH --ntasks-per-node=4
#SBATCH --cpus-per-task=8
#SBATCH --time=02:00:00
#SBATCH --requeue
#SBATCH --output=quarvel-fva-%j.log
set -eu
module load openmpi 2>/dev/null || true
# One solver thread per core: no hidden BLAS threads beside them.
export OMP_NUM_THREADS=1 OPENBLAS_NUM_THREADS=1

# Open MPI's mpirun reads the allocation from SLURM; each rank gets its own
# 8 cores. (Where the site prefers it: srun --mpi=pmix build/quarvel-fva ...)
mpirun --map-by "ppr:${SLURM_NTASKS_PER_NODE}:node:pe=${SLURM_CPUS_PER_TASK}" --bind-to core \
    build/quarvel-fva --threads "$SLURM_CPUS_PER_TASK" --percent 100 --out results/ \
    models/*.mat models/source/*.xml.gz
