# Convenience wrapper around CMake.
JOBS ?= $(shell nproc)
BUILD ?= build

.PHONY: all run test bench sanitize sanitize-clang clean format install package

PREFIX ?= /usr/local

all: $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

$(BUILD)/Makefile:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

# The program alone (not the tests, fuzzers or benchmarks), then started in this terminal.
run: $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS) --target celestra
	./$(BUILD)/celestra

test: all
	cd $(BUILD) && ctest --output-on-failure --no-tests=error -j $(JOBS)

# The digest check first (no speed-up may change a stored value), then every benchmark, then the
# chart and search figures beside the previous engine's, with their ratios.
bench: all
	cmake --build $(BUILD) --target chart_digest_check
	./$(BUILD)/bench/celestra_bench
	JOBS=$(JOBS) bench/against_previous.sh $(BUILD)

sanitize:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCELESTRA_SANITIZE=ON -DCELESTRA_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

# The same sanitizer run built with clang, whose checks differ from GCC's in places.
sanitize-clang:
	CC=clang CXX=clang++ cmake -S . -B build-asan-clang -DCMAKE_BUILD_TYPE=Debug \
	  -DCELESTRA_SANITIZE=ON -DCELESTRA_BENCH=OFF
	cmake --build build-asan-clang -j $(JOBS)
	cd build-asan-clang && ctest --output-on-failure -j $(JOBS)

format:
	find platform shell engine chart database compare listings graphics app tests bench \
	  -name '*.cpp' -o -name '*.hpp' | xargs clang-format -i

# The prefix is configured before the build, since the program and its manual page name the
# installed data directory.
install:
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD) -j $(JOBS)
	cmake --install $(BUILD)

package:
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) build-asan build-asan-clang
