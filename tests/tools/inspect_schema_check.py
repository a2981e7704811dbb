#!/usr/bin/env python3
"""Checks `kxwsdl inspect --json` against docs/inspect.schema.json on every corpus document.

Usage: inspect_schema_check.py KXWSDL SCHEMA CORPUS

Each document of the corpus manifest is inspected twice, with and without --types; every
output, a report or a failure object, must be valid against the schema. Remote references
go to a loopback port where nothing listens, so that no run depends on the network.
Exits 77 (skipped) when the corpus folder or the jsonschema module is absent.
"""
import concurrent.futures
import json
import os
import socket
import subprocess
import sys

SKIPPED = 77
# Reports of documents that read; fewer means the corpus or the tool is not what the
# check expects, and a pass would say little.
MIN_REPORTS = 100
# Runs at once: the tool reads one document per run, so two keep both cores busy.
WORKERS = 2


def refused_proxy():
    """A loopback address where nothing listens: every remote fetch fails at once."""
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return "http://127.0.0.1:%d" % probe.getsockname()[1]


def documents(corpus):
    with open(os.path.join(corpus, "MANIFEST.tsv"), encoding="utf-8") as manifest:
        next(manifest)
        return [line.split("\t", 1)[0] for line in manifest if line.strip()]


def inspect(kxwsdl, proxy, path, types):
    arguments = [kxwsdl, "inspect", "--json", "--proxy", proxy, path] + (["--types"] if types else [])
    run = subprocess.run(arguments, capture_output=True, timeout=120, check=False)
    return run.returncode, run.stdout


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    kxwsdl, schema_path, corpus = sys.argv[1:]
    if not os.path.isfile(os.path.join(corpus, "MANIFEST.tsv")):
        print("the shared corpus folder is absent (%s); nothing to check" % corpus)
        return SKIPPED
    try:
        import jsonschema
    except ImportError:
        print("the Python module jsonschema is absent (Debian: python3-jsonschema); nothing checked")
        return SKIPPED
    with open(schema_path, encoding="utf-8") as schema_file:
        schema = json.load(schema_file)
    validator_class = jsonschema.validators.validator_for(schema)
    validator_class.check_schema(schema)
    validator = validator_class(schema)

    proxy = refused_proxy()
    jobs = [(path, types) for path in documents(corpus) for types in (False, True)]
    failures = []
    reports = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=WORKERS) as pool:
        runs = pool.map(lambda job: inspect(kxwsdl, proxy, os.path.join(corpus, job[0]), job[1]), jobs)
        for (path, types), (status, out) in zip(jobs, runs):
            name = path + (" --types" if types else "")
            if status not in (0, 1):
                failures.append("%s: exit status %d" % (name, status))
                continue
            try:
                value = json.loads(out)
            except ValueError as error:
                failures.append("%s: not JSON: %s" % (name, error))
                continue
            if status == 0:
                reports += 1
                if (value.get("types") is None) == types:
                    failures.append("%s: types %s" % (name, "missing" if types else "present"))
            for error in validator.iter_errors(value):
                path_text = "/".join(str(step) for step in error.absolute_path)
                failures.append("%s: /%s: %s" % (name, path_text, error.message))
    for failure in failures[:50]:
        print(failure)
    print("%d runs, %d reports, %d problems" % (len(jobs), reports, len(failures)))
    if reports < MIN_REPORTS:
        print("fewer than %d reports: the corpus or the tool is not what the check expects" % MIN_REPORTS)
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
