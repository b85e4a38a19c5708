"""How many reaction ends differ by more than 1e-6 * max(1, |value|)
between two result files (column, minimum, maximum a line), over the
columns both hold; prints the count, and with a third argument FILE
writes the differing ends there."""
import sys


def read(path):
    values = {}
    for line in open(path):
        fields = line.split()
        if len(fields) >= 3 and fields[0].isdigit():
            values[int(fields[0])] = (float(fields[1]), float(fields[2]))
    return values


def main():
    a, b = read(sys.argv[1]), read(sys.argv[2])
    differ = []
    for column in sorted(set(a) & set(b)):
        for side, name in ((0, "min"), (1, "max")):
            x, y = a[column][side], b[column][side]
            if not abs(x - y) <= 1e-6 * max(1.0, abs(y)):
                differ.append("%d\t%s\t%.9g\t%.9g" % (column, name, x, y))
    if len(sys.argv) > 3:
        with open(sys.argv[3], "w") as out:
            out.write("\n".join(differ) + ("\n" if differ else ""))
    print(len(differ))


if __name__ == "__main__":
    main()
