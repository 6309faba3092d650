# `make` builds the application into build/bin/inkwright; `make run` starts it; `make test` builds
# with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test; `make bench` runs the
# benchmarks on an optimised build. Each target first installs whatever the machine is missing.

JOBS ?= $(shell nproc)
GENERATOR := -G Ninja
LAUNCHER := $(shell command -v ccache >/dev/null 2>&1 && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Let ccache reuse objects between clones in different folders (CI builds a fresh clone each time).
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: all deps build run test bench clean

all: build

deps:
	@bash scripts/deps.sh

build: deps
	cmake -S . -B build $(GENERATOR) $(LAUNCHER) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINKWRIGHT_TESTS=OFF
	cmake --build build -j $(JOBS)

run: build
	./build/bin/inkwright

test: deps
	cmake -S . -B build/asan $(GENERATOR) $(LAUNCHER) -DCMAKE_BUILD_TYPE=Debug -DINKWRIGHT_SANITIZE=ON -DINKWRIGHT_TESTS=ON
	cmake --build build/asan -j $(JOBS)
	cd build/asan && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build/bench $(GENERATOR) $(LAUNCHER) -DCMAKE_BUILD_TYPE=Release -DINKWRIGHT_TESTS=OFF -DINKWRIGHT_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	bash scripts/run-benchmarks.sh build/bench/bench

clean:
	rm -rf build
