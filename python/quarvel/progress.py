"""Progress of a long call: a tqdm bar on stderr when tqdm is installed,
shown only once the call has run for a second."""

import contextlib


@contextlib.contextmanager
def progress_bar(quiet, what, unit="ends"):
    """Yields None (quiet, or no tqdm) or a callable(done, total) that the
    engine's calling thread calls while the threads solve; unit names what
    done counts (reaction ends, knock-outs, reactions)."""
    if quiet:
        yield None
        return
    try:
        from tqdm import tqdm
    except ImportError:
        yield None
        return
    bar = tqdm(desc=what, unit=" " + unit, delay=1.0, leave=False, dynamic_ncols=True)
    try:
        def show(done, total):
            if total and bar.total != total:
                bar.total = total
            bar.update(done - bar.n)
        yield show
    finally:
        bar.close()
