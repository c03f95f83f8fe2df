#!/usr/bin/env python3
"""Generates platform/transliteration_table.cpp: how letters the PC character set (CP437) lacks
are written with the letters it has, and how a letter and a combining accent that follows it
make one letter.

A Latin letter with accents that CP437 lacks keeps its accent where CP437 has the letter with
that accent alone (Vietnamese ế becomes ê), else loses them (Ł L, Ş S, č c); a double acute
counts as the diaeresis it stands for (Hungarian ő ö, ű ü), a slashed o as o with diaeresis
(Nordic ø ö). Letters without a decomposition (Ł, Đ, Ħ ...) and ligatures have their own
entries below, as do the Greek and Cyrillic alphabets (transliterated as passports write them)
and the typographic quotes and dashes. Combining accents that make no letter are dropped.

The decompositions come from Python's unicodedata (the version it reports).

Usage: python3 tools/make_transliteration.py
"""
import os
import unicodedata

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(REPO, "platform", "transliteration_table.cpp")

CP437 = set(bytes(range(32, 256)).decode("cp437")) - {"\x7f"}

# Letters with no decomposition to a base letter.
OWN = {
    "Ð": "D", "ð": "d", "Þ": "Th", "þ": "th", "Ø": "Ö", "ø": "ö", "×": "x",
    "Đ": "D", "đ": "d", "Ħ": "H", "ħ": "h", "ı": "i", "Ĳ": "IJ", "ĳ": "ij", "ĸ": "k",
    "Ŀ": "L", "ŀ": "l", "Ł": "L", "ł": "l", "ŉ": "'n", "Ŋ": "N", "ŋ": "n", "Œ": "OE",
    "œ": "oe", "Ŧ": "T", "ŧ": "t", "ſ": "s", "ƀ": "b", "Ɓ": "B", "Ƈ": "C", "ƈ": "c",
    "Ɖ": "D", "Ɗ": "D", "Ə": "E", "Ɛ": "E", "Ƒ": "F", "Ɠ": "G", "Ɨ": "I", "Ƙ": "K",
    "ƙ": "k", "ƚ": "l", "Ɲ": "N", "ƞ": "n", "Ɵ": "O", "Ƥ": "P", "ƥ": "p", "ƫ": "t",
    "Ƭ": "T", "ƭ": "t", "Ʈ": "T", "Ʋ": "V", "Ƴ": "Y", "ƴ": "y", "Ƶ": "Z", "ƶ": "z",
    "Ʒ": "Z", "ʒ": "z", "Ǆ": "DZ", "ǅ": "Dz", "ǆ": "dz", "Ǉ": "LJ", "ǈ": "Lj", "ǉ": "lj",
    "Ǌ": "NJ", "ǋ": "Nj", "ǌ": "nj", "Ǥ": "G", "ǥ": "g", "Ǳ": "DZ", "ǲ": "Dz", "ǳ": "dz",
    "ȸ": "db", "ȹ": "qp", "ə": "e", "ɛ": "e", "ɨ": "i", "ɲ": "n", "ẞ": "SS",
    "‘": "'", "’": "'", "‚": ",", "‛": "'", "“": '"', "”": '"', "„": '"', "‟": '"',
    "′": "'", "″": '"', "ʹ": "'", "ʻ": "'", "ʼ": "'", "ʽ": "'", "´": "'", "`": "`",
    "‐": "-", "‑": "-", "‒": "-", "–": "-", "—": "-", "―": "-", "…": "...", "‹": "<",
    "›": ">", "\u00ad": "", "\u200b": "", "\u2009": " ", "\u202f": " ", "\u2007": " ",
    "¨": '"', "¸": ",", "©": "(C)", "®": "(R)", "¹": "1", "³": "3", "¾": "3/4",
}

# Greek and Cyrillic by the letter, as passports and atlases write them in Latin letters.
GREEK = dict(zip(
    "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩαβγδεζηθικλμνξοπρςστυφχψω",
    "A V G D E Z I Th I K L M N X O P R S T Y F Ch Ps O "
    "a v g d e z i th i k l m n x o p r s s t y f ch ps o".split()))
CYRILLIC_UPPER = ("А A Б B В V Г G Д D Е E Ж Zh З Z И I Й Y К K Л L М M Н N О O П P Р R С S "
                  "Т T У U Ф F Х Kh Ц Ts Ч Ch Ш Sh Щ Shch Ъ - Ы Y Ь - Э E Ю Yu Я Ya Ђ Dj Ѓ G "
                  "Є Ye Ѕ Dz І I Ї Yi Ј J Љ Lj Њ Nj Ћ C Ќ K Ў U Џ Dz Ґ G Ә A Ғ Gh Қ Q Ң Ng "
                  "Ө O Ү U Ұ U Һ H").split()
CYRILLIC = {}
for letter, latin in zip(CYRILLIC_UPPER[0::2], CYRILLIC_UPPER[1::2]):
    latin = "" if latin == "-" else latin
    CYRILLIC[letter] = latin
    CYRILLIC[letter.lower()] = latin.lower()

# The blocks whose letters are written otherwise.
RANGES = [(0x00A0, 0x024F), (0x0300, 0x036F), (0x0370, 0x03FF), (0x0400, 0x04FF),
          (0x1E00, 0x1EFF), (0x1F00, 0x1FFF), (0x2000, 0x206F)]


def full_decomposition(ch):
    """The base letter and the combining marks of a letter (canonical decomposition)."""
    d = unicodedata.decomposition(ch)
    if not d or d.startswith("<"):
        return ch, []
    parts = [chr(int(p, 16)) for p in d.split()]
    base, marks = full_decomposition(parts[0])
    return base, marks + parts[1:]


def in_cp437(text):
    return all(c in CP437 for c in text)


def written(ch):
    """How CP437 writes the letter, or None when it has no way."""
    if ch in OWN:
        return OWN[ch]
    if ch in GREEK:
        return GREEK[ch]
    if ch in CYRILLIC:
        return CYRILLIC[ch]
    base, marks = full_decomposition(ch)
    if base == ch:
        if unicodedata.category(ch) == "Mn":
            return ""  # a combining accent on its own
        return None
    if base in GREEK or base in CYRILLIC:
        return written(base)
    if base in OWN:
        base = OWN[base]
    marks = ["\u0308" if m == "\u030b" else m for m in marks]  # double acute: diaeresis
    for mark in marks:
        one = unicodedata.normalize("NFC", base + mark)
        if len(one) == 1 and one in CP437:
            return one
    return base if in_cp437(base) else None


def c_string(text):
    """A C++ string literal of the UTF-8 bytes of text."""
    out, escaped = "", False
    for b in text.encode("utf-8"):
        c = chr(b)
        if 32 <= b < 127 and c not in '"\\?':
            # A hex digit right after an escape would continue it.
            out += ('""' if escaped and c in "0123456789abcdefABCDEF" else "") + c
            escaped = False
        else:
            out += f"\\x{b:02X}"
            escaped = True
    return '"' + out + '"'


def main():
    written_rows, composed_rows = [], []
    for low, high in RANGES:
        for cp in range(low, high + 1):
            ch = chr(cp)
            if unicodedata.category(ch) == "Cn":
                continue
            # The Greek letters CP437 has are mathematical signs on its screen: Greek names
            # are written in Latin letters throughout.
            if ch in CP437 and not (0x0370 <= cp <= 0x03FF):
                continue
            w = written(ch)
            if w is None:
                continue
            assert in_cp437(w), (hex(cp), w)
            shown = ch if unicodedata.category(ch)[0] in "LNPS" else f"U+{cp:04X}"
            written_rows.append(f"    {{0x{cp:04X}, {c_string(w)}}},  // {shown}")
            d = unicodedata.decomposition(ch)
            if d and not d.startswith("<") and len(d.split()) == 2:
                base, mark = (int(p, 16) for p in d.split())
                composed_rows.append((base, mark, cp))
    for low, high in [(0x00C0, 0x00FF)]:
        for cp in range(low, high + 1):
            d = unicodedata.decomposition(chr(cp))
            if d and not d.startswith("<") and len(d.split()) == 2:
                base, mark = (int(p, 16) for p in d.split())
                composed_rows.append((base, mark, cp))
    composed_rows = sorted(set(composed_rows))
    with open(OUT, "w") as f:
        f.write("// Generated by tools/make_transliteration.py from Python's unicodedata "
                f"(Unicode {unicodedata.unidata_version}).\n")
        f.write("// Do not edit; change the script and run it again.\n")
        f.write('#include "platform/transliteration_table.hpp"\n\n')
        f.write("namespace celestra::platform {\n\n")
        f.write("namespace {\n\n")
        f.write("const WrittenLetter kWritten[] = {\n")
        f.write("\n".join(written_rows) + "\n};\n\n")
        f.write("const ComposedLetter kComposed[] = {\n")
        for base, mark, cp in composed_rows:
            f.write(f"    {{0x{base:04X}, 0x{mark:04X}, 0x{cp:04X}}},\n")
        f.write("};\n\n}  // namespace\n\n")
        f.write("const std::span<const WrittenLetter> kWrittenLetters(kWritten);\n")
        f.write("const std::span<const ComposedLetter> kComposedLetters(kComposed);\n\n")
        f.write("}  // namespace celestra::platform\n")
    print(f"{OUT}: {len(written_rows)} letters, {len(composed_rows)} compositions")


if __name__ == "__main__":
    main()
