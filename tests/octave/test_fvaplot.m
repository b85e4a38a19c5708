function test_fvaplot()
% fvaplot writes a PNG of the expected size, with or without a given size.
  s = load(fullfile(models_dir(), 'e_coli_core.mat'));
  r = fva(s.model);
  r.max(1) = Inf;                       % an unbounded range and a missing
  r.min(2) = NaN;                       % result are drawn too
  folder = tempname();
  mkdir(folder);
  cases = {
    % options                                   width height
    {},                                         800   900     % 40 of 95 shown
    {'count', 5, 'order', 'asked'},             800   300
    {'size', [641 333]},                        641   333
  };
  for i = 1:size(cases, 1)
    file = fullfile(folder, sprintf('ranges%d.png', i));
    fvaplot(r, 'file', file, cases{i, 1}{:});
    info = imfinfo(file);
    assert(isequal([info.Width info.Height], [cases{i, 2:3}]), 'case %d: %d x %d', i, ...
           info.Width, info.Height);
    delete(file);
  end
  rmdir(folder);
end
