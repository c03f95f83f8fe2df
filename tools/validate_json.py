#!/usr/bin/env python3
"""Validates JSON documents against the command schemas in docs/schema.

usage: validate_json.py SCHEMA_DIR SCHEMA_NAME FILE...

Every schema in SCHEMA_DIR is first checked against its own metaschema, then each FILE is
validated against SCHEMA_NAME (such as chart.json); the schemas refer to each other by $id.
Exit status 0 when all is valid, 1 with the errors on standard error otherwise.
"""
import json
import os
import sys

import jsonschema


def load_schemas(directory):
    schemas = {}
    for name in sorted(os.listdir(directory)):
        if name.endswith(".json"):
            with open(os.path.join(directory, name), encoding="utf-8") as f:
                schemas[name] = json.load(f)
    return schemas


def validator_for(schemas, name):
    cls = jsonschema.Draft202012Validator
    for schema in schemas.values():
        cls.check_schema(schema)
    try:  # jsonschema 4.18 and later
        from referencing import Registry, Resource

        registry = Registry().with_resources(
            (s["$id"], Resource.from_contents(s)) for s in schemas.values())
        return cls(schemas[name], registry=registry)
    except ImportError:
        store = {s["$id"]: s for s in schemas.values()}
        resolver = jsonschema.RefResolver.from_schema(schemas[name], store=store)
        return cls(schemas[name], resolver=resolver)


def main(argv):
    if len(argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    schemas = load_schemas(argv[1])
    validator = validator_for(schemas, argv[2])
    failed = False
    for path in argv[3:]:
        try:
            with open(path, encoding="utf-8") as f:
                document = json.load(f)
        except (OSError, ValueError) as error:
            print(f"{path}: not a JSON document: {error}", file=sys.stderr)
            failed = True
            continue
        for error in sorted(validator.iter_errors(document), key=lambda e: list(e.path)):
            where = "/".join(str(p) for p in error.absolute_path)
            print(f"{path}: {argv[2]}: at '{where}': {error.message}", file=sys.stderr)
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
