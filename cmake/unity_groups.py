#!/usr/bin/env python3
"""Puts a target's sources into unity batches so that no two files of a batch share a file-local name.

Two files of one batch that define a function, type or constant of the same name in an anonymous
namespace (or static) either fail to compile or, worse, form one overload set where a call may
silently pick the neighbour's function. Instead of compiling such files alone (each alone costs
about what a batch costs: the precompiled header and the project's headers are most of it), each
file goes into the first batch, in the target's order, that holds none of its names.

    unity_groups.py <input file> <output file>

Reads one line per source, "<target>|<files per batch>|<source>", in each target's order; writes
one line per source, "<target>|<source>|<batch number>".
"""
import os
import re
import sys

# A definition at the start of a line (column 0 or one indent inside an anonymous namespace):
# optional specifiers, a return type, the name and its parameters.
FUNCTION = re.compile(
    r"^(?:  )?(?=\S)(?:static\s+|inline\s+|constexpr\s+|\[\[\w+\]\]\s+)*[\w:<>,*&\s]+?[\s*&]+(\w+)\s*\(")
# A type, alias or constant of its own.
TYPE = re.compile(r"^(?:  )?(?:struct|class|enum(?:\s+class)?|union)\s+(\w+)\s*(?:final\s*)?[:{]")
ALIAS = re.compile(r"^(?:  )?using\s+(\w+)\s*=")
# A name taken from another namespace into the file's own (using X::Name;).
TAKEN = re.compile(r"^(?:  )?using\s+[\w:]+::(\w+)\s*;")
CONSTANT = re.compile(
    r"^(?:  )?(?:static\s+|inline\s+|constexpr\s+|const\s+|thread_local\s+)+[\w:<>,*&\s]+?[\s*&]+(\w+)\s*(?:\[[^\]]*\]\s*)*(?:=|\{|;)")
KEYWORDS = {"if", "for", "while", "switch", "return", "main", "sizeof", "catch", "operator"}


def local_names(path):
    """Names a file defines for itself (in an anonymous namespace or static at file level) and
    the names it takes from other namespaces (using X::Name).

    A file that keeps its code in a namespace of its own (opened at column 0, as the tests do)
    shares no names with its neighbours: its names are counted under that namespace."""
    names = set()
    anonymous = 0
    own = ""
    try:
        lines = open(path, errors="replace").read().splitlines()
    except OSError:
        return names
    for line in lines:
        named = re.match(r"namespace (\w+) \{", line)
        if named and not anonymous:
            own = named.group(1) + "::"
            continue
        if re.match(r"namespace\s*\{", line):
            anonymous += 1
            continue
        if line.startswith("}") and "namespace" in line:
            if anonymous:
                anonymous -= 1
            else:
                own = ""
            continue
        if line.startswith(("#", "return", "typedef", "//")):
            continue
        local = anonymous or line.startswith("static ")
        if not local:
            m = TAKEN.match(line)
            if m and not line.startswith((" ", "\t")):
                names.add("=" + own + m.group(1))
            continue
        if not anonymous and line.startswith("  "):
            continue
        for pattern in (TYPE, ALIAS, TAKEN, CONSTANT, FUNCTION):
            m = pattern.match(line)
            if not m:
                continue
            name = m.group(1)
            head = line.split("(")[0].split()
            # Upper-case words are SQL inside raw strings, not names.
            if name in KEYWORDS or (len(name) > 1 and name.upper() == name) or (
                    pattern is FUNCTION and head and "::" in head[-1]):
                break
            # A name taken from elsewhere may be taken again by a neighbour (the same entity);
            # it clashes only with a neighbour's own name.
            names.add(("=" if pattern is TAKEN else "") + own + name)
            break
    return names


ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^#include "([^"]+)"', re.M)
_lidos = {}
_fechos = {}


def _inclusoes(path, text):
    found = []
    for inc in INCLUDE.findall(text):
        for base in (ROOT, os.path.dirname(path)):
            candidate = os.path.normpath(os.path.join(base, inc))
            if os.path.exists(candidate):
                found.append(candidate)
                break
    return found


def header_names(path, seen):
    """Free functions a project header declares at file level, through its own includes."""
    if path in _fechos:
        return _fechos[path]
    if path in seen:
        return frozenset()
    seen.add(path)
    if path not in _lidos:
        names = set()
        try:
            text = open(path, errors="replace").read()
        except OSError:
            text = ""
        for line in text.splitlines():
            if line.startswith((" ", "\t", "#", "return", "//")):
                continue
            m = FUNCTION.match(line)
            if m:
                head = line.split("(")[0].split()
                if head and "::" not in head[-1] and m.group(1) not in KEYWORDS:
                    names.add(m.group(1) + "@" + path)
        _lidos[path] = (names, _inclusoes(path, text))
    names, includes = _lidos[path]
    result = set(names)
    for inc in includes:
        result |= header_names(inc, seen)
    _fechos[path] = frozenset(result)
    return _fechos[path]


def visible_names(source):
    """The free functions that the project headers a source includes declare, as "name@header":
    one name declared by two headers is two overloads."""
    try:
        text = open(source, errors="replace").read()
    except OSError:
        return frozenset()
    result = set()
    for inc in _inclusoes(source, text):
        result |= header_names(inc, set())
    return frozenset(result)


def clash(a, b):
    """Two files clash when one's own name is the other's, or is declared by a header only the
    other reads (its calls would then see the other's overloads)."""
    own_a, taken_a, visible_a = a
    own_b, taken_b, visible_b = b
    only_b = {n.split("@")[0] for n in visible_b - visible_a}
    only_a = {n.split("@")[0] for n in visible_a - visible_b}
    return bool(own_a & (own_b | taken_b | only_b) or own_b & (taken_a | only_a))


def main():
    targets = {}  # target: (batch size, sources in order)
    for line in open(sys.argv[1], errors="replace").read().splitlines():
        if not line:
            continue
        target, size, source = line.split("|", 2)
        targets.setdefault(target, (max(1, int(size)), []))[1].append(source)
    files = {}
    lines = []
    for target, (size, sources) in targets.items():
        batches = []  # each: the files in it
        for source in sources:
            if source not in files:
                names = local_names(source)
                files[source] = ({n for n in names if not n.startswith("=")},
                                 {n[1:] for n in names if n.startswith("=")}, visible_names(source))
            mine = files[source]
            for number, batch in enumerate(batches):
                if len(batch) < size and not any(clash(mine, other) for other in batch):
                    break
            else:
                batches.append([])
                number = len(batches) - 1
            batches[number].append(mine)
            lines.append(f"{target}|{source}|{number}")
    with open(sys.argv[2], "w") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
