"""The report of one benchmark case: every round, the medians, and the verdicts.

Arguments: label, goal (program from its start against 7za.exe under the same Wine),
floor goal (program from the user's press against the floor), the Linux peer's short
name, the Linux peer's command, 7za.exe's command, the press that starts the program's
work ("Save", "OK"), and what the press-only window leaves out. The rounds come on
standard input, one per line: "<round> <order> <Linux peer seconds> fair=... work=...
process=... lastfile=... win7za=... floor=...".
"""
import statistics
import sys


def main():
    label, goal, floor_goal, peer_short, peer_command, windows_command, press, reference = sys.argv[1:9]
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
        print(f"  round {number} ({order}): 7za.exe {v['win7za']:7.2f} s | {peer_short} {peer:7.2f} s | "
              f"vornakel fair {v['fair']:7.2f} s, {press} to result {v['work']:7.2f} s, "
              f"whole process {v['process']:7.2f} s{last} | floor {v['floor']:6.2f} s")
    peer = statistics.median(r[2] for r in rows)
    windows_peer, fair, work, process, floor = (statistics.median(r[3][key] for r in rows)
                                                for key in ("win7za", "fair", "work", "process", "floor"))

    def window(text, seconds, tail=""):
        print(f"    {text:<49}{seconds:7.2f} s  {tail}".rstrip())

    def verdict(ratio, wanted):
        return f"goal <= {wanted:.1f}x  {'met' if ratio <= wanted else 'MISSED'}"

    print(f"  median of {len(rows)}: {windows_command} {windows_peer:.2f} s (its whole process, same Wine), "
          f"{peer_command} {peer:.2f} s (Linux), floor {floor:.2f} s (its own work)")
    window("vornakel from start, waits for input excluded", fair,
           f"to 7za.exe {fair / windows_peer:5.2f}x  {verdict(fair / windows_peer, goal)}")
    window(f"vornakel from the press of {press}, to the floor", work,
           f"to floor {work / floor:5.2f}x  {verdict(work / floor, floor_goal)}")
    window("vornakel from start, to the Linux 7-Zip", fair,
           f"to {peer_short} {fair / peer:5.2f}x  (Wine's file system against Linux's: reference only)")
    window(f"vornakel from the press of {press} only", work,
           f"to 7za.exe {work / windows_peer:5.2f}x  ({reference}: not comparable, shown for reference)")
    window("vornakel whole process, dialogs included", process)


if __name__ == "__main__":
    main()
