#!/usr/bin/env bash
# Whole-process benchmark: Dialdex started on a realistic list until its grid is first painted, then closed, against
# two readers of the same file run the same way (a plain C++ read-and-split, and Python's csv module when python3 is
# there). Prints the median of several runs of each, peak memory from the OS (GNU time), and the ratios.
#
#   bench/whole-process.sh [BUILD_DIR] [RUNS] [SIZES...]     defaults: build 7 1000 100000 1000000
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-7}
shift $(($# > 2 ? 2 : $#)) || true
sizes=("$@")
[ ${#sizes[@]} -eq 0 ] && sizes=(1000 100000 1000000)

for tool in dialdex-firstpaint dialdex-readref dialdex-makelist; do
    [ -x "$build/bench/$tool" ] || { echo "build $build/bench/$tool first (cmake --build $build)" >&2; exit 1; }
done
[ -x /usr/bin/time ] || { echo "needs GNU time (/usr/bin/time, Debian package time)" >&2; exit 1; }
python=""
if [ -x /usr/bin/python3 ]; then python=/usr/bin/python3; elif command -v python3 > /dev/null; then python=python3; fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
nowNs() { date +%s%N; }

# One timed run: prints "seconds peak-KiB" of the whole process.
timed() {
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" > "$work/out" 2> "$work/err" || { cat "$work/err" >&2; exit 1; }
    cat "$work/time"
}

printf '%-9s %-34s %10s %10s\n' "entries" "what" "median" "peak MiB"
for n in "${sizes[@]}"; do
    folder="$work/list$n"
    mkdir -p "$folder"
    "$build/bench/dialdex-makelist" "$n" "$folder/dialdex.csv"
    cat "$folder/dialdex.csv" > /dev/null # in the page cache for every reader alike

    : > "$work/start" ; : > "$work/exit" ; : > "$work/total" ; : > "$work/peak"
    for _ in $(seq "$runs"); do
        rm -f "$folder/dialdex.INI"
        launched=$(nowNs)
        set -- $(timed "$build/bench/dialdex-firstpaint" "$folder/dialdex")
        ended=$(nowNs)
        painted=$(awk '/^painted/ { print $2 }' "$work/out")
        closed=$(awk '/^closed/ { print $2 }' "$work/out")
        echo "$(((painted - launched) / 1000000))" >> "$work/start"
        echo "$(((ended - closed) / 1000000))" >> "$work/exit"
        echo "$1" >> "$work/total"
        echo "$(($2 / 1024))" >> "$work/peak"
    done
    start=$(median < "$work/start")
    exitMs=$(median < "$work/exit")
    peak=$(median < "$work/peak")

    : > "$work/cpp"
    for _ in $(seq "$runs"); do
        launched=$(nowNs)
        timed "$build/bench/dialdex-readref" "$folder/dialdex.csv" > /dev/null
        echo "$((($(nowNs) - launched) / 1000000))" >> "$work/cpp"
    done
    cpp=$(median < "$work/cpp")

    printf '%-9s %-34s %8s ms %10s\n' "$n" "Dialdex start to first paint" "$start" "$peak"
    printf '%-9s %-34s %8s ms\n' "$n" "Dialdex exit after close" "$exitMs"
    printf '%-9s %-34s %8s ms\n' "$n" "C++ read-and-split" "$cpp"
    awk -v s="$start" -v c="$cpp" -v n="$n" 'BEGIN { printf "%-9s %-34s %10.2f\n", n, "ratio start / C++ (goal <= 5)", s / (c > 0 ? c : 1) }'
    if [ -n "$python" ]; then
        : > "$work/py"
        for _ in $(seq "$runs"); do
            launched=$(nowNs)
            timed "$python" -c 'import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline="", encoding="utf-8", errors="surrogateescape")))' \
                "$folder/dialdex.csv" > /dev/null
            echo "$((($(nowNs) - launched) / 1000000))" >> "$work/py"
        done
        py=$(median < "$work/py")
        printf '%-9s %-34s %8s ms\n' "$n" "Python csv read" "$py"
        awk -v s="$start" -v p="$py" -v n="$n" 'BEGIN { printf "%-9s %-34s %10.2f\n", n, "ratio start / Python", s / (p > 0 ? p : 1) }'
    fi
    rm -rf "$folder"
done
