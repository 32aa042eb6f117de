#!/usr/bin/env python3
"""Checks that no function body under the given folders is longer than a limit (120 lines).

A body is the lines between a function's opening brace and its closing one; lambdas and local
classes count with the function that holds them. Comments, string and character literals and
preprocessor lines are blanked out first, so braces inside them are not counted.

usage: function_length.py [--limit N] FOLDER...
"""
import os
import re
import sys

SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc")


def blank(text):
    """The text with comments, literals and preprocessor lines replaced by spaces, lines kept."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c in " \t":
            out.append(c)
            i += 1
            continue
        if line_start and c == "#":
            # A preprocessor line, with its continuations.
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append(" \n")
                    i += 2
                    continue
                out.append(" ")
                i += 1
            continue
        line_start = False
        if c == "\n":
            out.append(c)
            line_start = True
            i += 1
        elif text.startswith("//", i):
            while i < n and text[i] != "\n":
                out.append(" ")
                i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c == "R" and i + 1 < n and text[i + 1] == '"' and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            closing = ")" + m.group(1) + '"'
            end = text.find(closing, i + m.end())
            end = n if end < 0 else end + len(closing)
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum():  # a digit separator: 1'000
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(re.sub(r"[^\n]", " ", text[i:j + 1]))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def depth_zero_equals(header):
    """Whether the header has an '=' outside parentheses and angle brackets (an initializer)."""
    depth = 0
    for k, c in enumerate(header):
        if c in "([":
            depth += 1
        elif c in ")]":
            depth -= 1
        elif c == "=" and depth == 0:
            before = header[k - 1] if k else ""
            after = header[k + 1] if k + 1 < len(header) else ""
            if before not in "=!<>" and after != "=" and "operator" not in header[max(0, k - 9):k]:
                return True
    return False


def is_function(header):
    h = " ".join(header.split())
    if ")" not in h or depth_zero_equals(h):
        return False
    return not re.match(r"^(namespace|class|struct|union|enum)\b", h)


def is_member_init(header):
    """A brace after `) : member` or `, member`: the initializer of a member, not a body."""
    h = " ".join(header.split())
    return ")" in h and re.search(r"[:,]\s*[\w:<>]+\s*$", h) is not None


def long_functions(path, limit):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = blank(f.read())
    found = []
    stack = []  # per open brace: "function", "inner", "init" or "other"
    header = []
    opened = []  # the line of each function's opening brace
    names = []
    line = 1
    for c in text:
        if c == "\n":
            line += 1
            header.append(c)
            continue
        in_function = "function" in stack
        if c == "{":
            h = "".join(header)
            if in_function:
                stack.append("inner")
            elif is_member_init(h) and not h.rstrip().endswith(")"):
                stack.append("init")
            elif is_function(h):
                stack.append("function")
                opened.append(line)
                names.append(" ".join(h.split())[-100:])
            else:
                stack.append("other")
            if stack[-1] == "init":
                header.append("{")
            else:
                header = []
        elif c == "}":
            kind = stack.pop() if stack else "other"
            if kind == "function":
                start = opened.pop()
                name = names.pop()
                body = line - start - 1
                if body > limit:
                    found.append((start, body, name))
            if kind == "init":
                header.append("}")
            else:
                header = []
        elif c == ";":
            if not in_function:
                header = []
        else:
            if not in_function:
                header.append(c)
    return found


def main(argv):
    limit = 120
    folders = []
    args = iter(argv)
    for a in args:
        if a == "--limit":
            limit = int(next(args))
        else:
            folders.append(a)
    bad = []
    count = 0
    for folder in folders:
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.join(root, name)
                count += 1
                for start, body, header in long_functions(path, limit):
                    bad.append(f"{path}:{start}: a function body of {body} lines (at most {limit}): {header}")
    if bad:
        print("\n".join(bad))
        print(f"{len(bad)} function(s) longer than {limit} lines")
        return 1
    print(f"every function body of {count} files is at most {limit} lines")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
