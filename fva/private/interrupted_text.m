function text = interrupted_text(run)
% What an interrupt leaves: the finished reactions kept in a checkpoint
% folder, or nothing.
  if run.keep && ~run.temporary
    done = numel(unique(part_reactions(kept_parts(run.folder, ''))));
    text = sprintf(['fva: interrupted. %d reaction(s) are finished and kept in %s; the same ' ...
                    'call with ''checkpoint'', ''%s'' goes on from there.'], done, run.folder, ...
                   run.folder);
  else
    text = ['fva: interrupted. The finished reactions are not kept; the option ' ...
            '''checkpoint'', folder keeps them, and a later call with it goes on from there.'];
  end
end
