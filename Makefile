# Quick start:   make run   (install, build, start the window with the sample pictures listed)
#                make test  (install, build, run every test)
#                make install PREFIX=/usr/local  (programs, run-time files, desktop entry)
#                make update-package KEY=private.pem INSTALLER_URL=https://... UPDATE_URL=https://...
# Also:          make translations (refresh translations/*.ts from the code), make screenshots, make fuzz (fixed, as CI runs it), make fuzz-long FUZZ_SECONDS=600, make bench
#                make test-nosimd (no SSE2/AVX2), make test-tsan (run tests under ThreadSanitizer)

BUILD ?= build
PREFIX ?= /usr/local
FUZZ_BUILD ?= build-fuzz
NOSIMD_BUILD ?= build-nosimd
TSAN_BUILD ?= build-tsan
FUZZ_SECONDS ?= 600
JOBS ?= $(shell nproc)
BIN = $(BUILD)/bin
# Rebuilds of other checkouts share compiled objects when ccache is installed.
LAUNCHER = $(if $(shell command -v ccache),-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

.PHONY: all deps build run screenshots translations test test-nosimd test-tsan install fuzz fuzz-long fuzz-seeds bench update-package clean

all: build

deps:
	@bash scripts/install-deps.sh

# Configuring again is cheap and picks up subsystem folders added since the last build.
build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(LAUNCHER) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BIN)/scalora $(BIN)/samples

# Every page of the real program on a virtual screen, as PNGs in build/screenshots/;
# the program runs with its own throw-away home so the user's settings stay untouched.
SHOTS = $(BUILD)/screenshots
screenshots: build
	rm -rf $(SHOTS) $(BUILD)/screenshots-home && mkdir -p -m 700 $(BUILD)/screenshots-home/runtime
	env SCALORA_HOME=$(abspath $(BUILD))/screenshots-home XDG_CONFIG_HOME=$(abspath $(BUILD))/screenshots-home/config \
	  XDG_DATA_HOME=$(abspath $(BUILD))/screenshots-home/data XDG_CACHE_HOME=$(abspath $(BUILD))/screenshots-home/cache XDG_RUNTIME_DIR=$(abspath $(BUILD))/screenshots-home/runtime \
	  xvfb-run -a $(BIN)/scalora --screenshots $(abspath $(SHOTS)) $(BIN)/samples
	@ls $(SHOTS)

# New or changed texts of the code enter every translations/*.ts as unfinished
# entries, for translators; texts the code lost are dropped.
translations: deps
	/usr/lib/qt6/bin/lupdate -I src -locations none -no-obsolete src/app src/update -ts translations/*.ts

test: build
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

# The programs look for their files below PREFIX, so the build is configured with it.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The whole core suite with the plain resampler passes only, as on other processors.
test-nosimd: deps
	cmake -S . -B $(NOSIMD_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCALORA_SIMD=OFF \
	  -DSCALORA_BUILD_QT=OFF -DSCALORA_BUILD_BENCH=OFF $(LAUNCHER) >/dev/null
	cmake --build $(NOSIMD_BUILD) -j $(JOBS)
	cd $(NOSIMD_BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

# The tests that run threads (the batch run, concurrent resizes) under ThreadSanitizer.
TSAN_FLAGS = -fsanitize=thread -fno-omit-frame-pointer
TSAN_TESTS = Resampler.ThreadsResizeConcurrently
test-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSCALORA_BUILD_QT=OFF \
	  -DSCALORA_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="$(TSAN_FLAGS)" -DCMAKE_C_FLAGS="$(TSAN_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread $(LAUNCHER) >/dev/null
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target test_engine test_cli scalora-batch test_imaging_core
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" $(TSAN_BUILD)/bin/test_engine
	TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" $(TSAN_BUILD)/bin/test_cli
	TSAN_OPTIONS="halt_on_error=1" $(TSAN_BUILD)/bin/test_imaging_core --gtest_filter='$(TSAN_TESTS)'

# Reproducible: regressions replayed, then fixed runs from a fixed seed.
fuzz: deps
	bash scripts/run-fuzz.sh $(FUZZ_BUILD) ci $(FUZZ_ONLY)

# Open-ended, by hand: random seeds; crashing inputs land in $(FUZZ_BUILD)/findings/.
fuzz-long: deps
	bash scripts/run-fuzz.sh $(FUZZ_BUILD) long $(FUZZ_SECONDS) $(FUZZ_ONLY)

# Rewrites the small seed files of fuzz/corpus from the writers.
fuzz-seeds: build
	$(BIN)/make-fuzz-seeds fuzz/corpus

bench: build
	bash scripts/run-bench.sh $(BUILD)

# A signed installer and its control file, from the current tree, in build-package/out.
update-package: deps
	bash scripts/make-update-package.sh --key "$(KEY)" --installer-url "$(INSTALLER_URL)" --control-url "$(UPDATE_URL)"

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(NOSIMD_BUILD) $(TSAN_BUILD) build-package
