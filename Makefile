# Front door. `make` builds everything, `make demo` runs FVA on the toy
# model in Octave, `make test` runs every test. Each target first installs
# the Debian packages it needs when they are missing.
BUILD ?= build
JOBS ?= $(shell nproc)
OCTAVE = octave --no-gui --no-window-system --quiet --norc

BUILD_DEBS = cmake make g++ pkg-config libglpk-dev coinor-libclp-dev libgtest-dev \
             octave liboctave-dev
TEST_DEBS = $(BUILD_DEBS) octave-parallel gnuplot-nox valgrind clang libclang-rt-14-dev

.PHONY: all build deps test-deps demo test unit-tests octave-tests clean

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

test: test-deps build unit-tests octave-tests

unit-tests: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

octave-tests: build
	cd tests/octave && $(OCTAVE) --eval "addpath('../../$(BUILD)/octave'); run_all"

clean:
	rm -rf $(BUILD)
