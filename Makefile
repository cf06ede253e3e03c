# Entry points: `make run` (the main job), `make test` (what CI runs), `make bench`, `make fuzz`,
# `make package`.
BUILD       ?= build
RUN_BUILD   ?= build-run
BENCH_BUILD ?= build-bench
FUZZ_BUILD  ?= build-fuzz
PACKAGE_BUILD ?= build-package
TSAN_BUILD  ?= build-tsan
# The tests that run work on several threads (loading, checking, saving, exporting).
TSAN_TESTS  ?= WorkerPool|JobThread|ParallelLoad|PageParallel|DocumentFile|Resave|PdfWriter|MetafileExport|SvgExport|Check|Demo|Streams
JOBS        ?= 2
FUZZ_SECONDS ?= 60
CMAKE_FLAGS ?=

SOURCES = $(shell find src tests bench fuzz -name '*.cpp' -o -name '*.h' 2>/dev/null)

.PHONY: all deps configure build test run run-build bench fuzz package format format-check clean tsan interop

all: build

deps:
	scripts/install-deps

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORV_SANITIZE=ON \
	    -DCMAKE_CXX_FLAGS="-O1 -g" $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j$(JOBS)

# ThreadSanitizer build of the core and its tests in its own folder; runs the threaded tests.
tsan: deps
	cmake -S . -B $(TSAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORV_TSAN=ON \
	    -DCMAKE_CXX_FLAGS="-O1 -g" $(CMAKE_FLAGS)
	cmake --build $(TSAN_BUILD) -j$(JOBS) --target tests_model tests_persist tests_render orv-cli
	cd $(TSAN_BUILD) && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
	    ctest --output-on-failure -j$(JOBS) -R '$(TSAN_TESTS)'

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

# The editor as users run it: optimised with debug information, no sanitizers, in its own folder
# (`make test` keeps the sanitizer build in build/).
run-build: deps
	cmake -S . -B $(RUN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_TESTS=OFF $(CMAKE_FLAGS)
	cmake --build $(RUN_BUILD) -j$(JOBS) --target orv orv-cli

run: run-build
	$(RUN_BUILD)/orv examples/demo.xml

# The Debian package orv_<version>_amd64.deb, built optimised and installed under /usr, then
# checked by unpacking it into a scratch folder and running what it installed.
package: deps
	cmake -S . -B $(PACKAGE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DORV_TESTS=OFF \
	    -DCMAKE_INSTALL_PREFIX=/usr $(CMAKE_FLAGS)
	cmake --build $(PACKAGE_BUILD) -j$(JOBS)
	cd $(PACKAGE_BUILD) && cpack -G DEB
	scripts/check-package $(PACKAGE_BUILD)/orv_*_amd64.deb
	cp $(PACKAGE_BUILD)/orv_*_amd64.deb .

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
	rm -rf $(BUILD) $(RUN_BUILD) $(BENCH_BUILD) $(FUZZ_BUILD) $(PACKAGE_BUILD) $(TSAN_BUILD)
