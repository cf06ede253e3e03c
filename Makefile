# Entry points: `make run` (the main job), `make test` (what CI runs), `make bench`, `make fuzz`.
BUILD       ?= build
BENCH_BUILD ?= build-bench
FUZZ_BUILD  ?= build-fuzz
JOBS        ?= 2
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=

SOURCES = $(shell find src tests bench fuzz -name '*.cpp' -o -name '*.h' 2>/dev/null)

.PHONY: all deps configure build test run bench fuzz format format-check clean interop

all: build

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORV_SANITIZE=ON \
	    -DCMAKE_CXX_FLAGS="-O1 -g" $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

format-check:
	@clang-format --dry-run --Werror $(SOURCES) || \
	    (echo "formatting drift: run 'make format'" >&2; exit 1)

format:
	clang-format -i $(SOURCES)

test: build format-check
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# Opens the exports in LibreOffice Draw and Inkscape (installed here, an optional group) and
# checks their texts and pictures against the PDF export. Not part of `make test`.
interop: build
	scripts/install-deps interop
	cmake --build $(BUILD) -j$(JOBS) --target tests_interop
	cd $(BUILD) && ./tests_interop

run: build
	$(BUILD)/orv examples/demo.xml

bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_TESTS=OFF -DORV_BENCH=ON
	cmake --build $(BENCH_BUILD) -j$(JOBS)
	bench/run-benchmarks $(BENCH_BUILD)

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DORV_FUZZ=ON -DORV_TESTS=OFF
	cmake --build $(FUZZ_BUILD) -j$(JOBS)
	fuzz/run-fuzzers $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)
