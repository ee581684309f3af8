#!/usr/bin/python3
"""Normalises many spectra over a Dask cluster with the ondulis module and writes the files that
`ondulis-cli export -o FOLDER` writes, byte for byte.

    dask_normalise.py PROJECT.xas -o FOLDER [--format nor|xdi] [--derivative]
    dask_normalise.py --template TEMPLATE.xas FILE_OR_FOLDER... -o FOLDER [--format nor|xdi]

The first form takes the spectra of a project; the second every measurement file given (all
files of a folder, in name order), each scan of a SPEC or HDF5 file as a spectrum of its own, with
the settings of the template's first spectrum, as `ondulis-cli project` makes them.

By default the work runs on a LocalCluster of worker processes on this machine (--workers, one
thread each); --scheduler ADDRESS (tcp://host:8786) sends it to a running cluster instead, whose
workers must reach the measurement files and FOLDER under the same paths and import ondulis.

As with the tool, no file appears in FOLDER before every spectrum is read, fitted and exported:
the workers write into a staging folder beside it, and the files are moved into FOLDER, each in
one step, once the tool's rules found no error; an error stops the run with the tool's message,
the first in list order, and leaves FOLDER as it was.
"""

import argparse
import os
import shutil
import sys
import tempfile

import ondulis


def worker_limits():
    """A task is one of its worker's threads: it starts no helper threads of its own and counts
    with its share of the worker's memory limit."""
    limits = {"helpers": 0}
    try:
        from distributed import get_worker
        worker = get_worker()
    except (ImportError, ValueError):
        return limits
    memory = getattr(getattr(worker, "memory_manager", worker), "memory_limit", None)
    threads = getattr(getattr(worker, "state", worker), "nthreads", 1)
    if memory:
        limits["memory"] = int(memory // max(1, threads))
    return limits


def read_part(kind, source, items, file_format, derivative, staging, part):
    """One part of the list on a worker: each spectrum's pick and name, its exported text
    written into the staging folder as <part>_<index>, or the error that reading the part or
    exporting a spectrum raised."""
    limits = worker_limits()
    try:
        if kind == "project":
            project = ondulis.Project.load(source, sections=items, **limits)
        else:
            project = ondulis.Project.from_template(source, items, **limits)
    except ondulis.Error as error:
        return {"read_error": error, "spectra": []}
    spectra = []
    for local, spectrum in enumerate(project.spectra):
        entry = {"pick": spectrum.plot_pick, "file": spectrum.file_name, "scan": spectrum.scan,
                 "error": None}
        selected, has_points, has_column, _ = entry["pick"]
        if selected and has_points and has_column:
            try:
                text = spectrum.export_text(file_format, derivative=derivative)
            except ondulis.Error as error:
                entry["error"] = error
            else:
                with open(os.path.join(staging, f"{part}_{local}"), "wb") as file:
                    file.write(text.encode("utf-8", "surrogateescape"))
        spectra.append(entry)
    return {"read_error": None, "spectra": spectra}


def measurement_files(paths):
    """Files as given; a folder stands for its files in name order."""
    files = []
    for path in paths:
        if os.path.isdir(path):
            files.extend(os.path.join(path, name) for name in sorted(os.listdir(path))
                         if not name.startswith(".") and os.path.isfile(os.path.join(path, name)))
        else:
            files.append(path)
    return files


def parts_of(arguments, threads):
    """(kind, source, items) per task: runs of sections of the project, or of files. By default
    four parts per worker thread: each part reads the project file once."""
    if arguments.template:
        items = measurement_files(arguments.inputs)
        kind, source = "files", arguments.template
    else:
        if len(arguments.inputs) != 1:
            raise SystemExit("dask_normalise.py: erwartet wird eine Projektdatei (oder --template)")
        kind, source = "project", arguments.inputs[0]
        items = list(range(len(ondulis.Project.sections(source))))
    size = arguments.part_size or max(1, -(-len(items) // (4 * threads)))
    return [(kind, source, items[i:i + size]) for i in range(0, len(items), size)]


def export_plan(summaries, file_format):
    """The files to write per part, {local index: name}, by the tool's rules: a read error first,
    then the pick of the spectra to draw, then the first failed spectrum, then the names."""
    for part in summaries:
        if part["read_error"] is not None:
            raise part["read_error"]
    places = [(p, local) for p, part in enumerate(summaries)
              for local in range(len(part["spectra"]))]
    entries = [summaries[p]["spectra"][local] for p, local in places]
    drawn = ondulis.plotted([entry["pick"] for entry in entries])
    for index in drawn:
        if entries[index]["error"] is not None:
            raise entries[index]["error"]
    names = ondulis.export_file_names(
        [(index, entries[index]["file"], entries[index]["scan"]) for index in drawn], file_format)
    plan = [{} for _ in summaries]
    for index, name in zip(drawn, names):
        part, local = places[index]
        plan[part][local] = name
    return plan


def normalise(client, arguments):
    """Reads and exports every part on the workers into a staging folder beside the output, then
    moves the files of the plan into the output, each in one step; a failure moves none."""
    threads = sum(client.nthreads().values())
    jobs = parts_of(arguments, threads)
    output = os.path.abspath(arguments.output)
    parent = os.path.dirname(output)
    os.makedirs(parent, exist_ok=True)
    staging = tempfile.mkdtemp(prefix="." + os.path.basename(output) + ".", dir=parent)
    try:
        parts = client.map(read_part, *zip(*jobs), [arguments.format] * len(jobs),
                           [arguments.derivative] * len(jobs), [staging] * len(jobs),
                           range(len(jobs)), pure=False)
        plan = export_plan(client.gather(parts), arguments.format)
        os.makedirs(output, exist_ok=True)
        for part, names in enumerate(plan):
            for local, name in names.items():
                os.replace(os.path.join(staging, f"{part}_{local}"), os.path.join(output, name))
        return sum(len(names) for names in plan)
    finally:
        shutil.rmtree(staging, ignore_errors=True)


def parse_arguments(argv):
    parser = argparse.ArgumentParser(
        description="Normiert viele Spektren auf einem Dask-Cluster wie ondulis-cli export -o.")
    parser.add_argument("inputs", nargs="+", help="PROJEKT.xas, oder mit --template Messdateien "
                        "und Ordner")
    parser.add_argument("-o", "--output", required=True, help="Ordner der Ausgabedateien")
    parser.add_argument("--format", choices=["nor", "xdi"], default="nor")
    parser.add_argument("--derivative", action="store_true",
                        help="die Ableitung der Werte schreiben, wie export --derivative")
    parser.add_argument("--template", help="Vorlage: ihr erstes Spektrum gibt die Einstellungen")
    parser.add_argument("--scheduler", help="Adresse eines laufenden Dask-Schedulers")
    parser.add_argument("--workers", type=int, default=os.cpu_count(),
                        help="Arbeitsprozesse des lokalen Clusters (Vorgabe: einer je Kern)")
    parser.add_argument("--part-size", type=int,
                        help="Spektren bzw. Dateien je Aufgabe (Vorgabe: vier Teile je Kern)")
    return parser.parse_args(argv)


def main(argv):
    arguments = parse_arguments(argv)
    from distributed import Client, LocalCluster
    try:
        if arguments.scheduler:
            with Client(arguments.scheduler) as client:
                count = normalise(client, arguments)
        else:
            with LocalCluster(n_workers=arguments.workers, threads_per_worker=1, processes=True,
                              host="127.0.0.1", dashboard_address="127.0.0.1:0") as cluster, \
                    Client(cluster) as client:
                count = normalise(client, arguments)
    except ondulis.Error as error:
        print(f"dask_normalise.py: {error}", file=sys.stderr)
        return 1
    print(f"{count} Dateien geschrieben in {arguments.output}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
