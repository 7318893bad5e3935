# Thin front over CMake and Ninja. `make run` and `make test` install what is missing first.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
# Where the normal build puts orbwright and pictoscribe, the folder they write their files into.
PROGRAMS   := bin
FUZZ_SECONDS ?= 20
CMAKE_ARGS ?=
JOBS       ?= $(shell nproc)

.PHONY: all deps build programs run test test-asan test-fuzz bench clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS)

# Everything but the benchmarks: the two programs and every test program.
build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

# The two programs alone, all that `make run` needs.
programs: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS) --target orbwright pictoscribe

run: programs
	$(PROGRAMS)/orbwright

# The test command: the tests under ASan and UBSan, a short fuzzing run, then the tests of the
# normal build, whose summary closes the output. scripts/run-tests is ctest with the reason of
# each skipped test under its line in the summary.
test: build
	$(MAKE) --no-print-directory test-asan
	$(MAKE) --no-print-directory test-fuzz
	scripts/run-tests $(BUILD) $(JOBS)

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DSANITIZE=ON -DBUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=Debug $(CMAKE_ARGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	scripts/run-tests $(ASAN_BUILD) $(JOBS)

# LoadPixmap under libFuzzer (clang, ASan, UBSan) for FUZZ_SECONDS, from the seed corpus; new
# inputs collect in $(FUZZ_BUILD)/corpus, crashes in $(FUZZ_BUILD)/artifacts. Longer by hand:
# make test-fuzz FUZZ_SECONDS=3600
test-fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DFUZZ=ON -DBUILD_BENCHMARKS=OFF $(CMAKE_ARGS)
	cmake --build $(FUZZ_BUILD) --target pixmap_fuzzer
	mkdir -p $(FUZZ_BUILD)/corpus $(FUZZ_BUILD)/artifacts
	$(FUZZ_BUILD)/tests/pixmap_fuzzer -max_total_time=$(FUZZ_SECONDS) -max_len=65536 \
	  -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/artifacts/ \
	  $(FUZZ_BUILD)/corpus tests/fuzz/corpus > $(FUZZ_BUILD)/fuzz.log 2>&1 \
	  || { tail -n 60 $(FUZZ_BUILD)/fuzz.log; exit 1; }
	@grep -E '^(Done|stat::number_of_executed_units|stat::peak_rss_mb)' $(FUZZ_BUILD)/fuzz.log

bench: build
	cmake --build $(BUILD) --target benchmarks
	scripts/run-benchmarks $(BUILD)

# Build folders go; of bin/ only the two programs, since the maps, data files and images there
# are the user's.
clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
	rm -f $(PROGRAMS)/orbwright $(PROGRAMS)/pictoscribe
	if [ -d $(PROGRAMS) ]; then rmdir --ignore-fail-on-non-empty $(PROGRAMS); fi
