"""Binary tables, tie lines and azeotropes through the module; the T-x-y table is the same
doubles as the one `dovrane plot` writes."""
import csv
import math
import os
import subprocess

import numpy as np
import pytest

import dovrane

P_ATM = 101.325  # kPa


def plot_table(program, tmp_path, *arguments):
    out = tmp_path / "plot"
    subprocess.run([program, "plot", *arguments, "--out", str(out)], check=True, capture_output=True)
    with open(out / "table.csv", newline="") as f:
        rows = list(csv.reader(f))[1:]
    return [[float(cell) if cell else math.nan for cell in row[:-1]] for row in rows]


@pytest.mark.parametrize("package, components, diagram, condition, steps", [
    ("NRTL", ["Ethanol", "Water"], "txy", ("--pressure", "101.325"), 50),
    ("NRTL", ["Water", "1-Butanol"], "txy", ("--pressure", "101.325"), 40),
    ("Peng-Robinson", ["Benzene", "Toluene"], "pxy", ("--temperature", "100"), 20),
])
def test_tables_are_the_doubles_of_dovrane_plot(program, tmp_path, package, components, diagram, condition, steps):
    reference = np.array(plot_table(program, tmp_path, "--package", package, "--components", ",".join(components),
                                    "--diagram", diagram, *condition, "--steps", str(steps)))
    p = dovrane.Package(package, components)
    value = float(condition[1])
    x, bubble, dew, failed = (dovrane.txy(p, P=value, steps=steps) if diagram == "txy"
                              else dovrane.pxy(p, T=value, steps=steps))
    assert not failed.any()
    assert np.array_equal(reference[:, 0], x)
    assert np.array_equal(reference[:, 1], bubble)
    assert np.array_equal(reference[:, 2], dew)


def test_a_table_is_numpy_arrays_that_unpack(ethanol_water):
    table = dovrane.txy(ethanol_water, P=P_ATM, steps=50)
    x, bubble, dew, failed = table
    assert len(table) == 51
    for a in (x, bubble, dew, table.y):
        assert isinstance(a, np.ndarray) and a.dtype == np.float64 and a.shape == (51,)
    assert failed.dtype == np.bool_
    assert x[0] == 0 and x[-1] == 1
    assert np.all(bubble <= dew + 1e-9)
    assert table.kind == "txy" and table.temperature_unit == "C" and table.condition == P_ATM
    x2, y, failed2 = dovrane.xy(ethanol_water, P=P_ATM, steps=50)
    np.testing.assert_array_equal(y, table.y)
    assert not failed2.any()
    _, bubble_p, dew_p, _ = dovrane.pxy(ethanol_water, T=60, steps=10)
    assert np.all(bubble_p >= dew_p - 1e-9)


def test_failed_points_are_masked_nan_with_reasons():
    pr = dovrane.Package("Peng-Robinson", ["Methane", "Propane"])
    table = dovrane.txy(pr, P=5000, steps=20)  # above both critical pressures: the ends fail
    assert 0 < table.failed.sum() < 21
    assert table.failed_count == table.failed.sum()
    assert np.all(np.isnan(table.bubble[table.failed]))
    assert np.all(np.isfinite(table.bubble[~table.failed]))
    assert all(table.reasons[i] for i in np.flatnonzero(table.failed))
    assert table.failed[0] and table.failed[-1]


def test_a_diagram_with_no_point_raises():
    pr = dovrane.Package("Peng-Robinson", ["Methane", "Ethane"])
    with pytest.raises(dovrane.CalculationError, match="no point"):
        dovrane.txy(pr, P=50000, steps=10)


def test_a_binary_of_a_larger_package_by_names():
    p = dovrane.Package("NRTL", ["Water", "Ethanol", "Methanol"])
    by_name = dovrane.txy(p, P=P_ATM, steps=10, components=["Ethanol", "Water"])
    by_position = dovrane.txy(p, P=P_ATM, steps=10, components=[1, 0])
    pair = dovrane.txy(dovrane.Package("NRTL", ["Ethanol", "Water"]), P=P_ATM, steps=10)
    np.testing.assert_array_equal(by_name.bubble, by_position.bubble)
    np.testing.assert_allclose(by_name.bubble, pair.bubble, atol=1e-9)


def test_tie_lines_hold_their_feeds_between_the_liquids():
    p = dovrane.Package("NRTL-LLE", ["Water", "Ethanol", "Benzene"])
    lines = dovrane.lle(p, T=25, P=P_ATM, divisions=20)
    liquid1, liquid2 = lines
    assert liquid1.shape == liquid2.shape == lines.feeds.shape and liquid1.shape[1] == 3
    assert len(lines) >= 5
    np.testing.assert_allclose(liquid1.sum(axis=1), 1, atol=1e-12)
    s = (lines.feeds[:, 0] - liquid1[:, 0]) / (liquid2[:, 0] - liquid1[:, 0])
    assert np.all((s > 0) & (s < 1))
    np.testing.assert_allclose(liquid1 + s[:, None] * (liquid2 - liquid1), lines.feeds, atol=1e-9)


def test_a_miscible_ternary_has_no_tie_lines_and_says_why():
    lines = dovrane.lle(dovrane.Package("NRTL", ["Water", "Ethanol", "Methanol"]), T=25, P=P_ATM, divisions=10)
    assert len(lines) == 0 and "two liquids" in lines.note


@pytest.mark.parametrize("package, components, x, T, kind, heterogeneous", [
    # Gmehling et al., Azeotropic Data: 78.15 C, x = 0.894; 64.5 C, x = 0.34; 92.7 C, y = 0.25.
    ("NRTL", ["Ethanol", "Water"], (0.894, 0.02), (78.15, 0.15), "minimum-boiling", False),
    ("UNIFAC", ["Acetone", "Chloroform"], (0.34, 0.06), (64.5, 1.0), "maximum-boiling", False),
    ("NRTL", ["1-Butanol", "Water"], (0.25, 0.03), (92.7, 0.5), "minimum-boiling", True),
])
def test_azeotropes_where_published(package, components, x, T, kind, heterogeneous):
    found = dovrane.azeotropes(dovrane.Package(package, components), P=P_ATM)
    assert len(found) == 1
    a = found[0]
    assert a.x[0] == pytest.approx(x[0], abs=x[1])
    assert a.x.sum() == pytest.approx(1, abs=1e-12)
    assert a.T == pytest.approx(T[0], abs=T[1])
    assert a.kind == kind and a.heterogeneous == heterogeneous
    assert (a.liquid1 is not None) == heterogeneous


def test_a_ternary_has_the_azeotropes_of_its_sides():
    p = dovrane.Package("NRTL", ["Ethanol", "Water", "Benzene"])
    found = dovrane.azeotropes(p, P=P_ATM)
    binary = [a for a in found if a.components_present == 2]
    assert any(a.x[2] == 0 and a.x[0] == pytest.approx(0.88, abs=0.03) for a in binary)  # ethanol-water
    assert all(a.kind in ("minimum-boiling", "maximum-boiling", "saddle") for a in found)


def test_an_ideal_mixture_has_no_azeotrope():
    assert dovrane.azeotropes(dovrane.Package("NRTL", ["Benzene", "Toluene"]), P=P_ATM) == []


@pytest.mark.parametrize("package, components", [
    ("NRTL", ["Ethanol", "Water", "Benzene"]),
    ("UNIFAC", ["Acetone", "Chloroform"]),
])
def test_azeotropes_are_those_of_dovrane_azeotropes(program, package, components):
    import json
    done = subprocess.run([program, "azeotropes", "--package", package, "--components", ",".join(components),
                           "--pressure", str(P_ATM), "--json"], check=True, capture_output=True, text=True)
    reference = json.loads(done.stdout)["azeotropes"]
    found = dovrane.azeotropes(dovrane.Package(package, components), P=P_ATM)
    assert len(found) == len(reference)
    for a, r in zip(found, reference):
        assert list(a.x) == r["molarFractions"]
        assert a.T == r["temperature"] and a.kind == r["kind"] and a.heterogeneous == r["heterogeneous"]
        if a.heterogeneous:
            assert [list(a.liquid1), list(a.liquid2)] == r["liquids"]


def test_relative_volatility_is_the_ratio_of_the_bubble_points(ethanol_water):
    curve = dovrane.relative_volatility(ethanol_water, P=P_ATM, points=11)
    assert curve.x.shape == curve.alpha.shape == curve.T.shape == (11,)
    x = curve.x[4]
    y = ethanol_water.bubble_point(P=P_ATM, x=[x, 1 - x]).y[0]
    assert curve.alpha[4] == pytest.approx((y / x) / ((1 - y) / (1 - x)), rel=1e-6)
    assert [a.kind for a in curve.azeotropes] == ["minimum-boiling"]


def test_residue_curves_boil_ever_higher_and_include_boundaries():
    rmap = dovrane.residue_curves(dovrane.Package("NRTL", ["Acetone", "Chloroform", "Methanol"]), P=P_ATM)
    assert len(rmap.azeotropes) == 4
    assert any(c.boundary for c in rmap.curves)
    for c in rmap.curves:
        assert c.x.shape == (len(c.T), 3)
        np.testing.assert_allclose(c.x.sum(axis=1), 1, atol=1e-9)
        assert np.all(np.diff(c.T) >= -1e-9)


def test_critical_points_where_an_isobar_closes(ethanol_water):
    points = dovrane.critical_points(dovrane.Package("Peng-Robinson", ["Methane", "n-Butane"]), P=5000)
    x = sorted(p["x"] for p in points)
    assert x == pytest.approx([0.1336, 0.9945], abs=1e-3)  # docs/engine.md
    assert dovrane.critical_points(ethanol_water, P=P_ATM) == []
