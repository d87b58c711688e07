"""How long dovrane.txy takes for the 51-point ethanol-water T-x-y, NumPy arrays included.

    PYTHONPATH=build/python /usr/bin/python3 python/bench/txy_timing.py

Prints the median and the best of 7 repetitions of 200 calls each, per call.
"""
import statistics
import timeit

import dovrane

CALLS, REPETITIONS = 200, 7


def per_call_ms(call):
    call()  # the first call loads the databank
    runs = timeit.repeat(call, number=CALLS, repeat=REPETITIONS)
    per = [r / CALLS * 1e3 for r in runs]
    return statistics.median(per), min(per)


def main():
    pair = dovrane.Package("NRTL", ["Ethanol", "Water"])
    eight = dovrane.Package("NRTL", ["Water", "Ethanol", "Methanol", "Acetone", "Ethyl Acetate", "1-Butanol",
                                     "Benzene", "Toluene"])
    cases = [
        ("NRTL ethanol-water, 51 points", lambda: dovrane.txy(pair, P=101.325, steps=50)),
        ("the same pair in the eight-component package",
         lambda: dovrane.txy(eight, P=101.325, steps=50, components=["Ethanol", "Water"])),
        ("unpacked into x, bubble, dew, failed", lambda: tuple(dovrane.txy(pair, P=101.325, steps=50))),
    ]
    for name, call in cases:
        median, best = per_call_ms(call)
        print(f"dovrane.txy, {name}: median {median:.3f} ms, best {best:.3f} ms per call")


if __name__ == "__main__":
    main()
