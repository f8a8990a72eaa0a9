# Tonaro: `make test` builds and runs the tests, `make demo` runs the app headless,
# `make bench` runs the benchmarks. Each installs missing Debian packages first.

JOBS ?= $(shell nproc)
# Test entries at a time. On four cores or fewer twice the cores: the end-to-end entries wait on
# the app in real time and leave a core idle for much of their run.
TEST_JOBS ?= $(shell if [ $(JOBS) -le 4 ]; then echo $$((2 * $(JOBS))); else echo $(JOBS); fi)
TEST_DIR := build/test
RELEASE_DIR := build/release
BENCH_DIR := build/bench
FUZZ_DIR := build/fuzz
TSAN_DIR := build/tsan
# `make tsan`: the test programs built and run with ThreadSanitizer (docs/threadsan.md), its
# deadlock detector on: a report of a lock-order cycle fails the entry as a race does.
TSAN_PROGRAMS ?= platform_tests sonnery_tests sonvar_tests model_tests hostrel_tests plugins_tests quarvilib_tests view_tests pixwell_tests app_tests
# `make fuzz FUZZ_SECONDS=600`: seconds per harness; FUZZ_PARALLEL harnesses at a time.
FUZZ_SECONDS ?= 60
FUZZ_PARALLEL ?= 2
# `make fuzz` also walks the headless app through WALK_SEEDS random walks of WALK_STEPS user steps
# each (`make test` walks one of 40 steps); FUZZ_PARALLEL at a time.
WALK_SEEDS ?= 8
WALK_STEPS ?= 200
# `make fuzz` and `make test-orders` run each test program whole in one process, in its order and
# shuffled from ORDER_SEEDS seeds, JOBS at a time (scripts/run-shuffled-tests.sh).
ORDER_SEEDS ?= 5

.PHONY: setup test test-build test-run test-orders bench bench-syntax demo fuzz fuzz-includes tsan format clean

setup:
	@./scripts/setup.sh

# The sanitizer build compiles with clang: in under 60 % of GCC's time, into objects a fifth
# the size, whose programs start faster (GCC's address checks also guard the undefined-behaviour
# checks' own records). The app and the benchmarks compile with GCC.
$(TEST_DIR)/build.ninja: | setup
	CC=clang CXX=clang++ cmake -S . -B $(TEST_DIR) -G Ninja -DTONARO_SANITIZE=ON -DCMAKE_BUILD_TYPE=

# The app alone: neither GoogleTest nor Google Benchmark.
$(RELEASE_DIR)/build.ninja: | setup
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTONARO_TESTS=OFF -DTONARO_BENCH=OFF

$(BENCH_DIR)/build.ninja: | setup
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTONARO_TESTS=OFF -DTONARO_BENCH=ON

test: test-build
	$(MAKE) --no-print-directory test-run

# The two halves of `make test`, which .ci/run times apart.
test-build: setup $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS)

# An entry that fails runs again, up to twice: the end-to-end entries drive the whole app in
# real time, and a machine loaded by all jobs at once can outlast their waits.
# The run gets a home of its own, so that no test reads or writes the user's files, and a temp
# folder of its own (TMPDIR, open to all users as the system's is), removed at its end with
# whatever a case whose process ended early left there. What the cases write for a look or for a
# failure (pictures, sounds) goes to Testing/outputs, emptied at the run's start. It ends with the
# cases that skipped and why (ctest counts them as passed).
RUN_FOLDERS = rm -rf "$(CURDIR)/$(1)/Testing/outputs" && mkdir -p "$(CURDIR)/$(1)/Testing/outputs" && \
	run_tmp=$$(mktemp -d -t tonaro-run.XXXXXX) && chmod 1777 "$$run_tmp" && \
	home=$$(mktemp -d -p "$$run_tmp" home.XXXXXX) && export TONARO_HOME=$$home TMPDIR=$$run_tmp \
	TEST_TMPDIR=$$run_tmp/ TEST_OUTPUT_DIR="$(CURDIR)/$(1)/Testing/outputs"
END_RUN_FOLDERS = rm -rf "$$run_tmp"

test-run:
	$(call RUN_FOLDERS,$(TEST_DIR)) && cd $(TEST_DIR) && \
		ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest -j $(TEST_JOBS) \
		--output-on-failure --timeout 300 --repeat until-pass:3; status=$$?; $(END_RUN_FOLDERS); \
		$(CURDIR)/scripts/list-skipped-tests.sh Testing/Temporary/LastTest.log; exit $$status

# Every test program whole in one process, in its order and shuffled: a case that leaves state
# behind for a later one, or reads what an earlier one left, fails here as ctest's split hides it.
test-orders: test-build
	./scripts/run-shuffled-tests.sh $(TEST_DIR) $(ORDER_SEEDS) $(JOBS)

# The fuzz harnesses with libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer (clang).
$(FUZZ_DIR)/build.ninja: | setup
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DTONARO_SANITIZE=ON -DTONARO_FUZZ=ON -DCMAKE_BUILD_TYPE=

# The walks and the shuffled programs run in the sanitizer test tree, after the harnesses; any
# of the three failing fails the run.
fuzz: setup $(FUZZ_DIR)/build.ninja $(TEST_DIR)/build.ninja
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_harnesses
	cmake --build $(TEST_DIR) -j $(JOBS)
	./scripts/run-fuzz.sh $(FUZZ_DIR) $(FUZZ_SECONDS) $(FUZZ_PARALLEL); fuzz=$$?; \
		./scripts/run-walks.sh $(TEST_DIR) $(WALK_SEEDS) $(WALK_STEPS) $(FUZZ_PARALLEL); walks=$$?; \
		./scripts/run-shuffled-tests.sh $(TEST_DIR) $(ORDER_SEEDS) $(JOBS); orders=$$?; \
		[ $$fuzz -eq 0 ] && [ $$walks -eq 0 ] && [ $$orders -eq 0 ]

# The fuzz harnesses and the readers they cover compiled alone and syntax only, as the fuzz build
# compiles them (no unity unit, no precompiled header): an include that a unity unit hides is
# missed here, in the test tree, without a fuzz build.
fuzz-includes: setup $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS) --target fuzz_sources_alone

# ThreadSanitizer cannot share a program with the address sanitizer: a build of its own. A death
# test's forked child starts the threads of the queues it uses, which the sanitizer lets it do
# only with die_after_fork=0.
$(TSAN_DIR)/build.ninja: | setup
	CC=clang CXX=clang++ cmake -S . -B $(TSAN_DIR) -G Ninja -DTONARO_TSAN=ON -DCMAKE_BUILD_TYPE=

# Its run gets a home of its own, as the test run does: no case reads what an earlier run left.
tsan: setup $(TSAN_DIR)/build.ninja
	cmake --build $(TSAN_DIR) -j $(JOBS) --target $(TSAN_PROGRAMS)
	$(call RUN_FOLDERS,$(TSAN_DIR)) && cd $(TSAN_DIR) && \
		TSAN_OPTIONS="halt_on_error=1 detect_deadlocks=1 second_deadlock_stack=1 die_after_fork=0 suppressions=$(CURDIR)/tests/tsan-suppressions.txt" \
		ctest -j $(JOBS) --output-on-failure --timeout 600 -L '^($(shell echo $(TSAN_PROGRAMS) | tr ' ' '|'))$$'; \
		status=$$?; $(END_RUN_FOLDERS); $(CURDIR)/scripts/list-skipped-tests.sh Testing/Temporary/LastTest.log; exit $$status

bench: setup $(BENCH_DIR)/build.ninja
	cmake --build $(BENCH_DIR) -j $(JOBS)
	cmake --build $(BENCH_DIR) --target run_benchmarks

# The benchmarks compiled with GCC, syntax only, as the benchmark build would compile them (its
# compile commands; configuring it is enough): no test build holds them.
bench-syntax: setup $(BENCH_DIR)/build.ninja
	./scripts/gcc-syntax-check.sh $(BENCH_DIR) $(JOBS) bench

demo: setup $(RELEASE_DIR)/build.ninja
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target tonaro
	$(RELEASE_DIR)/tonaro

format:
	find platform Sonnery Model Libraries Pixwell View App brimvale quarvilib tests bench \
		-name '*.h' -o -name '*.cpp' 2>/dev/null | xargs -r clang-format -i

clean:
	rm -rf build
