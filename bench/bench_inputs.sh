# Sourced by the benchmark scripts: the sizes of the inputs, and the inputs.

# Sets big_mib, mid_mib, huge_mib and small_count: the benchmark's sizes, or small
# ones when $1 is "small" (to see that a benchmark works; its figures mean little).
# BENCH_SMALL_COUNT, when set, gives the number of small files instead.
bench_sizes() {
  if [ "$1" = small ]; then
    big_mib=8 mid_mib=4 huge_mib=16 small_count=200
  else
    big_mib=512 mid_mib=64 huge_mib=1024 small_count=10000
  fi
  small_count=${BENCH_SMALL_COUNT:-$small_count}
}

# Fills the folder $1 (made anew): big.bin, mid.bin and huge.bin of random bytes, and
# the folder small with small_count files of 4 KiB.
bench_make_inputs() {
  local folder=$1
  rm -rf "$folder"
  mkdir -p "$folder/small"
  head -c "${big_mib}M" /dev/urandom >"$folder/big.bin"
  head -c "${mid_mib}M" /dev/urandom >"$folder/mid.bin"
  head -c "${huge_mib}M" /dev/urandom >"$folder/huge.bin"
  python3 - "$folder/small" "$small_count" <<'PY'
import os, sys
folder, count = sys.argv[1], int(sys.argv[2])
for i in range(count):
    with open(os.path.join(folder, f"f{i:05d}.dat"), "wb") as f:
        f.write(os.urandom(4096))
PY
}
