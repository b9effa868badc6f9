#!/usr/bin/env python3
"""Rewrites a package that cpack made so that it depends only on what it
holds, not on the file system, the user or the umask that it was made with.

Every archive (a .tar.gz, a .zip, and the control and data archives inside a
.deb) gets each folder that a member lies in as a member of its own, ahead of
the members that cpack wrote, in cpack's order (the top folder too, so that
unpacking it never leaves a folder made by the unpacker's umask), owned by
root (uid and gid 0), every time the one given (SOURCE_DATE_EPOCH), and fixed
modes: 0755 for a folder and for a file that anyone may run, 0644 for any
other file. cpack takes the .tar.gz's owner from whoever builds, and the
.deb's folders' modes and its ar headers' from the builder's umask; a ZIP's
time it writes in the local time zone, and the builder's uid and gid in an
extra field.
The tarballs are compressed at level 9, with no name or time in their gzip
header; the ZIP has no per-file extra fields.

.deb: besides its archives, the ar headers get the same time, owner and mode
(cpack writes the umask's), the control file's Installed-Size is counted as
dpkg counts it (each file's size rounded up to a KiB, and 1 KiB for anything
else, where cpack adds up the sizes that the file system gives its folders),
and --built-using sets its Built-Using field.

The contents of the files stay as cpack wrote them.
"""

import argparse
import gzip
import io
import posixpath
import sys
import tarfile
import time
import zipfile

FOLDER_MODE = 0o755
PROGRAM_MODE = 0o755
FILE_MODE = 0o644


def fixed_mode(mode, is_folder):
    """The mode a member gets, whatever the umask left: only whether anyone
    may run a file is kept."""
    if is_folder:
        return FOLDER_MODE
    return PROGRAM_MODE if mode & 0o111 else FILE_MODE


def missing_folders(names):
    """The folders that the members lie in but that have no member of their
    own ("./" for members named ./usr/...)."""
    present = {name.rstrip("/") for name in names}
    missing = set()
    for name in present:
        parent = posixpath.dirname(name)
        while parent and parent not in present:
            missing.add(parent)
            if parent == ".":
                break
            parent = posixpath.dirname(parent)
    return sorted(missing)


def gzip_bytes(data):
    packed = io.BytesIO()
    # No file name and a zero time in the gzip header.
    with gzip.GzipFile(filename="", mode="wb", fileobj=packed, compresslevel=9, mtime=0) as out:
        out.write(data)
    return packed.getvalue()


def normalized_tar(tar_gz_bytes, epoch, edit=None):
    """The tar archive of a .tar.gz, rewritten; edit(name, content) may change
    a file's content."""
    with tarfile.open(fileobj=io.BytesIO(tar_gz_bytes), mode="r:gz") as source:
        members = source.getmembers()
        data = {m.name: source.extractfile(m).read() for m in members if m.isfile()}
    folders = []
    for name in missing_folders(m.name for m in members):
        folder = tarfile.TarInfo(name)
        folder.type = tarfile.DIRTYPE
        folders.append(folder)
    out = io.BytesIO()
    with tarfile.open(fileobj=out, mode="w", format=tarfile.GNU_FORMAT) as target:
        for member in folders + members:
            member.uid = member.gid = 0
            member.uname = member.gname = "root"
            member.mtime = epoch
            member.mode = fixed_mode(member.mode, member.isdir())
            content = data.get(member.name)
            if content is not None and edit is not None:
                content = edit(member.name, content)
                member.size = len(content)
            target.addfile(member, io.BytesIO(content) if content is not None else None)
    return out.getvalue()


def normalize_tar_gz(path, epoch):
    with open(path, "rb") as file:
        packed = file.read()
    with open(path, "wb") as file:
        file.write(gzip_bytes(normalized_tar(packed, epoch)))


def normalize_zip(path, epoch):
    # A ZIP keeps a local date and time with no zone: UTC here.
    stamp = time.gmtime(epoch)[:6]
    with zipfile.ZipFile(path) as source:
        entries = {name + "/": (zipfile.ZipInfo(name + "/"), b"")
                   for name in missing_folders(source.namelist())}
        entries.update((info.filename, (info, source.read(info))) for info in source.infolist())
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as target:
        for name in entries:
            info, content = entries[name]
            is_folder = name.endswith("/")
            member = zipfile.ZipInfo(name, date_time=stamp)
            member.create_system = 3  # Unix: the high 16 bits of external_attr hold the mode
            kind = 0o040000 if is_folder else 0o100000
            member.external_attr = (kind | fixed_mode(info.external_attr >> 16, is_folder)) << 16
            if is_folder:
                member.external_attr |= 0x10  # the MS-DOS folder flag
            member.compress_type = zipfile.ZIP_STORED if is_folder else zipfile.ZIP_DEFLATED
            target.writestr(member, content, compresslevel=9)
    with open(path, "wb") as file:
        file.write(out.getvalue())


def read_ar(path):
    """The members of an ar archive (the container of a .deb): (name, data)."""
    with open(path, "rb") as file:
        raw = file.read()
    if not raw.startswith(b"!<arch>\n"):
        sys.exit(f"{path}: not an ar archive")
    members, at = [], 8
    while at < len(raw):
        header = raw[at:at + 60]
        size = int(header[48:58])
        name = header[:16].decode().strip().rstrip("/")
        members.append((name, raw[at + 60:at + 60 + size]))
        at += 60 + size + (size % 2)
    return members


def write_ar(path, members, epoch):
    with open(path, "wb") as file:
        file.write(b"!<arch>\n")
        for name, data in members:
            # name, time, uid, gid, mode (octal), size, end of header
            header = b"%-16s%-12d%-6d%-6d%-8o%-10d`\n" % (name.encode(), epoch, 0, 0,
                                                          0o100000 | FILE_MODE, len(data))
            file.write(header + data + (b"\n" if len(data) % 2 else b""))


def installed_size_kib(data_tar):
    total = 0
    with tarfile.open(fileobj=io.BytesIO(data_tar), mode="r:") as data:
        for member in data.getmembers():
            if member.name in (".", "./"):
                continue
            total += (member.size + 1023) // 1024 if member.isfile() else 1
    return total


def edited_control(text, installed_size, built_using):
    """The control file with Installed-Size and, when given, Built-Using
    (placed ahead of the Description, which runs to the end)."""
    lines = [line for line in text.splitlines(keepends=True)
             if not line.startswith(("Installed-Size:", "Built-Using:"))]
    at = next(i for i, line in enumerate(lines) if line.startswith("Description:"))
    fields = [f"Installed-Size: {installed_size}\n"]
    if built_using:
        fields.append(f"Built-Using: {built_using}\n")
    return "".join(lines[:at] + fields + lines[at:])


def normalize_deb(path, epoch, built_using):
    members = read_ar(path)
    names = [name for name, _ in members]
    if names != ["debian-binary", "control.tar.gz", "data.tar.gz"]:
        sys.exit(f"{path}: members {names}, expected debian-binary, control.tar.gz, data.tar.gz")
    data_tar = normalized_tar(members[2][1], epoch)
    size = installed_size_kib(data_tar)

    def edit(name, content):
        if name.lstrip("./") != "control":
            return content
        return edited_control(content.decode(), size, built_using).encode()

    control_tar = normalized_tar(members[1][1], epoch, edit)
    write_ar(path, [members[0], ("control.tar.gz", gzip_bytes(control_tar)),
                    ("data.tar.gz", gzip_bytes(data_tar))], epoch)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("package", help="a .tar.gz, .zip or .deb, rewritten in place")
    parser.add_argument("epoch", type=int, help="the time of every member, seconds since 1970")
    parser.add_argument("--built-using", default="",
                        help="a .deb's Built-Using field: the source packages linked into it")
    args = parser.parse_args()
    if args.package.endswith(".tar.gz"):
        normalize_tar_gz(args.package, args.epoch)
    elif args.package.endswith(".zip"):
        normalize_zip(args.package, args.epoch)
    elif args.package.endswith(".deb"):
        normalize_deb(args.package, args.epoch, args.built_using)
    else:
        sys.exit(f"{args.package}: not a .tar.gz, .zip or .deb")


if __name__ == "__main__":
    main()
