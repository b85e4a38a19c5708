function check_build_mex_lines()
% CHECK_BUILD_MEX_LINES  build_mex's dry run prints one mex line per
% plug-in, each using only options of MATLAB's mex command, with
% -R2017b everywhere and -compatibleArrayDims exactly on the 32-bit builds.
  text = evalc('build_mex(''dryrun'', true)');
  lines = strsplit(strtrim(text), "\n");
  names = {'bandmoor', 'bandmoor32', 'bandwick', 'bandwick32'};
  if numel(lines) ~= numel(names)
    error('build_mex printed %d lines, expected %d:\n%s', numel(lines), numel(names), text);
  end
  documented = {'-R2017b', '-compatibleArrayDims', '-outdir', '-output'};
  for i = 1:numel(lines)
    words = strsplit(lines{i}, ' ');
    if ~strcmp(words{1}, 'mex')
      error('not a mex line: %s', lines{i});
    end
    words = words(2:end);
    out = find(strcmp(words, '-output'));
    if isempty(out) || ~strcmp(words{out + 1}, names{i})
      error('line %d does not build %s: %s', i, names{i}, lines{i});
    end
    for w = words
      option = w{1};
      if option(1) ~= '-' || any(strncmp(option, {'-I', '-L', '-l'}, 2))
        continue;   % a file, a folder after -outdir/-output, or a path option
      end
      if ~any(strcmp(option, documented))
        error('line %d uses %s, which is not a documented mex option', i, option);
      end
    end
    if ~any(strcmp(words, '-R2017b'))
      error('line %d lacks -R2017b: %s', i, lines{i});
    end
    if any(strcmp(words, '-compatibleArrayDims')) ~= ~isempty(strfind(names{i}, '32'))
      error('line %d has -compatibleArrayDims on the wrong build: %s', i, lines{i});
    end
  end
  printf('matlab: build_mex prints %d mex lines with documented options only\n', numel(lines));
end
