# Thin wrappers over CMake. `make run` and `make test` set the machine up first.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?= -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVREL_WERROR=ON

.PHONY: setup build run test test-asan bench fuzz clean

setup:
	@scripts/setup

build:
	@mkdir -p $(BUILD) && cmake -S . -B $(BUILD) $(CMAKE_FLAGS) > $(BUILD)/configure.log || (cat $(BUILD)/configure.log; exit 1)
	@cmake --build $(BUILD) -j $(JOBS)

run: setup build
	@$(BUILD)/bin/tovrel

test: setup build
	@ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

test-asan: setup
	@$(MAKE) --no-print-directory build BUILD=build-asan CMAKE_FLAGS="-G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOVREL_WERROR=ON -DTOVREL_SANITIZE=ON"
	@ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir build-asan --output-on-failure -j $(JOBS) -LE desktop

bench: setup
	@$(MAKE) --no-print-directory build BUILD=build-bench CMAKE_FLAGS="-G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVREL_WERROR=ON -DTOVREL_BENCH=ON -DTOVREL_TESTS=OFF"
	@for b in build-bench/bench/bench_*; do [ -f "$$b" ] && [ -x "$$b" ] || continue; QT_QPA_PLATFORM=offscreen "$$b" || exit 1; done

fuzz:
	@scripts/setup fuzz
	@$(MAKE) --no-print-directory build BUILD=build-fuzz CMAKE_FLAGS="-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTOVREL_WERROR=OFF -DTOVREL_FUZZ=ON -DTOVREL_TESTS=OFF"

clean:
	rm -rf build build-asan build-bench build-fuzz
