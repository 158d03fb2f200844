# make run  - set up, build Release into build/ and start the game on the default pack
# make test - set up, build Debug with sanitizers into build-test/ and run the test suite
# make bench - build the benchmarks in Release and run them
# make fuzz  - build the fuzz targets with clang into build-fuzz/ and run each
#              over its seeds, then for FUZZ_SECONDS seconds

JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
WERROR := $(if $(CI),ON,OFF)

.PHONY: run test bench fuzz setup build build-test build-fuzz

setup:
	@scripts/setup

build: setup
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALLOWMARK_TESTS=OFF -DTALLOWMARK_WERROR=$(WERROR)
	cmake --build build -j $(JOBS)

run: build
	./build/tallowmark $(ARGS)

build-test: setup
	cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTALLOWMARK_SANITIZE=ON -DTALLOWMARK_WERROR=$(WERROR)
	cmake --build build-test -j $(JOBS)

test: build-test
	cd build-test && ctest --output-on-failure -j $(JOBS)

bench: setup
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALLOWMARK_TESTS=OFF -DTALLOWMARK_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	for b in build-bench/bench/bench_*; do $$b; done

build-fuzz: setup
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang-14 \
	  -DCMAKE_CXX_COMPILER=clang++-14 -DTALLOWMARK_FUZZ=ON -DTALLOWMARK_TESTS=OFF -DTALLOWMARK_WERROR=$(WERROR)
	cmake --build build-fuzz -j $(JOBS)

fuzz: build-fuzz
	scripts/fuzz build-fuzz $(FUZZ_SECONDS)
