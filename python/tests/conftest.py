import os
import shutil

import pytest

import dovrane


@pytest.fixture(scope="session")
def ethanol_water():
    return dovrane.Package("NRTL", ["Ethanol", "Water"])


@pytest.fixture(scope="session")
def program():
    """The dovrane program of the same build (or install), for comparisons with its tables."""
    path = os.environ.get("DOVRANE_PROGRAM") or shutil.which("dovrane")
    if not path:
        pytest.fail("DOVRANE_PROGRAM names no dovrane program")
    return path
