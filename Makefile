# Developer and CI entry points. The work is done by scripts/build-config.sh; every
# configuration builds in its own directory under build/.
#
#   make build         install what the native build needs, then a Release build:
#                      build/release/bin/kxwsdl
#   make demo          build only the tool (release), then generate the proxy of the
#                      bundled example and show it
#   make install       build the tool and its manual page (release) and install them under
#                      PREFIX (default /usr/local): bin/kxwsdl, share/man/man1/kxwsdl.1
#   make package       the Debian package build/release/package/kxwsdl_VERSION_ARCH.deb
#   make windows-dist  the zip build/windows-dist/kxwsdlclient-VERSION-windows.zip: both COM
#                      DLLs (32- and 64-bit), their registration scripts, the example
#   make test          install missing packages, then build and test release, the package,
#                      asan, win64, win32 and the Windows zip (fails if any of them fails)
#   make test-release  make test-asan  make test-win64  make test-win32   one configuration
#   make test-package  make the package and check it (dpkg -x; as root dpkg -i and -r)
#   make test-windows-dist  make the zip and check it under Wine: its scripts register both
#                      DLLs, its example runs in the 64- and the 32-bit script host
#   make bench         native Release build with the benchmarks, then run them
#   make bench-compare kxwsdl against xmllint on synthetic descriptions of three sizes:
#                      time, peak memory, scaling, instruction counts (bench/compare.sh)
#   make fuzz          sanitizer build, then every fuzz target for FUZZ_SECONDS (default 600)
#   make format        format every C and C++ source of the project with clang-format
#                      (.clang-format); fixtures under tests/data are left as they are
#   make deps          only install the missing packages (scripts/install-deps.sh)
#   make clean         remove build/
#
# Variables: KX_JOBS (parallel jobs), KX_CTEST_TIMEOUT (seconds per test, default 300),
# KX_CTEST_ARGS (more CTest arguments, e.g. KX_CTEST_ARGS="-R Xml"), PREFIX (make install).

SHELL := /bin/bash
BUILD_ROOT := build
export KX_BUILD_ROOT := $(CURDIR)/$(BUILD_ROOT)
# The package is checked right after the release build it is made from.
CONFIGS := release package asan win64 win32 windows-dist
RUN := scripts/build-config.sh
PREFIX ?= /usr/local

.PHONY: all build demo install package windows-dist deps deps-native deps-package format test $(addprefix test-,$(CONFIGS)) bench bench-compare fuzz clean

all: build

build: deps-native
	$(RUN) build release

# The main job on the bundled example: generate the proxy and its structures, then show them.
DEMO_OUT := $(BUILD_ROOT)/demo

demo: deps-native
	$(RUN) build --target kxwsdl release
	rm -rf $(DEMO_OUT)
	$(BUILD_ROOT)/release/bin/kxwsdl generate examples/stockquote.wsdl --name StockQuoteProxy --out $(DEMO_OUT)
	@for f in $(DEMO_OUT)/*.srx $(DEMO_OUT)/*.srs; do [ -f "$$f" ] || continue; \
	  printf '\n===== %s =====\n' "$$f"; cat "$$f"; echo; done

# Builds nothing but the tool and its page, then copies them; DESTDIR is honoured too.
install: deps-native
	$(RUN) build --target kxwsdl --target kxwsdl-man release
	cmake --install $(BUILD_ROOT)/release --prefix "$(PREFIX)"

package: deps-package
	$(RUN) build package

windows-dist: deps
	$(RUN) build windows-dist

deps:
	scripts/install-deps.sh

deps-native:
	scripts/install-deps.sh --native

deps-package:
	scripts/install-deps.sh --package

# One recipe for all configurations (not prerequisites), so they run one after the other
# even under "make -j", and a failing one does not stop the others.
test: deps
	$(RUN) test $(CONFIGS)

$(addprefix test-,$(CONFIGS)): test-%: deps
	$(RUN) test $*

# The synthetic description (23 MB) is written by the generator beside the corpus, when
# it is there; the corpus documents are measured either way.
BENCH_GENERATOR := ../shared/tools/gen_bench_wsdl.py
BENCH_WSDL := $(BUILD_ROOT)/bench/synthetic.wsdl

bench: deps
	$(RUN) build bench
	@if [ -f $(BENCH_GENERATOR) ] && [ ! -f $(BENCH_WSDL) ]; then \
	  python3 $(BENCH_GENERATOR) 4000 12000 20 $(BENCH_WSDL); fi
	@if [ -f $(BENCH_WSDL) ]; then export KX_BENCH_WSDL=$(CURDIR)/$(BENCH_WSDL); fi; \
	$(BUILD_ROOT)/bench/bin/kxbench

# The script builds the release configuration itself and caches its descriptions under
# build/bench/.
bench-compare:
	scripts/install-deps.sh --bench
	bench/compare.sh

fuzz: deps
	scripts/fuzz.sh

format:
	scripts/install-deps.sh --format
	git ls-files -z '*.c' '*.cpp' '*.h' ':!:tests/data/**' | xargs -0 clang-format -i

clean:
	@if [ -d $(BUILD_ROOT)/wineprefix ]; then WINEPREFIX="$(KX_BUILD_ROOT)/wineprefix" wineserver -k 2>/dev/null || true; fi
	rm -rf $(BUILD_ROOT)
