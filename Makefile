# Tonaro: `make test` builds and runs the tests, `make demo` runs the app headless,
# `make bench` runs the benchmarks. Each installs missing Debian packages first.

JOBS ?= $(shell nproc)
TEST_DIR := build/test
RELEASE_DIR := build/release
BENCH_DIR := build/bench

.PHONY: setup test bench demo format clean

setup:
	@./scripts/setup.sh

$(TEST_DIR)/build.ninja: | setup
	cmake -S . -B $(TEST_DIR) -G Ninja -DTONARO_SANITIZE=ON -DCMAKE_BUILD_TYPE=

# The app alone: neither GoogleTest nor Google Benchmark.
$(RELEASE_DIR)/build.ninja: | setup
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTONARO_TESTS=OFF -DTONARO_BENCH=OFF

$(BENCH_DIR)/build.ninja: | setup
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTONARO_TESTS=OFF -DTONARO_BENCH=ON

test: setup $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest -j $(JOBS) --output-on-failure --timeout 300

bench: setup $(BENCH_DIR)/build.ninja
	cmake --build $(BENCH_DIR) -j $(JOBS)
	cmake --build $(BENCH_DIR) --target run_benchmarks

demo: setup $(RELEASE_DIR)/build.ninja
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target tonaro
	$(RELEASE_DIR)/tonaro

format:
	find platform Sonnery Model Libraries Pixwell View App brimvale tests bench \
		-name '*.h' -o -name '*.cpp' 2>/dev/null | xargs -r clang-format -i

clean:
	rm -rf build
