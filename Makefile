# Quick start:   make run   (install, build, start the window with the sample pictures listed)
#                make test  (install, build, run every test)
# Also:          make screenshots, make fuzz FUZZ_SECONDS=60, make bench

BUILD ?= build
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc)
BIN = $(BUILD)/bin
# Rebuilds of other checkouts share compiled objects when ccache is installed.
LAUNCHER = $(if $(shell command -v ccache),-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

.PHONY: all deps build run screenshots test fuzz bench clean

all: build

deps:
	@bash scripts/install-deps.sh

# Configuring again is cheap and picks up subsystem folders added since the last build.
build: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(LAUNCHER) >/dev/null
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

test: build
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

fuzz: deps
	bash scripts/run-fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_ONLY)

bench: build
	bash scripts/run-bench.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
