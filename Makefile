# SPDX-License-Identifier: GPL-3.0-or-later
# The two commands of the README:
#   make run   installs what is missing, builds into build/ and starts the application
#   make test  installs what is missing, builds, and runs every test headless, including the
#              core's tests under AddressSanitizer + UndefinedBehaviorSanitizer and under
#              ThreadSanitizer (builds in build/asan and build/tsan), the core's tests as
#              WebAssembly under Node (build/wasm-tests) and the web page's tests in Chromium
#   make web   builds the web page into build/web (WebAssembly build in build/wasm)
#   make package   builds build/rosoj_<version>_amd64.deb

PACKAGES := cmake g++ make pkg-config qt6-base-dev qt6-charts-dev qt6-svg-dev qt6-l10n-tools qt6-translations-l10n qt6-tools-dev libqt6opengl6-dev libxkbcommon-dev libgl-dev libgtest-dev libgmock-dev \
            libbenchmark-dev libcli11-dev nlohmann-json3-dev dpkg-dev file help2man fonts-liberation2 xvfb xauth xdotool desktop-file-utils \
            openbox x11-utils procps dbus dbus-bin at-spi2-core python3-pyatspi \
            python3 python3-markdown emscripten chromium nodejs $(if $(shell command -v npm),,npm)
JOBS := $(shell nproc 2>/dev/null || echo 2)
BUILD := build
CORE_ONLY := -DROSOJ_BUILD_UI=OFF -DROSOJ_BUILD_BENCH=OFF
WEB := $(BUILD)/web
# Debian's emcc runs its optimiser with Node, which finds acorn only there.
EMSCRIPTEN_ENV := NODE_PATH=/usr/share/nodejs

.PHONY: all deps build run web test package install clean

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then sudo=""; \
	  elif command -v sudo >/dev/null; then sudo="sudo"; \
	  else \
	    echo "These Debian packages are missing:$$missing"; \
	    echo "Install them as root, then run make again:"; \
	    echo "  apt-get update && apt-get install -y --no-install-recommends$$missing"; \
	    exit 1; \
	  fi; \
	  echo "Installing:$$missing"; \
	  $$sudo apt-get update && $$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing || exit 1; \
	fi

build: deps
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/bin/rosoj

web: deps
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(BUILD)/wasm -DCMAKE_BUILD_TYPE=Release -DROSOJ_WEB_DIR=$(abspath $(WEB))
	$(EMSCRIPTEN_ENV) cmake --build $(BUILD)/wasm -j $(JOBS)

test: build web
	cmake -S . -B $(BUILD)/asan $(CORE_ONLY) -DROSOJ_SANITIZER=address
	cmake --build $(BUILD)/asan -j $(JOBS)
	cmake -S . -B $(BUILD)/tsan $(CORE_ONLY) -DROSOJ_SANITIZER=thread
	cmake --build $(BUILD)/tsan -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --test-dir $(BUILD)/asan --output-on-failure -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --test-dir $(BUILD)/tsan --output-on-failure -j $(JOBS)
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(BUILD)/wasm-tests -DROSOJ_WASM_TESTS=ON "-DCMAKE_CROSSCOMPILING_EMULATOR=node;--no-experimental-fetch"
	$(EMSCRIPTEN_ENV) cmake --build $(BUILD)/wasm-tests --target rosoj_sim_tests rosoj_lab_tests -j $(JOBS)
	ctest --test-dir $(BUILD)/wasm-tests --output-on-failure -j $(JOBS)
	cd tests/web && npm ci --no-audit --no-fund
	ROSOJ_WEB_DIR=$(abspath $(WEB)) ROSOJ_BATCH=$(abspath $(BUILD)/bin/rosoj-batch) tests/web/node_modules/.bin/playwright test -c tests/web

package: build
	cd $(BUILD) && cpack -G DEB
	@ls $(BUILD)/rosoj_*.deb

install: build
	cmake --install $(BUILD) --prefix $(or $(PREFIX),/usr/local)

clean:
	rm -rf $(BUILD)
