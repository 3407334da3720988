# The two commands a new user needs: `make run` and `make test`. Both install what is missing
# from Debian's packages first, then configure and build with the CMake presets.

PAQUETES := cmake ninja-build g++ make qt6-base-dev qt6-svg-dev qt6-qpa-plugins libgl-dev \
            xvfb xauth xdotool xsel xclip x11-utils imagemagick openbox fonts-dejavu-core fonts-wine \
            valgrind

.PHONY: all deps configure build run test install uninstall clean

all: build

# apt-get runs only when a package is missing: once `update`, then `install` of what is missing.
deps:
	@faltan=""; \
	for p in $(PAQUETES); do \
	  dpkg-query -W -f='$${Status}\n' "$$p" 2>/dev/null | grep -q 'install ok installed' || faltan="$$faltan $$p"; \
	done; \
	if [ -n "$$faltan" ]; then \
	  echo "Instalando:$$faltan"; \
	  if [ "$$(id -u)" = 0 ]; then sudo=""; else sudo="sudo"; fi; \
	  $$sudo apt-get update && \
	  $$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y $$faltan; \
	fi

configure: deps
	cmake --preset dev

build: configure
	cmake --build --preset dev

run: build
	./build/bin/emisiones

test: build
	ctest --preset dev

# Installs for this user under ~/.local (PREFIX=... for another place): the program directory
# with its settings file, a launcher on the PATH, the menu entry and the icon.
PREFIX ?=
install: deps
	cmake --preset release $(if $(PREFIX),-DCMAKE_INSTALL_PREFIX=$(PREFIX))
	cmake --build --preset release
	cmake --install build-release

# Removes what the install put in place; the saved settings file and the log stay.
uninstall:
	@test -f build-release/install_manifest.txt || { echo "Nothing installed from this tree."; exit 1; }
	xargs -d '\n' rm -fv < build-release/install_manifest.txt

clean:
	rm -rf build build-asan build-release
