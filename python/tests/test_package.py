"""The module's package calculations against physics, its units rule and its errors."""
import math

import numpy as np
import pytest

import dovrane

P_ATM = 101.325  # kPa


def test_names_resolve_as_the_tools_do():
    p = dovrane.Package("nrtl", ["ethanol", "7732-18-5"])
    assert p.name == "NRTL"
    assert p.components == ["Ethanol", "Water"]
    assert not p.si
    assert "Ethanol" in p.pair_sources[0]
    assert "NRTL" in dovrane.package_names()
    assert "Water" in dovrane.component_names()
    assert repr(p) == "dovrane.Package('NRTL', ['Ethanol', 'Water'])"


@pytest.mark.parametrize("make, error, mentions", [
    (lambda: dovrane.Package("NRTX", ["Ethanol", "Water"]), dovrane.PackageError, "NRTX"),
    (lambda: dovrane.Package("NRTL", ["Ethenol", "Water"]), dovrane.PackageError, "Ethanol"),
    (lambda: dovrane.Package("NRTL", ["Water", "water"]), dovrane.PackageError, "twice"),
    (lambda: dovrane.Package("NRTL", ["Ethanol", "Water"], parameter_files=["/no/such.csv"]),
     dovrane.PackageError, "/no/such.csv"),
])
def test_unknown_names_raise_package_errors(make, error, mentions):
    with pytest.raises(error, match=mentions.replace(".", r"\.")):
        make()


@pytest.mark.parametrize("call, mentions", [
    (lambda p: p.flash(T=80, P=P_ATM, z=[1.0]), "1 fractions"),
    (lambda p: p.flash(T=80, P=P_ATM, z=[1.2, -0.2]), "-0.2"),
    (lambda p: p.flash(T=float("nan"), P=P_ATM, z=[0.5, 0.5]), "not a temperature"),
    (lambda p: p.bubble_point(x=[0.5, 0.5]), "either T= or P="),
    (lambda p: p.bubble_point(x=[0.5, 0.5], T=60, P=P_ATM), "either T= or P="),
    (lambda p: p.dew_point(y=[0.5, 0.5], P=-1), "not a pressure"),
    (lambda p: dovrane.txy(p, P=P_ATM, steps=0), "0 composition steps"),
    (lambda p: dovrane.txy(p, P=P_ATM, components=["Ethanol"]), "two components"),
    (lambda p: dovrane.txy(p, P=P_ATM, components=["Ethanol", "Methanol"]), "Methanol"),
    (lambda p: dovrane.lle(p, T=25, P=P_ATM), "name the three"),
])
def test_bad_input_raises_input_errors_that_are_value_errors(ethanol_water, call, mentions):
    with pytest.raises(dovrane.InputError, match=mentions) as caught:
        call(ethanol_water)
    assert isinstance(caught.value, ValueError)
    assert isinstance(caught.value, dovrane.Error)


def test_flash_balances_the_material_between_bubble_and_dew(ethanol_water):
    z = [0.4, 0.6]
    t_bubble = ethanol_water.bubble_point(P=P_ATM, x=z).T
    t_dew = ethanol_water.dew_point(P=P_ATM, y=z).T
    assert t_bubble < t_dew
    f = ethanol_water.flash(T=(t_bubble + t_dew) / 2, P=P_ATM, z=z)
    assert [ph.kind for ph in f.phases] == ["vapour", "liquid"]
    assert 0 < f.vapour_fraction < 1
    assert f.vapour is f.phases[0] and f.liquids == [f.phases[1]]
    balance = sum(ph.fraction * ph.x for ph in f.phases)
    np.testing.assert_allclose(balance, z, atol=1e-12)
    assert f.vapour.x[0] > f.liquids[0].x[0]  # ethanol, the lighter, goes to the vapour


def test_bubble_and_dew_are_one_equilibrium_seen_from_either_side(ethanol_water):
    bubble = ethanol_water.bubble_point(P=P_ATM, x=[0.3, 0.7])
    dew = ethanol_water.dew_point(P=P_ATM, y=bubble.y)
    assert dew.T == pytest.approx(bubble.T, abs=1e-7)
    assert dew.x[0] == pytest.approx(0.3, abs=1e-8)
    assert ethanol_water.bubble_point(T=bubble.T, x=[0.3, 0.7]).P == pytest.approx(P_ATM, abs=1e-6)


def test_a_three_phase_bubble_point_gives_both_liquids():
    p = dovrane.Package("NRTL", ["Water", "1-Butanol"])
    b = p.bubble_point(P=P_ATM, x=[0.6, 0.4])
    assert b.three_phase
    assert b.liquid1 is not None and b.liquid2 is not None
    assert b.T == pytest.approx(92.7, abs=0.5)  # measured heterogeneous azeotrope, 92.7 C


def test_si_is_the_same_state_in_kelvin_and_pascal(ethanol_water):
    c = ethanol_water.bubble_point(P=P_ATM, x=[0.5, 0.5])
    k = ethanol_water.bubble_point(P=P_ATM * 1000, x=[0.5, 0.5], si=True)
    assert k.T == pytest.approx(c.T + 273.15, abs=1e-9)
    si = dovrane.Package("NRTL", ["Ethanol", "Water"], si=True)
    assert si.si
    assert si.bubble_point(P=101325, x=[0.5, 0.5]).T == pytest.approx(k.T, abs=1e-12)
    assert si.bubble_point(P=P_ATM, x=[0.5, 0.5], si=False).T == pytest.approx(c.T, abs=1e-12)
    x, bubble, _, _ = dovrane.txy(si, P=101325, steps=10)
    np.testing.assert_allclose(bubble - 273.15, dovrane.txy(ethanol_water, P=P_ATM, steps=10).bubble, atol=1e-9)


def test_a_state_that_does_not_exist_raises_with_the_engines_reason():
    pr = dovrane.Package("Peng-Robinson", ["Methane", "Ethane"])
    with pytest.raises(dovrane.CalculationError) as caught:
        pr.bubble_point(P=20000, x=[0.5, 0.5])  # 20 MPa, above the critical region
    assert caught.value.reason.startswith("bubble point: ")
    assert caught.value.status != "converged"


def test_critical_points_of_an_equation_of_state_and_none_of_an_activity_model(ethanol_water):
    # A cubic equation reproduces the critical constants it is built from (190.56 K, 4599 kPa).
    methane = dovrane.Package("Peng-Robinson", ["Methane"]).critical_point(z=[1.0])
    assert methane["T"] == pytest.approx(190.56 - 273.15, abs=0.05)
    assert methane["P"] == pytest.approx(4599.0, abs=2.3)
    si = dovrane.Package("Peng-Robinson", ["Methane"], si=True).critical_point(z=[1.0])
    assert si["T"] == pytest.approx(methane["T"] + 273.15, abs=1e-9)
    with pytest.raises(dovrane.CalculationError, match="critical point") as caught:
        ethanol_water.critical_point(z=[0.5, 0.5])
    assert caught.value.status == "no solution in the model's range"


def test_every_public_function_has_a_docstring():
    for name in dovrane.__all__:
        item = getattr(dovrane, name)
        if callable(item):
            assert item.__doc__ and item.__doc__.strip(), name
    for method in ("flash", "bubble_point", "dew_point", "critical_point", "range_warnings"):
        assert getattr(dovrane.Package, method).__doc__, method


def test_the_users_parameter_file_reaches_every_calculation(tmp_path, ethanol_water):
    # Ethanol and water made ideal by the user's own set: no azeotrope, bubble points from
    # Raoult's law (above the non-ideal ones for this positive deviation).
    mine = tmp_path / "mine.csv"
    mine.write_text("i,j,a_ij,b_ij_K,a_ji,b_ji_K,alpha\nEthanol,Water,0,0,0,0,0.3\n")
    ideal = dovrane.Package("NRTL", ["Ethanol", "Water"], parameter_files=[mine])
    assert str(mine) in ideal.pair_sources[0]
    raoult = dovrane.Package("Ideal", ["Ethanol", "Water"])
    assert ideal.bubble_point(P=P_ATM, x=[0.3, 0.7]).T == pytest.approx(raoult.bubble_point(P=P_ATM, x=[0.3, 0.7]).T,
                                                                         abs=1e-9)
    assert ideal.bubble_point(P=P_ATM, x=[0.3, 0.7]).T > ethanol_water.bubble_point(P=P_ATM, x=[0.3, 0.7]).T
    assert dovrane.azeotropes(ideal, P=P_ATM) == []
    assert len(dovrane.azeotropes(ethanol_water, P=P_ATM)) == 1
