# Thin wrapper over CMake and Ninja; every target first installs what is missing.
RELEASE := build/release
TESTING := build/test
SANITIZED := build/asan
# make install PREFIX=...; make check SOAK_GAMES=...; make test TEST_JOBS=...
PREFIX ?= /usr/local
SOAK_GAMES ?= 2000
# Most real-program tests wait on the game's timers and the X server, not on the processors.
TEST_JOBS ?= $(shell echo $$(($$(nproc) * 3)))
SOURCES = $(shell find src tests bench -name '*.cpp' -o -name '*.h')

.PHONY: all deps run build test check test-asan install package screenshots format format-check clean
all: build

deps:
	@scripts/install-deps.sh

$(RELEASE)/build.ninja: | deps
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLFRAY_WERROR=ON

$(TESTING)/build.ninja: | deps
	cmake -S . -B $(TESTING) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLFRAY_WERROR=ON

# Benchmarks measure the normal build; the sanitizer build only tests.
$(SANITIZED)/build.ninja: | deps
	cmake -S . -B $(SANITIZED) -G Ninja -DCMAKE_BUILD_TYPE=Asan -DQUILLFRAY_BENCH=OFF -DQUILLFRAY_WERROR=ON

build: $(RELEASE)/build.ninja
	cmake --build $(RELEASE) --target quillfray

run: build
	$(RELEASE)/src/app/quillfray

# The fast tier: every test of the normal build, the whole game on sped-up timers.
test: $(TESTING)/build.ninja
	cmake --build $(TESTING)
	ctest --test-dir $(TESTING) --output-on-failure -j$(TEST_JOBS) -LE thorough

# The thorough tier: the fast one, then every test again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the whole game on the real timers and from three phones, whole games with
# phones that drop, come back and flood (under the sanitizers), and a soak of key-mashed games.
check: test test-asan
	ctest --test-dir $(TESTING) --output-on-failure -j2 -L thorough -E phones_whole_games_under_stress
	ctest --test-dir $(SANITIZED) --output-on-failure -R phones_whole_games_under_stress
	scripts/soak.sh $(SOAK_GAMES)

# The sanitizer build's tests alone.
test-asan: $(SANITIZED)/build.ninja
	cmake --build $(SANITIZED)
	ctest --test-dir $(SANITIZED) --output-on-failure -j2 -LE thorough

# Installs the game, its menu entry, icons and manual page under PREFIX.
install: $(RELEASE)/build.ninja
	cmake --build $(RELEASE) --target quillfray desktop_data
	cmake --install $(RELEASE) --prefix $(PREFIX)

# A Debian package of the release build, in build/release.
package: $(RELEASE)/build.ninja
	cmake --build $(RELEASE) --target quillfray desktop_data
	cd $(RELEASE) && cpack

# Redraws the pictures in docs/screenshots (committed; run after the board changes).
screenshots: $(TESTING)/build.ninja
	cmake --build $(TESTING) --target screenshots

format:
	@scripts/install-deps.sh --with-format
	clang-format -i $(SOURCES)

format-check:
	@scripts/install-deps.sh --with-format
	clang-format --dry-run --Werror $(SOURCES)

clean:
	rm -rf build
