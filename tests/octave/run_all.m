% RUN_ALL  Run every test_*.m in this folder; fail (exit 1) if any fails.
% With the environment variable TESTS set to a regular expression, only
% the test files whose names match it:
%   TESTS=fvaplot octave-cli --eval "addpath('../../build/octave'); run_all"
here = fileparts(mfilename('fullpath'));
addpath(here);
files = dir(fullfile(here, 'test_*.m'));
only = getenv('TESTS');
if ~isempty(only)
  files = files(~cellfun(@isempty, regexp({files.name}, only, 'once')));
  if isempty(files)
    printf('run_all: no test file matches TESTS=%s\n', only);
    exit(1);
  end
end
passed = 0;
failed = 0;
for i = 1:numel(files)
  [~, name] = fileparts(files(i).name);
  t = tic;
  try
    feval(name);
    passed = passed + 1;
    printf('PASS %s (%.1f s)\n', name, toc(t));
  catch err
    failed = failed + 1;
    printf('FAIL %s: %s\n', name, err.message);
    for s = err.stack'
      printf('     at %s line %d\n', s.name, s.line);
    end
  end
end
printf('%d passed, %d failed\n', passed, failed);
if failed > 0
  exit(1);
end
