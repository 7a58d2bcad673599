# Thin wrapper over CMake and Ninja; every target first installs what is missing.
RELEASE := build/release
TESTING := build/test
SANITIZED := build/asan
SOURCES = $(shell find src tests bench -name '*.cpp' -o -name '*.h')

.PHONY: all deps run build test test-asan package screenshots format format-check clean
all: build

deps:
	@scripts/install-deps.sh

$(RELEASE)/build.ninja: | deps
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=Release

$(TESTING)/build.ninja: | deps
	cmake -S . -B $(TESTING) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Benchmarks measure the normal build; the sanitizer build only tests.
$(SANITIZED)/build.ninja: | deps
	cmake -S . -B $(SANITIZED) -G Ninja -DCMAKE_BUILD_TYPE=Asan -DQUILLFRAY_BENCH=OFF

build: $(RELEASE)/build.ninja
	cmake --build $(RELEASE) --target quillfray

run: build
	$(RELEASE)/src/app/quillfray

# Every test runs twice: in the normal build, then under AddressSanitizer and UndefinedBehaviorSanitizer.
test: $(TESTING)/build.ninja $(SANITIZED)/build.ninja
	cmake --build $(TESTING)
	ctest --test-dir $(TESTING) --output-on-failure -j2
	cmake --build $(SANITIZED)
	ctest --test-dir $(SANITIZED) --output-on-failure -j2

# The sanitizer half alone.
test-asan: $(SANITIZED)/build.ninja
	cmake --build $(SANITIZED)
	ctest --test-dir $(SANITIZED) --output-on-failure -j2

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
