# make run  - set up, build Release into build/ and start the game on the default pack
# make test - set up, build Debug with sanitizers into build-test/ and run the test suite
# make bench - build the benchmarks in Release and run them

JOBS ?= $(shell nproc)
WERROR := $(if $(CI),ON,OFF)

.PHONY: run test bench setup build build-test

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
