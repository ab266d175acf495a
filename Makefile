# The two commands a fresh Debian 12 machine needs: `make test` and `make play`.

PACKAGES := g++ clang cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
            libcurl4-openssl-dev nlohmann-json3-dev ca-certificates \
            libcli11-dev libncurses-dev tmux libclang-rt-14-dev
# The WebAssembly build: Debian's emscripten, node for its command line and tests, GoogleTest's
# sources (googletest) for the store's tests under node, Chromium for the page's tests. node and npm
# are taken as found when present (another packaging of them would conflict with Debian's); else
# Debian's nodejs and npm, which bring node 18 on Debian 12.
WEB_PACKAGES := emscripten chromium tmux libcli11-dev nlohmann-json3-dev googletest
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
PRESET ?= release
FURROW := build/$(PRESET)/app/furrow

.PHONY: all deps configure build test play bench clean web-deps web-build web web-test web-bench web-hand

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
		echo "Installing:" $$missing; \
		$(SUDO) apt-get update && $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	fi

web-deps:
	@missing=$$(for p in $(WEB_PACKAGES); do dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	command -v node >/dev/null || missing="$$missing nodejs"; \
	command -v npm >/dev/null || missing="$$missing npm"; \
	if [ -n "$$missing" ]; then \
		echo "Installing:" $$missing; \
		$(SUDO) apt-get update && $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	fi

configure: deps
	cmake --preset $(PRESET)

build: configure
	cmake --build --preset $(PRESET)

test: build
	ctest --preset $(PRESET)

# Only the game: the test suites wait for `make test`.
play: configure
	cmake --build --preset $(PRESET) --target furrow
	$(FURROW) play

bench: build
	cmake --build --preset $(PRESET) --target benchmarks
	@for b in build/$(PRESET)/bench/*_bench; do echo "== $$b"; $$b || exit 1; done

# build/web/site (the page) and build/web/node/furrow.js (the command line under node).
web-build: web-deps
	cmake --preset web
	cmake --build --preset web

web: web-build
	node app/web/serve.js build/web/site 127.0.0.1 8080

# The web build's tests: every runner script under node, both builds against each other (so the
# native build too), and the page in headless Chromium.
web-test: build web-build
	npm ci --prefix tests/web --no-audit --no-fund
	ctest --preset web

# Level 1 played in the page at its own pace by a player program, with held keys and then with the
# mouse, each session's recording replayed natively: minutes of real time, so no test.
web-hand: build web-build
	npm ci --prefix tests/web --no-audit --no-fund
	node tests/web/hand_play.js keys --site build/web/site --native build/$(PRESET)
	node tests/web/hand_play.js mouse --site build/web/site --native build/$(PRESET)

web-bench: build web-build
	npm ci --prefix tests/web --no-audit --no-fund
	node bench/web_bench.js build/$(PRESET) build/web

clean:
	rm -rf build
