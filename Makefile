# `make` builds the application into build/bin/inkwright; `make run` starts it; `make test` builds
# with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test, each in a home of its
# own, under an empty HOME that must stay empty; `make bench` runs the benchmarks on an optimised
# build. Each target first installs whatever the machine is missing.

JOBS ?= $(shell nproc)
GENERATOR := -G Ninja
# Looked up when a recipe runs, after `deps` may have installed ccache, so a fresh machine's first
# build is already cached for the next clone.
LAUNCHER = $$(command -v ccache >/dev/null 2>&1 && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# Let ccache reuse objects between clones in different folders (CI builds a fresh clone each time).
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1

.PHONY: all deps build run test bench fuzz stress clean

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
	cd build/asan && QT_QPA_PLATFORM=offscreen bash ../../tests/support/in_fresh_home.sh ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B build/bench $(GENERATOR) $(LAUNCHER) -DCMAKE_BUILD_TYPE=Release -DINKWRIGHT_TESTS=OFF -DINKWRIGHT_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	bash scripts/run-benchmarks.sh build/bench/bench

# `make fuzz` builds one libFuzzer program per parser of outside data (clang, with AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs each for FUZZ_SECONDS, FUZZ_JOBS at once; a crash leaves
# its reproducer in fuzz/crashes/<target>/ (fuzz/crashes/README.md). FUZZ_TARGETS picks some.
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 3
FUZZ_TARGETS ?=
fuzz: deps
	cmake -S . -B build/fuzz $(GENERATOR) $(LAUNCHER) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DINKWRIGHT_FUZZ=ON -DINKWRIGHT_TESTS=OFF
	cmake --build build/fuzz -j $(JOBS) --target $(if $(FUZZ_TARGETS),$(addprefix fuzz_,$(FUZZ_TARGETS)),fuzz_all)
	JOBS=$(FUZZ_JOBS) bash fuzz/run.sh $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# `make stress` kills the store, the page saves and the PDF import STRESS_KILLS and
# STRESS_PDF_KILLS times at random moments (on the sanitizer build of `make test`) and checks what
# the next start finds after each kill.
STRESS_KILLS ?= 200
STRESS_PDF_KILLS ?= 50
stress: deps
	cmake -S . -B build/asan $(GENERATOR) $(LAUNCHER) -DCMAKE_BUILD_TYPE=Debug -DINKWRIGHT_SANITIZE=ON -DINKWRIGHT_TESTS=ON
	cmake --build build/asan -j $(JOBS) --target inkwright_stress
	./build/asan/stress/inkwright_stress --kills $(STRESS_KILLS) --pdf-kills $(STRESS_PDF_KILLS)

clean:
	rm -rf build
