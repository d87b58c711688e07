"""Compares dovrane.txy with the table.csv that `dovrane plot` wrote for the same diagram.

    python3 compare_with_plot.py TABLE.csv PACKAGE COMPONENT,COMPONENT PRESSURE_KPA STEPS

Exits 0 when every x, bubble and dew temperature is the same double, 1 otherwise (printing
the first difference), 2 for bad usage.
"""
import csv
import sys

import numpy as np

import dovrane


def main(argv):
    if len(argv) != 6:
        print(__doc__, file=sys.stderr)
        return 2
    table, package, components, pressure, steps = argv[1], argv[2], argv[3].split(","), float(argv[4]), int(argv[5])
    with open(table, newline="") as f:
        rows = list(csv.reader(f))[1:]
    reference = np.array([[float(c) if c else np.nan for c in row[:3]] for row in rows])
    x, bubble, dew, failed = dovrane.txy(dovrane.Package(package, components), P=pressure, steps=steps)
    computed = np.column_stack([x, bubble, dew])
    if reference.shape != computed.shape:
        print(f"compare_with_plot: {reference.shape[0]} rows in {table}, {computed.shape[0]} from dovrane.txy")
        return 1
    same = (reference == computed) | (np.isnan(reference) & np.isnan(computed))
    if not same.all():
        row, column = np.argwhere(~same)[0]
        print(f"compare_with_plot: row {row}, column {column}: {reference[row, column]!r} in {table}, "
              f"{computed[row, column]!r} from dovrane.txy")
        return 1
    print(f"compare_with_plot: {len(x)} rows identical to {table} (module {dovrane.__file__})")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
