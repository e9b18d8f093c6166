"""What the table generators share: the layout of a committed table file and of its schema,
and writing the files or comparing them with what is committed (`--check`).

Standard library only.
"""

import json
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
TABLES = ROOT / "data" / "tables"
SCHEMAS = ROOT / "data" / "schema"


def dump(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def table_text(rows):
    """One row a line, in the order given."""
    body = ",\n".join("  %s: %s" % (dump(k), dump(v)) for k, v in rows.items())
    return "{\n" + body + "\n}\n"


def schema_text(table, key, columns):
    """One column a line."""
    cols = ",\n".join("    " + dump(c) for c in columns)
    return '{\n  "table": %s,\n  "key": %s,\n  "columns": [\n%s\n  ]\n}\n' % (dump(table), dump(key), cols)


def write_or_check(tool, outputs, only_check):
    """Writes every (path -> text) of `outputs`, or with `only_check` compares them with the
    files; False (each file named on stderr) when a committed file is not what the rules give."""
    stale = []
    for path, text in outputs.items():
        if only_check:
            if not path.exists() or path.read_text(encoding="utf-8") != text:
                stale.append(path)
        else:
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
    for path in stale:
        print("%s: %s is not what the rules give" % (tool, path.relative_to(ROOT)), file=sys.stderr)
    return not stale
