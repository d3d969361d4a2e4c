"""The report of one benchmark case: every round, the medians, and the verdicts.

Arguments: label, goal (program from its start against the peer), floor goal (program
from the user's press against the floor; 0 for none), the peer's short name, the peer's
command, the press that starts the program's work ("Save", "OK"), and what the
press-only window leaves out. The rounds come on standard input, one per line:
"<round> <order> <peer seconds> fair=... work=... process=... lastfile=... floor=...".
"""
import statistics
import sys


def main():
    label, goal, floor_goal, peer_short, peer_command, press, reference = sys.argv[1:8]
    goal, floor_goal = float(goal), float(floor_goal)
    rows = []
    for line in sys.stdin:
        if not line.strip():
            continue
        number, order, peer, *pairs = line.split()
        figures = {key: float(value) for key, value in (pair.split("=") for pair in pairs)}
        rows.append((int(number), order, float(peer), figures))
    print(f"{label}:")
    for number, order, peer, v in rows:
        last = f", last file shown {v['lastfile']:.2f} s" if v["lastfile"] >= 0 else ""
        print(f"  round {number} ({order}): {peer_short} {peer:7.2f} s | vornakel fair {v['fair']:7.2f} s, "
              f"{press} to result {v['work']:7.2f} s, whole process {v['process']:7.2f} s{last} | "
              f"floor {v['floor']:6.2f} s")
    peer = statistics.median(r[2] for r in rows)
    fair, work, process, floor = (statistics.median(r[3][key] for r in rows)
                                  for key in ("fair", "work", "process", "floor"))
    def window(text, seconds, tail=""):
        print(f"    {text:<49}{seconds:7.2f} s  {tail}".rstrip())

    def verdict(ratio, wanted):
        return f"goal <= {wanted:.1f}x  {'met' if ratio <= wanted else 'MISSED'}"

    print(f"  median of {len(rows)}: {peer_command} {peer:.2f} s (its whole process), floor {floor:.2f} s (its own work)")
    window("vornakel from start, waits for input excluded", fair,
           f"ratio {fair / peer:5.2f}x  {verdict(fair / peer, goal)}")
    window(f"vornakel from the press of {press}, to the floor", work,
           f"ratio {work / floor:5.2f}x" + (f"  {verdict(work / floor, floor_goal)}" if floor_goal > 0 else ""))
    window(f"vornakel from the press of {press} only", work,
           f"ratio {work / peer:5.2f}x  ({reference}: not comparable, shown for reference)")
    window("vornakel whole process, dialogs included", process)

if __name__ == "__main__":
    main()
