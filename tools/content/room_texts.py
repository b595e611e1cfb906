#!/usr/bin/env python3
"""The room's texts, in Indonesian and English: its buttons and messages, and a title and a line
per costume item.

rigs.py names the item texts in the costume records (`costumeTittle` "costume_<Kind>_<Item>",
`description` the same + "_text"); `python3 tools/content/room_texts.py` writes every text into
both localisation tables (adding the keys that are missing, changing nothing else)."""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "..", "content")

# key -> (id, en)
ROOM = {
    "room_chat": ("Chat", "Chat"),
    "room_talk": ("Ngobrol", "Talk"),
    "room_girls": ("Semua", "All girls"),
    "room_choose": ("Pilih gadismu", "Choose your girl"),
    "room_locked": ("Terkunci", "Locked"),
    "room_requirement": ("Selesaikan 1 flirt dan {0} cerita {1} untuk membuka",
                         "Finish 1 flirt and {0} story {1} to unlock"),
    "room_costume_use": ("Pakai", "Use"),
    "room_costume_used": ("Dipakai", "Used"),
    "room_costume_free": ("Gratis", "Free"),
    "room_costume_bought": ("Kostum berhasil dibeli.", "Costume successfully bought."),
    "room_not_enough_key": ("Kunci tidak cukup", "Not enough Key"),
    "room_not_enough_diamond": ("Berlian tidak cukup", "Not enough Diamond"),
    "shortage_coin_energy": ("Koin & Energi tidak cukup", "Insufficient Coin & Energy"),
    "costume_open": ("Kostum", "Costumes"),
    "costume_title": ("Kostum", "Costumes"),
    "costume_kind_outfit": ("Baju", "Outfit"),
    "costume_kind_hair": ("Rambut", "Hair"),
    "costume_kind_jacket": ("Jaket", "Jacket"),
    "costume_kind_shoes": ("Sepatu", "Shoes"),
    "costume_kind_accessories": ("Kalung", "Necklace"),
    "costume_kind_hat": ("Topi", "Hat"),
    "costume_kind_earrings": ("Anting", "Earrings"),
    "costume_kind_glasses": ("Kacamata", "Glasses"),
}

# (kind folder, item) -> (title id, title en, line id, line en)
TEXTS = {
    ("Outfit", "Barista"): ("Seragam Barista", "Barista Uniform", "Kaus oranye dan celana jin untuk shift pagi.", "An orange tee and jeans for the morning shift."),
    ("Outfit", "Blouse"): ("Blus Putih", "White Blouse", "Rapi untuk kencan di kafe.", "Neat enough for a cafe date."),
    ("Outfit", "Sweater"): ("Sweter Hangat", "Cosy Sweater", "Lembut, hangat, cocok saat hujan.", "Soft and warm for a rainy day."),
    ("Outfit", "Marine"): ("Gaya Pelaut", "Sailor Style", "Garis-garis biru seperti ombak.", "Blue stripes like the waves."),
    ("Outfit", "Summer"): ("Gaun Musim Panas", "Summer Dress", "Ringan untuk jalan-jalan di pantai.", "Light for a walk on the beach."),
    ("Outfit", "Diver"): ("Baju Selam", "Diving Suit", "Siap menyelam bersama penyu.", "Ready to dive with the turtles."),
    ("Outfit", "Baker"): ("Baju Pembuat Roti", "Baker's Outfit", "Sedikit tepung tidak apa-apa.", "A little flour never hurt."),
    ("Outfit", "Stargazer"): ("Baju Pengamat Bintang", "Stargazer", "Biru malam bertabur bintang.", "Night blue with a sprinkle of stars."),
    ("Outfit", "Picnic"): ("Baju Piknik", "Picnic Outfit", "Cerah untuk siang di taman.", "Bright for an afternoon in the park."),
    ("Outfit", "Tee"): ("Kaus Polos", "Plain Tee", "Sederhana dan selalu pas.", "Simple, and it always fits."),
    ("Outfit", "Shirt"): ("Kemeja", "Shirt", "Kemeja berkerah untuk kesan pertama.", "A collared shirt for a first impression."),
    ("Outfit", "Hoodie"): ("Hoodie", "Hoodie", "Santai untuk malam yang dingin.", "Easy-going for a chilly evening."),
    ("Hair", "Long"): ("Rambut Panjang", "Long Hair", "Terurai sampai bahu.", "Down past the shoulders."),
    ("Hair", "Bob"): ("Rambut Bob", "Bob", "Pendek dan segar.", "Short and fresh."),
    ("Hair", "Ponytail"): ("Kuncir Kuda", "Ponytail", "Praktis untuk hari yang sibuk.", "Handy for a busy day."),
    ("Hair", "Wavy"): ("Rambut Bergelombang", "Wavy Hair", "Seperti baru pulang dari pantai.", "As if just back from the beach."),
    ("Hair", "Buns"): ("Cepol Dua", "Twin Buns", "Manis dan ceria.", "Sweet and cheerful."),
    ("Hair", "Hijab"): ("Hijab", "Hijab", "Hijab merah muda kesayangannya.", "Her favourite pink hijab."),
    ("Hair", "HijabLilac"): ("Hijab Lila", "Lilac Hijab", "Warna lila yang lembut.", "A soft lilac."),
    ("Hair", "HijabNight"): ("Hijab Malam", "Night Hijab", "Biru tua untuk acara malam.", "Deep blue for an evening out."),
    ("Hair", "Short"): ("Rambut Pendek", "Short Hair", "Rapi tanpa repot.", "Tidy with no fuss."),
    ("Hair", "Spiky"): ("Rambut Jabrik", "Spiky Hair", "Sedikit berani.", "A little daring."),
    ("Hair", "Sidepart"): ("Belah Samping", "Side Part", "Klasik dan rapi.", "Classic and neat."),
    ("Jacket", "None"): ("Tanpa Jaket", "No Jacket", "Tanpa lapisan luar.", "No outer layer."),
    ("Jacket", "Cardigan"): ("Kardigan", "Cardigan", "Rajutan lembut untuk pagi yang sejuk.", "A soft knit for a cool morning."),
    ("Jacket", "Denim"): ("Jaket Denim", "Denim Jacket", "Jaket jin yang tak pernah salah.", "The denim jacket that is never wrong."),
    ("Jacket", "Windbreaker"): ("Jaket Angin", "Windbreaker", "Menahan angin laut.", "Keeps the sea breeze out."),
    ("Jacket", "Apron"): ("Celemek", "Apron", "Siap membuat kue.", "Ready to bake."),
    ("Jacket", "Bomber"): ("Jaket Bomber", "Bomber Jacket", "Gaya jalanan.", "Street style."),
    ("Jacket", "Blazer"): ("Blazer", "Blazer", "Untuk makan malam yang istimewa.", "For a special dinner."),
    ("Shoes", "Sneakers"): ("Sepatu Kets", "Sneakers", "Nyaman seharian.", "Comfy all day."),
    ("Shoes", "Boots"): ("Sepatu Bot", "Boots", "Tahan hujan dan becek.", "Ready for rain and puddles."),
    ("Shoes", "Sandals"): ("Sandal", "Sandals", "Untuk pasir yang hangat.", "For warm sand."),
    ("Shoes", "Flats"): ("Sepatu Datar", "Flats", "Ringan untuk berjalan jauh.", "Light for long walks."),
    ("Shoes", "Loafers"): ("Sepatu Loafer", "Loafers", "Santai tapi rapi.", "Relaxed but smart."),
    ("Accessories", "None"): ("Tanpa Kalung", "No Necklace", "Leher tanpa perhiasan.", "Nothing around the neck."),
    ("Accessories", "Pendant"): ("Liontin", "Pendant", "Liontin kecil berbentuk hati.", "A small heart pendant."),
    ("Accessories", "Pearls"): ("Kalung Mutiara", "Pearl Necklace", "Mutiara untuk malam yang anggun.", "Pearls for an elegant night."),
    ("Accessories", "Shell"): ("Kalung Kerang", "Shell Necklace", "Kerang dari pantai favoritnya.", "Shells from her favourite beach."),
    ("Accessories", "Star"): ("Kalung Bintang", "Star Necklace", "Bintang kecil yang berkilau.", "A little shining star."),
    ("Accessories", "Chain"): ("Rantai", "Chain", "Rantai perak tipis.", "A thin silver chain."),
    ("Accessories", "GoldChain"): ("Rantai Emas", "Gold Chain", "Rantai emas yang berkilau.", "A shining gold chain."),
    ("AccessoriesHat", "None"): ("Tanpa Topi", "No Hat", "Rambut terlihat jelas.", "Let the hair show."),
    ("AccessoriesHat", "Beret"): ("Baret", "Beret", "Sentuhan seniman.", "An artist's touch."),
    ("AccessoriesHat", "Sunhat"): ("Topi Pantai", "Sun Hat", "Lebar untuk hari yang terik.", "Wide for a sunny day."),
    ("AccessoriesHat", "Cap"): ("Topi", "Cap", "Sporty dan santai.", "Sporty and casual."),
    ("AccessoriesHat", "Beanie"): ("Kupluk", "Beanie", "Hangat di kepala.", "Warm on the head."),
    ("AccessoriesEarrings", "None"): ("Tanpa Anting", "No Earrings", "Telinga tanpa perhiasan.", "Nothing on the ears."),
    ("AccessoriesEarrings", "Studs"): ("Anting Tusuk", "Stud Earrings", "Kecil dan manis.", "Small and sweet."),
    ("AccessoriesEarrings", "Stud"): ("Anting Tusuk", "Stud Earring", "Satu titik kilau.", "A single point of shine."),
    ("AccessoriesEarrings", "Hoops"): ("Anting Bulat", "Hoop Earrings", "Lingkaran emas yang berani.", "Bold golden hoops."),
    ("AccessoriesEarrings", "Hoop"): ("Anting Bulat", "Hoop Earring", "Satu lingkaran perak.", "A single silver hoop."),
    ("AccessoriesEarrings", "Pearl"): ("Anting Mutiara", "Pearl Earrings", "Mutiara kecil yang lembut.", "Soft little pearls."),
    ("AccessoriesEarrings", "Drops"): ("Anting Tetes", "Drop Earrings", "Bergoyang saat ia tertawa.", "They sway when she laughs."),
    ("AccessoriesGlasses", "None"): ("Tanpa Kacamata", "No Glasses", "Mata terlihat jelas.", "Let the eyes show."),
    ("AccessoriesGlasses", "Round"): ("Kacamata Bulat", "Round Glasses", "Bulat dan cerdas.", "Round and clever."),
    ("AccessoriesGlasses", "Square"): ("Kacamata Kotak", "Square Glasses", "Tegas dan modern.", "Sharp and modern."),
}


def title_key(kind, item):
    return f"costume_{kind}_{item}"


def text_key(kind, item):
    return f"costume_{kind}_{item}_text"


def main():
    for lang, col in (("id", 0), ("en", 1)):
        path = os.path.join(CONTENT, "Localization", f"localizedText_{lang}.json")
        with open(path, encoding="utf-8") as f:
            table = json.load(f)
        have = {item["key"] for item in table["items"]}
        added = 0
        for key, texts in ROOM.items():
            if key not in have:
                table["items"].append({"key": key, "value": texts[col]})
                have.add(key)
                added += 1
        for (kind, item), texts in TEXTS.items():
            for key, value in ((title_key(kind, item), texts[col]), (text_key(kind, item), texts[col + 2])):
                if key not in have:
                    table["items"].append({"key": key, "value": value})
                    have.add(key)
                    added += 1
        with open(path, "w", encoding="utf-8") as f:
            json.dump(table, f, ensure_ascii=False, indent=2)
            f.write("\n")
        print(f"room_texts: {lang}: {added} added")


if __name__ == "__main__":
    sys.exit(main())
