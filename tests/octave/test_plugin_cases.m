function test_plugin_cases()
% Both plug-ins in Octave, in the builds with and without flux-vector mode
% (bandmoor32, bandwick32): one table of calls, each with what bandmoor and
% what bandwick must make of it. bandmoor refuses with an Octave error,
% bandwick with console text and no outputs; every console line either
% prints is captured and compared, so none reaches the test log.
  plugins = {'bandmoor', 'bandwick', 'bandmoor32', 'bandwick32'};

  % The four-reaction toy: R1 takes up A (at most 10), R2 and R3 turn A
  % into B, R4 exports B and is the objective.
  S = sparse([1 -1 -1 0; 0 1 1 -1]);
  f = [0; 0; 0; 1];
  lb = zeros(4, 1);
  ub = [10; 1000; 1000; 1000];
  toy = {f, S, [0; 0], ['E'; 'E'], lb, ub, 90, -1, (1:4)'};
  at90 = done(10, [9; 0; 0; 9], [10; 10; 10; 10]);

  d = models_dir();
  s = load(fullfile(d, 'mini.mat'));
  mini = model_call(s.model, 90);
  s = load(fullfile(d, 'inf_bounds_toy.mat'));
  infToy = model_call(s.model, 90);
  [lo, hi, z] = fva_reference(s.model, 90, infToy{9});
  infToyValues = done(z, lo, hi);
  infToyValues.tol = 1e-6;

  notSparse = 'The matrix A must be sparse.';
  moorCsense = 'csense must be a character array with N_CONSTR columns';
  % What, inputs, outputs, bandmoor's outcome, bandwick's outcome.
  cases = {
    'toy at 90 %', toy, 4, at90, at90
    'toy, dense A', with(toy, 2, full(S)), 4, raises(notSparse), at90
    'toy, flux vectors in list order', with(toy, 9, [4; 2; 4]), 7, ...
        vectors(done(10, [0; 0; 0; 9], [0; 10; 0; 10]), [4 3], [4 1 9; 2 2 0; 4 3 9]), ...
        vectors(done(10, [0; 0; 0; 9], [0; 10; 0; 10]), [4 3], [4 1 9; 2 2 0; 4 3 9])
    'toy, flux vectors of no reaction', with(toy, 9, zeros(0, 1)), 7, ...
        vectors(done(10, zeros(4, 1), zeros(4, 1)), [4 0], zeros(0, 3)), ...
        vectors(done(10, zeros(4, 1), zeros(4, 1)), [4 0], zeros(0, 3))
    'b too short', with(toy, 3, 0), 4, raises('b must have at least 2 elements.'), ...
        refuses("Vector b must be a real valued (2 x 1) vector.\n")
    % A csense shorter than the rows is refused, not read as <= rows.
    'csense shorter than the rows', with(toy, 4, 'E'), 4, raises(moorCsense), ...
        refuses("CSENSE must be a char valued (2 x 1) column vector.\n")
    % A sparse scalar is read by its first element: percent 0, maximise.
    'sparse percent [0 90]', with(toy, 7, sparse([0 90])), 4, ...
        done(10, zeros(4, 1), [10; 10; 10; 10]), done(10, zeros(4, 1), [10; 10; 10; 10])
    'sparse objSense [0 1]', with(toy, 8, sparse([0 1])), 4, at90, at90
    'NaN in f', with(toy, 1, [0; NaN; 0; 1]), 4, raises('f(2) is NaN.'), ...
        refuses("Objective f must not hold NaN: f(2) is NaN.\n")
    % More rows than GLPK takes, refused before GLPK sees them.
    '10^8 + 1 rows', with(toy, 2, sparse(1, 1, 1, 100000001, 4)), 4, ...
        raises(['The matrix A has 100000001 rows; GLPK takes at most 100000000, ' ...
                'one of which holds the objective.']), []
    % mini is infeasible as published; bandwick prints the text of its
    % solution status 3, which the library has none for.
    'mini, infeasible', mini, 4, done(0, [], [], 1), ...
        printing(done(0, [], [], 1), "CPLEX Error     3:  Unknown error code.\n")
    'inf_bounds_toy, unbounded fluxes', infToy, 4, infToyValues, infToyValues
  };

  for p = plugins
    plugin = p{1};
    if exist(plugin) ~= 3
      error('%s is not built', plugin);
    end
    for c = 1:rows(cases)
      expected = cases{c, 4 + is_bandwick(plugin)};
      if isempty(expected)
        continue;  % not a case for this plug-in
      end
      if cases{c, 3} == 7 && ~has_flux_vectors(plugin)
        expected = seven_outputs_refused(plugin);
      end
      check_call(plugin, cases{c, 1}, cases{c, 2}, cases{c, 3}, expected);
    end
  end

  % bandwick's banner, for a call without inputs and outputs.
  for plugin = {'bandwick', 'bandwick32'}
    banner = evalc(sprintf('%s()', plugin{1}));
    head = "QUARVEL, Version 2.3.\nMEX interface for using CPLEX in Matlab.\n";
    assert(strncmp(banner, head, numel(head)), '%s banner: %s', plugin{1}, banner);
  end
end

% ---------------------------------------------------------------------------
% Expected outcomes.

% A call that hands over its outputs: optimum, minima, maxima, RES (empty
% minima and maxima are not compared), printing nothing.
function e = done(obj, fmin, fmax, res)
  if nargin < 4
    res = 0;
  end
  e = struct('kind', 'done', 'obj', obj, 'fmin', fmin, 'fmax', fmax, 'res', res, ...
             'printed', '', 'tol', 1e-9, 'size', [], 'at', zeros(0, 3));
end

% The same with seven outputs: the size of FVAsolMin and FVAsolMax, and
% elements [row column value] of FVAsolMin that it must hold.
function e = vectors(e, sz, at)
  e.size = sz;
  e.at = at;
end

function e = printing(e, text)
  e.printed = text;
end

function e = raises(message)
  e = struct('kind', 'raises', 'message', message);
end

function e = refuses(text)
  e = struct('kind', 'refuses', 'printed', text);
end

function e = seven_outputs_refused(plugin)
  if is_bandwick(plugin)
    e = refuses("Too many output arguments.\n");
  else
    e = raises('Four output arguments required.');
  end
end

% ---------------------------------------------------------------------------
% Calls.

function args = with(args, position, value)
  args{position} = value;
end

function args = model_call(m, percent)
  args = {m.c, m.S, m.b, m.csense, m.lb, m.ub, percent, m.osense, (1:size(m.S, 2))'};
end

function yes = is_bandwick(plugin)
  yes = strncmp(plugin, 'bandwick', 8);
end

function yes = has_flux_vectors(plugin)
  yes = plugin(end) ~= '2';
end

function check_call(plugin, what, args, nout, e)
  what = sprintf('%s, %s', plugin, what);
  outs = cell(1, nout);
  message = '';
  printed = evalc('try, [outs{1:nout}] = feval(plugin, args{:}); catch err, message = err.message; end');
  switch e.kind
    case 'raises'
      assert(~isempty(strfind(message, e.message)), '%s: error "%s"', what, message);
      assert(isempty(printed), '%s: printed "%s"', what, printed);
    case 'refuses'
      assert(strcmp(printed, e.printed), '%s: printed "%s"', what, printed);
      assert(all(cellfun(@isempty, outs)), '%s: a refused call assigned an output', what);
    case 'done'
      assert(isempty(message), '%s: error "%s"', what, message);
      assert(strcmp(printed, e.printed), '%s: printed "%s"', what, printed);
      [fmin, fmax, obj, res] = outs{1:4};
      assert(res == e.res, '%s: RES %d', what, res);
      expect_close(obj, e.obj, e.tol, [what ' optimum']);
      if ~isempty(e.fmin)
        expect_close(fmin, e.fmin, e.tol, [what ' minima']);
        expect_close(fmax, e.fmax, e.tol, [what ' maxima']);
      end
      if nout == 7
        assert(isequal(size(outs{5}), [numel(fmin) 1]), '%s: FBAsol size', what);
        assert(isequal(size(outs{6}), e.size) && isequal(size(outs{7}), e.size), ...
               '%s: flux-vector sizes', what);
        for i = 1:rows(e.at)
          expect_close(outs{6}(e.at(i, 1), e.at(i, 2)), e.at(i, 3), e.tol, [what ' FVAsolMin']);
        end
      end
  end
end
