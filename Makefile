# The two commands a new user needs: `make run` and `make test`.
# Everything else (set-up, configure, build) happens on the way.

BUILD_DIR      ?= build
ASAN_BUILD_DIR ?= build-asan
PACKAGE_BUILD_DIR ?= build-package
JOBS           ?= $(shell nproc)
FILE           ?=

CMAKE_FLAGS    ?=

.PHONY: all setup setup-test build run test test-asan bench package clean

all: build

setup:
	@./scripts/setup.sh

setup-test:
	@./scripts/setup.sh --test

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: setup $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) --parallel $(JOBS)

# FILE reaches the player through the environment, so that no character of
# it is taken for shell syntax.
run: export ORVELLA_RUN_FILE := $(value FILE)
run: build
	"$(BUILD_DIR)/app/orvella-player" $${ORVELLA_RUN_FILE:+"$$ORVELLA_RUN_FILE"}

test: setup-test $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) --parallel $(JOBS)
	JOBS=$(JOBS) ./scripts/prepare-package-test.sh $(BUILD_DIR) $(PACKAGE_BUILD_DIR)
	./scripts/with-test-services.sh ctest --test-dir $(BUILD_DIR) --output-on-failure $(CTEST_FLAGS)

test-asan: setup-test
	cmake -S . -B $(ASAN_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVELLA_SANITIZE=ON -DORVELLA_BUILD_BENCHMARKS=OFF $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD_DIR) --parallel $(JOBS)
	./scripts/with-test-services.sh ctest --test-dir $(ASAN_BUILD_DIR) --output-on-failure -L engine $(CTEST_FLAGS)

bench: setup-test $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) --parallel $(JOBS)
	./scripts/with-test-services.sh ctest --test-dir $(BUILD_DIR) -C bench -L benchmark --verbose

# The Debian package, built as a distribution builds it: without the update
# check (the package manager updates it). The screenshot that the AppStream
# metadata names is taken from the real window on the way.
package: setup-test
	cmake -S . -B $(PACKAGE_BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
		-DORVELLA_BUILD_TESTS=OFF -DORVELLA_BUILD_BENCHMARKS=OFF -DORVELLA_UPDATE_MANIFEST_URL= $(CMAKE_FLAGS)
	cmake --build $(PACKAGE_BUILD_DIR) --parallel $(JOBS)
	cmake --build $(PACKAGE_BUILD_DIR) --target screenshot
	cd $(PACKAGE_BUILD_DIR) && cpack -G DEB
	lintian --fail-on error $(PACKAGE_BUILD_DIR)/orvella-player_*_*.deb

clean:
	rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR) $(PACKAGE_BUILD_DIR)
