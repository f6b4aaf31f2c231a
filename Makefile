# make run   - install what is missing, build, prepare the install folder, start the program
# make test  - install what is missing, build, run every test
# make bench - build the benchmarks in a release build of their own and run them all
BUILD ?= build
BENCH_BUILD ?= build-release
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test bench clean

deps:
	./scripts/install-deps

configure: deps
	@if [ ! -f $(BUILD)/build.ninja ]; then cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug; fi

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/src/app/brex-install
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ] && [ -z "$$QT_QPA_PLATFORM" ]; then \
	  echo "Nessun display disponibile: avviare 'make run' da una sessione grafica."; exit 1; fi
	cd $(BUILD) && ./src/app/brex

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

# The figures are those a user sees: optimised code, not the Debug build the tests use.
bench: deps
	@if [ ! -f $(BENCH_BUILD)/build.ninja ]; then cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release; fi
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target benchmarks
	@set -e; for b in $(BENCH_BUILD)/bench/bench_*; do [ -f "$$b" ] && [ -x "$$b" ] || continue; echo "== $$(basename $$b)"; "$$b"; done

clean:
	rm -rf $(BUILD) $(BENCH_BUILD)
