#!/usr/bin/env python3
"""Checks the generated manual page kxwsdl.1 (run by CTest in native builds).

  scripts/check_man_page.py PAGE README.md   the page: its title line, every command of
                                            the README in it, only known requests, and
                                            no groff warnings (when groff is there)
  scripts/check_man_page.py --converter     the Markdown to roff conversion, on a table
                                            of small cases
"""
import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import readme_to_man  # noqa: E402

# The requests the converter writes; anything else at a line start is text that escaped.
KNOWN_REQUESTS = {".TH", ".SH", ".SS", ".PP", ".IP", ".RS", ".RE", ".nf", ".fi", ".br", '.\\"'}


def plain(roff):
    """The text of roff lines without font changes and hyphenation marks."""
    return re.sub(r"\\f[BIRP]|\\%", "", roff)


def check_page(page_path, readme_path):
    errors = []
    with open(page_path, encoding="ascii") as f:
        page = f.read()
    with open(readme_path, encoding="utf-8") as f:
        readme = f.read()
    if not page.startswith(".TH KXWSDL 1 "):
        errors.append("the page does not start with '.TH KXWSDL 1'")
    commands = [m.group(2) for m in map(readme_to_man.COMMAND_HEADING.match,
                                        readme_to_man.section_lines(readme)) if m]
    if not commands:
        errors.append("the README names no command")
    text = plain(page)
    for name in commands:
        if f"kxwsdl {name}" not in text:
            errors.append(f"the page does not show 'kxwsdl {name}'")
    for n, line in enumerate(page.splitlines(), 1):
        if line.startswith((".", "'")) and line.split(" ")[0] not in KNOWN_REQUESTS:
            errors.append(f"line {n} is an unknown request: {line[:40]}")
    groff = shutil.which("groff")
    if groff:
        run = subprocess.run([groff, "-man", "-Tutf8", "-ww", "-z", page_path],
                             capture_output=True, text=True)
        if run.returncode != 0 or run.stderr.strip():
            errors.append("groff -man -ww: " + (run.stderr.strip() or f"exit {run.returncode}"))
    else:
        print("groff not found: the page is not run through groff")
    return errors


# (Markdown of the tool's section, roff lines the page must hold)
CONVERTER_CASES = [
    ("A `\\t` escape.", ["A \\fB\\%\\et\\fR escape."]),
    ("Options `--out DIR`.", ["Options \\fB\\%\\-\\-out DIR\\fR."]),
    ("Plain a-b stays.", ["Plain a-b stays."]),
    ("caf\u00e9 0x20\u20130x7E", ["caf\\[u00E9] 0x20\\[u2013]0x7E"]),
    ("First line\n.dot starts\n'quote starts", ["\\&.dot starts", "\\&'quote starts"]),
    ("A `span\nacross` lines.", ["A \\fB\\%span", "across\\fR lines."]),
    ("One ` alone", ["One ` alone"]),
    ("**Strong** text", ["\\fBStrong\\fR text"]),
    ("- item one\n  goes on\n- item two", [".IP \\(bu 2", "item one", "goes on", ".IP \\(bu 2", "item two"]),
    ("```\n.x \\ y\n```", [".nf", "\\&.x \\e y", ".fi"]),
    ("### `kxwsdl run FILE [--all]`",
     [".SH", "COMMANDS", ".SS",
      "\\fB\\%kxwsdl\\fR \\fB\\%run\\fR \\fIFILE\\fR [\\fB\\%\\-\\-all\\fR]"]),
    ("### Other `things`", [".SH", "OTHER THINGS"]),
]


def check_converter():
    errors = []
    for markdown, expected in CONVERTER_CASES:
        readme = f"# x\n\n## {readme_to_man.SECTION}\n\n{markdown}\n\n## Next\n\nnot in it\n"
        lines = readme_to_man.convert(readme, "9.9").splitlines()
        if "not in it" in lines:
            errors.append(f"{markdown!r}: the next section was converted too")
        # The expected lines must appear in order, one after the other.
        found = any(lines[k:k + len(expected)] == expected for k in range(len(lines)))
        if not found:
            errors.append(f"{markdown!r}: expected {expected!r} in {lines[8:]!r}")
        if any(ord(c) > 0x7E for c in "".join(lines)):
            errors.append(f"{markdown!r}: the output is not plain ASCII")
    return errors


def main(argv):
    if argv[1:] == ["--converter"]:
        errors = check_converter()
    elif len(argv) == 3:
        errors = check_page(argv[1], argv[2])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    for e in errors:
        print("error:", e, file=sys.stderr)
    if not errors:
        print("ok")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
