# Convenience wrapper around CMake. `make run` and `make test` first install the Debian
# packages they need that are missing (tools/packages/*.txt, through tools/packages/ensure).
JOBS ?= $(shell nproc)
BUILD ?= build
ENSURE = tools/packages/ensure

.PHONY: all run test bench sanitize sanitize-clang clean format tidy install package web \
        web-serve web-test

PREFIX ?= /usr/local
# A new build directory is configured for the program alone; one configured already keeps its
# choice (a later make test turns the tests on).
PROGRAM_ONLY_IF_NEW = $$(test -f $(BUILD)/CMakeCache.txt || echo -DCELESTRA_TESTS=OFF)

# Everything (program, tests, fuzz replays, benchmarks), configured each time with the tests
# required, so that a configuration made by `make run` without them is never kept.
all:
	@$(ENSURE) build test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DCELESTRA_TESTS=ON -DCELESTRA_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)

# The program alone (not the tests, fuzzers or benchmarks), then started in this terminal. A
# build directory configured already (by make test, say) is kept as it is.
run:
	@$(ENSURE) build
	@test -f $(BUILD)/Makefile || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(PROGRAM_ONLY_IF_NEW)
	cmake --build $(BUILD) -j $(JOBS) --target celestra
	./$(BUILD)/celestra

test: all
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

# The digest check first (no speed-up may change a stored value), then the README's speed table:
# the chart, cusp, search and import figures beside the previous engine's and Swiss Ephemeris'
# (bench/speed_table.sh; CPU=N and ROUNDS=N choose the processor and the rounds). The whole
# benchmark binary is ./$(BUILD)/bench/celestra_bench.
bench:
	@$(ENSURE) build test bench
	$(MAKE) all
	cmake --build $(BUILD) --target chart_digest_check
	JOBS=$(JOBS) bench/speed_table.sh $(BUILD)

sanitize:
	@$(ENSURE) build test
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCELESTRA_SANITIZE=ON -DCELESTRA_BENCH=OFF \
	  -DCELESTRA_WERROR=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

# The same sanitizer run built with clang, whose checks differ from GCC's in places.
sanitize-clang:
	@$(ENSURE) build test ci
	CC=clang CXX=clang++ cmake -S . -B build-asan-clang -DCMAKE_BUILD_TYPE=Debug \
	  -DCELESTRA_SANITIZE=ON -DCELESTRA_BENCH=OFF -DCELESTRA_WERROR=ON
	cmake --build build-asan-clang -j $(JOBS)
	cd build-asan-clang && ctest --output-on-failure -j $(JOBS)

format:
	find base platform shell engine chart database compare listings graphics app tests bench \
	  -name '*.cpp' -o -name '*.hpp' | xargs clang-format -i

# The checks of .clang-tidy over the program's sources (needs clang-tidy; the build's
# compile_commands.json says how each file is compiled).
tidy: all
	run-clang-tidy -p $(BUILD) -quiet \
	  '^$(CURDIR)/(base|engine|platform|shell|chart|database|compare|listings|graphics|app)/'

# The prefix is configured before the build, since the program and its manual page name the
# installed data directory.
install:
	@$(ENSURE) build
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX) $(PROGRAM_ONLY_IF_NEW)
	cmake --build $(BUILD) -j $(JOBS)
	cmake --install $(BUILD)

# The Debian package links the shared libraries, as Debian's policy asks of its packages (a
# build for this machine alone links curses, libpng and zlib statically: CELESTRA_STATIC_LIBRARIES).
package:
	@$(ENSURE) build package
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=/usr -DCELESTRA_STATIC_LIBRARIES=OFF \
	  $(PROGRAM_ONLY_IF_NEW)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && cpack -G DEB

# The browser edition: build-web/celestra.html with its .js, .wasm and data, built by Debian's
# emscripten from its own frozen cache of system libraries (EM_CACHE is left alone: set
# elsewhere it breaks every build). npm installs the pinned xterm.js and playwright-core.
WEB_BUILD ?= build-web
WEB_ENV = env -u EM_CACHE NODE_PATH=/usr/share/nodejs
web:
	@$(ENSURE) build web
	cd web && npm ci --no-audit --no-fund --loglevel=error
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DCELESTRA_TESTS=OFF
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# The browser edition's tests: the unit tests and the chart digest under node, the key scripts
# of the node build beside the native headless run's, and the page in chromium against the
# native screens (the native program from make test, built first when it is missing).
web-test:
	@$(ENSURE) build test web
	cd web && npm ci --no-audit --no-fund --loglevel=error
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DCELESTRA_TESTS=ON
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	cd $(WEB_BUILD) && $(WEB_ENV) ctest --output-on-failure --no-tests=error -j $(JOBS)
	@test -f $(BUILD)/Makefile || cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(PROGRAM_ONLY_IF_NEW)
	cmake --build $(BUILD) -j $(JOBS) --target celestra
	cd web && CELESTRA_WEB_BUILD=$(abspath $(WEB_BUILD)) CELESTRA_NATIVE=$(abspath $(BUILD))/celestra \
	  node --test tests/

# Serves the page on 127.0.0.1:8080 with the headers its threads need.
web-serve:
	@test -f $(WEB_BUILD)/celestra.html || { echo "make web first"; exit 1; }
	python3 web/serve.py --directory $(WEB_BUILD) --port 8080

clean:
	rm -rf $(BUILD) build-asan build-asan-clang $(WEB_BUILD)
