#!/usr/bin/env bash
# Reliability probe: damaged copies of real receiver logs and of settings files go through
# fixtally-cli with its main outputs, each run bounded in time. Counts crashes, sanitizer
# reports, hangs and temporary files left behind; any finding is copied into the findings
# folder (commit it there: every later probe replays it first) and fails the probe.
#
#   tools/reliability-probe.sh [--cli PATH] [--mutate PATH] [--corpus DIR] [--time-box S]
#                              [--per-run S] [--findings DIR] [--seed N]
#
#   --cli       the fixtally-cli to probe (default: build-asan/fixtally-cli when it exists,
#               so that sanitizer reports count, else build/fixtally-cli)
#   --mutate    the logmutate of the same build tree (default: beside the cli)
#   --corpus    folder of real logs (default: $FIXTALLY_CORPUS or ../shared/corpus); the
#               examples/ and tests/data logs are used as well
#   --time-box  no new run starts after this many seconds (default 180)
#   --per-run   a run still going after this many seconds is a hang (default 20)
#   --findings  where findings are kept (default tests/data/probe-findings)
#   --seed      first mutation seed (default 1); later rounds take the next seeds
set -uo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

cli="" mutate="" corpus="${FIXTALLY_CORPUS:-$root/../shared/corpus}"
time_box=180 per_run=20 findings="$root/tests/data/probe-findings" seed=1
while [ $# -gt 0 ]; do
    case "$1" in
    --cli) cli="$2"; shift 2 ;;
    --mutate) mutate="$2"; shift 2 ;;
    --corpus) corpus="$2"; shift 2 ;;
    --time-box) time_box="$2"; shift 2 ;;
    --per-run) per_run="$2"; shift 2 ;;
    --findings) findings="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    *) echo "reliability-probe: unknown option $1" >&2; exit 2 ;;
    esac
done
if [ -z "$cli" ]; then
    cli="$root/build/fixtally-cli"
    [ -x "$root/build-asan/fixtally-cli" ] && cli="$root/build-asan/fixtally-cli"
fi
[ -n "$mutate" ] || mutate="$(dirname "$cli")/logmutate"
for tool in "$cli" "$mutate"; do
    if [ ! -x "$tool" ]; then
        echo "reliability-probe: $tool not built (cmake --build build --target fixtally-cli logmutate)" >&2
        exit 2
    fi
done
command -v timeout >/dev/null || { echo "reliability-probe: timeout (coreutils) missing" >&2; exit 2; }

# Sanitizer builds report and stop at their first finding; the system libraries' own leaks
# are suppressed so that a leak of ours still shows.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:exitcode=86:${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:exitcode=86:${UBSAN_OPTIONS:-}"
export LSAN_OPTIONS="suppressions=$root/tools/sanitizer/lsan.supp:exitcode=86:${LSAN_OPTIONS:-}"
export QT_QPA_PLATFORM=offscreen TZ=UTC LC_ALL=C

work="$(mktemp -d "${TMPDIR:-/tmp}/fixtally-probe.XXXXXX")"
trap 'rm -rf "$work"' EXIT

logs=()
if [ -d "$corpus" ]; then
    mapfile -t logs < <(find "$corpus" -type f ! -name 'MANIFEST*' ! -name '*.md' -size -2M | sort)
else
    echo "reliability-probe: no corpus at $corpus; examples and test data only"
fi
mapfile -t -O "${#logs[@]}" logs < <(find examples tests/data/nmea tests/data/csv tests/data/pos \
    -type f \( -name '*.nmea' -o -name '*.csv' -o -name '*.pos' -o -name '*.log' -o -name '*.txt' \) \
    -size -2M 2>/dev/null | sort)
inis=()
mapfile -t inis < <(find tests/data/ini -type f -name '*.ini' 2>/dev/null | sort)
cat >"$work/full.ini" <<'EOF'
[Option]
NMEAext=.nmea.nme.nma.txt.log.ubx
GPixels=9
HDOPlim=100.0
TrueLat=35 40 52.4N
TrueLon=139 46 01.7E
TrueAlt=40
MiniColor=200
MaxColor=20
PosDecimal=0
ErrorDecimal=5
NMEA_QS=>=
NMEA_QU=1 SPS
RTK_QU=1 fix
CSVspan=24
CSVstep=1.0
DateFormat=yyyy/mm/dd
[Font]
EngFontSize=9
[Reduce]
ElapsesTimes=10.0
MovingDist=30.0
[CSVdecimals]
LatLon=9
[CSVitem]
Date=DATE,Date Created,UTC DATE
[CSV_Info]
Logger=DATE,TIME,LATITUDE
EOF
inis+=("$work/full.ini")
kinds=(bitflip truncate duplicate cr longline nul numbers)
# The outputs each damaged input goes through, one after another across the runs.
outputs=("--json --accuracy" "--export-track --with-error --yes" "--export-average 1 0.5 --yes"
    "--graph @DIR@/g.png --yes" "--timeplot @DIR@/t.png --yes" "--pdf @DIR@/r.pdf --yes"
    "--status --report --export-track --reduce 5 2 --yes")

runs=0 crashes=0 sanitizer=0 hangs=0 temporaries=0 kept=0 replaying=0
start=$SECONDS

# Keeps the input and the arguments of a finding: NAME and NAME.args (@LOG@ and @INI@ mark
# where the inputs go).
keep() {
    local what="$1" input="$2" args="$3" name
    mkdir -p "$findings"
    name="$what-$(basename "$input")"
    cp "$input" "$findings/$name"
    printf '%s\n' "$args" >"$findings/$name.args"
    kept=$((kept + 1))
    echo "reliability-probe: $what: fixtally-cli $args  (kept as $findings/$name)"
}

# One bounded run in a fresh folder. $1 the input to keep on a finding, $2 the argument
# template, $3 the log, $4 the settings file (or empty).
probe_run() {
    local input="$1" template="$2" log="$3" ini="$4" dir args status=0 what=""
    dir="$work/run"
    rm -rf "$dir"
    mkdir -p "$dir"
    cp "$log" "$dir/"
    local placed="$dir/$(basename "$log")"
    args="${template//@LOG@/$placed}"
    args="${args//@INI@/$ini}"
    args="${args//@DIR@/$dir}"
    # shellcheck disable=SC2086 # the template is split into words on purpose
    timeout -k 2 "$per_run" "$cli" $args >"$dir/stdout" 2>"$dir/stderr" </dev/null || status=$?
    runs=$((runs + 1))
    if grep -qE 'ERROR: (Address|Leak|Memory|Thread)Sanitizer|runtime error:|UndefinedBehaviorSanitizer' \
        "$dir/stderr"; then
        sanitizer=$((sanitizer + 1)); what="sanitizer"
        sed -n '1,30p' "$dir/stderr" >&2
    elif [ $status -eq 124 ] || [ $status -eq 137 ]; then
        hangs=$((hangs + 1)); what="hang"
    elif [ $status -gt 4 ]; then
        crashes=$((crashes + 1)); what="crash-$status"
        tail -n 5 "$dir/stderr" >&2
    fi
    if [ -z "$what" ] && [ -n "$(find "$dir" -name '.*.tmp' -print -quit)" ]; then
        temporaries=$((temporaries + 1)); what="temporary"
    fi
    [ -n "$what" ] || return 0
    if [ "$replaying" = 1 ]; then
        echo "reliability-probe: $what again: $input" >&2
    else
        keep "$what" "$input" "$template"
    fi
}

# The findings kept before are replayed first: each one must pass now.
replaying=1
if [ -d "$findings" ]; then
    for argsfile in "$findings"/*.args; do
        [ -e "$argsfile" ] || continue
        input="${argsfile%.args}"
        template="$(cat "$argsfile")"
        if [[ "$template" == *@INI@* ]]; then
            probe_run "$input" "$template" "$root/examples/static-1hz-hour.nmea" "$input"
        else
            probe_run "$input" "$template" "$input" ""
        fi
    done
fi
replaying=0

# One damaged settings file through an export of the example log.
ini_run() {
    local ini="$1" kind="$2" s="$3" mutated
    mutated="$work/$kind-$s-$(basename "$ini")"
    "$mutate" --kind "$kind" --seed "$s" -o "$mutated" "$ini" || return 0
    probe_run "$mutated" "@LOG@ --ini @INI@ --export-track --yes --json" \
        "$root/examples/static-1hz-hour.nmea" "$mutated"
    rm -f "$mutated"
}

# Each round damages every log once (the kinds and outputs turning from log to log and
# round to round) and, between them, every settings file once in every kind, so that a
# short time box still sees both.
round=0 ini_turn=0
ini_total=$((${#inis[@]} * ${#kinds[@]}))
while [ $((SECONDS - start)) -lt "$time_box" ]; do
    s=$((seed + round))
    for i in "${!logs[@]}"; do
        [ $((SECONDS - start)) -lt "$time_box" ] || break
        kind="${kinds[$(((i + round) % ${#kinds[@]}))]}"
        log="${logs[$i]}"
        mutated="$work/$kind-$s-$(basename "$log")"
        if "$mutate" --kind "$kind" --seed "$s" -o "$mutated" "$log"; then
            output="${outputs[$(((i + round) % ${#outputs[@]}))]}"
            probe_run "$mutated" "@LOG@ $output" "$mutated" ""
            rm -f "$mutated"
        fi
        if [ $((i % 4)) -eq 3 ] && [ "$ini_total" -gt 0 ]; then
            t=$((ini_turn % ini_total))
            ini_run "${inis[$((t / ${#kinds[@]}))]}" "${kinds[$((t % ${#kinds[@]}))]}" \
                $((seed + ini_turn / ini_total))
            ini_turn=$((ini_turn + 1))
        fi
    done
    round=$((round + 1))
done

findings_total=$((crashes + sanitizer + hangs + temporaries))
echo "reliability-probe: $runs runs ($ini_turn of them settings files) over ${#logs[@]} logs" \
    "and ${#inis[@]} settings files in $((SECONDS - start)) s with $(basename "$(dirname "$cli")")/fixtally-cli:" \
    "crashes $crashes, sanitizer reports $sanitizer, hangs $hangs, temporary files left $temporaries"
[ "$findings_total" -eq 0 ]
