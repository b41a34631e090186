#!/usr/bin/env python3
"""Checks the Japanese guide as a browser and the package would take it.

- it is UTF-8 and says so (<meta charset="utf-8"> in its head);
- it parses: every element that needs an end tag is closed, in order, and no
  end tag stands alone;
- every src names a file inside the guide's folder, every picture carries an
  alt text and a width and height equal to the picture's own size (a
  screenshot taken again at another size is not shown squashed), every link
  to a file names one that is there (ErrorList.html sits beside the guide in
  docs/ as in the package), and every #link an id of the page;
- every <samp> holds a text the program itself shows, byte for byte: a part
  of one of the strings of src/text/Literals.h (decoded from CP932) or of the
  dialog resources;
- it speaks to users, never of what only those who build the program see
  (Wine, the text encoding Shift-JIS);
- no picture has a black border: a screenshot that took in the screen behind
  a window shows it as a row or column of near-black pixels along an edge
  (half the edge or more counts, so a margin a window covers in part does too).

usage: check_guide.py GUIDE [--root TREE] [--list-pictures]
  --list-pictures  print the pictures the guide shows, one a line, and check
                   nothing else
"""

import argparse
import html.parser
import os
import re
import struct
import sys
import zlib

VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"}


class Guide(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.faults = []
        self.stack = []
        self.charset = None
        self.in_head = False
        self.pictures = []  # (src, attributes, line)
        self.links = []  # (href, line)
        self.ids = set()
        self.samps = []  # (text, line)
        self.samp = None

    def where(self):
        return f"line {self.getpos()[0]}"

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if "id" in a:
            if a["id"] in self.ids:
                self.faults.append(f"{self.where()}: the id {a['id']!r} is given twice")
            self.ids.add(a["id"])
        if tag == "meta" and "charset" in a:
            if not self.in_head:
                self.faults.append(f"{self.where()}: the charset is declared outside the head")
            self.charset = a["charset"]
        if tag == "head":
            self.in_head = True
        if "src" in a:
            self.pictures.append((a["src"] or "", a, self.where()))
        if tag == "a" and a.get("href") is not None:
            self.links.append((a["href"], self.where()))
        if tag == "samp":
            if self.samp is not None:
                self.faults.append(f"{self.where()}: a samp inside a samp")
            self.samp = ""
        if tag not in VOID:
            self.stack.append((tag, self.where()))

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag not in VOID:
            self.stack.pop()

    def handle_endtag(self, tag):
        if tag in VOID:
            self.faults.append(f"{self.where()}: an end tag for the empty element <{tag}>")
            return
        if not self.stack:
            self.faults.append(f"{self.where()}: </{tag}> closes nothing")
            return
        open_tag, opened = self.stack[-1]
        if open_tag != tag:
            self.faults.append(f"{self.where()}: </{tag}> while <{open_tag}> of {opened} is open")
            # Recover as a browser would when the tag is open further out.
            if any(t == tag for t, _ in self.stack):
                while self.stack and self.stack[-1][0] != tag:
                    self.stack.pop()
                self.stack.pop()
            return
        self.stack.pop()
        if tag == "head":
            self.in_head = False
        if tag == "samp" and self.samp is not None:
            self.samps.append((self.samp, self.where()))
            self.samp = None

    def handle_data(self, data):
        if self.samp is not None:
            self.samp += data


def c_strings(text):
    """The byte strings of the char array initialisers of a C++ header."""
    out = []
    for m in re.finditer(r'\[\]\s*=\s*((?:"(?:[^"\\]|\\.)*"\s*)+);', text):
        raw = bytearray()
        for piece in re.findall(r'"((?:[^"\\]|\\.)*)"', m.group(1)):
            i = 0
            while i < len(piece):
                if piece[i] != "\\":
                    raw += piece[i].encode("latin-1")
                    i += 1
                    continue
                c = piece[i + 1]
                if c == "x":
                    digits = re.match(r"[0-9a-fA-F]{1,2}", piece[i + 2 :]).group(0)
                    raw.append(int(digits, 16))
                    i += 2 + len(digits)
                else:
                    raw += {"n": b"\n", "r": b"\r", "t": b"\t", "0": b"\0"}.get(c, c.encode("latin-1"))
                    i += 2
        out.append(bytes(raw).decode("cp932"))
    return out


def program_texts(root):
    with open(os.path.join(root, "src/text/Literals.h"), encoding="latin-1") as f:
        texts = c_strings(f.read())
    with open(os.path.join(root, "res/Pellowdraxim.rc"), encoding="utf-8") as f:
        texts += re.findall(r'"((?:[^"\\]|\\.)*)"', f.read())
    return texts


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def png_pixels(path):
    """The picture's pixels as rows of (r, g, b, a), for the colour types and
    depths a screenshot tool writes (grey, RGB, palette, with or without
    alpha; 8 bits, or 1 to 8 for palette and grey); None for any other."""
    with open(path, "rb") as f:
        data = f.read()
    pos, chunks = 8, {}
    idat = b""
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos : pos + 8])
        body = data[pos + 8 : pos + 8 + length]
        if kind == b"IDAT":
            idat += body
        else:
            chunks.setdefault(kind, body)
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunks[b"IHDR"])
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(colour)
    if channels is None or interlace or (depth != 8 and colour not in (0, 3)) or depth > 8:
        return None
    raw = zlib.decompress(idat)
    stride = (width * channels * depth + 7) // 8
    bpp = max(1, channels * depth // 8)
    palette = chunks.get(b"PLTE", b"")
    alpha = chunks.get(b"tRNS", b"")
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1 : at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        prev = line
        if depth < 8:
            per = 8 // depth
            values = [(line[x // per] >> (8 - depth * (x % per + 1))) & ((1 << depth) - 1) for x in range(width)]
        else:
            values = [line[x * channels : (x + 1) * channels] for x in range(width)]
        row = []
        for v in values:
            if colour == 3:
                k = v if depth < 8 else v[0]
                r, g, b = palette[3 * k : 3 * k + 3]
                row.append((r, g, b, alpha[k] if k < len(alpha) else 255))
            elif colour == 0:
                k = v if depth < 8 else v[0]
                k = k * 255 // ((1 << depth) - 1)
                row.append((k, k, k, 255))
            elif colour == 4:
                row.append((v[0], v[0], v[0], v[1]))
            elif colour == 2:
                row.append((v[0], v[1], v[2], 255))
            else:
                row.append(tuple(v))
        rows.append(row)
    return rows


def black_edges(rows):
    """The edges of a picture that are near-black for half their length or
    more. A window's own darkest frame line is a mid grey; the screen behind
    the windows is black under the virtual display."""
    def dark(p):
        return p[3] >= 128 and max(p[:3]) <= 48

    edges = {
        "top": rows[0],
        "bottom": rows[-1],
        "left": [r[0] for r in rows],
        "right": [r[-1] for r in rows],
    }
    return [name for name, line in edges.items() if 2 * sum(map(dark, line)) >= len(line)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("guide")
    parser.add_argument("--root", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    parser.add_argument("--list-pictures", action="store_true")
    args = parser.parse_args()

    with open(args.guide, "rb") as f:
        data = f.read()
    faults = []
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        print(f"{args.guide}: not UTF-8 ({e})")
        return 1
    guide = Guide()
    guide.feed(text)
    guide.close()
    if args.list_pictures:
        for src in sorted({re.sub(r"[?#].*", "", s) for s, _, _ in guide.pictures}):
            print(src)
        return 0

    faults += guide.faults
    for tag, opened in guide.stack:
        faults.append(f"<{tag}> of {opened} is never closed")
    if (guide.charset or "").lower() != "utf-8":
        faults.append(f"the charset declared is {guide.charset!r}, not utf-8")
    if text.startswith("\ufeff"):
        faults.append("the guide begins with a byte order mark")

    folder = os.path.dirname(os.path.abspath(args.guide))

    def local_file(name, line, what):
        path = re.sub(r"[?#].*", "", name)
        if not path or re.match(r"^[a-zA-Z][a-zA-Z0-9+.-]*:", path) or path.startswith("/") or ".." in path.split("/"):
            faults.append(f"{line}: {what} {name!r} is not a path inside the guide's folder")
            return None
        full = os.path.join(folder, path)
        if not os.path.isfile(full):
            faults.append(f"{line}: {what} {name!r} is not there")
            return None
        return full

    for src, attrs, line in guide.pictures:
        full = local_file(src, line, "the picture")
        if not attrs.get("alt"):
            faults.append(f"{line}: the picture {src!r} has no alt text")
        if full is None:
            continue
        size = png_size(full)
        if size is None:
            faults.append(f"{line}: {src!r} is not a PNG picture")
            continue
        shown = (attrs.get("width"), attrs.get("height"))
        if shown != (str(size[0]), str(size[1])):
            faults.append(f"{line}: {src!r} is {size[0]} x {size[1]}, shown as {shown[0]} x {shown[1]}")
        rows = png_pixels(full)
        if rows is None:
            faults.append(f"{line}: {src!r} is a kind of PNG this check cannot read")
        elif black_edges(rows):
            faults.append(f"{line}: {src!r} has a black border ({', '.join(black_edges(rows))}): the screen behind the window")
    for href, line in guide.links:
        if href.startswith("#"):
            if href[1:] not in guide.ids:
                faults.append(f"{line}: the link {href!r} names no id of the page")
        elif not re.match(r"^[a-zA-Z][a-zA-Z0-9+.-]*:", href):
            local_file(href, line, "the link")

    # What a user reads: the text outside tags, the alt texts too.
    seen = re.sub(r"<[^>]*>", " ", text) + " ".join(a.get("alt") or "" for _, a, _ in guide.pictures)
    for word in ("Wine", "Shift-JIS", "Shift_JIS"):
        if word.lower() in seen.lower():
            faults.append(f"the guide speaks of {word}, which its readers never see")

    texts = program_texts(args.root)
    for samp, line in guide.samps:
        if not samp or not any(samp in t for t in texts):
            faults.append(f"{line}: {samp!r} is not a text the program shows")

    for fault in faults:
        print(f"{args.guide}: {fault}")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
