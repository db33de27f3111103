# Entry point for building, testing and demonstrating the installer.
#   make deps   install every Debian package the build and the tests need
#   make build  build/OstraneInstaller.exe and everything else
#   make test   deps + build + the whole test suite under Wine
#   make demo   deps + build + a real unattended installation under Wine
#   make bench  the installation benchmark, beside an NSIS installer of the same files
#   make fuzz   deps + the fuzz targets, each run for FUZZ_SECONDS (60 by default)
#   make sign   the build with every shipped program signed: SIGN_CERT=cert.pem SIGN_KEY=key.pem
#               (or SIGN_CERT=both.p12), optional SIGN_TIMESTAMP=URL and, in the environment, SIGN_PASS
BUILD ?= build
JOBS ?= $(shell nproc)
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

DEB_PACKAGES := cmake make mingw-w64 g++ lzma-dev libz-mingw-w64-dev zlib1g-dev googletest \
                wine wine32:i386 wine64 xvfb imagemagick xz-utils time \
                locales clang libclang-rt-14-dev osslsigncode openssl
BENCH_PACKAGES := nsis rsync
HOST_DIR := $(BUILD)/host
# Warnings fail the build in CI (CI=true, or WERROR=ON by hand).
WERROR ?= $(if $(filter true,$(CI)),ON,OFF)
PREFIX := $(abspath $(BUILD))/wineprefix
WINE_ENV := WINEPREFIX=$(PREFIX) WINEDEBUG=-all

FUZZ_SECONDS ?= 60
FUZZ_DIR := $(BUILD)/fuzz

# Signing: given to the build, which signs each shipped program after it is
# linked (see cmake/sign-program.sh). Without SIGN_CERT nothing is signed.
SIGN_CERT ?=
SIGN_KEY ?=
SIGN_TIMESTAMP ?=
SIGN_ARGS := -DOSTRANE_SIGN_CERT=$(if $(SIGN_CERT),$(abspath $(SIGN_CERT))) \
             -DOSTRANE_SIGN_KEY=$(if $(SIGN_KEY),$(abspath $(SIGN_KEY))) -DOSTRANE_SIGN_TIMESTAMP=$(SIGN_TIMESTAMP)

.PHONY: deps bench-deps build sign test demo bench fuzz prefix clean

# Installs the packages of $(1) that are missing.
define install-missing
	@missing=$$(for p in $(1); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  $(SUDO) dpkg --add-architecture i386 && \
	  $(SUDO) apt-get update -q && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -q $$missing; \
	fi
endef

deps:
	$(call install-missing,$(DEB_PACKAGES))

# The benchmark alone builds its peer installer and puts clean Wine prefixes back.
bench-deps:
	$(call install-missing,$(BENCH_PACKAGES))

build:
	cmake -S tools -B $(HOST_DIR) -DCMAKE_BUILD_TYPE=Release -DOSTRANE_WERROR=$(WERROR) >/dev/null
	cmake --build $(HOST_DIR) -j $(JOBS)
	# The cache holds the toolchain file as an absolute path; handing it the
	# same form again keeps a re-configure from reporting it unused.
	cmake -S . -B $(BUILD) -DCMAKE_TOOLCHAIN_FILE=$(abspath cmake/mingw-i686.cmake) -DCMAKE_BUILD_TYPE=Release \
	      -DOSTRANE_WERROR=$(WERROR) -DOSTRANE_HOST_TOOLS_DIR=$(abspath $(HOST_DIR)) $(SIGN_ARGS) >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# Every shipped program is linked again, so that each is signed, and the
# payload and the installer are made again from the signed ones.
sign:
	@[ -n "$(SIGN_CERT)" ] || { echo "make sign needs SIGN_CERT (and SIGN_KEY for a PEM certificate)" >&2; exit 2; }
	rm -f $(BUILD)/OstraneInstaller.exe $(BUILD)/uninst.exe $(BUILD)/product/package/*.exe $(BUILD)/product/package/*.dll
	$(MAKE) build SIGN_CERT=$(SIGN_CERT) SIGN_KEY=$(SIGN_KEY) SIGN_TIMESTAMP=$(SIGN_TIMESTAMP)
	@sig=$$(mktemp -u); for f in $(BUILD)/OstraneInstaller.exe $(BUILD)/uninst.exe $(BUILD)/package-stage/*.exe \
	                              $(BUILD)/package-stage/*.dll; do \
	  osslsigncode extract-signature -in "$$f" -out "$$sig" >/dev/null 2>&1 || { echo "$$f is not signed" >&2; exit 1; }; \
	  rm -f "$$sig"; echo "signed: $$f"; \
	done

# One Wine prefix per build directory, made once.
prefix: $(PREFIX)/.ready
$(PREFIX)/.ready:
	rm -rf $(PREFIX)
	$(WINE_ENV) WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i </dev/null
	# A crashing test program must end, not wait for a click on Wine's crash dialog.
	$(WINE_ENV) wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f </dev/null >/dev/null
	$(WINE_ENV) wineserver -w
	touch $@

test: deps build prefix
	BUILD=$(BUILD) tests/run-suite.sh

# The build shows as one progress line per target built, its whole output
# kept in $(BUILD)/demo-build.log (and its end shown when it fails), so that
# the demo's own part reads.
demo: deps
	@mkdir -p $(BUILD)
	@echo "Building (the whole output goes to $(BUILD)/demo-build.log)"
	@{ $(MAKE) --no-print-directory build 2>&1; echo $$? >$(BUILD)/demo-build.status; } | tee $(BUILD)/demo-build.log | \
	  grep --line-buffered -E '^\[ *[0-9]+%\] Built target'; \
	  status=$$(cat $(BUILD)/demo-build.status); \
	  [ "$$status" = 0 ] || { tail -n 40 $(BUILD)/demo-build.log; exit "$$status"; }
	@$(MAKE) --no-print-directory prefix
	BUILD=$(BUILD) tests/demo.sh

bench: deps bench-deps build
	BUILD=$(BUILD) bench/run.sh

# Native, with clang's libFuzzer and sanitizers; needs no Wine.
fuzz: deps
	cmake -S fuzz -B $(FUZZ_DIR) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	      -DCMAKE_BUILD_TYPE=Release -DOSTRANE_WERROR=$(WERROR) >/dev/null
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	FUZZ_DIR=$(FUZZ_DIR) FUZZ_SECONDS=$(FUZZ_SECONDS) fuzz/run.sh

clean:
	-$(WINE_ENV) wineserver -k
	rm -rf $(BUILD)
