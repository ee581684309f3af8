"""Two threads working on two projects at once get what each gets alone."""

import threading

import numpy as np
import pytest

import ondulis
from conftest import CU_SETTINGS, FE_SETTINGS, exact_bits, write_project


def work(project, folder, results, key):
    loaded = ondulis.Project.load(project, decimal_separator="," if key else ".")
    loaded.fit()
    loaded.export(folder)
    loaded.render(folder / "plot.png")
    loaded.save(folder / "saved.xas")
    results[key] = [exact_bits(s.values(exact=True)) for s in loaded.spectra]


def test_two_threads_on_two_projects(data_copy, tmp_path):
    projects = [
        write_project(data_copy / "fe.xas", [dict(FileName="fe_k_foil.txt", **FE_SETTINGS)] * 40),
        write_project(data_copy / "cu.xas", [dict(FileName="cu_metal_rt.xdi", **CU_SETTINGS)] * 40),
    ]
    alone, together = {}, {}
    for key, project in enumerate(projects):
        work(project, tmp_path / f"alone{key}", alone, key)
    threads = [threading.Thread(target=work, args=(p, tmp_path / f"together{k}", together, k))
               for k, p in enumerate(projects)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert sorted(together) == [0, 1]
    for key in (0, 1):
        for a, b in zip(alone[key], together[key]):
            np.testing.assert_array_equal(a, b)
        for name in ["plot.png", "saved.xas", "fe_k_foil.txt.nor.txt" if key == 0
                     else "cu_metal_rt.xdi.nor.txt"]:
            assert (tmp_path / f"alone{key}" / name).read_bytes() == \
                (tmp_path / f"together{key}" / name).read_bytes()
    assert "7090" in (tmp_path / "together0" / "saved.xas").read_text()


def test_a_projects_limits_are_its_own(data_copy):
    project = write_project(data_copy / "fe.xas", [dict(FileName="fe_k_foil.txt", **FE_SETTINGS)])
    with pytest.raises(ondulis.OutOfMemoryError, match="Zu wenig Arbeitsspeicher"):
        ondulis.Project.load(project, memory=10_000)  # the table takes 16 kB
    loaded = ondulis.Project.load(project, helpers=0, memory=1 << 30)
    assert (loaded.helpers, loaded.memory) == (0, 1 << 30)
    free = ondulis.Project.load(project)
    assert (free.helpers, free.memory) == (None, None)
    np.testing.assert_array_equal(exact_bits(loaded[0].values(exact=True)),
                                  exact_bits(free[0].values(exact=True)))
    with pytest.raises(ValueError):
        loaded.helpers = -1
