#!/usr/bin/env python3
"""Writes content/Room/Data/Expressions.json, the talking scenes' expression tables.

Each face part is a table of stages; each stage is an ordered list of rows (an animation and the
keywords that choose it) and picks the first or the last row that lists a keyword. A later
stage's match overrides an earlier one's. The brow and the eyes take the first row, the mouth and
the blinks the last. Run from anywhere: python3 tools/content/expressions.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
OUT = os.path.join(ROOT, "content", "Room", "Data", "Expressions.json")


def span(stem, first, last, start_plain=False):
    out = [stem] if start_plain else []
    out += [f"{stem}{i}" for i in range(first, last + 1)]
    return out


FAMILIES = [  # (family, keywords)
    ("almostcry", span("almostcry", 2, 4, True)),
    ("angry", span("angry", 2, 29, True) + ["angry26-redx"]),
    ("angryex", span("angryex", 1, 6)),
    ("bored", span("bored", 2, 6, True)),
    ("confident", span("confident", 2, 7, True)),
    ("cry", span("cry", 2, 23, True)),
    ("cryex", span("cryex", 2, 8, True)),
    ("fear", span("fear", 2, 8, True)),
    ("grin", ["grin"]),
    ("laugh", span("laugh", 2, 9, True)),
    ("love", ["love"]),
    ("neutral", span("neutral", 2, 6, True)),
    ("notinterested", span("notinterested", 2, 8, True)),
    ("pain", span("pain", 2, 6, True)),
    ("sad", span("sad", 2, 11, True)),
    ("sadex", ["sadex"]),
    ("shocked", span("shocked", 2, 6, True) + ["shocked4 (1)"]),
    ("shockedex", span("shockedex", 2, 14, True)),
    ("shy", span("shy", 2, 19, True)),
    ("shyangry", span("shyangry", 2, 8, True)),
    ("shyblush", span("shyblush", 2, 27, True) + ["shyblush22b", "shyblush23b"]),
    ("smile", span("smile", 2, 18, True)),
    ("smilewink", ["smilewink"]),
    ("surprised", span("surprised", 2, 11, True)),
    ("talk", span("talk", 2, 20, True)),
    ("think", span("think", 2, 12, True)),
    ("thinkevil", ["thinkevil", "thinkevil2", "thinkevil3", "thinkvil2"]),
    ("tired", span("tired", 2, 5, True) + ["tired4b"]),
    ("tiredex", span("tiredex", 2, 5, True)),
    ("tongueout", span("tongueout", 2, 7, True)),
    ("xx", ["xx", "xxx", "xxxx"]),
]

BROW = {
    "almostcry": ["Sad", "Sadhalf", "Sad2", "Sad2half"],
    "angry": ["Angry5", "Angry", "Angryhalf", "Angry2", "Angry3", "Angry3half", "Angry4", "Angry4half", "Angry5half",
              "Angry6", "Angry6half"],
    "angryex": ["Angryex"], "bored": ["Notinterestedhalf", "Notinterested2", "Notinterested2half"],
    "confident": ["Confident", "Confidenthalf"], "cry": ["Sad", "Sad2", "Sadhalf", "Sad2half"],
    "cryex": ["Sad2", "Painclosed"], "fear": ["Surprised2", "Sad"], "grin": ["Confident"],
    "laugh": ["Neutral", "Surprisedhalf"], "love": ["Surprised"], "neutral": ["Neutralhalf", "Neutral"],
    "notinterested": ["Notinterested3", "Notinterestedhalf", "Notinterested2"], "pain": ["Painclosed"],
    "sad": ["Sad", "Sadhalf"], "sadex": ["Sad2"], "shocked": ["Surprised2", "Surprised2half"],
    "shockedex": ["Surprised2", "Surprised"], "shy": ["Surprised", "Surprisedhalf"],
    "shyangry": ["Angryhalf", "Angry3half"], "shyblush": ["Surprised", "Surprisedhalf", "Neutral"],
    "smile": ["Surprised", "Neutral"], "smilewink": ["Confident"], "surprised": ["Surprised", "Surprised2"],
    "talk": ["Neutral", "Neutralhalf"], "think": ["Angry", "Neutral"], "thinkevil": ["Angry3", "Confidenthalf"],
    "tired": ["Sadhalf", "Notinterestedhalf"], "tiredex": ["Sad2half"], "tongueout": ["Confident", "Surprisedhalf"],
    "xx": ["Neutral"],
}
EYES = {
    "almostcry": ["Almostcry", "Half2"], "angry": ["SurprisedL", "Half", "Angryex", "Fire", "Threequarter"],
    "angryex": ["Angryex", "Fire"], "bored": ["Half", "Half2", "Threequarter"], "confident": ["Half", "Smileclosed2"],
    "cry": ["SurprisedM", "Cryex", "Closed", "Almostcry"], "cryex": ["Cryex", "Cryex2"],
    "fear": ["SurprisedS", "SurprisedM"], "grin": ["Smileclosed"], "laugh": ["Smileclosed", "Smileclosed2", "Closed"],
    "love": ["Love"], "neutral": ["SurprisedL", "Neutral", "Threequarter"],
    "notinterested": ["Half", "Thinkleft", "Half2"], "pain": ["Closed", "Half2"], "sad": ["Sadex", "Half", "Threequarter"],
    "sadex": ["Sadex"], "shocked": ["SurprisedS", "Shockedex"], "shockedex": ["Shockedex", "Shockedex2", "Shockedex3"],
    "shy": ["Thinkrightdown", "Thinkleftdown", "Thinkrighttop", "Thinkleftdown2", "Thinkrightdown2"],
    "shyangry": ["Thinkleft", "Angryex"], "shyblush": ["Neutral", "Thinklefttop", "Thinklefttop2", "Thinkleftdown"],
    "smile": ["Neutral", "Smileclosed"], "smilewink": ["Smilewink"], "surprised": ["SurprisedL", "SurprisedM", "SurprisedS"],
    "talk": ["Neutral", "Threequarter"], "think": ["Thinkmiddletop", "Thinkmiddledown", "Thinkrighttop2", "Thinklefttop"],
    "thinkevil": ["Half", "Thinkleft"], "tired": ["Half2", "Half"], "tiredex": ["Closed"],
    "tongueout": ["Smilewink", "Neutral"], "xx": ["Neutral"],
}
MOUTH = {
    "almostcry": ["Almostcry", "Almostcryex"], "angry": ["AngryM", "AngryM2", "AngryL", "Angrygrin", "Angryex"],
    "angryex": ["Angryex", "AngryL"], "bored": ["Notinterested", "Notinterested4", "Notinterested7"],
    "confident": ["Confident", "Confident2", "Confident3"], "cry": ["CryM", "CryL", "Surprisedgrin2", "Almostcryex"],
    "cryex": ["CryL", "CryM"], "fear": ["Surprised2", "Surprised4"], "grin": ["Smilegrin"],
    "laugh": ["Laugh2", "Laugh3", "Laugh4", "Laughex"], "love": ["Smile2"],
    "neutral": ["NeutralS", "Neutral", "Neutral2", "NeutralXS"],
    "notinterested": ["Notinterested2", "Notinterested3", "Notinterested5", "Notinterested6"],
    "pain": ["Sad", "Notinterested3"], "sad": ["Sad", "Almostcry"], "sadex": ["Sad"],
    "shocked": ["Shockedex", "Surprised3"], "shockedex": ["Shockedex", "Shockedex2"],
    "shy": ["Smile2", "Smilegrin2", "SmileS", "Laugh3"], "shyangry": ["AngryM2", "NeutralXS"],
    "shyblush": ["ShyO", "ShyO2", "SmileS", "Smile"], "smile": ["Smile", "Smile2", "Smilegrin", "Smilegrinex", "Talksmile"],
    "smilewink": ["Smilegrin"], "surprised": ["Surprised", "Surprised2", "Surprisedgrin", "Surprised4"],
    "talk": ["Talk", "Talk3", "Talksmile", "Talksmile2"], "think": ["NeutralXS", "Neutral2"],
    "thinkevil": ["Smilegrinex", "Angrygrin"], "tired": ["Tiredex", "Notinterested"], "tiredex": ["Tiredex"],
    "tongueout": ["Toungeout", "Toungeout2"], "xx": ["Talk"],
}
# Keywords whose faces are fixed whatever their family's cycle gives.
TELLING = {
    "smile": ("Surprised", "Neutral", "Smile"), "angry": ("Angry5", "SurprisedL", "AngryM"),
    "neutral": ("Neutralhalf", "SurprisedL", "NeutralS"), "think9": ("Angry", "Thinkmiddletop", "NeutralXS"),
    "shy13": ("Surprised", "Thinkrighttop", "Laugh3"), "shyblush21": ("Surprised", "Neutral", "ShyO"),
    "cry5": ("Sad", "SurprisedM", "Surprisedgrin2"),
}
# The same keyword in a later brow row (first match wins) and an earlier mouth row (last wins).
BROW_DUPLICATE = ("think9", "Neutral")
MOUTH_DUPLICATE = ("shy13", None)
ROW_COUNTS = {"brow": 37, "eyes": 44, "mouth": 54}


def assign(cycles, index):
    chosen = {}
    for family, words in FAMILIES:
        cycle = cycles[family]
        for i, w in enumerate(words):
            chosen[w] = cycle[i % len(cycle)]
    for w, faces in TELLING.items():
        chosen[w] = faces[index]
    return chosen


def rows_of(chosen, target):
    order, groups = [], {}
    for family, words in FAMILIES:
        for w in words:
            a = chosen[w]
            if a not in groups:
                groups[a] = []
                order.append(a)
            groups[a].append(w)
    rows = [[a, groups[a]] for a in order]
    # Split the longest rows in place (the halves stay side by side) until the table has its rows.
    while len(rows) < target:
        i = max(range(len(rows)), key=lambda r: len(rows[r][1]))
        a, ws = rows[i]
        half = len(ws) // 2
        rows[i:i + 1] = [[a, ws[:half]], [a, ws[half:]]]
    return rows


def table(prefix, fallback, pick, rows):
    return {"prefix": prefix, "fallback": fallback,
            "stages": [{"pick": pick, "rows": [{"animation": a, "keywords": ws} for a, ws in rows]}]}


def main():
    vocabulary = [w for _, words in FAMILIES for w in words]
    assert len(vocabulary) == 299 and len(set(vocabulary)) == 299, len(vocabulary)

    brow = rows_of(assign(BROW, 0), ROW_COUNTS["brow"])
    word, name = BROW_DUPLICATE
    first = next(i for i, (a, ws) in enumerate(brow) if word in ws)
    later = next(i for i, (a, ws) in enumerate(brow) if a == name and i > first)  # noqa: E501
    brow[later][1].append(word)
    eyes = rows_of(assign(EYES, 1), ROW_COUNTS["eyes"])
    mouth = rows_of(assign(MOUTH, 2), ROW_COUNTS["mouth"])
    word, name = MOUTH_DUPLICATE
    last = next(i for i, (a, ws) in enumerate(mouth) if word in ws)
    earlier = next(i for i, (a, ws) in enumerate(mouth) if a != mouth[last][0] and i < last)
    mouth[earlier][1].append(word)
    for rows, distinct in ((brow, 29), (eyes, 32), (mouth, 51)):
        assert len({a for a, _ in rows}) == distinct, (len({a for a, _ in rows}), distinct)

    blush = {"prefix": "", "fallback": "", "stages": [
        {"pick": "last", "rows": [
            {"animation": "Blush/Stripe", "keywords": span("shy", 2, 6, True)},
            {"animation": "Blush/Stripe2", "keywords": [w for w in span("shy", 7, 19) if w != "shy13"] +
             span("shyangry", 2, 8, True)},
            {"animation": "Blush/Stripe3", "keywords": span("shyblush", 2, 10, True) + ["love"]}]},
        {"pick": "first", "rows": [
            {"animation": "Blush/Drunk", "keywords": span("shyblush", 11, 24) + ["tired4b"]}]},
        {"pick": "first", "rows": [
            {"animation": "Blush/Drunk2", "keywords": ["love", "shyblush22b", "shyblush23b"] + span("shyblush", 25, 27)}]},
    ]}
    tears = {"prefix": "", "fallback": "", "stages": [
        {"pick": "first", "rows": [{"animation": "Cry/Smallclosed", "keywords": span("almostcry", 2, 4, True)}]},
        {"pick": "first", "rows": [
            {"animation": "Cry/Waterfall3closed", "keywords": span("cry", 10, 12)},
            {"animation": "Cry/Small", "keywords": span("cry", 2, 9, True) + ["sadex"]},
            {"animation": "Cry/Waterfall", "keywords": span("cry", 13, 18)},
            {"animation": "Cry/Small3closed", "keywords": span("cryex", 2, 7, True)}]},
        {"pick": "first", "rows": [
            {"animation": "Cry/Small4closed", "keywords": ["cry19", "cry20", "almostcry4"]},
            {"animation": "Cry/Waterfall2closed", "keywords": ["cry21", "cry22"]},
            {"animation": "Cry/Waterfall2", "keywords": ["cry23", "cryex8"]}]},
    ]}
    blink = {"prefix": "Eye/You", "fallback": "", "stages": [{"pick": "last", "rows": [
        {"animation": "/Blink", "keywords": span("smile", 2, 18, True) + span("shyblush", 2, 21, True) +
         ["talk", "talk2", "talk3"]},
        {"animation": "/Threequarterblink", "keywords": span("neutral", 2, 6, True) + span("talk", 4, 18)},
        {"animation": "/Half2blink", "keywords": span("tired", 2, 5, True) + ["tired4b"] + span("tiredex", 2, 5, True) +
         span("bored", 2, 6, True) + span("notinterested", 2, 3, True)},
    ]}]}
    assert len(blink["stages"][0]["rows"][0]["keywords"]) == 42
    assert len(blink["stages"][0]["rows"][1]["keywords"]) == 21
    assert len(blink["stages"][0]["rows"][2]["keywords"]) == 20

    record = {
        "vocabulary": vocabulary,
        "brow": table("", "Brow/Neutral", "first", [["Brow/" + a, ws] for a, ws in brow]),
        "eyes": table("Eye/You", "/Neutral", "first", [["/" + a, ws] for a, ws in eyes]),
        "mouth": table("Mouth/Default/", "Talk", "last", mouth),
        "blush": blush, "tears": tears, "blink": blink,
    }
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w", encoding="utf-8") as f:
        json.dump(record, f, indent=1, ensure_ascii=False)
        f.write("\n")
    print(f"wrote {os.path.relpath(OUT, ROOT)}: {len(brow)} brow, {len(eyes)} eye, {len(mouth)} mouth rows")


if __name__ == "__main__":
    main()
