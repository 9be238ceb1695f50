# make check: installs what is missing, checks the C++ formatting, then builds and tests the
# native, sanitize, win32 and win64 presets, runs the view page's browser tests and each fuzz
# target for a minute, then makes the release packages and checks that they are reproducible.
# make demo: cuts the bundled sample with the command-line knife; make view: the sample in the web
# page. Each preset's configure, build and test steps are CMake workflow presets
# (CMakePresets.json); the rules here only name them. With CI=true in the environment, as on the
# CI runner, the presets make every compiler warning an error.
PRESETS := native sanitize win32 win64
JOBS ?= $(shell nproc)
export CMAKE_BUILD_PARALLEL_LEVEL := $(JOBS)
export CTEST_PARALLEL_LEVEL := $(JOBS)

.PHONY: check check-format test-shuffle demo view view-picture bench-view test-browser deps build bench bench-cli fuzz clean dist check-dist test-fuzz build-fuzz $(addprefix test-,$(PRESETS)) $(addprefix build-,$(PRESETS))

check: deps check-format $(addprefix test-,$(PRESETS)) test-shuffle test-browser test-fuzz
	@$(MAKE) --no-print-directory check-dist

deps:
	@bash cmake/install-deps.sh

# Every C++ file in the house style (.clang-format); fails on the first file that is not.
check-format: deps
	git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

build: $(addprefix build-,$(PRESETS))

$(addprefix build-,$(PRESETS)): build-%:
	cmake --preset $* >/dev/null
	cmake --build --preset $*

# Under Wine a test fixture starts one persistent wineserver before the tests and stops it after.
$(addprefix test-,$(PRESETS)): test-%:
	cmake --workflow --preset $*

# Each native test program once more as one process, its tests in a random order (the seed is
# printed), so that a test that leans on what another left behind fails.
test-shuffle: test-native
	@set -e; cd build/native; seed=$$(( $$(date +%s) % 99999 + 1 )); for program in *_tests; do \
	  echo "+ $$program --gtest_shuffle --gtest_random_seed=$$seed"; \
	  ./$$program --gtest_shuffle --gtest_random_seed=$$seed --gtest_brief=1; \
	done

# The fuzz preset builds only the fuzz targets. Each runs for FUZZ_SECONDS from a scratch copy of
# its kept inputs (seed corpus and regressions), with LeakSanitizer on; any crash, leak,
# sanitizer report, broken check or hang fails the run. Findings land in build/fuzz/artifacts.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS := events:event_fuzzer obj:obj_fuzzer mqo:mqo_fuzzer http:http_fuzzer

build-fuzz:
	cmake --workflow --preset fuzz

fuzz: test-fuzz

test-fuzz: build-fuzz
	@set -e; mkdir -p build/fuzz/artifacts; \
	for pair in $(FUZZ_TARGETS); do \
	  kind=$${pair%%:*}; program=$${pair#*:}; corpus=build/fuzz/corpus/$$kind; \
	  rm -rf $$corpus; mkdir -p $$corpus; \
	  find tests/fuzz/corpus/$$kind tests/fuzz/regressions/$$kind -type f -exec cp {} $$corpus/ \; 2>/dev/null || true; \
	  echo "+ $$program for $(FUZZ_SECONDS) s"; \
	  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	    build/fuzz/$$program -max_total_time=$(FUZZ_SECONDS) -timeout=30 -print_final_stats=1 \
	      -artifact_prefix=build/fuzz/artifacts/$$program- $$corpus; \
	done

# The release: dist/kerfmark-VERSION-win32.zip and -win64.zip, each with its .sha256, and
# SHA256SUMS of both, from the win32 and win64 builds (each its DLL, stripped; cmake/dist.sh).
# check-dist builds them twice more, from two fresh clones of HEAD in scratch folders (the DLLs
# and the packages only, not the tests), and compares the bytes.
dist: deps
	bash cmake/dist.sh

check-dist: dist
	JOBS=$(JOBS) bash cmake/check-dist.sh

# The command-line knife on the bundled sample: one cut across the panel, the ring and the wire
# (the hidden cover in front stays whole), then a diagonal split of a panel quad on that result.
DEMO_KNIFE := build/native/kerfmark
DEMO_VIEW := --view front --size 960x540
demo: deps
	cmake --preset native >/dev/null
	cmake --build --preset native --target kerfmark_plugin kerfmark_cli
	@mkdir -p out
	@cp cli/sample/sample.mtl out/sample.mtl
	$(DEMO_KNIFE) cut cli/sample/sample.obj -o out/demo-across.obj $(DEMO_VIEW) \
	  --from-vertex Panel:7 --to 945,250 --svg out/demo-across.svg
	$(DEMO_KNIFE) cut out/demo-across.obj -o out/demo.obj $(DEMO_VIEW) \
	  --from-vertex Panel:22 --to-vertex Panel:30 --snap --svg out/demo.svg
	@echo "demo: wrote out/demo.obj and out/demo.svg (the first cut: out/demo-across.obj, .svg)"

# The knife by hand: the bundled sample in a local web page (Ctrl-C stops); Save writes
# out/view.obj.
VIEW_ARGS ?=
view: deps
	cmake --preset native >/dev/null
	cmake --build --preset native --target kerfmark_plugin kerfmark_cli
	@mkdir -p out
	@cp cli/sample/sample.mtl out/sample.mtl
	build/native/kerfmark view cli/sample/sample.obj -o out/view.obj $(VIEW_ARGS)

# The view page end to end in the distribution's headless Chromium, driven by playwright-core
# from the lock file; screenshots and the latency figures land in build/view-tests.
test-browser: build-native
	cd view/browser_tests && npm ci --no-audit --no-fund
	cd view/browser_tests && VIEW_TEST_OUTPUT=$(CURDIR)/build/view-tests \
	  KERFMARK_PROGRAM=$(CURDIR)/build/native/kerfmark npm test

# The README's pictures of the view page (view/doc/view-page.png, view/doc/cut-dense.png), taken
# in the same Chromium.
view-picture: build-native
	cd view/browser_tests && npm ci --no-audit --no-fund
	cd view/browser_tests && KERFMARK_PROGRAM=$(CURDIR)/build/native/kerfmark node view_picture.mjs

# The view page's latency at 10^5 vertices and faces, medians of many pointer moves and cuts,
# measured by the page in the same Chromium; figures in build/view-tests/latency-bench.json.
bench-view: build-native
	cd view/browser_tests && npm ci --no-audit --no-fund
	cd view/browser_tests && VIEW_TEST_OUTPUT=$(CURDIR)/build/view-tests \
	  KERFMARK_PROGRAM=$(CURDIR)/build/native/kerfmark node view_latency.mjs

bench: deps build-native
	cmake --build --preset native --target bench

# The command-line knife on generated grids of 316, 1000 and 2000 quads a side and on a torus of
# 1000^2 quads written as exporters write a smooth surface (o, v, vt, vn, s 1, f v/vt/vn; files in
# build/native/bench-cli), stage by stage, beside Blender's import + bisect + export of the grids
# when `blender` is on PATH; then the read stage alone beside the peer parsers of ../shared/peers
# (when their sources are there) on every core, two and one. BENCH_CLI_ARGS passes more, e.g.
# "--reps 5 --sizes 1000 --torus 0".
bench-cli: deps
	cmake --preset native >/dev/null
	cmake --build --preset native --target kerfmark_cli_bench kerfmark_cli kerfmark_plugin \
	  kerfmark_read_peer
	build/native/kerfmark_cli_bench --kerfmark build/native/kerfmark \
	  --reader build/native/kerfmark_read_peer \
	  --scratch build/native/bench-cli --blender-script bench/cli/blender_cut.py $(BENCH_CLI_ARGS)

clean:
	rm -rf build out dist
