# Convenience wrapper around CMake.
JOBS ?= $(shell nproc)
BUILD ?= build

.PHONY: all run test bench sanitize clean format install package

PREFIX ?= /usr/local

all: $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

$(BUILD)/Makefile:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release

run: all
	./$(BUILD)/celestra

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: all
	./$(BUILD)/bench/celestra_bench

sanitize:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCELESTRA_SANITIZE=ON -DCELESTRA_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

format:
	find platform shell engine chart database compare listings graphics app tests bench \
	  -name '*.cpp' -o -name '*.hpp' | xargs clang-format -i

install: all
	cmake --install $(BUILD) --prefix $(PREFIX)

package: all
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) build-asan
