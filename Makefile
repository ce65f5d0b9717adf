# The two commands a new user needs: `make run` and `make test`.
# Everything else (set-up, configure, build) happens on the way.

BUILD_DIR      ?= build
ASAN_BUILD_DIR ?= build-asan
JOBS           ?= $(shell nproc)
FILE           ?=

CMAKE_FLAGS    ?=

.PHONY: all setup setup-test build run test test-asan bench clean

all: build

setup:
	@./scripts/setup.sh

setup-test:
	@./scripts/setup.sh --test

$(BUILD_DIR)/CMakeCache.txt:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)

build: setup $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) --parallel $(JOBS)

run: build
	$(BUILD_DIR)/app/orvella-player $(if $(FILE),"$(FILE)")

test: setup-test $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) --parallel $(JOBS)
	./scripts/with-test-services.sh ctest --test-dir $(BUILD_DIR) --output-on-failure $(CTEST_FLAGS)

test-asan: setup-test
	cmake -S . -B $(ASAN_BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVELLA_SANITIZE=ON -DORVELLA_BUILD_BENCHMARKS=OFF $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD_DIR) --parallel $(JOBS)
	./scripts/with-test-services.sh ctest --test-dir $(ASAN_BUILD_DIR) --output-on-failure -L engine $(CTEST_FLAGS)

bench: setup-test $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) --parallel $(JOBS)
	./scripts/with-test-services.sh ctest --test-dir $(BUILD_DIR) -C bench -L benchmark --verbose

clean:
	rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR)
