#!/usr/bin/env python3
"""Cuts Noto Sans CJK down to the characters the game's data uses, for the web build.

   subset-fonts.py ASSETS_DIR OUT_DIR

Writes OUT_DIR/NotoSansCJK-Regular.ttc and -Bold.ttc (single faces, under the names the
game looks for) and does nothing when the characters and fonts are as last time. Without
the fonts or fontTools it says so and writes nothing: the page then draws Chinese,
Japanese and Korean texts with the Latin font's missing-glyph boxes."""
import hashlib
import os
import pathlib
import sys

FONTS = pathlib.Path("/usr/share/fonts/opentype/noto")


def main() -> int:
    assets, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    chars = set(chr(c) for c in range(0x20, 0x7F))
    for f in sorted(assets.rglob("*.json")):
        chars.update(f.read_text(encoding="utf-8"))
    # Only what the Latin font lacks needs the CJK font, but a face is picked per text, so a
    # CJK text's digits and punctuation come from it too.
    text = "".join(sorted(c for c in chars if c.isprintable()))
    faces = [FONTS / "NotoSansCJK-Regular.ttc", FONTS / "NotoSansCJK-Bold.ttc"]
    if not all(f.exists() for f in faces):
        print("web: Noto Sans CJK is not installed; Chinese, Japanese and Korean texts will not draw", file=sys.stderr)
        return 0
    try:
        from fontTools import subset
    except ImportError:
        print("web: python3-fonttools is missing; Chinese, Japanese and Korean texts will not draw", file=sys.stderr)
        return 0
    digest = hashlib.sha256(text.encode() + b"".join(str(f.stat().st_size).encode() for f in faces)).hexdigest()
    stamp = out / ".stamp"
    if stamp.exists() and stamp.read_text() == digest:
        return 0
    out.mkdir(parents=True, exist_ok=True)
    for face in faces:
        options = subset.Options()
        options.font_number = 0  # the face TTF_OpenFont takes from the collection
        options.layout_features = ["*"]
        options.name_IDs = ["*"]
        options.notdef_outline = True
        font = subset.load_font(str(face), options)
        sub = subset.Subsetter(options)
        sub.populate(text=text)
        sub.subset(font)
        tmp = out / (face.name + ".tmp")
        subset.save_font(font, str(tmp), options)
        os.replace(tmp, out / face.name)
    stamp.write_text(digest)
    return 0


if __name__ == "__main__":
    sys.exit(main())
