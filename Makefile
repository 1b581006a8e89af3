# SPDX-FileCopyrightText: 2026 The knobscale developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The front door: `make run` and `make test` set up a fresh Debian 12 machine, build, and go.
# `make run`, `make package` ask only for what building and running need; `make test`, `make fuzz`
# and `make bench` add the test tools (scripts/install-deps). `make install` and `make check`
# install no packages.
BUILD_DIR   ?= build
RELEASE_DIR := $(BUILD_DIR)/release
TEST_DIR    := $(BUILD_DIR)/test
BENCH_DIR   := $(BUILD_DIR)/bench
# Where `make package` leaves the .deb; `make test` builds and checks one of its own.
PACKAGE_DIR ?= .
TEST_PACKAGE_DIR := $(BUILD_DIR)/package
CMAKE_GEN   := -G Ninja
JOBS        ?= $(shell nproc)

# The test tree's settings, which `make test` and `make check` share: sanitizers, and warnings as
# errors (a user's build keeps them warnings: KNOBSCALE_WERROR is off by default).
TEST_CONFIG := -DCMAKE_BUILD_TYPE=Debug -DKNOBSCALE_SANITIZE=ON -DKNOBSCALE_WERROR=ON \
               -DKNOBSCALE_TEST_BUILD_ROOT=$(abspath $(BUILD_DIR))
# The test tiers `make check` runs (ctest labels; the README says what each holds): a test runs
# when every tier it has is named. The fast ones by default; e.g. TIERS='unit program
# slow' adds the soaks and sweeps, TIERS='display slow' is every test of a display or printer.
TIERS       ?= unit program
ALL_TIERS   := unit program display slow package
# More arguments for ctest in `make check`, e.g. CTEST_ARGS='-R MainWindow'.
CTEST_ARGS  ?=
empty       :=
space       := $(empty) $(empty)

.PHONY: all deps test-deps release release-build run test test-build check bench fuzz install \
        package package-only clean format uninstall

all: release

deps:
	@./scripts/install-deps run

test-deps:
	@./scripts/install-deps test

release: deps
	@$(MAKE) --no-print-directory release-build

# The release build alone, without looking at packages: what `make install` builds when it must.
release-build:
	@cmake -S . -B $(RELEASE_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DKNOBSCALE_TESTS=OFF \
	    -DKNOBSCALE_BENCH=OFF >/dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS)

# Without a display there is nothing to open, so it says so before installing or building anything.
run:
	@./scripts/run-window --check-display
	@$(MAKE) --no-print-directory release
	@./scripts/run-window $(RELEASE_DIR)

package: release
	@$(MAKE) --no-print-directory package-only

package-only:
	@mkdir -p $(PACKAGE_DIR)
	@cd $(RELEASE_DIR) && cpack -G DEB -B $(abspath $(PACKAGE_DIR))/.cpack >/dev/null
	@mv $(abspath $(PACKAGE_DIR))/.cpack/knobscale_*.deb $(PACKAGE_DIR)/
	@rm -rf $(abspath $(PACKAGE_DIR))/.cpack
	@echo "package: $$(ls $(PACKAGE_DIR)/knobscale_*.deb)"

# The suite also checks the Debian package, so the release build and the package come first; the
# package tests then must find them (KNOBSCALE_REQUIRE_PACKAGE) rather than skip.
test: test-deps
	@$(MAKE) --no-print-directory test-build
	@rm -rf $(TEST_PACKAGE_DIR)
	@$(MAKE) --no-print-directory release-build
	@$(MAKE) --no-print-directory package-only PACKAGE_DIR=$(TEST_PACKAGE_DIR)
	@KNOBSCALE_WERROR=ON ./scripts/run-fuzz short $(BUILD_DIR)/fuzz
	@cd $(TEST_DIR) && KNOBSCALE_REQUIRE_PACKAGE=1 ctest --output-on-failure -j $(JOBS)

test-build:
	@cmake -S . -B $(TEST_DIR) $(CMAKE_GEN) $(TEST_CONFIG) >/dev/null
	@cmake --build $(TEST_DIR) -j $(JOBS)

# The edit-build-test loop: builds the test tree and runs the tests of TIERS, and nothing else. It
# installs no package, builds no release build or package and runs no fuzzing; by default it runs
# the fast tiers, leaving out the display servers and print system, the soaks and sweeps, and the
# package's tests, which `make test` runs with the rest.
check:
	@$(MAKE) --no-print-directory test-build
	@cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS) \
	    --label-regex '^($(subst $(space),|,$(strip $(TIERS))))$$' \
	    $(if $(filter-out $(TIERS),$(ALL_TIERS)),--label-exclude \
	        '^($(subst $(space),|,$(strip $(filter-out $(TIERS),$(ALL_TIERS)))))$$') $(CTEST_ARGS)

# Benchmarks build in a folder of their own, so the release build stays without them.
bench: test-deps
	@cmake -S . -B $(BENCH_DIR) $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DKNOBSCALE_TESTS=OFF \
	    -DKNOBSCALE_BENCH=ON >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS)
	@./scripts/run-benchmarks $(BENCH_DIR)

fuzz: test-deps
	@./scripts/run-fuzz long $(BUILD_DIR)/fuzz

# Installs the release build as it is; builds it first only when it is missing or out of date,
# as the user who ran `sudo make install` rather than as root.
install:
	@./scripts/install-release $(RELEASE_DIR)

# Removes what `make install` installed from the release build, and the folders it created.
uninstall:
	@./scripts/uninstall-release $(RELEASE_DIR)

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	@rm -rf $(BUILD_DIR)
