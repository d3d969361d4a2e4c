# Sourced by bench/smk_bench.sh and its Wine twin bench/smk_bench_wine.sh: the inputs
# both measure, and the median of their rounds.

# Fills $1/one with one file of 512 MiB and $1/many with 10,000 files of 4 KiB in 20
# folders, all random bytes.
smk_bench_make_inputs() {
  local work=$1
  mkdir -p "$work/one" "$work/many"
  head -c $((512 << 20)) /dev/urandom > "$work/one/file.bin"
  python3 - "$work/many" <<'PY'
import os, sys
root = sys.argv[1]
for n in range(10000):
    folder = os.path.join(root, f"d{n // 500:02d}")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, f"f{n:05d}.bin"), "wb") as f:
        f.write(os.urandom(4096))
PY
}

# The median of the numbers on standard input, separated by spaces or newlines.
median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
