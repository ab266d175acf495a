# The two commands a fresh Debian 12 machine needs: `make test` and `make play`.

PACKAGES := g++ clang cmake ninja-build pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
            libcurl4-openssl-dev nlohmann-json3-dev ca-certificates \
            libcli11-dev libncurses-dev tmux libclang-rt-14-dev
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
PRESET ?= release
FURROW := build/$(PRESET)/app/furrow

.PHONY: all deps configure build test play bench clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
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

clean:
	rm -rf build
