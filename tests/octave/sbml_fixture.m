function file = sbml_fixture(name)
% SBML_FIXTURE  Path of a small SBML file of tests/fixtures/sbml.
  file = fullfile(fileparts(mfilename('fullpath')), '..', 'fixtures', 'sbml', name);
end
