function text = interrupted_text(run)
% What an interrupt leaves: the finished reactions kept in a checkpoint
% folder, or nothing.
  if run.keep && ~run.temporary
    % Parts never overlap; each file's name gives its count of reactions,
    % so that flux vectors need not be read to count.
    files = dir(fullfile(run.folder, 'part_*.mat'));
    counts = regexp({files.name}, '_n(\d+)\.mat$', 'tokens', 'once');
    done = sum(cellfun(@(c) str2double(c{1}), counts(~cellfun(@isempty, counts))));
    text = sprintf(['fva: interrupted. %d reaction(s) are finished and kept in %s; the same ' ...
                    'call with ''checkpoint'', ''%s'' goes on from there.'], done, run.folder, ...
                   run.folder);
  else
    text = ['fva: interrupted. The finished reactions are not kept; the option ' ...
            '''checkpoint'', folder keeps them, and a later call with it goes on from there.'];
  end
end
