#!/usr/bin/env bash
# Every co_await awaits a named awaiter: `auto ready = WaitUntil(...); co_await ready;`.
# GCC 12 destroys the lambda captures held by a temporary awaiter twice when that temporary is the
# operand of co_await (a use-after-free), so any operand that is a call, a braced list, a lambda or a
# cast is refused. A plain name, a member access (a.b, p->q, ns::x) or std::move(name) passes.
# Usage: coroutine-awaiters.sh [FILE...]   (default: every tracked C++ file)
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ "$#" -eq 0 ]; then
  mapfile -t files < <(git ls-files '*.cpp' '*.cc' '*.h' '*.hpp')
else
  files=("$@")
fi
exec python3 - "${files[@]}" <<'PY'
import re
import sys

IDENT = re.compile(r"[A-Za-z_]\w*")
NAME = r"[A-Za-z_]\w*(?:(?:\.|->|::)[A-Za-z_]\w*)*"
SAFE = re.compile(rf"\s*(?:std\s*::\s*move\s*\(\s*{NAME}\s*\)|(?:::)?{NAME})")


def blank_comments_and_literals(text):
    """Replaces comments and string/char literals by spaces, keeping every newline in place."""
    out = list(text)
    i, n = 0, len(text)

    def blank(a, b):
        for k in range(a, b):
            if out[k] != "\n":
                out[k] = " "

    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            blank(i, j)
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            blank(i, j)
            i = j
        elif c == '"' and i > 0 and text[i - 1] == "R":
            m = re.match(r'"([^()\\ ]{0,16})\(', text[i:])
            if not m:
                i += 1
                continue
            end = text.find(")" + m.group(1) + '"', i)
            j = n if end < 0 else end + len(m.group(1)) + 2
            blank(i, j)
            i = j
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):
            # a ' after a digit or letter is a digit separator (1'000) or part of a prefix, not a literal
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            blank(i, min(j + 1, n))
            i = j + 1
        else:
            i += 1
    return "".join(out)


def is_named(code, i):
    """Whether the operand that starts at index i is a name, a member access or std::move(name)."""
    m = SAFE.match(code, i)
    if not m:
        return False
    rest = code[m.end():].lstrip()
    # a call, subscript, braced list, member access or template argument list continues the operand
    continues = rest[:1] in ("(", "[", "{", ".") or rest.startswith("->")
    template = rest.startswith("<") and not rest.startswith(("<<", "<="))
    return not (continues or template)


def shown(code, i):
    """The operand as one line, up to the end of its statement, for the message."""
    end = len(code)
    for stop in ";{":
        k = code.find(stop, i)
        if k >= 0:
            end = min(end, k + (1 if stop == "{" else 0))
    text = " ".join(code[i:end].split())
    return text if len(text) <= 70 else text[:67] + "..."


bad = 0
for path in sys.argv[1:]:
    try:
        text = open(path, encoding="utf-8", errors="replace").read()
    except OSError as e:
        print(f"{path}: cannot read: {e}")
        bad += 1
        continue
    code = blank_comments_and_literals(text)
    for m in re.finditer(r"\bco_await\b", code):
        before = code[: m.start()].rstrip()
        if before.endswith("operator"):
            continue
        if is_named(code, m.end()):
            continue
        line = code.count("\n", 0, m.start()) + 1
        print(f"{path}:{line}: co_await of a temporary `{shown(code, m.end())}`: name the awaiter first "
              f"(auto ready = ...; co_await ready;)")
        bad += 1
if bad:
    print(f"{bad} co_await operand(s) are temporaries; GCC 12 destroys their captures twice.")
sys.exit(1 if bad else 0)
PY
