#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with Clang and runs each for SECONDS (default 60) on a
# copy of its seed corpus, in build-fuzz/. Fails when any target finds a crash, a sanitizer report,
# a leak or a time-out; its input is left in build-fuzz/findings/TARGET/. Prints per target the
# inputs executed and the rate.
# With --coverage it also builds the targets for coverage (build-fuzz-cov/), runs each over the
# corpus that fuzzing left, and prints the share of product lines (image/, tftp/, platform/) that
# the corpus reaches.
# Usage: scripts/fuzz.sh [--coverage] [SECONDS]
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$ROOT/build-fuzz
COVERAGE_BUILD=$ROOT/build-fuzz-cov

COVERAGE=0
SECONDS_PER_TARGET=60
for arg in "$@"; do
    case $arg in
        --coverage) COVERAGE=1 ;;
        *[!0-9]* | '') echo "usage: scripts/fuzz.sh [--coverage] [SECONDS]" >&2; exit 2 ;;
        *) SECONDS_PER_TARGET=$arg ;;
    esac
done

# Target name and the largest input worth trying: an image of a few blocks, one compressed block,
# one stream block, a script of a few datagrams.
TARGETS=(image_inspector lzw_block_decoder lzw_round_trip tftp_session)
declare -A MAX_LEN=([image_inspector]=20000 [lzw_block_decoder]=8192 [lzw_round_trip]=8192
    [tftp_session]=4096)

PACKAGES=(clang libclang-rt-14-dev cmake ninja-build)
[ "$COVERAGE" -eq 1 ] && PACKAGES+=(llvm)
"$ROOT/scripts/install-packages.sh" "${PACKAGES[@]}"

build() {
    local dir=$1
    shift
    cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DVOIP_BUILD_FUZZERS=ON \
        -DVOIP_BUILD_GUI=OFF -DVOIP_BUILD_TESTS=OFF -DVOIP_BUILD_BENCHMARKS=OFF "$@" >/dev/null
    cmake --build "$dir" -j 2 --target "${TARGETS[@]/%/_fuzzer}"
}

# The value of one of libFuzzer's final stat:: lines in a log.
final_stat() {
    awk -v name="stat::$2:" '$1 == name { value = $2 } END { print value + 0 }' "$1"
}

fuzz() {
    local target=$1 corpus=$BUILD/corpus/$1 findings=$BUILD/findings/$1 log=$BUILD/logs/$1.log
    rm -rf "$corpus" "$findings"
    mkdir -p "$corpus" "$findings" "$BUILD/logs"
    cp "$ROOT/tests/fuzz/corpus/$target"/* "$corpus"/
    local status=0
    "$BUILD/tests/fuzz/${target}_fuzzer" -max_total_time="$SECONDS_PER_TARGET" \
        -max_len="${MAX_LEN[$target]}" -timeout=25 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$corpus" >"$log" 2>&1 || status=$?
    local runs rate
    runs=$(final_stat "$log" number_of_executed_units)
    rate=$(final_stat "$log" average_exec_per_sec)
    printf '%-20s %12s executions %8s exec/s  corpus %s files\n' "$target" "$runs" "$rate" \
        "$(find "$corpus" -type f | wc -l)"
    if [ "$status" -ne 0 ]; then
        echo "FINDING in $target (exit $status): $(ls "$findings")" >&2
        grep -E 'ERROR|SUMMARY|runtime error|deadly signal|#[0-9]+ 0x' "$log" | head -n 30 >&2
        return 1
    fi
}

# Runs the fuzzed corpus once through the coverage build and prints the product's line coverage.
measure_coverage() {
    local target=$1 binary=$COVERAGE_BUILD/tests/fuzz/${1}_fuzzer out=$COVERAGE_BUILD/coverage
    mkdir -p "$out"
    rm -f "$out/$target".profraw
    LLVM_PROFILE_FILE="$out/$target.profraw" "$binary" -runs=0 "$BUILD/corpus/$target" \
        >"$out/$target.log" 2>&1
    llvm-profdata merge -sparse "$out/$target.profraw" -o "$out/$target.profdata"
    llvm-cov report "$binary" -instr-profile="$out/$target.profdata" \
        "$ROOT/image" "$ROOT/tftp" "$ROOT/platform" >"$out/$target.txt"
    awk -v target="$target" '$1 == "TOTAL" {
        printf "%-20s %s of %s product lines covered (%s)\n", target, $8 - $9, $8, $10 }' \
        "$out/$target.txt"
}

echo "== Fuzzing, ${SECONDS_PER_TARGET} s per target"
build "$BUILD"
# A target that crashes leaves its temporary files behind: they stay inside the build folder.
export TMPDIR=$BUILD/tmp
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR"
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
failed=0
for target in "${TARGETS[@]}"; do
    fuzz "$target" || failed=1
done

if [ "$COVERAGE" -eq 1 ]; then
    echo "== Line coverage of the fuzzed corpora (reports in $COVERAGE_BUILD/coverage/)"
    build "$COVERAGE_BUILD" -DVOIP_FUZZ_COVERAGE=ON
    for target in "${TARGETS[@]}"; do
        measure_coverage "$target"
    done
fi

if [ "$failed" -ne 0 ]; then
    echo "Fuzzing found faults: inputs in $BUILD/findings/" >&2
    exit 1
fi
echo "Fuzzing found no fault"
