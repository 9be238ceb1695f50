# make check: installs what is missing, then builds and tests the native, sanitize and win32
# presets. make demo: cuts the bundled sample with the command-line knife.
PRESETS := native sanitize win32
JOBS ?= $(shell nproc)

.PHONY: check demo deps build bench fuzz clean $(addprefix test-,$(PRESETS)) $(addprefix build-,$(PRESETS))

check: deps $(addprefix test-,$(PRESETS))

deps:
	@bash cmake/install-deps.sh

build-%:
	cmake --preset $* >/dev/null
	cmake --build --preset $* -j $(JOBS)

test-native test-sanitize: test-%: build-%
	ctest --preset $* -j $(JOBS)

# Wine: one persistent wineserver for the whole run, stopped afterwards whatever the result.
test-win32: build-win32
	WINEPREFIX=$(CURDIR)/build/win32/wineprefix bash -c '\
	  ctest --preset win32 -j $(JOBS); status=$$?; \
	  (command -v wineserver >/dev/null && wineserver -k || wineserver-stable -k || /usr/lib/wine/wineserver -k) >/dev/null 2>&1; \
	  exit $$status'

# The command-line knife on the bundled sample: one cut across the panel, the ring and the wire
# (the hidden cover in front stays whole), then a diagonal split of a panel quad on that result.
DEMO_KNIFE := build/native/kerfmark
DEMO_VIEW := --view front --size 960x540
demo: deps
	cmake --preset native >/dev/null
	cmake --build --preset native -j $(JOBS) --target kerfmark kerfmark_cli
	@mkdir -p out
	@cp cli/sample/sample.mtl out/sample.mtl
	$(DEMO_KNIFE) cut cli/sample/sample.obj -o out/demo-across.obj $(DEMO_VIEW) \
	  --from-vertex Panel:7 --to 945,250 --svg out/demo-across.svg
	$(DEMO_KNIFE) cut out/demo-across.obj -o out/demo.obj $(DEMO_VIEW) \
	  --from-vertex Panel:22 --to-vertex Panel:30 --snap --svg out/demo.svg
	@echo "demo: wrote out/demo.obj and out/demo.svg (the first cut: out/demo-across.obj, .svg)"

bench: deps build-native
	cmake --build --preset native --target bench

clean:
	rm -rf build out
