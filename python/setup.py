"""Builds quarvel's extension module with the project's own CMake build
(the engine, loopless FVA and the reader it links are C++ of the
repository around this folder), so that `pip install ./python` works
from a clone with Debian's build tools and no network:

    /usr/bin/python3 -m venv --system-site-packages env
    env/bin/pip install --no-build-isolation ./python
"""

import os
import re
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def project_version():
    """The version of the project's Octave package, from the same place."""
    with open(os.path.join(ROOT, "cplex_plugin", "bandwick.cpp")) as f:
        found = re.search(r'#define BANDWICK_VERSION "([^"]+)"', f.read())
    if not found:
        sys.exit("setup.py: no BANDWICK_VERSION in cplex_plugin/bandwick.cpp")
    return found.group(1) + ".0"


class CMakeBuild(build_ext):
    """The module from the repository's CMake build: only its target and
    the libraries it links are built."""

    def build_extension(self, ext):
        out = os.path.dirname(os.path.abspath(self.get_ext_fullpath(ext.name)))
        build = os.path.abspath(os.path.join(self.build_temp, "cmake"))
        jobs = os.environ.get("QUARVEL_JOBS", "4")
        subprocess.run(["cmake", "-S", ROOT, "-B", build, "-DCMAKE_BUILD_TYPE=Release",
                        "-DPython_EXECUTABLE=" + sys.executable, "-DQUARVEL_PYTHON_OUT=" + out],
                       check=True)
        subprocess.run(["cmake", "--build", build, "--target", "_quarvel", "-j", jobs], check=True)


setup(version=project_version(), packages=["quarvel"], ext_modules=[Extension("quarvel._quarvel", sources=[])],
      cmdclass={"build_ext": CMakeBuild})
