#!/usr/bin/env bash
# The checks ./test.sh runs after the normal build and its tests:
#   format  every C++ file of src/ tests/ bench/ tools/ as the repository's clang-format writes it
#   asan    the core tests built with AddressSanitizer + UndefinedBehaviorSanitizer
#           (CMake preset "asan", build-asan/, no Qt parts)
#   sanitize  the CLI tests and the Qt Test executables under the same sanitizers
#           (CMake preset "dev-asan", build-dev-asan/)
#   fuzz    every libFuzzer target of tools/fuzz (preset fuzz, build-fuzz/) replays its seeds
#           in tests/data/fuzz-seeds/<target>/, then fuzzes from them for
#           FIXTALLY_FUZZ_SECONDS (default 30; 0 only replays); skipped without clang
#   package the Debian package of build/: its files, lintian, the desktop entry, the
#           AppStream entry, the man pages, and both programs run from the unpacked package
#
#   probe   tools/reliability-probe.sh for three minutes: damaged corpus logs and settings
#           files through fixtally-cli (the sanitizer build's when there is one)
#
#   tools/ci-checks.sh [format] [asan] [sanitize] [fuzz] [package] [probe]   (all when none is named)
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="$(nproc)"
steps=("$@")
[ ${#steps[@]} -gt 0 ] || steps=(format asan sanitize fuzz package probe)
summary=()

format_check() {
    local tool=""
    for candidate in clang-format-14 clang-format; do
        if command -v "$candidate" >/dev/null; then tool="$candidate"; break; fi
    done
    if [ -z "$tool" ]; then
        echo "format: clang-format not found (Debian package clang-format)" >&2
        return 1
    fi
    local files=()
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        # Tracked and new files alike, so that a file not yet added is checked too.
        mapfile -t files < <(git ls-files --cached --others --exclude-standard -- \
            'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
            'tools/*.cpp' 'tools/*.h' | sort -u)
    else
        mapfile -t files < <(find src tests bench tools -type f \( -name '*.cpp' -o -name '*.h' \) | sort)
    fi
    local f present=()
    for f in "${files[@]}"; do [ -f "$f" ] && present+=("$f"); done
    files=("${present[@]}")
    if [ ${#files[@]} -eq 0 ]; then
        echo "format: no C++ files found" >&2
        return 1
    fi
    # One run over all files; each difference is reported as "FILE:LINE:COL: error: ...".
    local output status=0 differ=()
    output="$("$tool" --dry-run -Werror "${files[@]}" 2>&1)" || status=$?
    mapfile -t differ < <(printf '%s\n' "$output" |
        sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' | sort -u)
    if [ $status -ne 0 ] && [ ${#differ[@]} -eq 0 ]; then
        printf '%s\n' "$output" >&2
        echo "format: $tool failed" >&2
        return 1
    fi
    if [ ${#differ[@]} -gt 0 ]; then
        echo "format: ${#differ[@]} of ${#files[@]} files differ from $("$tool" --version):" >&2
        printf '  %s\n' "${differ[@]}" >&2
        echo "format: fix them with: $tool -i ${differ[*]}" >&2
        return 1
    fi
    echo "format: ${#files[@]} files as $tool writes them"
}

asan_check() {
    cmake --preset asan >/dev/null
    cmake --build --preset asan -j "$jobs"
    ctest --preset asan -j "$jobs"
}

sanitize_check() {
    cmake --preset dev-asan >/dev/null || return 1
    local build=build-dev-asan targets=(fixtally-cli loggen) wanted=(test_cli) src stem
    # The Qt Test executables as CMakeLists.txt names them: one per tests/desktop/*Test.cpp,
    # the main window's test_desktop, and test_desktop_print.
    for src in tests/desktop/*Test.cpp; do
        stem="$(basename "$src" Test.cpp)"
        if [ "$stem" = MainWindow ]; then wanted+=(test_desktop); else wanted+=("test_${stem,,}"); fi
    done
    if [ -d tests/desktop/print ]; then wanted+=(test_desktop_print); fi
    cmake --build "$build" -j "$jobs" --target "${targets[@]}" "${wanted[@]}" || return 1
    local -x ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
    local -x UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    local -x LSAN_OPTIONS="suppressions=$PWD/tools/sanitizer/lsan.supp:print_suppressions=0"
    for t in "${wanted[@]}"; do
        if ! QT_QPA_PLATFORM=offscreen TZ=UTC "$build/$t" >"$build/$t.log" 2>&1; then
            tail -80 "$build/$t.log" >&2
            echo "sanitize: $t failed under ASan/UBSan" >&2
            return 1
        fi
        echo "sanitize: $t passed"
    done
}

# clang++ with the libFuzzer runtime; a plain clang without it cannot link the targets.
clang_can_fuzz() {
    command -v clang++ >/dev/null || return 1
    local probe
    probe="$(mktemp -d)"
    printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
        >"$probe/probe.cpp"
    local status=0
    clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" \
        >/dev/null 2>&1 || status=1
    rm -rf "$probe"
    return $status
}

fuzz_check() {
    if ! clang_can_fuzz; then
        echo "fuzz: SKIPPED: clang++ with libFuzzer not found (Debian packages clang, libclang-rt-dev)"
        summary+=("fuzz    skipped (no clang)")
        return 0
    fi
    cmake --preset fuzz >/dev/null || return 1
    cmake --build --preset fuzz -j "$jobs" || return 1
    local seconds="${FIXTALLY_FUZZ_SECONDS:-30}" dir target seeds work
    for dir in tests/data/fuzz-seeds/*/; do
        target="$(basename "$dir")"
        if [ ! -x "build-fuzz/$target" ]; then
            echo "fuzz: seed folder $dir has no fuzz target build-fuzz/$target" >&2
            return 1
        fi
    done
    for src in tools/fuzz/fuzz_*.cpp; do
        target="$(basename "$src" .cpp)"
        dir="tests/data/fuzz-seeds/$target"
        if [ ! -d "$dir" ]; then
            echo "fuzz: $target has no seeds in $dir" >&2
            return 1
        fi
        mapfile -t seeds < <(find "$dir" -type f | sort)
        # Files as arguments: each one runs once, no mutation.
        if ! "build-fuzz/$target" "${seeds[@]}" >"build-fuzz/$target.replay.log" 2>&1; then
            cat "build-fuzz/$target.replay.log" >&2
            echo "fuzz: $target failed on a seed of $dir" >&2
            return 1
        fi
        [ "$seconds" -gt 0 ] || {
            echo "fuzz: $target ran ${#seeds[@]} seeds"
            continue
        }
        # Then new inputs for a time box, grown from the seeds in a scratch corpus (the
        # seed folder stays as it is); a crash is written as build-fuzz/crash-*.
        work="build-fuzz/corpus/$target"
        mkdir -p "$work"
        if ! (cd build-fuzz && "./$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -max_len=65536 -print_final_stats=1 "corpus/$target" "../$dir") \
            >"build-fuzz/$target.fuzz.log" 2>&1; then
            tail -60 "build-fuzz/$target.fuzz.log" >&2
            echo "fuzz: $target found a fault; keep the input named in the log as a seed of $dir" >&2
            return 1
        fi
        echo "fuzz: $target ran ${#seeds[@]} seeds, then $(sed -n 's/^stat::number_of_executed_units: *//p' \
            "build-fuzz/$target.fuzz.log") inputs in ${seconds} s"
    done
}

# Every file the package must hold, below /usr.
package_files=(
    bin/fixtally
    bin/fixtally-cli
    share/applications/fixtally.desktop
    share/icons/hicolor/scalable/apps/fixtally.svg
    share/icons/hicolor/48x48/apps/fixtally.png
    share/icons/hicolor/128x128/apps/fixtally.png
    share/metainfo/org.fixtally.Fixtally.metainfo.xml
    share/mime/packages/fixtally.xml
    share/man/man1/fixtally.1.gz
    share/man/man1/fixtally-cli.1.gz
    share/bash-completion/completions/fixtally-cli
    share/zsh/vendor-completions/_fixtally-cli
    share/doc/fixtally/copyright
    share/doc/fixtally/changelog.gz
)

package_check() {
    local build="${FIXTALLY_BUILD:-build}" tool
    for tool in dpkg-deb dpkg-shlibdeps lintian desktop-file-validate appstreamcli man \
        update-mime-database; do
        if ! command -v "$tool" >/dev/null; then
            echo "package: $tool not found (tools/install-deps.sh --checks installs it)" >&2
            return 1
        fi
    done
    [ -f "$build/CMakeCache.txt" ] ||
        cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    rm -f "$build"/fixtally_*.deb
    cmake --build "$build" -j "$jobs" --target package >"$build/package.log" 2>&1 || {
        cat "$build/package.log" >&2
        return 1
    }
    local debs=("$build"/fixtally_*_amd64.deb)
    if [ ! -f "${debs[0]}" ]; then
        echo "package: no fixtally_<version>_amd64.deb in $build" >&2
        return 1
    fi
    local deb="${debs[0]}" listing missing=() f
    echo "package: $deb"
    listing="$(dpkg-deb -c "$deb")"
    for f in "${package_files[@]}"; do
        grep -q " \./usr/$f\$" <<<"$listing" || missing+=("/usr/$f")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "package: missing from $deb:" >&2
        printf '  %s\n' "${missing[@]}" >&2
        return 1
    fi
    echo "package: Depends: $(dpkg-deb -f "$deb" Depends)"

    # Errors fail the check; warnings and notes are listed.
    local lint status=0
    lint="$(lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1)" || status=$?
    [ -z "$lint" ] || printf '%s\n' "$lint" | sed 's/^/  lintian: /'
    if [ $status -ne 0 ]; then
        echo "package: lintian found errors" >&2
        return 1
    fi

    local root
    root="$(mktemp -d)"
    # shellcheck disable=SC2064
    trap "rm -rf '$root'" RETURN
    # Errors inside an "if" condition do not stop a function: each step returns itself.
    dpkg -x "$deb" "$root" || return 1
    desktop-file-validate "$root/usr/share/applications/fixtally.desktop" || return 1
    appstreamcli validate --no-net "$root/usr/share/metainfo/org.fixtally.Fixtally.metainfo.xml" || return 1
    # The file types must compile into a MIME database.
    update-mime-database "$root/usr/share/mime" >"$build/mime.log" 2>&1 || {
        cat "$build/mime.log" >&2
        return 1
    }
    # Logs without a telling extension are known by their first bytes.
    if command -v gio >/dev/null; then
        local sample kind found
        for sample in examples/static-1hz-hour.nmea:application/x-nmea \
            tests/data/pos/kinematic_mixed_plain.pos:application/x-rtklib-pos; do
            kind="${sample#*:}"
            cp "${sample%%:*}" "$root/capture"
            found="$(XDG_DATA_DIRS="$root/usr/share:/usr/share" XDG_DATA_HOME="$root/none" \
                gio info -a standard::content-type "$root/capture" | sed -n 's/.*content-type: //p')"
            if [ "$found" != "$kind" ]; then
                echo "package: ${sample%%:*} without its extension is $found, not $kind" >&2
                return 1
            fi
        done
    fi
    local page warnings
    for page in "$root"/usr/share/man/man1/*.1.gz; do
        warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)"
        if [ -n "$warnings" ]; then
            printf '%s\n' "$warnings" >&2
            echo "package: $(basename "$page") renders with warnings" >&2
            return 1
        fi
    done
    bash -n "$root/usr/share/bash-completion/completions/fixtally-cli" || return 1
    if command -v zsh >/dev/null; then
        zsh -n "$root/usr/share/zsh/vendor-completions/_fixtally-cli" || return 1
    fi

    # The programs of the package, not those of the build.
    "$root/usr/bin/fixtally-cli" --version || return 1
    env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/fixtally" --version || return 1
    local json
    json="$("$root/usr/bin/fixtally-cli" examples/static-1hz-hour.nmea --json)" || return 1
    if [[ $json != "{"*"}" ]] || [[ $json != *'"fixes_accepted": 3600'* ]]; then
        printf '%s\n' "$json" | head -20 >&2
        echo "package: the packaged fixtally-cli did not count the example log" >&2
        return 1
    fi
    echo "package: $(dpkg-deb -c "$deb" | wc -l) entries, both programs run from the package"
}

# The reliability probe, time-boxed; a crash, sanitizer report, hang or temporary file left
# behind fails it, and its input is kept in tests/data/probe-findings/.
reliability_probe() {
    local tree=build
    [ -d build-asan ] && tree=build-asan
    cmake --build "$tree" -j "$jobs" --target fixtally-cli logmutate >/dev/null
    tools/reliability-probe.sh --cli "$tree/fixtally-cli" --time-box "${PROBE_SECONDS:-180}"
}

for step in "${steps[@]}"; do
    case "$step" in
    format) run=format_check ;;
    asan) run=asan_check ;;
    sanitize) run=sanitize_check ;;
    fuzz) run=fuzz_check ;;
    package) run=package_check ;;
    probe) run=reliability_probe ;;
    *) echo "ci-checks: unknown step $step (format, asan, sanitize, fuzz, package, probe)" >&2; exit 2 ;;
    esac
    echo "=== $step"
    start=$SECONDS
    before=${#summary[@]}
    if ! "$run"; then
        echo "ci-checks: $step FAILED after $((SECONDS - start)) s" >&2
        exit 1
    fi
    [ ${#summary[@]} -gt "$before" ] || summary+=("$(printf '%-7s passed' "$step")")
    summary[-1]+=" in $((SECONDS - start)) s"
done
echo "=== ci-checks"
printf '  %s\n' "${summary[@]}"
