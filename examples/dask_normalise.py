#!/usr/bin/python3
"""Normalises many spectra over a Dask cluster with the ondulis module and writes the files that
`ondulis-cli export -o FOLDER` writes, byte for byte.

    dask_normalise.py PROJECT.xas -o FOLDER [--format nor|xdi]
    dask_normalise.py --template TEMPLATE.xas FILE_OR_FOLDER... -o FOLDER [--format nor|xdi]

The first form takes the spectra of a project; the second every measurement file given (all
files of a folder, in name order), each scan of a SPEC or HDF5 file as a spectrum of its own, with
the settings of the template's first spectrum, as `ondulis-cli project` makes them.

By default the work runs on a LocalCluster of worker processes on this machine (--workers, one
thread each); --scheduler ADDRESS (tcp://host:8786) sends it to a running cluster instead, whose
workers must reach the measurement files and FOLDER under the same paths and import ondulis.

As with the tool, every spectrum is read, fitted and written out in memory before the first
file is written; an error stops the run with the tool's message, the first in list order.
"""

import argparse
import os
import sys
import tempfile

import ondulis

# Files get the permissions a new file gets, as the tool's do.
CREATION_MASK = os.umask(0)
os.umask(CREATION_MASK)


def read_part(kind, source, items, file_format):
    """One part of the list on a worker: each spectrum's pick, name and exported text, or the
    error that reading the part or exporting a spectrum raised."""
    try:
        if kind == "project":
            project = ondulis.Project.load(source, sections=items)
        else:
            project = ondulis.Project.from_template(source, items)
    except ondulis.Error as error:
        return {"read_error": error, "spectra": []}
    spectra = []
    for spectrum in project.spectra:
        entry = {"pick": spectrum.plot_pick, "file": spectrum.file_name, "scan": spectrum.scan,
                 "text": None, "error": None}
        selected, has_points, has_column, _ = entry["pick"]
        if selected and has_points and has_column:
            try:
                entry["text"] = spectrum.export_text(file_format)
            except ondulis.Error as error:
                entry["error"] = error
        spectra.append(entry)
    return {"read_error": None, "spectra": spectra}


def summary(part):
    """The part without its texts, which stay on the worker until they are written."""
    return {"read_error": part["read_error"],
            "spectra": [{k: v for k, v in s.items() if k != "text"} for s in part["spectra"]]}


def write_part(part, names, folder):
    """Writes the part's texts under their names (local index -> name), each replaced whole."""
    for local, name in names.items():
        target = os.path.join(folder, name)
        handle, temporary = tempfile.mkstemp(dir=folder, prefix="." + name + ".")
        try:
            with os.fdopen(handle, "wb") as file:
                file.write(part["spectra"][local]["text"].encode("utf-8", "surrogateescape"))
            os.chmod(temporary, 0o666 & ~CREATION_MASK)
            os.replace(temporary, target)
        except BaseException:
            os.unlink(temporary)
            raise
    return len(names)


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


def parts_of(arguments):
    """(kind, source, items) per task: runs of sections of the project, or of files."""
    size = arguments.part_size
    if arguments.template:
        files = measurement_files(arguments.inputs)
        return [("files", arguments.template, files[i:i + size])
                for i in range(0, len(files), size)]
    if len(arguments.inputs) != 1:
        raise SystemExit("dask_normalise.py: erwartet wird eine Projektdatei (oder --template)")
    project = arguments.inputs[0]
    count = len(ondulis.Project.sections(project))
    return [("project", project, list(range(i, min(i + size, count))))
            for i in range(0, count, size)]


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
    jobs = parts_of(arguments)
    parts = [client.submit(read_part, kind, source, items, arguments.format, pure=False)
             for kind, source, items in jobs]
    summaries = client.gather([client.submit(summary, part) for part in parts])
    plan = export_plan(summaries, arguments.format)
    os.makedirs(arguments.output, exist_ok=True)
    written = client.map(write_part, parts, plan, [os.path.abspath(arguments.output)] * len(parts))
    return sum(client.gather(written))


def parse_arguments(argv):
    parser = argparse.ArgumentParser(
        description="Normiert viele Spektren auf einem Dask-Cluster wie ondulis-cli export -o.")
    parser.add_argument("inputs", nargs="+", help="PROJEKT.xas, oder mit --template Messdateien "
                        "und Ordner")
    parser.add_argument("-o", "--output", required=True, help="Ordner der Ausgabedateien")
    parser.add_argument("--format", choices=["nor", "xdi"], default="nor")
    parser.add_argument("--template", help="Vorlage: ihr erstes Spektrum gibt die Einstellungen")
    parser.add_argument("--scheduler", help="Adresse eines laufenden Dask-Schedulers")
    parser.add_argument("--workers", type=int, default=os.cpu_count(),
                        help="Arbeitsprozesse des lokalen Clusters (Vorgabe: einer je Kern)")
    parser.add_argument("--part-size", type=int, default=100,
                        help="Spektren bzw. Dateien je Aufgabe (Vorgabe 100)")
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
                              host="127.0.0.1", dashboard_address=None) as cluster, \
                    Client(cluster) as client:
                count = normalise(client, arguments)
    except ondulis.Error as error:
        print(f"dask_normalise.py: {error}", file=sys.stderr)
        return 1
    print(f"{count} Dateien geschrieben in {arguments.output}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
