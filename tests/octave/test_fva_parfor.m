function test_fva_parfor()
% MATLAB's parfor route with progress, where parallel.pool.DataQueue does
% not exist (MATLAB without the Parallel Computing Toolbox; Octave here):
% the chunks run one after another in this process, with the progress
% line, and give the ranges of the one-worker route.
  addpath(fullfile(fileparts(mfilename('fullpath')), '..', '..', 'demo'));
  toy = toy_model();
  n = numel(toy.rxns);
  want = fva(toy, 'workers', 1);
  here = pwd();
  back = onCleanup(@() cd(here));  %#ok<NASGU>
  cd(fullfile(fileparts(which('fva')), 'private'));   % the route's own functions
  problem = read_model(toy);
  problem.percent = 100;
  problem.solver = 'glpk';
  problem.optimum = NaN;
  opts = read_options({'workers', 2, 'progress', true}, problem);
  evalc('run = run_start(problem, opts, (1:n)'');');
  finish = @run_end;       % found here, called after the cd back
  finished = onCleanup(@() finish(run, containers.Map({'yes'}, {true})));  %#ok<NASGU>
  text = evalc('parts = run_with_parfor(problem, run.chunks, 2, false, run);');
  r = assemble_result(problem, parts, (1:n)', false);
  assert(numel(run.chunks) > 1, 'the run is in chunks');
  % Each chunk solves the optimum and starts its sweep afresh: the values
  % move within the solver's tolerance.
  assert(r.status.code == 0, r.status.message);
  expect_close([r.min; r.max], [want.min; want.max], 1e-7, 'the ranges of one worker');
  assert(~isempty(strfind(text, sprintf('%d of %d reactions done', n, n))), 'progress: %s', text);
end
