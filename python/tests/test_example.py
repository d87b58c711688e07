"""The notebook-style example of examples/python runs and draws its figure where matplotlib is
installed (skipped where it is not)."""
import os
import runpy

import pytest


def test_the_notebook_example_draws_the_txy_diagram(tmp_path, monkeypatch):
    pytest.importorskip("matplotlib")
    examples = os.environ.get("DOVRANE_EXAMPLES")
    if not examples:
        pytest.fail("DOVRANE_EXAMPLES names no examples folder")
    monkeypatch.setenv("MPLBACKEND", "Agg")
    figure = tmp_path / "ethanol-water.png"
    monkeypatch.setenv("DOVRANE_FIGURE", str(figure))
    scope = runpy.run_path(os.path.join(examples, "python", "ethanol_water_notebook.py"), run_name="__main__")
    assert figure.stat().st_size > 10_000
    # The figure's two curves are the table's, bubble below dew everywhere.
    assert (scope["bubble"] <= scope["dew"] + 1e-9).all()
