"""pip install ./python into a virtual environment, with Debian's build
tools and no package index, then quarvel imported from there."""

import os
import subprocess
import sys

import pytest

from conftest import ROOT, model_path


def test_pip_install_into_a_virtual_environment(tmp_path):
    if sys.prefix != sys.base_prefix:
        pytest.skip("run from a virtual environment already")
    env_dir = tmp_path / "env"
    subprocess.run([sys.executable, "-m", "venv", "--system-site-packages", str(env_dir)], check=True)
    python = str(env_dir / "bin" / "python")
    clean = {k: v for k, v in os.environ.items() if k != "PYTHONPATH"}
    subprocess.run([python, "-m", "pip", "install", "--quiet", "--no-build-isolation", "--no-index",
                    os.path.join(ROOT, "python")], check=True, env=clean, cwd=tmp_path)
    out = subprocess.run([python, "-c", "import quarvel; print(quarvel.__file__); "
                          "print(quarvel.fva(%r, quiet=True).shape)" % model_path("e_coli_core.mat")],
                         check=True, env=clean, cwd=tmp_path, capture_output=True, text=True).stdout.split("\n")
    assert out[0].startswith(str(env_dir))
    assert out[1] == "(95, 2)"
