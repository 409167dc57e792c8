#!/usr/bin/env python3
"""Checks what a headless run of the game left in its data folder and log.

    check_run.py won N DATA          after `--autoplay --levels N` on a fresh folder
    check_run.py reopened N DATA LOG after a second run on the same folder: level N opened
    check_run.py timed-out DATA LOG  after a run that stood still until the countdown ended
    check_run.py same-save A B       two runs with the same seed and script saved the same bytes
    check_run.py won-first-try SCENE LOG  a bot run started in SCENE won it without losing first
    check_run.py playground DATA LOG  a scripted visit to the Playground from the level's menu
    check_run.py won-and-shopped N DATA LOG  as won, and the bot bought an accessory it then wore
    check_run.py shop DATA LOG BEFORE  a scripted visit to the shop bought the cap and the mover wore it,
                                     and paid for it from the coins of the save BEFORE it
    check_run.py character ID DATA LOG  --character ID was bought, equipped, saved and spawned
    check_run.py spawned ID LOG      the level spawned the character ID
    check_run.py carrier-won SCENE LOG  as won-first-try, and the carrier's footsteps, pick-ups and
                                     bumps were heard (a run with TUMBLE_SOUND_TRACE=1)
"""
import json
import os
import sys


def fail(msg):
    print("FAIL: " + msg)
    sys.exit(1)


def lines(path):
    if not os.path.exists(path):
        fail(path + " is missing")
    with open(path, encoding="utf-8") as f:
        return [json.loads(l) for l in f if l.strip()]


def save(data):
    with open(os.path.join(data, "save.json"), "rb") as f:
        raw = f.read()
    if raw.startswith(b"\xef\xbb\xbf"):
        fail("save.json starts with a byte-order mark")
    return json.loads(raw.decode("utf-8"))


def log_lines(path):
    if not os.path.exists(path):
        fail(path + " is missing")
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read().splitlines()


def spawned(cid, log):
    got = [l.split("CharacterSpawner: spawning ", 1)[1] for l in log_lines(log) if "CharacterSpawner: spawning " in l]
    if got != [cid]:
        fail("spawned %r, expected [%r]" % (got, cid))


def character(cid, data, log):
    s = save(data)
    equipped = [c["uniqueID"] for c in s["characters"] if c["isEquipped"]]
    if equipped != [cid]:
        fail("equipped characters %r, expected [%r]" % (equipped, cid))
    chosen = next(c for c in s["characters"] if c["uniqueID"] == cid)
    if not (chosen["isPurchased"] and chosen["isUnlocked"]):
        fail("%s is not bought: %r" % (cid, chosen))
    if s["coins"] != 0:
        fail("the choice cost coins: %d left" % s["coins"])
    spawned(cid, log)


def won(n, data):
    n = int(n)
    s = save(data)
    if s["mostAdvancedLevel"]["LevelNumber"] != n + 1:
        fail("mostAdvancedLevel is %r, not level %d" % (s["mostAdvancedLevel"], n + 1))
    # The last level's coins come with its "tap to continue", after the run has stopped.
    if n >= 2 and s["coins"] <= 0:
        fail("no coins after %d wins" % n)
    items = s["characters"] + s["accessories"]
    if not any(0 < i["percentageUnlocked"] for i in items if not i["isPurchased"]):
        fail("no progress on the item being unlocked")
    prog = [e for e in lines(os.path.join(data, "analytics.jsonl")) if e.get("event") == "progression"]
    wanted = []
    for k in range(1, n + 1):
        wanted += [("start", "Level %d" % k), ("complete", "Level %d" % k)]
    got = [(e["status"], e["name"]) for e in prog if e["status"] in ("start", "complete")]
    it = iter(got)
    if not all(w in it for w in wanted):
        fail("progression events out of order or missing: %r" % got)
    achieved = [e for e in lines(os.path.join(data, "attribution.jsonl")) if e.get("event") == "af_level_achieved"]
    if len(achieved) != n:
        fail("%d af_level_achieved events, expected %d" % (len(achieved), n))


def reopened(n, data, log):
    with open(log, encoding="utf-8") as f:
        text = f.read()
    if "LOADING FROM " not in text:
        fail("the second run did not load the save")
    prog = [e for e in lines(os.path.join(data, "analytics.jsonl")) if e.get("event") == "progression"]
    name = "Level %d" % int(n)
    if not prog or prog[-1] != dict(prog[-1], status="start", name=name):
        fail("the second run did not open %s (last progression %r)" % (name, prog[-1:] or None))


def timed_out(data, log):
    with open(log, encoding="utf-8") as f:
        text = f.read()
    if 'Level 1: lose screen shows "TIME\'S UP !"' not in text:
        fail("the lose screen with TIME'S UP ! was not shown")
    prog = [e for e in lines(os.path.join(data, "analytics.jsonl")) if e.get("event") == "progression"]
    if not any(e["status"] == "fail" and e["name"] == "Level 1" for e in prog):
        fail("no fail progression event for Level 1")


def same_save(a, b):
    with open(os.path.join(a, "save.json"), "rb") as fa, open(os.path.join(b, "save.json"), "rb") as fb:
        ra, rb = fa.read(), fb.read()
    # The save names its own path; compare the rest.
    ja, jb = json.loads(ra), json.loads(rb)
    ja.pop("saveFile", None)
    jb.pop("saveFile", None)
    if ja != jb:
        fail("the two runs saved different progress")


def won_first_try(scene, log):
    with open(log, encoding="utf-8") as f:
        text = f.read()
    lost = scene + ": lose screen shows"
    if lost in text:
        line = next(l for l in text.splitlines() if lost in l)
        fail("%s was lost before it was won: %s" % (scene, line.strip()))
    if scene + ": won" not in text:
        fail("%s was not won" % scene)
    # Won means every prop counted: the last delivery line reads k/k.
    delivered = [l.split("delivered ")[1].split()[0] for l in text.splitlines() if scene + ": delivered " in l]
    if not delivered or len(set(delivered[-1].split("/"))) != 1:
        fail("%s was won without its last delivery counted (%r)" % (scene, delivered[-1:] or None))


def carrier_won(scene, log):
    won_first_try(scene, log)
    heard = {l.split("Sound: ", 1)[1].split()[0] for l in log_lines(log) if "Sound: " in l}
    missing = {"PlayerWalk", "PlayerPickUpProp", "PlayerBump"} - heard
    if missing:
        fail("not heard: %s (heard %s)" % (sorted(missing), sorted(heard)))


def playground(data, log):
    with open(log, encoding="utf-8") as f:
        text = [l.rstrip("\n") for l in f]
    # The visit in order: in from the menu, a jump and its landing, knocked down, up again, out.
    wanted = ["OPENING THE PLAYGROUND", "PLAYER JUMPED", "PLAYER LANDED", "PLAYER KNOCKED DOWN", "PLAYER LANDED",
              "LEAVING THE PLAYGROUND"]
    it = iter(text)
    for w in wanted:
        if not any(l.endswith(w) for l in it):
            fail("the log lacks %r in its place; the Playground lines were %r" %
                 (w, [l for l in text if "PLAYER" in l or "PLAYGROUND" in l]))
    opened = next(i for i, l in enumerate(text) if l.endswith("OPENING THE PLAYGROUND"))
    left = next(i for i, l in enumerate(text) if l.endswith("LEAVING THE PLAYGROUND"))
    # Nothing of progress changes there or on the way back.
    saves = [l for l in text[opened:] if "SAVING TO" in l]
    if saves:
        fail("the save was written after the Playground opened: %r" % saves)
    errors = [l for l in text[opened:] if " ERROR " in l]
    if errors:
        fail("errors in the Playground: %r" % errors)
    # Back on the level's menu: the level's countdown holds behind it.
    if not any("Countdown held" in l for l in text[left:]):
        fail("the level's menu did not open after leaving the Playground")
    s = save(data)
    if s["mostAdvancedLevel"]["LevelNumber"] != 1:
        fail("progress changed: mostAdvancedLevel is %r" % s["mostAdvancedLevel"])


def bought_and_worn(data, log, item):
    """The save holds `item` bought and equipped, the analytics its coin sink, and the level
    loaded after the purchase dressed its mover in it."""
    s = save(data)
    rec = next((a for a in s["accessories"] if a["uniqueID"] == item), None)
    if not rec or not rec["isPurchased"] or not rec["isEquipped"]:
        fail("%s is not bought and equipped in the save: %r" % (item, rec))
    sinks = [e for e in lines(os.path.join(data, "analytics.jsonl"))
             if e.get("event") == "resource" and e.get("flow") == "sink" and e.get("itemId") == item]
    if len(sinks) != 1 or sinks[0]["amount"] != rec["cost"] or sinks[0]["currency"] != "Coins":
        fail("expected one coin sink of %d for %s, got %r" % (rec["cost"], item, sinks))
    with open(log, encoding="utf-8") as f:
        text = [l.rstrip("\n") for l in f]
    bought = next((i for i, l in enumerate(text) if "EQUIPPED " + rec["name"] in l), None)
    if bought is None:
        fail("the log never equips %s" % rec["name"])
    worn = [l for l in text[bought:] if l.endswith("Instantiating Accessories/mover_classic/" + item)]
    if not worn:
        fail("no level dressed its mover in %s after the purchase" % item)
    return s


def won_and_shopped(n, data, log):
    won(n, data)
    with open(log, encoding="utf-8") as f:
        buys = [l for l in f if "BOT: buying " in l]
    if not buys:
        fail("the bot never bought anything in the shop")
    name = buys[0].rstrip("\n").split("BOT: buying ", 1)[1]
    item = next(a["uniqueID"] for a in save(data)["accessories"] if a["name"] == name)
    bought_and_worn(data, log, item)


def shop(data, log, before):
    with open(before, encoding="utf-8-sig") as f:
        start = json.load(f)["coins"]
    # The wins left at least the first level's 100 coins.
    if start < 100:
        fail("the wins before the visit left %d coins, not at least 100" % start)
    s = bought_and_worn(data, log, "hat_cap")
    # What the wins left, 500 from the video, 150 for the cap.
    if s["coins"] != start + 500 - 150:
        fail("coins are %d, expected %d (%d before the visit)" % (s["coins"], start + 350, start))
    with open(log, encoding="utf-8") as f:
        text = f.read()
    if " ERROR " in text:
        fail("errors in the run: %r" % [l for l in text.splitlines() if " ERROR " in l])
    # Played: the level's countdown runs once the menu's play button has been tapped.
    if "Countdown running" not in text.split("Instantiating Accessories/mover_classic/hat_cap", 1)[1]:
        fail("the level was not played after the shop")


if __name__ == "__main__":
    mode, args = sys.argv[1], sys.argv[2:]
    {"won": won, "reopened": reopened, "timed-out": timed_out, "same-save": same_save,
     "won-first-try": won_first_try, "playground": playground, "won-and-shopped": won_and_shopped,
     "shop": shop, "character": character, "spawned": spawned,
     "carrier-won": carrier_won}[mode](*args)
    print("ok: " + mode)
