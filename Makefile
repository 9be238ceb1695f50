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

# Placeholder until the command-line knife lands.
demo: deps build-native
	@echo "demo: not available yet"

bench: deps build-native
	cmake --build --preset native --target bench

clean:
	rm -rf build out
