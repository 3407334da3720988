# The two commands a new user needs: `make run` and `make test`. Both install what is missing
# from Debian's packages first, then configure and build with the CMake presets.
# `make fuzz` runs each libFuzzer target for FUZZ_SEGUNDOS seconds (with FUZZ_TRABAJOS parallel
# processes); `make bench` runs the benchmarks on the release build.

# What building and running the programs need: all that `make install` installs.
PAQUETES_PROGRAMA := cmake ninja-build g++ make qt6-base-dev qt6-svg-dev qt6-qpa-plugins \
                     libgl-dev fonts-dejavu-core fonts-wine \
                     pkg-config libcli11-dev libxlsxwriter-dev libzip-dev libexpat1-dev \
                     libxcb1-dev libfontconfig-dev qt6-translations-l10n
# Besides, for the tests and the checks.
PAQUETES := $(PAQUETES_PROGRAMA) \
            xvfb xauth xdotool xsel xclip x11-utils imagemagick openbox \
            valgrind clang-tidy clang-format desktop-file-utils \
            python3-openpyxl libxcb-damage0-dev
# The screen-reader test reads the accessibility tree over AT-SPI on a private session bus.
PAQUETES += at-spi2-core python3-pyatspi dbus-daemon
PAQUETES_FUZZ := cmake ninja-build make clang libclang-rt-14-dev
# The Windows build: the cross compiler, Wine for the tests, NSIS for the installer; the host Qt
# (its tools run in the cross build, its SVG module draws the pictures) and dpkg-dev to unpack
# Debian's Qt source for the Qt-for-Windows build.
PAQUETES_WINDOWS := $(PAQUETES) g++-mingw-w64-x86-64-posix mingw-w64-tools wine64 nsis dpkg-dev \
                    xz-utils

FUZZ_SEGUNDOS ?= 60
FUZZ_TRABAJOS ?= 1
# The targets work in temporary program directories; in memory, the flushes of every save cost
# nothing and the save target runs about ten times faster.
FUZZ_TMPDIR ?= $(if $(wildcard /dev/shm),/dev/shm,/tmp)

.PHONY: all deps deps-programa deps-fuzz configure build build-asan run test fuzz bench bench-lote bench-inventario install \
        uninstall clean deps-windows qt-windows build-windows windows test-windows

all: build

# apt-get runs only when a package is missing: once `update`, then `install` of what is missing.
define instala
	@faltan=""; \
	for p in $(1); do \
	  dpkg-query -W -f='$${Status}\n' "$$p" 2>/dev/null | grep -q 'install ok installed' || faltan="$$faltan $$p"; \
	done; \
	if [ -n "$$faltan" ]; then \
	  echo "Instalando:$$faltan"; \
	  if [ "$$(id -u)" = 0 ]; then sudo=""; else sudo="sudo"; fi; \
	  $$sudo apt-get update && \
	  $$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y $$faltan; \
	fi
endef

deps:
	$(call instala,$(PAQUETES))

deps-programa:
	$(call instala,$(PAQUETES_PROGRAMA))

deps-fuzz:
	$(call instala,$(PAQUETES_FUZZ))

configure: deps
	cmake --preset dev

build: configure
	cmake --build --preset dev

run: build
	./build/bin/emisiones

# The developer build's tests (with the clang-format and clang-tidy checks), then the whole suite
# again under AddressSanitizer and UndefinedBehaviorSanitizer.
test: build build-asan
	ctest --preset dev
	ctest --preset asan

build-asan: deps
	cmake --preset asan
	cmake --build --preset asan

# Each target grows its own corpus in build-fuzz/corpus/<target> from the committed seeds in
# fuzz/corpus/<target>; a finding is written to build-fuzz/hallazgos/ and stops the run.
fuzz: deps-fuzz
	cmake --preset fuzz
	cmake --build --preset fuzz
	@mkdir -p build-fuzz/hallazgos
	@for t in $$(cat build-fuzz/fuzz/objetivos); do \
	  mkdir -p build-fuzz/corpus/$$t; \
	  if [ "$(FUZZ_TRABAJOS)" -gt 1 ]; then paralelo="-fork=$(FUZZ_TRABAJOS)"; else paralelo=""; fi; \
	  echo "== fuzz_$$t: $(FUZZ_SEGUNDOS) s"; \
	  TMPDIR=$(FUZZ_TMPDIR) ./build-fuzz/fuzz/fuzz_$$t $$paralelo -max_total_time=$(FUZZ_SEGUNDOS) -print_final_stats=1 \
	    -artifact_prefix=build-fuzz/hallazgos/$$t- build-fuzz/corpus/$$t fuzz/corpus/$$t \
	    2>build-fuzz/fuzz_$$t.log || { tail -40 build-fuzz/fuzz_$$t.log; exit 1; }; \
	  grep -E '^(stat::number_of_executed_units|#[0-9]+: cov|#[0-9]+.*DONE)' build-fuzz/fuzz_$$t.log \
	    | tail -2 || true; \
	done

# The settings store against cat and cp of the same files (BANCO_RONDAS rounds), then the
# program's start-up against a bare Qt window and a plain window with the same first step
# (BANCO_RONDAS_ARRANQUE rounds, alternated, on an X server and window manager of its own).
BANCO_RONDAS ?= 9
BANCO_RONDAS_ARRANQUE ?= 21
bench: deps
	cmake --preset release
	cmake --build --preset release --target banco_archivos banco_arranque emisiones ventana_vacia ventana_paso0
	./build-release/bench/banco_archivos $(BANCO_RONDAS)
	./build-release/bench/banco_arranque $(BANCO_RONDAS_ARRANQUE)

# emisiones-lote on generated inventories of 1 K, 100 K, 1 M and 10 M rows against wc -l and cat
# (BANCO_RONDAS_LOTE rounds, on one core): rows per second and peak memory. BANCO_OTRO_LOTE names
# another build of the program to run alternated with this one in the same rounds.
BANCO_RONDAS_LOTE ?= 5
BANCO_OTRO_LOTE ?=
bench-lote: deps
	cmake --preset release
	cmake --build --preset release --target banco_lote emisiones-lote
	./build-release/bench/banco_lote ./build-release/bin/emisiones-lote dat $(BANCO_RONDAS_LOTE) $(BANCO_OTRO_LOTE)

# The inventory window opening 100 K and 1 M rows against emisiones-lote on the same file
# (BANCO_RONDAS_INVENTARIO rounds, alternated): time to the first rows shown and to the totals,
# and peak memory.
BANCO_RONDAS_INVENTARIO ?= 5
bench-inventario: deps
	cmake --preset release
	cmake --build --preset release --target banco_inventario emisiones emisiones-lote
	./build-release/bench/banco_inventario ./build-release/bin/emisiones \
	  ./build-release/bin/emisiones-lote dat $(BANCO_RONDAS_INVENTARIO)

# Installs for this user under ~/.local (PREFIX=... for another place): the program directory
# with its settings file, a launcher on the PATH, the menu entry and the icon. It installs only
# the packages that building and running need, and builds in build-install/ only what it installs
# (no tests, benchmarks or fuzz replays).
PREFIX ?= $(HOME)/.local
install: deps-programa
	cmake --preset install -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build --preset install
	cmake --install build-install

# Runs the uninstall script that the install put in the program directory, which removes what
# the install put in place from its list beside it: no build tree needed. The saved settings
# file and the log stay.
uninstall:
	@for d in "$(PREFIX)"/lib/emisiones "$(PREFIX)"/lib/*/emisiones; do \
	  if [ -f "$$d/desinstala" ]; then exec sh "$$d/desinstala"; fi; \
	done; \
	echo "No emisiones install under $(PREFIX)."; exit 1

# Windows, cross-built here: `make windows` gives build-windows/emisiones-<version>-win64.zip and
# the per-user installer beside it; `make test-windows` also runs the tests and the installed
# program under Wine. Qt for Windows is built once from Debian's qt6-base source
# (packaging/windows/qt6-mingw.sh) into ~/.cache/emisiones and reused from there.
QT_WINDOWS = $(shell packaging/windows/qt6-mingw.sh ruta)
# The batch program's C libraries for Windows, built the same way (packaging/windows/bibliotecas-mingw.sh).
BIBLIOTECAS_WINDOWS = $(shell packaging/windows/bibliotecas-mingw.sh ruta)
deps-windows:
	$(call instala,$(PAQUETES_WINDOWS))

qt-windows: deps-windows
	packaging/windows/qt6-mingw.sh >/dev/null
	packaging/windows/bibliotecas-mingw.sh >/dev/null

# The pictures are drawn by the build's tool for this machine (pintor, built with the host Qt).
# A build folder configured against another Qt build starts afresh.
build-windows: qt-windows
	cmake -S src/ui/pintor -B build-windows/pintor -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build build-windows/pintor
	@cadena="$(QT_WINDOWS)/lib/cmake/Qt6/qt.toolchain.cmake"; \
	if [ -f build-windows/CMakeCache.txt ] && \
	   ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$$cadena" build-windows/CMakeCache.txt; then \
	  rm -rf build-windows/CMakeCache.txt build-windows/CMakeFiles; \
	fi; \
	cmake --preset windows -DCMAKE_TOOLCHAIN_FILE="$$cadena" \
	  -DEMISIONES_PINTOR=$(CURDIR)/build-windows/pintor/pintor \
	  -DEMISIONES_BIBLIOTECAS_MINGW=$(BIBLIOTECAS_WINDOWS)
	cmake --build --preset windows

windows: build-windows
	cmake --build --preset windows --target paquete

# The batch program's digits are compared with the Linux program's, which is built first.
test-windows: windows
	ctest --preset windows
	bash tests/e2e/windows.sh build-windows
	cmake --preset dev >/dev/null
	cmake --build --preset dev --target emisiones-lote
	bash tests/e2e/lote_windows.sh build-windows build/bin/emisiones-lote
	bash tests/e2e/inventario_windows.sh build-windows

clean:
	rm -rf build build-asan build-release build-fuzz build-install build-windows
