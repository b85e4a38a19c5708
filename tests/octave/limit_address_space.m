function limit_address_space(kb)
% LIMIT_ADDRESS_SPACE  Sets this process's soft limit of the address space
% to KB kB (Inf: none).
  if isinf(kb)
    limit = 'unlimited';
  else
    limit = sprintf('%d', kb * 1024);
  end
  [failed, text] = system(sprintf('prlimit --pid %d --as=%s:', getpid(), limit));
  if failed
    error('prlimit failed: %s', text);
  end
end
