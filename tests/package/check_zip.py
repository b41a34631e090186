#!/usr/bin/env python3
"""Checks a package as a user gets it: one folder Pellowdraxim-VERSION/ with
the stripped program, readme.txt, ErrorList.html as the tree has it, the files
named with --expect, and SHA256SUMS over every other file; every name UTF-8
with the ZIP's UTF-8 flag, in the central directory and in each local header
alike.

What a user opens first has a name in ASCII, so that an unpacker that ignores
the flag still shows it whole: beside the program only ASCII names, but for a
copy of guide.html (the guide under its Japanese name); every other file (the
guide's pictures) in images/. readme.txt is Shift-JIS with CR LF and no mark,
in lines Notepad shows without scrolling, and names the supported systems,
the guide to open and ErrorList.html.

usage: check_zip.py ZIP --version 3.07 --errorlist docs/ErrorList.html [--expect NAME]...
Prints one line per failed check; exits 1 when any failed.
"""
import argparse
import hashlib
import struct
import sys
import zipfile

UTF8 = 0x800


def pe_is_stripped(data):
    """A 32-bit Windows program with no COFF symbol table and no debug sections."""
    if data[:2] != b"MZ":
        return "not a Windows program"
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        return "no PE header"
    machine, sections, _, symtab, symbols, optsize = struct.unpack_from("<HHIIIH", data, pe + 4)
    if machine != 0x14C:
        return f"machine 0x{machine:x}, not i386"
    if symbols:
        return f"a symbol table of {symbols} symbols"
    table = pe + 24 + optsize
    for k in range(sections):
        name = data[table + 40 * k:table + 40 * k + 8].rstrip(b"\0")
        if name.startswith(b"/") and symtab:  # a long name, "/offset" into the string table
            start = symtab + 18 * symbols + int(name[1:])
            name = data[start:data.index(b"\0", start)]
        if name.startswith(b".debug"):
            return "section " + name.decode(errors="replace")
    return None


def readme_faults(data, with_guide):
    if data is None:
        return []
    faults = []
    if data.startswith(b"\xef\xbb\xbf"):
        faults.append("readme.txt: begins with a UTF-8 mark (Notepad would read no Shift-JIS)")
    try:
        text = data.decode("cp932")
    except UnicodeDecodeError as e:
        return faults + [f"readme.txt: not Shift-JIS ({e})"]
    if not data.endswith(b"\r\n") or data.count(b"\n") != data.count(b"\r\n") or data.count(b"\r") != data.count(b"\r\n"):
        faults.append("readme.txt: its lines do not all end in CR LF")
    for number, line in enumerate(data.split(b"\r\n"), 1):
        if len(line) > 80:
            faults.append(f"readme.txt: line {number} is {len(line)} bytes, wider than Notepad shows")
    wanted = ["Windows 7", "ErrorList.html"] + (["guide.html"] if with_guide else [])
    for word in wanted:
        if word not in text:
            faults.append(f"readme.txt: does not name {word}")
    return faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("zip")
    parser.add_argument("--version", required=True)
    parser.add_argument("--errorlist", required=True)
    parser.add_argument("--expect", action="append", default=[])
    args = parser.parse_args()
    folder = f"Pellowdraxim-{args.version}/"
    faults = []

    with open(args.zip, "rb") as f:
        raw = f.read()
    z = zipfile.ZipFile(args.zip)
    infos = z.infolist()
    files = {}
    for info in infos:
        if not info.flag_bits & UTF8:
            faults.append(f"{info.filename}: no UTF-8 flag in the central directory")
        # The local header before the entry's data carries its own flags and name.
        sig, _, flags, _, _, _, _, _, _, nlen, _ = struct.unpack_from("<IHHHHHIIIHH", raw, info.header_offset)
        local_name = raw[info.header_offset + 30:info.header_offset + 30 + nlen]
        if sig != 0x04034B50:
            faults.append(f"{info.filename}: no local header at its offset")
        elif not flags & UTF8:
            faults.append(f"{info.filename}: no UTF-8 flag in the local header")
        elif local_name != info.filename.encode("utf-8"):
            faults.append(f"{info.filename}: the local header's name is not its UTF-8 name")
        if not info.filename.startswith(folder):
            faults.append(f"{info.filename}: outside the folder {folder}")
            continue
        if not info.is_dir():
            files[info.filename[len(folder):]] = z.read(info)
    if z.testzip() is not None:
        faults.append(f"{z.testzip()}: damaged")

    expected = {"Pellowdraxim.exe", "readme.txt", "ErrorList.html", "SHA256SUMS", *args.expect}
    if set(files) != expected:
        faults.append(f"holds {sorted(files)}, expected {sorted(expected)}")

    if "Pellowdraxim.exe" in files:
        why = pe_is_stripped(files["Pellowdraxim.exe"])
        if why:
            faults.append(f"Pellowdraxim.exe is not a stripped 32-bit program: {why}")
    with open(args.errorlist, "rb") as f:
        if files.get("ErrorList.html") != f.read():
            faults.append("ErrorList.html differs from the tree's")

    guide = files.get("guide.html")
    for name, data in files.items():
        if "/" in name:
            if not name.startswith("images/"):
                faults.append(f"{name}: in a folder other than images/")
            continue
        if name.isascii():
            if name.endswith(".png"):
                faults.append(f"{name}: a picture beside the program, not in images/")
            continue
        if not name.endswith(".html") or guide is None:
            faults.append(f"{name}: a name outside ASCII with no copy under one in ASCII")
        elif data != guide:
            faults.append(f"{name}: differs from guide.html, its copy under an ASCII name")

    faults += readme_faults(files.get("readme.txt"), guide is not None)

    listed = {}
    for line in files.get("SHA256SUMS", b"").decode("utf-8").splitlines():
        digest, sep, name = line.partition("  ")
        if not sep or len(digest) != 64:
            faults.append(f"SHA256SUMS: a line sha256sum -c cannot read: {line!r}")
            continue
        listed[name] = digest
    others = set(files) - {"SHA256SUMS"}
    if set(listed) != others:
        faults.append(f"SHA256SUMS lists {sorted(listed)}, the other files are {sorted(others)}")
    for name, digest in listed.items():
        if name in files and hashlib.sha256(files[name]).hexdigest() != digest:
            faults.append(f"SHA256SUMS: {name} does not match")

    for fault in faults:
        print(f"package: {fault}")
    if not faults:
        print(f"package: {args.zip}: {len(files)} files in {folder}, every name UTF-8 and flagged, sums right")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
