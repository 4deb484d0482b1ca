# The two commands of the README:
#   make run   installs what is missing, builds into build/ and starts the application
#   make test  installs what is missing, builds, and runs every test headless, including the
#              core's tests under AddressSanitizer + UndefinedBehaviorSanitizer and under
#              ThreadSanitizer (builds in build/asan and build/tsan)

PACKAGES := cmake g++ make pkg-config qt6-base-dev qt6-charts-dev qt6-svg-dev libqt6opengl6-dev libxkbcommon-dev libgl-dev libgtest-dev libgmock-dev \
            libbenchmark-dev libcli11-dev fonts-liberation2 xvfb xauth xdotool desktop-file-utils \
            openbox x11-utils dbus dbus-bin at-spi2-core python3-pyatspi
JOBS := $(shell nproc 2>/dev/null || echo 2)
BUILD := build
CORE_ONLY := -DROSOJ_BUILD_UI=OFF -DROSOJ_BUILD_BENCH=OFF

.PHONY: all deps build run test test-main test-asan test-tsan install clean

all: build

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    echo "Installing:$$missing"; \
	    apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing || exit 1; \
	  else \
	    echo "These Debian packages are missing:$$missing"; \
	    echo "Install them as root, then run make again:"; \
	    echo "  sudo apt-get update && sudo apt-get install -y$$missing"; \
	    exit 1; \
	  fi; \
	fi

build: deps
	cmake -S . -B $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/bin/rosoj

test: build
	cmake -S . -B $(BUILD)/asan $(CORE_ONLY) -DROSOJ_SANITIZER=address
	cmake --build $(BUILD)/asan -j $(JOBS)
	cmake -S . -B $(BUILD)/tsan $(CORE_ONLY) -DROSOJ_SANITIZER=thread
	cmake --build $(BUILD)/tsan -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 ctest --test-dir $(BUILD)/asan --output-on-failure -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ctest --test-dir $(BUILD)/tsan --output-on-failure -j $(JOBS)

install: build
	cmake --install $(BUILD) --prefix $(or $(PREFIX),/usr/local)

clean:
	rm -rf $(BUILD)
