function test_fva_progress()
% The progress line is redrawn in place (carriage returns) on a terminal
% only; written to a file, each report is a line of its own.
  [folder, cleanup] = scratch_folder();  %#ok<ASGLU> removes the folder at the end
  child = fullfile(folder, 'child.m');
  fid = fopen(child, 'w');
  fprintf(fid, ['addpath(''%s''); addpath(''%s''); m = toy_model();\n' ...
                'fva(m, ''progress'', true); fva(m, ''progress'', true, ''workers'', 1);\n' ...
                'fva(m, ''progress'', true, ''loopless'', true);\n'], ...
          fileparts(which('fva')), fullfile(fileparts(mfilename('fullpath')), '..', '..', 'demo'));
  fclose(fid);
  octave = sprintf('octave-cli --norc --no-history --quiet %s', child);
  log = fullfile(folder, 'log.txt');
  status = system(sprintf('%s > %s 2>&1', octave, log));
  text = fileread(log);
  assert(status == 0, 'the run failed: %s', text);
  assert(~any(text == sprintf('\r')), 'carriage returns in a log: %s', text);
  lines = strsplit(strtrim(text), "\n");
  assert(all(strncmp(lines, 'fva: ', 5)), 'log lines: %s', text);
  assert(numel(strfind(text, 'reactions done in')) == 3, 'each run ends its report: %s', text);
  [status, text] = system(sprintf('script -qec "%s" /dev/null', octave));
  if status == 0                      % script (util-linux) gives the run a terminal
    assert(any(text == sprintf('\r')), 'no line redrawn in place on a terminal: %s', text);
  end
end
