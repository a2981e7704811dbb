#!/usr/bin/env python3
"""Writes the manual page kxwsdl(1) from the README's section on the command-line tool,
so the page says what the README says and cannot fall behind it.

  scripts/readme_to_man.py README.md OUT [--version VERSION]

The section "## The command-line tool" and its "###" subsections are converted: headings
that name a command ("### `kxwsdl NAME ...`") become the SYNOPSIS and the subsections of
COMMANDS, the other headings become sections of their own. Paragraphs, "- " lists (with
continuation lines indented) and fenced code blocks are the Markdown the section uses;
code spans are set in bold. The output is plain ASCII: other characters become groff's
\\[uXXXX] escapes, so the page reads the same whatever encoding groff assumes.
"""
import re
import sys

SECTION = "The command-line tool"
NAME_LINE = (r"kxwsdl \- read WSDL 1.1 descriptions, answer questions about them and "
             r"generate proxy source code")
DESCRIPTION = ("kxwsdl drives the kxwsdlclient engine from the command line: it reads "
               "web-service descriptions written in WSDL 1.1, with the XML Schema types "
               "inside them, shows what they hold, generates proxy sources from them and "
               "runs scripts of component method calls.")
COMMAND_HEADING = re.compile(r"^### `(kxwsdl (\w+)[^`]*)`\s*$")


def section_lines(readme_text):
    """The lines of the tool's section, without its own heading; fences are respected so a
    "## " inside a code block does not end the section."""
    lines = readme_text.splitlines()
    try:
        start = lines.index("## " + SECTION) + 1
    except ValueError:
        raise SystemExit(f"readme_to_man: no section '## {SECTION}' in the README")
    out, in_fence = [], False
    for line in lines[start:]:
        if line.startswith("```"):
            in_fence = not in_fence
        elif not in_fence and line.startswith("## "):
            break
        out.append(line)
    return out


def escape(text, code=False):
    """Text for roff: backslashes as \\e, minus signs of code as \\- (so options can be
    copied from the page), anything outside ASCII as a \\[uXXXX] escape."""
    out = []
    for ch in text:
        if ch == "\\":
            out.append("\\e")
        elif ch == "-" and code:
            out.append("\\-")
        elif ord(ch) > 0x7E or (ord(ch) < 0x20 and ch != "\n"):
            out.append("\\[u%04X]" % ord(ch))
        else:
            out.append(ch)
    return "".join(out)


def inline(text):
    """Markdown inline text to roff: `code` and **strong** in bold; code is never
    hyphenated (\\%), since a split option name reads as two."""
    parts = text.split("`")
    out = []
    for i, part in enumerate(parts):
        if i % 2 == 1 and i != len(parts) - 1:
            out.append("\\fB\\%" + escape(part, code=True) + "\\fR")
        else:
            if i % 2 == 1:  # an unpaired backtick stays a backtick
                part = "`" + part
            plain = escape(part)
            out.append(re.sub(r"\*\*(.+?)\*\*", r"\\fB\1\\fR", plain))
    return "".join(out)


def text_lines(roff):
    """Splits converted text into input lines; a line that would start with a dot or an
    apostrophe (a request to roff) is protected with \\&."""
    lines = []
    for line in roff.split("\n"):
        line = line.strip()
        if line.startswith((".", "'")):
            line = "\\&" + line
        lines.append(line)
    return lines


def synopsis(usage):
    """One SYNOPSIS line: the command and options in bold, placeholders in italics."""
    words = re.split(r"(\s+|[\[\]|])", usage)
    out = []
    for word in words:
        if not word:
            continue
        if re.fullmatch(r"[A-Z][A-Z0-9_:]*", word):
            out.append("\\fI" + escape(word) + "\\fR")
        elif re.fullmatch(r"-{1,2}[a-z0-9][a-z0-9-]*|kxwsdl|[a-z][a-z0-9-]*", word):
            out.append("\\fB\\%" + escape(word, code=True) + "\\fR")
        else:
            out.append(escape(word, code=True))
    return "".join(out)


def convert_body(lines):
    """The section's blocks as roff lines."""
    out = []
    in_commands = False
    i = 0
    while i < len(lines):
        line = lines[i]
        if not line.strip():
            i += 1
            continue
        if line.startswith("```"):
            block = []
            i += 1
            while i < len(lines) and not lines[i].startswith("```"):
                block.append(lines[i])
                i += 1
            i += 1
            out += [".PP", ".RS 4", ".nf"]
            out += ["\\&" + escape(b, code=True) for b in block]
            out += [".fi", ".RE"]
            continue
        if line.startswith("### "):
            command = COMMAND_HEADING.match(line)
            if command:
                if not in_commands:
                    out += [".SH", "COMMANDS"]
                    in_commands = True
                out += [".SS", synopsis(command.group(1))]
            else:
                in_commands = False
                out += [".SH", escape(line[4:].replace("`", "").upper())]
            i += 1
            continue
        if line.startswith("- "):
            item = [line[2:]]
            i += 1
            while i < len(lines) and lines[i].startswith("  ") and lines[i].strip():
                item.append(lines[i].strip())
                i += 1
            out += [".IP \\(bu 2"] + text_lines(inline("\n".join(item)))
            continue
        para = []
        while (i < len(lines) and lines[i].strip() and not lines[i].startswith(("```", "#", "- "))):
            para.append(lines[i])
            i += 1
        out += [".PP"] + text_lines(inline("\n".join(para)))
    return out


def convert(readme_text, version):
    lines = section_lines(readme_text)
    commands = [m.group(1) for m in map(COMMAND_HEADING.match, lines) if m]
    out = [
        '.TH KXWSDL 1 "" "kxwsdlclient %s" "User Commands"' % escape(version),
        ".\\\" Generated from README.md by scripts/readme_to_man.py; edit the README.",
        ".SH", "NAME", NAME_LINE,
        ".SH", "SYNOPSIS",
    ]
    for n, usage in enumerate(commands):
        if n:
            out.append(".br")
        out.append(synopsis(usage))
    out += [".SH", "DESCRIPTION"] + text_lines(escape(DESCRIPTION))
    out += convert_body(lines)
    return "\n".join(out) + "\n"


def main(argv):
    args = argv[1:]
    version = "1.0.0"
    if "--version" in args:
        k = args.index("--version")
        version = args[k + 1]
        del args[k:k + 2]
    if len(args) != 2:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    with open(args[0], encoding="utf-8") as f:
        page = convert(f.read(), version)
    with open(args[1], "w", encoding="ascii", newline="\n") as f:
        f.write(page)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
