#!/usr/bin/env python3
"""Writes seeds for the references fuzz target from the corpus documents that reference
other local documents: each seed holds a document and up to four documents it reaches,
renamed to the fixed names the target serves (main.wsdl, a.xsd, b.wsdl, c.xsd, d.wsdl),
with the references rewritten to those names. The seeds stay in the fuzzing work folder;
the corpus documents are never copied into the project.

usage: corpus_reference_seeds.py CORPUS_DIR OUT_DIR
"""
import os
import re
import sys

NAMES = ["main.wsdl", "a.xsd", "b.wsdl", "c.xsd", "d.wsdl"]
SEPARATOR = b"\n@@@\n"
REFERENCE = re.compile(rb'''(\b(?:location|schemaLocation)\s*=\s*)(["'])([^"'<>]*)\2''')
MAX_SEED_BYTES = 256 * 1024


def local_references(path, text):
    folder = os.path.dirname(path)
    for match in REFERENCE.finditer(text):
        value = match.group(3).decode("utf-8", "replace")
        if ":" in value or not value:
            continue
        target = os.path.normpath(os.path.join(folder, value))
        if os.path.isfile(target):
            yield value, target


def seed_for(path):
    order = [path]
    texts = {}
    queue = [path]
    while queue and len(order) <= len(NAMES):
        current = queue.pop(0)
        with open(current, "rb") as file:
            texts[current] = file.read()
        for _, target in local_references(current, texts[current]):
            if target not in order and len(order) < len(NAMES):
                order.append(target)
                queue.append(target)
    if len(order) < 2:
        return None
    for target in order:
        if target not in texts:
            with open(target, "rb") as file:
                texts[target] = file.read()
    name_of = {target: NAMES[i] for i, target in enumerate(order)}

    def rewrite(current):
        folder = os.path.dirname(current)

        def replace(match):
            value = match.group(3).decode("utf-8", "replace")
            target = os.path.normpath(os.path.join(folder, value))
            if ":" in value or target not in name_of:
                return match.group(0)
            return match.group(1) + match.group(2) + name_of[target].encode() + match.group(2)

        return REFERENCE.sub(replace, texts[current])

    seed = SEPARATOR.join(rewrite(target) for target in order)
    return seed if len(seed) <= MAX_SEED_BYTES else None


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    corpus, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    written = 0
    with open(os.path.join(corpus, "MANIFEST.tsv"), encoding="utf-8") as manifest:
        next(manifest)
        for line in manifest:
            relative = line.split("\t", 1)[0]
            seed = seed_for(os.path.join(corpus, relative))
            if seed is None:
                continue
            with open(os.path.join(out, "corpus_" + re.sub(r"[^A-Za-z0-9._-]", "_", relative)), "wb") as file:
                file.write(seed)
            written += 1
    print(f"{written} seeds from the corpus in {out}")


if __name__ == "__main__":
    main()
