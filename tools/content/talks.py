#!/usr/bin/env python3
"""Writes the room girls' talking-scene conversations:
content/Room/Characters/<girl>/Conversation/{id,en}/<n>_<name>.json.

Each conversation has its body animation, opening lines with expressions and actions, and three
answers: one she dislikes (below 5 points), one she likes (5 to 10) and one she loves (above 10).
Run from anywhere: python3 tools/content/talks.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def line(en, id_, expression, action=""):
    return {"en": en, "id": id_, "expression": expression, "action": action}


def answer(points, en, id_, responses):
    return {"point": points, "en": en, "id": id_, "responses": responses}


TALKS = {
    "Sekar": [
        ("coffee", "Action/Idle", [
            line("Oh, you came! I just finished my shift at the café.", "Eh, kamu datang! Aku baru selesai kerja di kafe.",
                 "face-smile", "Action/Wave"),
            line("My feet hurt, but the new latte art turned out so well.", "Kakiku pegal, tapi latte art baruku jadi bagus banget.",
                 "face-tired2", " "),
            line("Do you even like coffee?", "Kamu suka kopi, nggak?", "face-think9", ""),
        ], [
            answer(2, "Coffee is bitter water.", "Kopi itu cuma air pahit.", [
                line("Bitter water?! Wow. Okay.", "Air pahit?! Wah. Oke deh.", "face-angry", "Action/Dislike"),
            ]),
            answer(7, "Sure, a sweet one now and then.", "Suka, yang manis sesekali.", [
                line("Then I'll make you a caramel one next time.", "Nanti aku buatkan yang karamel, ya.", "face-smile3", "Action/Nod"),
            ]),
            answer(12, "I'd drink anything you make.", "Apa pun buatanmu pasti kuminum.", [
                line("W-what? Don't say it like that...", "A-apa? Jangan ngomong begitu...", "face-shyblush21", "Action/Shy"),
                line("...but I'll save you the first cup tomorrow.", "...tapi besok cangkir pertama buat kamu.", "face-shy13", " "),
            ]),
        ]),
        ("rain", "", [
            line("It's been raining all day.", "Hujan terus dari pagi.", "face-sad", ""),
            line("I forgot my umbrella again. Classic me.", "Aku lupa bawa payung lagi. Dasar aku.", "face-laugh2", "Action/Laugh"),
            line("What do you do on rainy days?", "Kalau hujan, kamu biasanya ngapain?", "face-talk4", " "),
        ], [
            answer(3, "Nothing. Rain is boring.", "Nggak ngapa-ngapain. Hujan itu membosankan.", [
                line("Hmm. That sounds a bit sad.", "Hmm. Kedengarannya agak sedih.", "face-notinterested2", "Action/Dislike"),
            ]),
            answer(6, "Read a book with some tea.", "Baca buku sambil minum teh.", [
                line("That's cosy. I'd like that too.", "Nyaman banget. Aku juga mau.", "face-smile5", "Action/Nod"),
            ]),
            answer(11, "Walk you home under my umbrella.", "Mengantarmu pulang di bawah payungku.", [
                line("...You'd really do that?", "...Kamu serius?", "face-surprised3", "Action/Shy"),
                line("Then I hope it rains tomorrow too.", "Kalau begitu, semoga besok hujan lagi.", "face-shyblush12", " "),
            ]),
        ]),
        ("dream", "Action/Idle", [
            line("Can I tell you a secret?", "Boleh aku cerita rahasia?", "face-shy2", ""),
            line("I want to open my own little café one day.", "Suatu hari aku mau buka kafe kecilku sendiri.", "face-confident", "Action/Cheer"),
            line("Is that silly?", "Konyol, ya?", "face-almostcry", " "),
        ], [
            answer(1, "Most cafés close in a year.", "Kebanyakan kafe tutup dalam setahun.", [
                line("...Thanks for the encouragement.", "...Makasih semangatnya.", "face-cry5", "Action/Dislike"),
            ]),
            answer(8, "Not silly at all.", "Sama sekali nggak konyol.", [
                line("Really? Thank you.", "Beneran? Makasih.", "face-smile2", "Action/Nod"),
            ]),
            answer(13, "I'll be your first customer.", "Aku jadi pelanggan pertamamu.", [
                line("Promise? I'm writing it down!", "Janji? Aku catat, lho!", "face-laugh5", "Action/Jump"),
            ]),
        ]),
    ],
    "Laras": [
        ("gallery", "Action/Idle", [
            line("I finished a painting last night.", "Semalam aku selesai melukis.", "face-smile4", "Action/Wave"),
            line("Four hours on one sky. My wrist is dead.", "Empat jam cuma buat langitnya. Tanganku pegal.", "face-tiredex", " "),
            line("Want to guess what it is?", "Coba tebak, lukisan apa?", "face-think3", ""),
        ], [
            answer(2, "A blob, probably.", "Paling cuma coretan.", [
                line("Rude. It's a sunset.", "Kasar. Itu matahari terbenam.", "face-angry12", "Action/Dislike"),
            ]),
            answer(5, "A sunset over the sea?", "Senja di atas laut?", [
                line("Close! Over the rice fields.", "Hampir! Di atas sawah.", "face-surprised", "Action/Nod"),
            ]),
            answer(12, "Whatever it is, I want it on my wall.", "Apa pun itu, aku mau pajang di kamarku.", [
                line("You haven't even seen it!", "Kamu bahkan belum lihat!", "face-shyblush3", "Action/Laugh"),
                line("...I'll give you a small one. Only you.", "...Aku kasih yang kecil. Cuma buat kamu.", "face-shyblush21", "Action/Shy"),
            ]),
        ]),
        ("museum", "", [
            line("The museum has a free night on Friday.", "Museum gratis hari Jumat malam.", "face-talk", ""),
            line("Nobody ever wants to come with me.", "Nggak ada yang pernah mau ikut.", "face-sad3", " "),
            line("Would you?", "Kamu mau?", "face-shy5", "Action/Shy"),
        ], [
            answer(4, "Museums put me to sleep.", "Museum bikin aku ngantuk.", [
                line("Figures.", "Sudah kuduga.", "face-bored2", "Action/Dislike"),
            ]),
            answer(10, "Sure, if you explain the paintings.", "Boleh, asal kamu jelaskan lukisannya.", [
                line("Deal! Prepare for a long lecture.", "Setuju! Siap-siap kuliah panjang.", "face-laugh3", "Action/Cheer"),
            ]),
            answer(15, "I'd go anywhere with you.", "Ke mana pun aku mau, asal sama kamu.", [
                line("Wh- that's not fair, saying that so easily.", "Ih, curang, ngomong begitu gampang banget.", "face-shyangry", "Action/Shy"),
            ]),
        ]),
        ("sketch", "Action/Idle", [
            line("Hold still. I'm sketching you.", "Diam dulu. Aku lagi menggambarmu.", "face-confident3", ""),
            line("Your nose is harder than it looks.", "Hidungmu lebih susah dari kelihatannya.", "face-think9", "test"),
            line("Okay, done. Want to see?", "Oke, selesai. Mau lihat?", "face-smile", "Action/Nod"),
        ], [
            answer(3, "Did you make me ugly on purpose?", "Sengaja bikin aku jelek, ya?", [
                line("I drew what I saw.", "Aku gambar yang kulihat.", "face-notinterested", "Action/Dislike"),
            ]),
            answer(7, "It looks just like me.", "Mirip banget sama aku.", [
                line("I know, I'm good.", "Tahu, aku memang jago.", "face-grin", "Action/Laugh"),
            ]),
            answer(11, "Sign it. It's a treasure now.", "Tanda tangani. Ini harta karun sekarang.", [
                line("A treasure... okay, with a little heart.", "Harta karun... oke, pakai hati kecil.", "face-love", "Action/Jump"),
            ]),
        ]),
    ],
    "Dinda": [
        ("match", "Action/Idle", [
            line("We won the match today!", "Hari ini kami menang!", "face-laugh", "Action/Cheer"),
            line("I scored the last point. Did you see?", "Aku yang cetak poin terakhir. Lihat, nggak?", "face-confident2", " "),
            line("Be honest.", "Jujur, ya.", "face-neutral", ""),
        ], [
            answer(0, "I missed it, sorry.", "Maaf, aku nggak nonton.", [
                line("Seriously? I looked for you in the stands.", "Serius? Aku cari kamu di tribun.", "face-angry", "Action/Dislike"),
                line("Whatever.", "Terserah.", "face-notinterested3", " "),
            ]),
            answer(9, "I saw it. Great spike!", "Lihat dong. Smash-nya keren!", [
                line("Right? I practised it all week.", "Kan? Aku latihan seminggu penuh.", "face-smile6", "Action/Nod"),
            ]),
            answer(14, "I was screaming your name.", "Aku teriak-teriak manggil namamu.", [
                line("That was YOU? Everyone heard!", "Itu KAMU? Semua orang dengar!", "face-shocked", "Action/Jump"),
                line("...Do it again next time.", "...Lain kali teriak lagi, ya.", "face-shyblush5", "Action/Shy"),
            ]),
        ]),
        ("run", "", [
            line("Morning run tomorrow at five. Join me?", "Besok lari pagi jam lima. Ikut?", "face-smile7", "Action/Wave"),
            line("It's only ten kilometres.", "Cuma sepuluh kilometer, kok.", "face-tongueout", " "),
        ], [
            answer(2, "Five in the morning is illegal.", "Jam lima pagi itu melanggar hukum.", [
                line("Lazy bones.", "Dasar pemalas.", "face-bored", "Action/Dislike"),
            ]),
            answer(5, "Maybe half of it.", "Mungkin setengahnya.", [
                line("Half is a start! I'll wait at the gate.", "Setengah juga boleh! Aku tunggu di gerbang.", "face-smile8", "Action/Nod"),
            ]),
            answer(12, "I'll bring breakfast for after.", "Aku bawakan sarapan buat sesudahnya.", [
                line("Breakfast?! You're the best.", "Sarapan?! Kamu yang terbaik.", "face-laugh4", "Action/Cheer"),
            ]),
        ]),
        ("injury", "Action/Idle", [
            line("I twisted my ankle at practice.", "Pergelangan kakiku terkilir waktu latihan.", "face-pain", ""),
            line("Coach says a week off. A WEEK.", "Kata pelatih istirahat seminggu. SEMINGGU.", "face-cry3", " "),
            line("I'm going to go crazy.", "Aku bisa gila.", "face-almostcry2", "test"),
        ], [
            answer(4, "Told you to stretch.", "Kan sudah kubilang pemanasan.", [
                line("Not helping.", "Nggak membantu.", "face-angry3", "Action/Dislike"),
            ]),
            answer(8, "A week goes fast.", "Seminggu cepat, kok.", [
                line("I guess... thanks.", "Iya sih... makasih.", "face-sad2", "Action/Nod"),
            ]),
            answer(11, "I'll keep you company every day.", "Aku temani kamu setiap hari.", [
                line("Every day? Even with me grumpy?", "Setiap hari? Walau aku cemberut?", "face-surprised2", " "),
                line("...Okay. Maybe a week isn't so bad.", "...Oke. Mungkin seminggu nggak seburuk itu.", "face-shy", "Action/Shy"),
            ]),
        ]),
    ],
}


def lines(items, lang):
    return [{"dialogue": i[lang], "expression": i["expression"], "action": i["action"]} for i in items]


def main():
    count = 0
    for girl, talks in TALKS.items():
        for n, (name, idle, opening, answers) in enumerate(talks, 1):
            points = sorted(a["point"] for a in answers)
            assert points[0] < 5 and 5 <= points[1] <= 10 and points[2] > 10, (girl, name)
            for lang in ("id", "en"):
                record = {"name": name, "idleAction": idle, "dialogues": lines(opening, lang),
                          "choices": [{"choice": a[lang], "point": a["point"], "responses": lines(a["responses"], lang)}
                                      for a in answers]}
                folder = os.path.join(ROOT, "content", "Room", "Characters", girl, "Conversation", lang)
                os.makedirs(folder, exist_ok=True)
                with open(os.path.join(folder, f"{n}_{name}.json"), "w", encoding="utf-8") as f:
                    json.dump(record, f, indent=1, ensure_ascii=False)
                    f.write("\n")
                count += 1
    print(f"wrote {count} conversation files")


if __name__ == "__main__":
    main()
