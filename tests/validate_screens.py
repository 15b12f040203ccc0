#!/usr/bin/env python3
"""Checks `lotto schema` with a validator that is not ours (python3-jsonschema): the schema is a
valid Draft 7 schema, every screen the build list names passes it, and every broken file fails.

usage: validate_screens.py LOTTO SCREENS_DIR BROKEN_DIR
"""
import json
import pathlib
import subprocess
import sys

import jsonschema


def main(lotto, screens, broken):
    schema = json.loads(subprocess.run([lotto, "schema"], check=True, capture_output=True,
                                       text=True).stdout)
    jsonschema.Draft7Validator.check_schema(schema)
    validator = jsonschema.Draft7Validator(schema)
    failed = False
    names = json.loads((screens / "build.json").read_text())["screens"]
    for name in names:
        errors = list(validator.iter_errors(json.loads((screens / f"{name}.json").read_text())))
        for e in errors:
            print(f"{name}.json: {e.json_path}: {e.message}")
        failed |= bool(errors)
    files = sorted(broken.glob("*.json"))
    for f in files:
        errors = list(validator.iter_errors(json.loads(f.read_text())))
        if not errors:
            print(f"{f.name}: passes the schema, but it is broken")
            failed = True
        else:
            print(f"{f.name}: refused as it should be: {errors[0].json_path}: {errors[0].message[:100]}")
    if not names or not files:
        print("nothing to validate")
        failed = True
    print(f"{len(names)} screens valid, {len(files)} broken files refused" if not failed else "FAILED")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])))
