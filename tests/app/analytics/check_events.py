#!/usr/bin/env python3
"""Checks the analytics and attribution logs a headless run of the game left in its data folder
against what the run's own log says happened.

    check_events.py DATA LOG LEVELS

DATA is the run's data folder (analytics.jsonl, attribution.jsonl), LOG its --log-file and
LEVELS the levels catalogue (coins for completing each level). From the log's level lines
("Level 2: started", "delivered 5/5", "won", "lose screen shows ...") and ad lines the script
works out, in order, every event the game must have sent, and requires exactly those: no event
missing, none extra, none out of order, every parameter as named, nothing else on a line.
"""
import json
import re
import sys

LEVEL_LINE = re.compile(r"^\[\s*[\d.]+\] INFO  (?P<level>Level \d+): (?P<what>started|won|delivered (?P<n>\d+)/(?P<total>\d+)|lose screen shows .*)$")
EXTRA_COINS_LINE = "REWARDED VIDEO WATCHED, WILL REWARD PLAYER FOR RewardedVideoExtraCoins"
AD_REVENUE_LINE = "Sending Ad Revenue Data about Facebook"
EXTRA_COINS = 500

# Every kind of line the analytics backend writes, with its keys in order after "time".
ANALYTICS_KEYS = {
    "user": ["event", "id"],
    "initialize": ["event"],
    "progression": ["event", "status", "name"],
    "resource": ["event", "flow", "currency", "amount", "itemType", "itemId"],
    "ad_impressions_subscribed": ["event"],
    "ad_impression": ["event", "network", "format", "adUnitId", "revenue", "currency"],
}
TUTORIAL_STEPS = [
    {"af_success": "true", "af_tutorial_id": "1", "af_tutorial_content": "Character Movement"},
    {"af_success": "true", "af_tutorial_id": "2", "af_tutorial_content": "Box pickup"},
]

problems = []


def fail(msg):
    problems.append(msg)


def read_jsonl(path):
    out = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if not line.endswith("\n"):
                fail("%s:%d is not a whole line" % (path, number))
            try:
                out.append(json.loads(line))
            except ValueError:
                fail("%s:%d is not JSON: %r" % (path, number, line))
    return out


def check_shape(path, lines, keys_of):
    last = -1.0
    for number, e in enumerate(lines, 1):
        keys = list(e.keys())
        if keys[:1] != ["time"] or not isinstance(e["time"], (int, float)):
            fail("%s:%d does not start with a numeric \"time\": %r" % (path, number, e))
            continue
        if e["time"] < last:
            fail("%s:%d goes back in time (%r after %r)" % (path, number, e["time"], last))
        last = e["time"]
        want = keys_of(e)
        if want is None:
            fail("%s:%d is an event the game never sends: %r" % (path, number, e))
        elif keys[1:] != want:
            fail("%s:%d has keys %r, expected %r" % (path, number, keys[1:], want))


def expected_from_log(log_path, coins_for):
    """The game's progression, resource and level-achieved events, in order, from the run's log."""
    analytics, achieved = [], []
    started = False
    pending_coins = 0
    lost = won = False
    ad_views = 0
    with open(log_path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.endswith(AD_REVENUE_LINE):
                ad_views += 1
            if line.endswith(EXTRA_COINS_LINE):
                pending_coins += EXTRA_COINS
            m = LEVEL_LINE.match(line)
            if not m:
                continue
            level, what = m.group("level"), m.group("what")
            if what == "started":
                # Loading a level reports the coins gained since the last load, when there are any.
                if started and pending_coins:
                    analytics.append(("resource", "source", "Coins", pending_coins, "Gameplay", "Coins"))
                pending_coins = 0
                started = True
                lost = won = False
                analytics.append(("progression", "start", level))
            elif m.group("n") is not None:
                if m.group("n") == m.group("total") and not lost:
                    analytics.append(("progression", "complete", level))
                    achieved.append(level)
            elif what == "won":
                # Tap to continue awards the level's coins before the next level loads.
                won = True
                pending_coins += coins_for[level]
            else:
                if not won:
                    analytics.append(("progression", "fail", level))
                lost = True
    return analytics, achieved, ad_views


def level_attempts(log_path):
    """(level, start time, delivered anything) of every level start in the run's log."""
    attempts = []
    with open(log_path, encoding="utf-8") as f:
        for line in f:
            m = LEVEL_LINE.match(line.rstrip("\n"))
            if not m:
                continue
            if m.group("what") == "started":
                attempts.append([m.group("level"), float(line[1:line.index("]")]), False])
            elif m.group("n") is not None and attempts:
                attempts[-1][2] = True
    return attempts


def check_tutorial(attribution, attempts):
    """The first level teaches moving and picking up: each attempt reports the steps it completed,
    once each, moving first unless a prop was grabbed before the mover moved; no other level
    reports any."""
    steps = [e for e in attribution if e.get("event") == "af_tutorial_completion"]
    for e in steps:
        if e.get("params") not in TUTORIAL_STEPS:
            fail("a tutorial event with parameters %r" % e.get("params"))
    for i, (level, start, delivered) in enumerate(attempts):
        end = attempts[i + 1][1] if i + 1 < len(attempts) else float("inf")
        ids = [e["params"].get("af_tutorial_id") for e in steps if start <= e["time"] < end]
        if level != "Level 1":
            if ids:
                fail("%s (started at %.3f) sent tutorial steps %r" % (level, start, ids))
        elif delivered and ids not in (["1", "2"], ["2"]):
            fail("Level 1 (started at %.3f) delivered a prop but sent tutorial steps %r" % (start, ids))
        elif not delivered and ids not in ([], ["1"], ["1", "2"], ["2"]):
            fail("Level 1 (started at %.3f) sent tutorial steps %r" % (start, ids))


def main(data, log, levels_file):
    with open(levels_file, encoding="utf-8") as f:
        coins_for = {l["LevelName"]: l["CoinsForCompletingLevel"] for l in json.load(f)["Levels"]}
    analytics = read_jsonl(data + "/analytics.jsonl")
    attribution = read_jsonl(data + "/attribution.jsonl")

    check_shape("analytics.jsonl", analytics, lambda e: ANALYTICS_KEYS.get(e.get("event")))
    check_shape("attribution.jsonl", attribution, lambda e: ["event", "params"])

    # Start-up: the user id, then the initialisation, first of all; one impression subscription.
    kinds = [e.get("event") for e in analytics]
    if kinds[:2] != ["user", "initialize"]:
        fail("analytics.jsonl does not begin with user then initialize: %r" % kinds[:2])
    elif not (isinstance(analytics[0]["id"], str) and analytics[0]["id"]):
        fail("the user id is empty: %r" % analytics[0])
    if kinds.count("user") != 1 or kinds.count("initialize") != 1:
        fail("user and initialize are sent once each, not %d and %d times" % (kinds.count("user"), kinds.count("initialize")))
    if kinds.count("ad_impressions_subscribed") != 1:
        fail("%d ad_impressions_subscribed events, expected 1" % kinds.count("ad_impressions_subscribed"))

    want, want_achieved, want_ad_views = expected_from_log(log, coins_for)
    if not want:
        fail("the log names no level: was the run's --log-file given?")
    got = []
    for e in analytics:
        if e.get("event") == "progression":
            got.append(("progression", e.get("status"), e.get("name")))
        elif e.get("event") == "resource":
            got.append((e.get("event"), e.get("flow"), e.get("currency"), e.get("amount"), e.get("itemType"), e.get("itemId")))
    if got != want:
        fail("analytics progression and resource events differ from the run:\n  got  %r\n  want %r" % (got, want))

    # The level achieved goes with the completion, in the same frame.
    achieved = [e for e in attribution if e.get("event") == "af_level_achieved"]
    if [e["params"] for e in achieved] != [{"af_level": l} for l in want_achieved]:
        fail("af_level_achieved events %r, expected levels %r" % ([e.get("params") for e in achieved], want_achieved))
    completes = [e for e in analytics if e.get("event") == "progression" and e.get("status") == "complete"]
    for a, c in zip(achieved, completes):
        if a["time"] != c["time"]:
            fail("af_level_achieved at %r, its completion at %r" % (a["time"], c["time"]))

    # Every "undisclosed" impression is one af_ad_view with the impression's format, in order.
    impressions = [e for e in analytics if e.get("event") == "ad_impression"]
    views = [e for e in attribution if e.get("event") == "af_ad_view"]
    want_views = [{"af_adrev_ad_type": e["format"]} for e in impressions if e.get("network") == "undisclosed"]
    if [e["params"] for e in views] != want_views:
        fail("af_ad_view events %r, expected %r from the impressions" % ([e.get("params") for e in views], want_views))
    if len(views) != want_ad_views:
        fail("%d af_ad_view events, the ads manager logged %d" % (len(views), want_ad_views))
    if not views:
        fail("no ad was seen in the run: the ads manager or its impressions are missing")

    for e in attribution:
        name, params = e.get("event"), e.get("params")
        if not isinstance(params, dict) or not all(isinstance(v, str) for v in params.values()):
            fail("attribution parameters must be strings: %r" % e)
        elif name not in ("af_level_achieved", "af_ad_view", "af_tutorial_completion"):
            fail("an attribution event the game never sends: %r" % e)

    check_tutorial(attribution, level_attempts(log))

    if problems:
        print("FAIL:\n  " + "\n  ".join(problems))
        sys.exit(1)
    print("ok: %d analytics and %d attribution events as the run says" % (len(analytics), len(attribution)))


if __name__ == "__main__":
    main(*sys.argv[1:])
