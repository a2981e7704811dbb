#!/usr/bin/env python3
"""Writes the services and SOAP 1.1 ports that each corpus document declares, as an
independent reference for the corpus test (read with Python's own XML parser).

For every top-level document of MANIFEST.tsv, one line:
    path<TAB>service list<TAB>service=port list<TAB>...
where a list is the names in ascending order (UTF-16 code unit order), each followed by
one space. Services come from the document and the WSDL documents it imports (the first
of a name stays, in document order); a port is listed when its last SOAP address
element is a SOAP 1.1 one with a non-empty location.

usage: scripts/corpus_services.py CORPUS_DIR > tests/data/corpus/services.tsv
"""
import os
import sys
import xml.etree.ElementTree as ET

WSDL = "http://schemas.xmlsoap.org/wsdl/"
SOAP11 = "http://schemas.xmlsoap.org/wsdl/soap/"
SOAP12 = "http://schemas.xmlsoap.org/wsdl/soap12/"


def utf16_key(text):
    return text.encode("utf-16-be")


def listing(names):
    return "".join(name + " " for name in sorted(names, key=utf16_key))


def read_services(path, services, seen):
    if path in seen or len(seen) > 16 or not os.path.isfile(path):
        return
    seen = seen | {path}
    root = ET.parse(path).getroot()
    if root.tag != "{%s}definitions" % WSDL:
        return
    for child in root:
        if child.tag == "{%s}import" % WSDL:
            location = child.get("location")
            if location and ":" not in location:
                read_services(os.path.join(os.path.dirname(path), location), services, seen)
        elif child.tag == "{%s}service" % WSDL and child.get("name") is not None:
            name = child.get("name")
            if name in services:
                continue
            ports = {}
            for port in child:
                if port.tag != "{%s}port" % WSDL or port.get("name") is None or port.get("name") in ports:
                    continue
                version, location = None, ""
                for address in port:
                    if address.tag in ("{%s}address" % SOAP11, "{%s}address" % SOAP12):
                        version = 0 if address.tag.startswith("{%s}" % SOAP11) else 1
                        location = address.get("location", "")
                ports[port.get("name")] = version == 0 and location != ""
            services[name] = sorted((p for p, listed in ports.items() if listed), key=utf16_key)


def main():
    corpus = sys.argv[1]
    with open(os.path.join(corpus, "MANIFEST.tsv"), encoding="utf-8") as manifest:
        rows = [line.rstrip("\n").split("\t") for line in manifest][1:]
    out = sys.stdout
    for row in rows:
        path = row[0]
        services = {}
        read_services(os.path.join(corpus, path), services, set())
        fields = [path, listing(services)]
        fields += ["%s=%s" % (name, listing(services[name])) for name in sorted(services, key=utf16_key)]
        out.write("\t".join(fields) + "\n")


if __name__ == "__main__":
    main()
