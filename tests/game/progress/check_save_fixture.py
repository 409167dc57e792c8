#!/usr/bin/env python3
"""Reads a save file with Python's own JSON parser and checks its outer form: UTF-8 without a
byte-order mark, compact (no whitespace outside strings), keys in the documented order, and the
first-launch values."""
import json
import sys

SAVE_KEYS = ["saveFile", "coins", "characters", "usedCharacter", "accessories", "equippedAccessories",
             "mostAdvancedLevel", "levels", "numberOfItemsUnlocked", "priorityOfItemBeingUnlocked", "saveVersion"]
ITEM_KEYS = ["uniqueID", "name", "isUnlocked", "cost", "percentageUnlocked", "hasBeenPresentedInOffer",
             "isPurchased", "priorityUnlock", "percentageUnlockPerLevel", "isEquipped"]
LEVEL_KEYS = ["LevelNumber", "IsUnlocked", "LevelName", "CoinsForCompletingLevel", "CoinsInLevelToCollect"]


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def keys(obj, expected, where):
    if list(obj.keys()) != expected:
        fail(f"{where}: keys {list(obj.keys())} instead of {expected}")


def main(path):
    raw = open(path, "rb").read()
    if raw.startswith(b"\xef\xbb\xbf"):
        fail("byte-order mark")
    text = raw.decode("utf-8")  # raises on invalid UTF-8
    doc = json.loads(text, object_pairs_hook=lambda pairs: dict(pairs))
    outside = []
    in_string = escaped = False
    for ch in text:
        if in_string:
            if escaped:
                escaped = False
            elif ch == "\\":
                escaped = True
            elif ch == '"':
                in_string = False
        elif ch == '"':
            in_string = True
        else:
            outside.append(ch)
    if any(c.isspace() for c in outside):
        fail("whitespace outside strings: not compact")
    keys(doc, SAVE_KEYS, "save")
    for i, c in enumerate(doc["characters"]):
        keys(c, ITEM_KEYS, f"characters[{i}]")
    keys(doc["usedCharacter"], ITEM_KEYS, "usedCharacter")
    for i, a in enumerate(doc["accessories"]):
        keys(a, ITEM_KEYS + ["accessoryType"], f"accessories[{i}]")
        if a["accessoryType"] not in (0, 1, 2, 3):
            fail(f"accessories[{i}]: accessoryType {a['accessoryType']}")
    for i, l in enumerate(doc["levels"]):
        keys(l, LEVEL_KEYS, f"levels[{i}]")
        if l["CoinsInLevelToCollect"] != 0:
            fail(f"levels[{i}]: CoinsInLevelToCollect is not 0 in a new save")
    keys(doc["mostAdvancedLevel"], LEVEL_KEYS, "mostAdvancedLevel")
    first = doc["characters"][0]
    checks = [
        (doc["coins"] == 0, "coins is 0"),
        (doc["priorityOfItemBeingUnlocked"] == 1, "priority counter starts at 1"),
        (doc["numberOfItemsUnlocked"] == 0, "no item unlocked"),
        (doc["saveVersion"] == 1, "saveVersion is 1"),
        (doc["equippedAccessories"] == [], "equippedAccessories is empty"),
        (first["isUnlocked"] and first["isEquipped"] and first["percentageUnlocked"] == 100, "first character"),
        (doc["usedCharacter"] == first, "usedCharacter is the first character"),
        (doc["levels"][0]["IsUnlocked"] and doc["mostAdvancedLevel"] == doc["levels"][0], "first level"),
    ]
    for ok, what in checks:
        if not ok:
            fail(what)
    print(f"{path}: parses, compact, keys in order")


if __name__ == "__main__":
    main(sys.argv[1])
