function part = solve_chunk_safely(problem, list, withVectors, progress)
% Solve one chunk on a worker and hand an error back as data.
  % A worker's error comes back as data so that its words survive; as a
  % plain struct, which travels between processes in either host.
  try
    part = solve_chunk(problem, list, withVectors, progress);
  catch failure
    part.failure = struct('message', failure.message, 'identifier', failure.identifier);
  end
end
