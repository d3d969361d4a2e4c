"""The report of the start-up benchmark: every round, the medians and the ratios.

The rounds come on standard input, one per line: "<round> <order> minimal=<s>
libraries=<s> encrypt=<s> decrypt=<s> [folder=<s>]" (in any order), each figure the
seconds from the start of a process to its first dialog on screen. The first argument is the goal of the ratio
start-up / minimal; the second the number of inputs in the folder case.
"""
import statistics
import sys

CASES = (
    ("encrypt", "vornakel.exe, one small file, to \"暗号キーの入力\""),
    ("decrypt", "vornakel.exe, one \".smk\" container, to \"復号キーの入力\""),
)
FOLDER_CASE = "folder"


def read_rounds(lines):
    rounds = []
    for line in lines:
        if not line.strip():
            continue
        number, order, *pairs = line.split()
        figures = {key: float(value) for key, value in (pair.split("=") for pair in pairs)}
        rounds.append((int(number), order, figures))
    return rounds


def main():
    goal = float(sys.argv[1])
    folder_count = sys.argv[2] if len(sys.argv) > 2 else ""
    rounds = read_rounds(sys.stdin)
    if not rounds:
        sys.exit("no rounds")
    has_folder = all(FOLDER_CASE in figures for _, _, figures in rounds)
    for number, order, figures in rounds:
        cells = [f"minimal {figures['minimal'] * 1000:7.1f} ms", f"libraries {figures['libraries'] * 1000:7.1f} ms"]
        cells += [f"{name} {figures[name] * 1000:7.1f} ms" for name, _ in CASES]
        if has_folder:
            cells.append(f"folder {figures[FOLDER_CASE] * 1000:7.1f} ms")
        print(f"  round {number:2d} ({order}): " + " | ".join(cells))

    def median(name):
        return statistics.median(figures[name] for _, _, figures in rounds)

    # The ratio within each round, whose sides ran seconds apart, moves less with the
    # load of the machine than the ratio of the medians.
    def round_ratio(name):
        return statistics.median(figures[name] / figures["minimal"] for _, _, figures in rounds)

    minimal = median("minimal")
    # The figures first and the labels last: the labels hold wide Japanese characters,
    # which no column width lines up.
    print(f"  median of {len(rounds)} rounds, from the process start to its dialog on screen:")
    print(f"    {minimal * 1000:8.1f} ms  {'':<44}  minimal_dialog.exe, one dialog")
    libraries = median("libraries")
    print(f"    {libraries * 1000:8.1f} ms  {f'{libraries / minimal:5.2f}x minimal (information)':<44}  "
          "the same with vornakel.exe's system libraries and manifest (Wine's share)")
    for name, label in CASES:
        ratio = median(name) / minimal
        verdict = "met" if ratio <= goal else "MISSED"
        print(f"    {median(name) * 1000:8.1f} ms  start-up / minimal {ratio:5.2f}x (goal {goal:.1f}x) {verdict:<6}  {label}")
        print(f"    {'':11}  (median of the rounds' own ratios {round_ratio(name):5.2f}x)")
    if has_folder:
        ratio = median(FOLDER_CASE) / minimal
        print(f"    {median(FOLDER_CASE) * 1000:8.1f} ms  {f'{ratio:5.2f}x minimal (information)':<44}  "
              f"vornakel.exe, a folder of {folder_count} files (its scan included)")
    # On a shared machine the load moves every figure; the fastest run of each case is
    # the nearest to its cost on an idle machine.
    fastest = {name: min(figures[name] for _, _, figures in rounds) for name in rounds[0][2]}
    cells = [f"minimal {fastest['minimal'] * 1000:.1f} ms", f"libraries {fastest['libraries'] * 1000:.1f} ms"]
    cells += [f"{name} {fastest[name] * 1000:.1f} ms ({fastest[name] / fastest['minimal']:.2f}x)" for name, _ in CASES]
    print("  fastest run of each case: " + ", ".join(cells))


if __name__ == "__main__":
    main()
