# Set-up and everyday commands. `make deps`, `make demo` and `make test` work on a fresh Debian 12
# machine: they install the missing packages (tools/install-deps.sh), configure and build in
# build/, then run. `make build` only configures and builds.
BUILD ?= build
SAN_BUILD ?= build-sanitize
CLANG_BUILD ?= build-clang
SCALAR_BUILD ?= build-scalar
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
# WERROR=ON makes compiler warnings errors (CI sets it); given, it reconfigures the build folder.
WERROR ?=

# What building needs; what the test suite needs besides (the table and manual-page checks);
# what the clang build and the package need.
PACKAGES := g++ cmake make pkg-config libgtest-dev libgmock-dev libxerces-c-dev libcrypto++-dev \
            libboost-program-options-dev libboost-dev libsqlite3-dev sqlite3
TEST_PACKAGES := python3 unicode-data groff-base
CLANG_PACKAGES := clang
PACKAGE_PACKAGES := dpkg-dev

INSTALL_DEPS := ./tools/install-deps.sh

# $(call configure,FOLDER,BUILD TYPE,CMAKE ARGUMENTS): configures FOLDER when it has no cache yet
# or when WERROR is given.
define configure
	@if [ ! -f $(1)/CMakeCache.txt ] || [ -n "$(WERROR)" ]; then \
	  echo cmake -S . -B $(1) -DCMAKE_BUILD_TYPE=$(2) $(if $(WERROR),-DTAMSIC_WERROR=$(WERROR)) $(3); \
	  cmake -S . -B $(1) -DCMAKE_BUILD_TYPE=$(2) $(if $(WERROR),-DTAMSIC_WERROR=$(WERROR)) $(3); \
	fi
endef

.PHONY: all deps test-deps build demo test test-sanitize ci-clang ci-scalar install package bench clean

all: build

deps:
	@$(INSTALL_DEPS) $(PACKAGES)

test-deps:
	@$(INSTALL_DEPS) $(PACKAGES) $(TEST_PACKAGES)

build:
	$(call configure,$(BUILD),RelWithDebInfo)
	cmake --build $(BUILD) -j $(JOBS)

demo: deps
	$(MAKE) build
	./examples/run-demo.sh $(BUILD)

test: test-deps
	$(MAKE) build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitize: test-deps
	$(call configure,$(SAN_BUILD),Debug,-DTAMSIC_SANITIZE=ON)
	cmake --build $(SAN_BUILD) -j $(JOBS)
	cd $(SAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# The whole suite built with clang++ in its own folder.
ci-clang: test-deps
	@$(INSTALL_DEPS) $(CLANG_PACKAGES)
	$(call configure,$(CLANG_BUILD),RelWithDebInfo,-DCMAKE_CXX_COMPILER=clang++)
	cmake --build $(CLANG_BUILD) -j $(JOBS)
	cd $(CLANG_BUILD) && ctest --output-on-failure -j $(JOBS)

# The input tests in a build without the SSE2 scans (TAMSIC_SCALAR_ONLY).
ci-scalar: deps
	$(call configure,$(SCALAR_BUILD),RelWithDebInfo,-DTAMSIC_SCALAR_ONLY=ON)
	cmake --build $(SCALAR_BUILD) -j $(JOBS) --target test_input
	cd $(SCALAR_BUILD) && ./test_input

# The programs, Kavo.xsd and the manual pages under PREFIX (see README "Installation").
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# A .deb in build/ whose dependencies are the runtime libraries' packages (dpkg-shlibdeps).
package: deps
	@$(INSTALL_DEPS) $(PACKAGE_PACKAGES)
	$(MAKE) build
	cd $(BUILD) && cpack -G DEB

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(CLANG_BUILD) $(SCALAR_BUILD)
