"""The table of bench/exact_compare.md from the lines of exact_compare.m
and exact_cobrapy.py: one row per model and percent, one column per
route, each cell the largest error and, when any, how many ends miss by
more than 1e-7 out of how many.

usage: python3 exact_compare_table.py LINES
"""
import sys


def cell(worst, over, ends, status):
    if worst == "nan":
        return "other held value"
    if worst == "unread":
        return "cannot read the model"
    text = "%.1e" % float(worst)
    if int(over) > 0:
        text += " (%s of %s)" % (over, ends)
    if status != "0":
        text += " status %s" % status
    return text


def main():
    rows, routes, ends = {}, [], {}
    with open(sys.argv[1]) as f:
        for line in f:
            name, percent, route, worst, over, count, status = line.rstrip("\n").split("\t")
            key = (name, int(percent))
            rows.setdefault(key, {})[route] = cell(worst, over, count, status)
            ends[key] = max(ends.get(key, 0), int(count))
            if route not in routes:
                routes.append(route)
    print("| model | % | ends | " + " | ".join(routes) + " |")
    print("|---|---:|---:|" + "---:|" * len(routes))
    for key in rows:
        cells = [rows[key].get(route, "") for route in routes]
        print("| %s | %d | %s | %s |" % (key[0], key[1], ends[key], " | ".join(cells)))


if __name__ == "__main__":
    main()
