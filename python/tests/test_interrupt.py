"""Ctrl-C during a long call: a KeyboardInterrupt soon after the signal,
and an interpreter that goes on to run another analysis."""

import os
import signal
import subprocess
import sys
import time

import pytest

from conftest import model_path

# Each runs for a minute or more on one thread if not interrupted.
CALLS = {
    "engine": "quarvel.fva(model, threads=1, solver='glpk', quiet=True)",
    "loopless": "quarvel.fva(model, threads=1, loopless=True, fraction_of_optimum=0.9, quiet=True)",
    "deletions": "quarvel.cobra.double_gene_deletion(model, processes=1)",
}
MODELS = {"engine": ("Recon3D.mat",), "loopless": ("iJO1366.mat",), "deletions": ("source", "iJO1366.xml.gz")}

SCRIPT = """
import sys, time, quarvel, quarvel.cobra
model = quarvel.read_model(sys.argv[1])
print("solving", flush=True)
try:
    %s
    print("finished", flush=True)
except KeyboardInterrupt:
    print("interrupted %%.3f" %% time.monotonic(), flush=True)
small = quarvel.fva(sys.argv[2], quiet=True)
print("usable", len(small), flush=True)
"""


@pytest.mark.parametrize("kind", sorted(CALLS))
def test_ctrl_c_raises_keyboard_interrupt(kind):
    child = subprocess.Popen([sys.executable, "-c", SCRIPT % CALLS[kind], model_path(*MODELS[kind]),
                              model_path("e_coli_core.mat")], stdout=subprocess.PIPE, text=True,
                             env=dict(os.environ))
    try:
        assert child.stdout.readline().strip() == "solving"
        time.sleep(1.0)  # well inside the call
        sent = time.monotonic()
        child.send_signal(signal.SIGINT)
        out, _ = child.communicate(timeout=30)
    finally:
        child.kill()
    lines = out.split()
    assert lines[0] == "interrupted", out
    # Within 1 s on an idle machine; 5 s leaves room for a loaded one.
    assert float(lines[1]) - sent < 5.0
    assert lines[2:] == ["usable", "95"]
    assert child.returncode == 0


def test_error_in_progress_callable_stops_the_run():
    import numpy as np

    import quarvel
    from quarvel import _quarvel
    from quarvel.model import lp_model

    lp = lp_model(quarvel.read_model(model_path("iJO1366.mat")))
    calls = []

    def fail(done, total):
        calls.append(done)
        raise ZeroDivisionError("from the progress callable")

    with pytest.raises(ZeroDivisionError, match="from the progress callable"):
        _quarvel.run_fva(lp, np.arange(lp.columns, dtype=np.int32), 90.0, None, 1, "glpk", False, None, fail)
    assert len(calls) == 1  # the run stopped at the first call


def test_other_python_threads_run_while_it_solves():
    import threading

    import numpy as np

    import quarvel
    from quarvel import _quarvel
    from quarvel.model import lp_model

    lp = lp_model(quarvel.read_model(model_path("iJO1366.mat")))
    counter = [0]
    seen = []  # the counter at each progress call, from inside the solve

    def note(done, total):
        seen.append(counter[0])

    solver = threading.Thread(target=_quarvel.run_fva, args=(lp, np.arange(lp.columns, dtype=np.int32), 90.0, None,
                                                              1, "glpk", False, None, note))
    solver.start()
    while solver.is_alive():
        time.sleep(0.005)  # each wake needs the GIL
        counter[0] += 1
    solver.join()
    assert len(seen) >= 3
    # Between two progress calls, 0.1 s apart, this thread woke many
    # times: the GIL was free. Held, it would wake once per call at most.
    assert max(np.diff(seen)) >= 5, seen
