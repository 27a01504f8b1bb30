# SPDX-License-Identifier: MIT
# The two commands: `make run` builds and starts the program, `make test` builds and runs every test.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# How long `make fuzz` runs each fuzz target; `make test` runs each for a short fixed time.
FUZZ_SECONDS ?= 300
TEST_FUZZ_SECONDS = 10
JOBS       ?= $(shell nproc)
CMAKE_ARGS ?=

.PHONY: run test deps build build-asan build-fuzz fuzz release bench install uninstall package clean
PREFIX     ?= /usr/local
RELEASE    ?= build-release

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

# The fuzz targets (INI reader, picture loader), built by clang with libFuzzer and the sanitizers.
build-fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVRA_FUZZ=ON $(CMAKE_ARGS)
	cmake --build $(FUZZ_BUILD) -j$(JOBS)

# Each fuzz target for FUZZ_SECONDS; a crash, a leak or a timeout fails and leaves its input in
# $(FUZZ_BUILD)/tests/fuzz/artifacts.
fuzz: build-fuzz
	cmake -S . -B $(FUZZ_BUILD) -DTOVRA_FUZZ_SECONDS=$(FUZZ_SECONDS) >/dev/null
	cd $(FUZZ_BUILD) && ctest --output-on-failure --no-tests=error -j$(JOBS) -L fuzz

# Every test of the normal build (unit, gui, e2e), then unit and gui again under the sanitizers,
# then a short run of each fuzz target.
test: build build-asan build-fuzz
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j$(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
		ctest --output-on-failure --no-tests=error -j$(JOBS) -L 'unit|gui'
	cmake -S . -B $(FUZZ_BUILD) -DTOVRA_FUZZ_SECONDS=$(TEST_FUZZ_SECONDS) >/dev/null
	cd $(FUZZ_BUILD) && ctest --output-on-failure --no-tests=error -j$(JOBS) -L fuzz

release: deps
	cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DTOVRA_TESTS=OFF
	cmake --build $(RELEASE) -j$(JOBS)

# Benchmarks of the hot functions and of the settings dialog, then the whole program beside a bare
# Qt program and by the number of alarms, in one run.
bench: release
	$(RELEASE)/bench/tovra_bench
	$(RELEASE)/bench/tovra_store_bench
	$(RELEASE)/bench/tovra_dialog_bench
	bench/whole-program.sh $(RELEASE)/tovra-alarm $(RELEASE)/bench/bare-qt-clock
	bench/holds-wakeups.sh $(RELEASE)/tovra-alarm

install: release
	cmake --install $(RELEASE) --prefix $(PREFIX)

# Removes what the last `make install` put in place: its files, and the folders it made once empty.
uninstall:
	cmake -DBUILD_DIR=$(RELEASE) -P scripts/uninstall.cmake

# A Debian package (tovra-alarm_<version>_<arch>.deb) in the release build folder.
package: release
	cd $(RELEASE) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(RELEASE)
