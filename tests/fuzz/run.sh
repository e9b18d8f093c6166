#!/usr/bin/env bash
# Runs fuzz targets for a fixed time each, from seeds of tests/fuzz/corpus/ and data/.
#   tests/fuzz/run.sh BUILD_DIR SECONDS [TARGET...]     (default: every target)
# Each run ends with libFuzzer's figures (cov:, ft:, exec/s). On a finding the script
# prints the log's tail and the input that caused it (hex and base64). It closes with
# "fuzz: N passed, M failed" and fails when any target did.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${1:?usage: run.sh BUILD_DIR SECONDS [TARGET...]}"
seconds="${2:?usage: run.sh BUILD_DIR SECONDS [TARGET...]}"
shift 2
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(config_file table skeleton sim_args cmdline check_point career progress)

work="$(mktemp -d "${TMPDIR:-/tmp}/kelvaron-fuzz-XXXXXX")"
trap 'rm -rf "$work"' EXIT

# Seeds: the committed ones, and the game's own data where the target reads data files.
seed() {
  local target="$1" dir="$work/corpus-$1"
  mkdir -p "$dir"
  if [ -d "$here/corpus/$target" ]; then cp "$here/corpus/$target"/* "$dir"/; fi
  case "$target" in
    table)
      for f in "$root"/data/tables/*.json; do
        local name; name="$(basename "$f" .json)"
        { printf '%s\n' "$name"; cat "$f"; } > "$dir/$name"
      done ;;
    skeleton) cp "$root/data/skeletons.json" "$dir/" ;;
  esac
  echo "$dir"
}

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
failed=0
passed=0
for t in "${targets[@]}"; do
  bin="$build/tests/fuzz/fuzz_$t"
  if [ ! -x "$bin" ]; then
    echo "fuzz $t: no binary at $bin (build the asan preset)" >&2
    failed=$((failed + 1))
    continue
  fi
  corpus="$(seed "$t")"
  log="$work/$t.log"
  echo "fuzz $t: ${seconds}s"
  rc=0
  "$bin" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
    -artifact_prefix="$work/$t-" "$corpus" > "$log" 2>&1 || rc=$?
  if [ "$rc" -eq 0 ]; then
    # The last coverage line (cov: edges, ft: features) and the totals.
    grep -E '^#[0-9]+.* cov: ' "$log" | tail -n 1
    grep -E '^Done [0-9]+ runs' "$log" || true
    grep -E '^stat::(average_exec_per_sec|new_units_added|peak_rss_mb)' "$log" | tr -s ' \n' ' '
    echo
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "fuzz $t: FINDING (exit $rc)"
    tail -n 60 "$log"
    for a in "$work/$t"-*; do
      [ -f "$a" ] || continue
      echo "--- input $(basename "$a") ($(wc -c < "$a") bytes), hex:"
      head -c 4096 "$a" | od -A d -t x1z | head -n 80
      echo "--- base64:"
      head -c 4096 "$a" | base64
    done
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
