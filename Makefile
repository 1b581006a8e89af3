# The front door: `make run` and `make test` set up a fresh Debian 12 machine, build, and go.
BUILD_DIR   ?= build
RELEASE_DIR := $(BUILD_DIR)/release
TEST_DIR    := $(BUILD_DIR)/test
CMAKE_GEN   := -G Ninja
JOBS        ?= $(shell nproc)

.PHONY: all deps release run test bench fuzz install clean format

all: release

deps:
	@./scripts/install-deps

release: deps
	@cmake -S . -B $(RELEASE_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DKNOBSCALE_TESTS=OFF \
	    -DKNOBSCALE_BENCH=ON >/dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS)

run: release
	@./scripts/run-window $(RELEASE_DIR)

test: deps
	@cmake -S . -B $(TEST_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DKNOBSCALE_SANITIZE=ON \
	    >/dev/null
	@cmake --build $(TEST_DIR) -j $(JOBS)
	@./scripts/run-fuzz short $(BUILD_DIR)/fuzz
	@cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

bench: release
	@./scripts/run-benchmarks $(RELEASE_DIR)

fuzz: deps
	@./scripts/run-fuzz long $(BUILD_DIR)/fuzz

install: release
	@cmake --install $(RELEASE_DIR)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD_DIR)
