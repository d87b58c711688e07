"""Phase equilibria and phase diagrams from Dovrane's thermodynamic engine.

    >>> import dovrane
    >>> nrtl = dovrane.Package("NRTL", ["Ethanol", "Water"])
    >>> nrtl.bubble_point(P=101.325, x=[0.5, 0.5]).T          # degrees C
    >>> x, bubble, dew, failed = dovrane.txy(nrtl, P=101.325, steps=50)

Units: temperatures in degrees Celsius and pressures in kPa, as the dovrane tools use them,
unless the package was made with ``si=True`` (kelvin and pascal); every call also takes
``si=True`` or ``si=False`` for itself. Compositions are mole fractions in the order of the
package's components.

Errors: a calculation that cannot be done (no bubble point above the critical region, a
flash that does not converge) raises ``CalculationError`` whose ``reason`` is the engine's;
bad input raises ``InputError`` (a ``ValueError``); an unknown package or component raises
``PackageError`` naming the closest known names. All derive from ``dovrane.Error``.
"""

from . import _dovrane
from ._dovrane import (BinaryTable, CalculationError, Error, InputError, PackageError, component_names,
                       data_folder, package_names)

__version__ = _dovrane.__version__

__all__ = ["Package", "txy", "pxy", "xy", "lle", "azeotropes", "package_names", "component_names", "data_folder",
           "Error", "InputError", "PackageError", "CalculationError", "BinaryTable", "FlashResult", "Phase",
           "SaturationPoint", "TieLines", "Azeotrope", "relative_volatility", "VolatilityCurve", "critical_points", "residue_curves",
           "ResidueCurve", "ResidueMap"]


class _Record:
    """A result: its fields are attributes; repr shows them."""

    __slots__ = ()

    def __init__(self, fields):
        for name in self.__slots__:
            setattr(self, name, fields[name])

    def __repr__(self):
        inner = ", ".join(f"{name}={getattr(self, name)!r}" for name in self.__slots__)
        return f"{type(self).__name__}({inner})"


class Phase(_Record):
    """One phase of a flash: ``kind`` ("vapour" or "liquid"), ``fraction`` of the feed (mole
    basis) and its mole fractions ``x`` (a NumPy array in package order)."""

    __slots__ = ("kind", "fraction", "x")


class FlashResult(_Record):
    """A TP flash: ``T``, ``P`` as given, ``phases`` (the vapour first if present, then at most
    two liquids), ``vapour_fraction`` (0 without a vapour) and the solver's ``iterations``."""

    __slots__ = ("T", "P", "vapour_fraction", "phases", "iterations")

    def __init__(self, fields):
        super().__init__(fields)
        self.phases = [Phase(p) for p in fields["phases"]]

    @property
    def liquids(self):
        """The liquid phases, in liquid order."""
        return [p for p in self.phases if p.kind == "liquid"]

    @property
    def vapour(self):
        """The vapour phase, or None."""
        return next((p for p in self.phases if p.kind == "vapour"), None)


class SaturationPoint(_Record):
    """A bubble point (``y``: the incipient vapour) or dew point (``x``: the incipient
    liquid): ``T`` and ``P`` (the given one echoed). Inside a liquid-liquid gap a bubble point
    is the three-phase one: ``three_phase`` is True and ``liquid1``, ``liquid2`` hold the two
    liquids (None otherwise)."""

    __slots__ = ("T", "P", "three_phase", "incipient", "liquid1", "liquid2")

    def __init__(self, fields, incipient):
        fields = dict(fields)
        fields["incipient"] = fields[incipient]
        super().__init__(fields)

    @property
    def y(self):
        """The incipient vapour of a bubble point (the same array as ``incipient``)."""
        return self.incipient

    @property
    def x(self):
        """The incipient liquid of a dew point (the same array as ``incipient``)."""
        return self.incipient


class TieLines(_Record):
    """Liquid-liquid tie lines of a ternary: ``liquid1`` and ``liquid2`` are (n, 3) arrays over
    the three components, ``feeds`` the grid feeds they came from; ``flashes``,
    ``failed_flashes`` and ``three_phase_feeds`` count the grid; ``note`` says why there are
    none, when there are none. Unpacks as ``(liquid1, liquid2)``."""

    __slots__ = ("T", "P", "liquid1", "liquid2", "feeds", "flashes", "failed_flashes", "three_phase_feeds", "note")

    def __iter__(self):
        return iter((self.liquid1, self.liquid2))

    def __len__(self):
        return len(self.liquid1)


class Azeotrope(_Record):
    """An azeotrope: ``x`` (mole fractions over the diagram's components, the liquid's and the
    vapour's alike), ``T``, ``P``, ``kind`` ("minimum-boiling", "maximum-boiling" or, inside a
    ternary, "saddle"), ``heterogeneous`` (the vapour lies between two liquids, given as
    ``liquid1`` and ``liquid2``, else None) and ``components_present`` (2 on a binary side, 3
    inside the triangle)."""

    __slots__ = ("x", "T", "P", "kind", "heterogeneous", "liquid1", "liquid2", "components_present")


class Package(_dovrane.Package):
    """A property package over named components.

    ``Package(name, components, *, si=False, parameter_files=())``: ``name`` is one of
    ``package_names()`` ("NRTL", "Peng-Robinson", "UNIFAC (Dortmund)", ...; letter case is
    ignored); each component is named by display name (any letter case), id or CAS number.
    ``si=True`` makes every call of the package take and return K and Pa instead of degrees C
    and kPa. ``parameter_files`` adds the user's binary-parameter files (the format of the
    shipped nrtl.csv, uniquac.csv or kij.csv). Raises PackageError for an unknown name.
    """

    def __init__(self, name, components, *, si=False, parameter_files=()):
        super().__init__(name, list(components), si=si, parameter_files=[str(f) for f in parameter_files])

    def flash(self, *, T, P, z, si=None):
        """TP flash of the feed ``z`` (mole fractions, normalised here) at ``T`` and ``P``.
        Returns a FlashResult; raises CalculationError when the flash does not converge."""
        return FlashResult(super().flash(T=T, P=P, z=list(z), si=si))

    def bubble_point(self, *, x, P=None, T=None, si=None):
        """Bubble point of the liquid ``x``: give ``P`` to solve for the temperature or ``T`` for
        the pressure. Returns a SaturationPoint (``.T``, ``.P``, ``.y``); raises
        CalculationError where none exists (above the critical region, say)."""
        return SaturationPoint(super().bubble_point(x=list(x), T=T, P=P, si=si), "y")

    def dew_point(self, *, y, P=None, T=None, si=None):
        """Dew point of the vapour ``y``: give ``P`` or ``T``. Returns a SaturationPoint (``.T``,
        ``.P``, ``.x``: the incipient liquid); raises CalculationError where none exists."""
        return SaturationPoint(super().dew_point(y=list(y), T=T, P=P, si=si), "x")

    def critical_point(self, *, z, si=None):
        """The vapour-liquid critical point of ``z`` as a dict of ``T`` and ``P``, where its
        bubble and dew curves meet. Raises CalculationError for a package without one (the
        activity models: their vapour and liquid are separate models)."""
        return super().critical_point(z=list(z), si=si)

    def range_warnings(self, T_low, T_high, *, si=None):
        """For an activity-model package used between two temperatures: one line per component
        whose vapour pressure is extrapolated there."""
        return super().range_warnings(T_low, T_high, si=si)


def txy(package, *, P, steps=50, components=None, si=None):
    """The T-x-y table at pressure ``P``, as ``dovrane plot`` computes it: rows at
    x = i / steps from pure second component (x = 0) to pure first (x = 1), one bubble and one
    dew point each. Returns a BinaryTable that unpacks as ``(x, bubble, dew, failed)``: NumPy
    arrays of the first component's fraction, bubble and dew temperatures (NaN at a failed
    point) and the failed mask; ``.y`` holds the vapour at the bubble point and ``.reasons``
    why each failed point failed. ``components`` names the two components (names or
    positions) in a larger package. Raises CalculationError when no point can be computed."""
    return _dovrane.txy(package, P=P, steps=steps, components=components, si=si)


def pxy(package, *, T, steps=50, components=None, si=None):
    """The P-x-y table at temperature ``T``; as txy() with bubble and dew pressures."""
    return _dovrane.pxy(package, T=T, steps=steps, components=components, si=si)


def xy(package, *, P=None, T=None, steps=50, components=None, si=None):
    """The x-y table at pressure ``P`` or temperature ``T``: a BinaryTable that unpacks as
    ``(x, y, failed)``, y being the vapour in equilibrium with the liquid x."""
    return _dovrane.xy(package, T=T, P=P, steps=steps, components=components, si=si)


def lle(package, *, T, P, divisions=40, components=None, si=None):
    """Liquid-liquid tie lines of a ternary at ``T`` and ``P``: every feed of a triangular grid
    with ``divisions`` intervals per side is flashed, and each that splits into two liquids
    (without a vapour) gives its tie line, once. Returns TieLines (unpacks as
    ``(liquid1, liquid2)``, each an (n, 3) array); an empty set when no feed splits."""
    return TieLines(_dovrane.lle(package, T=T, P=P, divisions=divisions, components=components, si=si))


def azeotropes(package, *, P=None, T=None, components=None, si=None):
    """The azeotropes of a binary, or of a ternary and its binary sides, at pressure ``P`` or
    temperature ``T``: a list of Azeotrope, binary sides first, as ``dovrane azeotropes`` finds
    them. ``components`` names the two or three components (names or positions) in a larger
    package. Raises CalculationError when no bubble point can be computed at the condition."""
    return [Azeotrope(a) for a in _dovrane.azeotropes(package, T=T, P=P, components=components, si=si)]


class VolatilityCurve(_Record):
    """The relative volatility of a binary against the first component's fraction: NumPy arrays
    ``x``, ``alpha`` and the bubble points' ``T`` and ``P``; ``azeotropes`` where alpha crosses
    1; ``failed_points`` left out of the curve."""

    __slots__ = ("x", "alpha", "T", "P", "azeotropes", "failed_points")

    def __init__(self, fields):
        super().__init__(fields)
        self.azeotropes = [Azeotrope(a) for a in fields["azeotropes"]]


class ResidueCurve(_Record):
    """One residue curve: ``x`` an (n, 3) array of liquid compositions, ``T`` and ``P`` their
    bubble points, ``boundary`` True for a distillation boundary, ``stop`` why it ends short of
    a node (empty when it reaches one)."""

    __slots__ = ("x", "T", "P", "boundary", "stop")


class ResidueMap(_Record):
    """A residue-curve map: ``curves`` (residue curves, then the distillation boundaries),
    ``azeotropes`` and the search's ``notes``."""

    __slots__ = ("curves", "azeotropes", "notes")

    def __init__(self, fields):
        super().__init__(fields)
        self.curves = [ResidueCurve(c) for c in fields["curves"]]
        self.azeotropes = [Azeotrope(a) for a in fields["azeotropes"]]


def relative_volatility(package, *, P=None, T=None, points=51, components=None, si=None):
    """The relative volatility alpha = (y1/x1)/(y2/x2) of a binary at ``points`` bubble points
    from x = 0 to 1 (the ends at infinite dilution), at pressure ``P`` or temperature ``T``, as
    ``dovrane plot --diagram alpha`` draws it. Returns a VolatilityCurve."""
    return VolatilityCurve(_dovrane.relative_volatility(package, T=T, P=P, points=points, components=components,
                                                        si=si))


def residue_curves(package, *, P=None, T=None, components=None, si=None):
    """The residue-curve map of a ternary at pressure ``P`` or temperature ``T``, as ``dovrane
    plot --diagram residue`` draws it: a ResidueMap of residue curves from a spread of starting
    points, the distillation boundaries and the azeotropes."""
    return ResidueMap(_dovrane.residue_curves(package, T=T, P=P, components=components, si=si))


def critical_points(package, *, P=None, T=None, components=None, si=None):
    """Where the bubble and dew curves of a binary join at pressure ``P`` (a T-x-y diagram) or
    temperature ``T`` (P-x-y): a list of dicts with ``x`` (the first component's fraction),
    ``T`` and ``P``; empty where the curves run from one pure component to the other, and for
    an activity-model package, which has no vapour-liquid critical point."""
    return _dovrane.critical_points(package, T=T, P=P, components=components, si=si)
