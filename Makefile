# SPDX-License-Identifier: MIT
# The two commands: `make run` builds and starts the program, `make test` builds and runs every test.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: run test deps build build-asan unit-asan bench install package clean

deps:
	@./scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Debug $(CMAKE_ARGS)
	cmake --build $(BUILD) -j$(JOBS)

run: build
	cd data && ../$(BUILD)/tovra-alarm

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTOVRA_SANITIZE=ON -DTOVRA_BENCH=OFF $(CMAKE_ARGS)
	cmake --build $(ASAN_BUILD) -j$(JOBS)

# Every test of the normal build (unit, gui, e2e), then unit and gui again under the sanitizers.
test: build build-asan
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j$(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure --no-tests=error -j$(JOBS) -L 'unit|gui'

bench: deps
	cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DTOVRA_TESTS=OFF
	cmake --build build-release -j$(JOBS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) build-release
