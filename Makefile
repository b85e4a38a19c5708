# Front door. `make` builds everything, `make demo` runs FVA on the toy
# model in Octave, `make test` runs every test; `make bench`, `make soak`
# and `make fuzz` measure and harden; `make package` writes the Octave
# package. Each target first installs the Debian packages it needs when
# they are missing.
BUILD ?= build
JOBS ?= $(shell nproc)
OCTAVE = octave-cli --norc --no-history --quiet
FUZZ_SECONDS ?= 600
QUICK ?=

BUILD_DEBS = cmake make g++ pkg-config libglpk-dev coinor-libclp-dev libgtest-dev \
             octave liboctave-dev libsbml5-dev zlib1g-dev rapidjson-dev \
             libmatio-dev libopenmpi-dev openmpi-bin
# Loopless FVA's mixed-integer solver.
BUILD_DEBS += coinor-libcbc-dev
TEST_DEBS = $(BUILD_DEBS) octave-parallel gnuplot-nox valgrind clang libclang-rt-14-dev \
            poppler-utils librsvg2-bin python3
# The Python package (python/): its build, its tests, cobrapy beside it.
PYTHON = /usr/bin/python3
PYTHON_DEBS = python3-dev python3-pybind11 python3-numpy python3-scipy python3-pandas python3-tqdm \
              python3-pytest python3-cobra python3-setuptools python3-pip python3-venv
TEST_DEBS += $(PYTHON_DEBS)
# The peers the benchmarks measure against side by side.
BENCH_DEBS = $(TEST_DEBS) python3-cobra libsbml5-octave

.PHONY: all build deps test-deps demo test unit-tests octave-tests sanitize thread-sanitize fuzz \
        fuzz-short soak soak-short bench package package-test matlab-check python python-tests clean

all: build

deps:
	@tools/need-packages $(BUILD_DEBS)

test-deps:
	@tools/need-packages $(TEST_DEBS)

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
	cmake --build $(BUILD) -j $(JOBS)

demo: build
	cd demo && $(OCTAVE) --eval "addpath('../$(BUILD)/octave'); run_demo"

test: test-deps build unit-tests octave-tests python-tests sanitize thread-sanitize fuzz-short soak-short package-test matlab-check

unit-tests: build
	cmake --build $(BUILD) -j $(JOBS) --target bench_tools
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

octave-tests: build
	cd tests/octave && $(OCTAVE) --eval "addpath('../../$(BUILD)/octave'); run_all"

# The Python package in the build tree: PYTHONPATH=$(BUILD)/python imports
# quarvel (`pip install ./python` installs it, see python/README.md).
python: deps
	@tools/need-packages $(PYTHON_DEBS)
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
	cmake --build $(BUILD) -j $(JOBS) --target _quarvel

# Against cobrapy and the Octave reader (which needs the whole build).
python-tests: build python
	cd python/tests && PYTHONPATH=$(CURDIR)/$(BUILD)/python QUARVEL_BUILD=$(CURDIR)/$(BUILD) \
	    $(PYTHON) -B -m pytest -q -p no:cacheprovider .

# The unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: test-deps
	@tools/run-stage sanitize tools/sanitize-tests

# The engine's unit tests under ThreadSanitizer.
thread-sanitize: test-deps
	@tools/run-stage thread-sanitize tools/thread-sanitize-tests

fuzz: test-deps
	@tools/run-stage fuzz fuzz/run $(FUZZ_SECONDS)

fuzz-short: test-deps
	@tools/run-stage fuzz-short fuzz/run 60

soak: build test-deps
	@tools/run-stage soak tests/soak/run full

soak-short: build
	@tools/run-stage soak-short tests/soak/run short

bench: build test-deps
	@tools/need-packages $(BENCH_DEBS)
	@QUICK=$(QUICK) tools/run-stage bench bench/run

# The Octave package (pkg install build/quarvel-VERSION.tar.gz), and its
# test: install into a temporary prefix, run fva from another folder.
package: deps
	@package/make-tarball $(BUILD)

package-test: package
	@tools/run-stage package-test tests/package/run $(BUILD)/quarvel-*.tar.gz

# The MATLAB build, as far as it can be checked without MATLAB.
matlab-check: build
	@BUILD=$(BUILD) JOBS=$(JOBS) tools/run-stage matlab-check tests/matlab/run

clean:
	rm -rf $(BUILD) build-*
