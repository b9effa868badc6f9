#!/usr/bin/env python3
"""Rewrites a package that cpack made so that it depends only on what it
holds, not on the file system or the user that it was made on.

.tar.gz, .zip: members in name order, owned by root (uid and gid 0), every
time the one given (SOURCE_DATE_EPOCH), no per-file extra fields, compressed
at level 9. cpack's archive generators take the order of the members from the
order in which the folder is read (ext4 and tmpfs give different ones) and the
owner from whoever builds.

.deb: the Installed-Size field of the control file, counted as dpkg counts it
(each file's size rounded up to a KiB, and 1 KiB for anything else). cpack
adds up the sizes that the file system gives its folders, 4 KiB each on ext4
and less on tmpfs. Everything else of the .deb is left as cpack wrote it.

The modes and the contents of the files stay as cpack wrote them.

Usage: normalize-archive.py PACKAGE SECONDS_SINCE_1970
"""

import gzip
import io
import sys
import tarfile
import time
import zipfile


def normalize_tar_gz(path, epoch):
    with tarfile.open(path, "r:gz") as source:
        members = sorted(source.getmembers(), key=lambda member: member.name)
        data = {m.name: source.extractfile(m).read() for m in members if m.isfile()}
    tar_bytes = io.BytesIO()
    with tarfile.open(fileobj=tar_bytes, mode="w", format=tarfile.GNU_FORMAT) as target:
        for member in members:
            member.uid = member.gid = 0
            member.uname = member.gname = "root"
            member.mtime = epoch
            content = data.get(member.name)
            target.addfile(member, io.BytesIO(content) if content is not None else None)
    with open(path, "wb") as out:
        # No file name and a zero time in the gzip header.
        with gzip.GzipFile(filename="", mode="wb", fileobj=out, compresslevel=9, mtime=0) as packed:
            packed.write(tar_bytes.getvalue())


def normalize_zip(path, epoch):
    # A ZIP keeps a local date and time with no zone: UTC here.
    stamp = time.gmtime(epoch)[:6]
    with zipfile.ZipFile(path) as source:
        entries = [(info, source.read(info)) for info in sorted(source.infolist(), key=lambda i: i.filename)]
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as target:
        for info, content in entries:
            member = zipfile.ZipInfo(info.filename, date_time=stamp)
            member.create_system = 3  # Unix: external_attr holds the mode
            member.external_attr = info.external_attr
            member.compress_type = zipfile.ZIP_STORED if info.is_dir() else zipfile.ZIP_DEFLATED
            target.writestr(member, content, compresslevel=9)
    with open(path, "wb") as file:
        file.write(out.getvalue())


def read_ar(path):
    """The members of an ar archive (the container of a .deb): (header, data)."""
    with open(path, "rb") as file:
        raw = file.read()
    if not raw.startswith(b"!<arch>\n"):
        sys.exit(f"{path}: not an ar archive")
    members, at = [], 8
    while at < len(raw):
        header = raw[at:at + 60]
        size = int(header[48:58])
        members.append((header, raw[at + 60:at + 60 + size]))
        at += 60 + size + (size % 2)
    return members


def write_ar(path, members):
    with open(path, "wb") as file:
        file.write(b"!<arch>\n")
        for header, data in members:
            file.write(header[:48] + b"%-10d" % len(data) + header[58:60])
            file.write(data + (b"\n" if len(data) % 2 else b""))


def installed_size_kib(data_tar_gz):
    total = 0
    with tarfile.open(fileobj=io.BytesIO(data_tar_gz), mode="r:gz") as data:
        for member in data.getmembers():
            if member.name in (".", "./"):
                continue
            total += (member.size + 1023) // 1024 if member.isfile() else 1
    return total


def normalize_deb(path, epoch):
    members = read_ar(path)
    names = [header[:16].decode().strip().rstrip("/") for header, _ in members]
    if names[:2] != ["debian-binary", "control.tar.gz"] or names[2] != "data.tar.gz":
        sys.exit(f"{path}: members {names}, expected debian-binary, control.tar.gz, data.tar.gz")
    size = installed_size_kib(members[2][1])
    control_bytes = io.BytesIO()
    with tarfile.open(fileobj=io.BytesIO(members[1][1]), mode="r:gz") as control:
        with tarfile.open(fileobj=control_bytes, mode="w", format=tarfile.GNU_FORMAT) as target:
            for member in control.getmembers():
                content = control.extractfile(member).read() if member.isfile() else None
                if member.name.lstrip("./") == "control":
                    lines = content.decode().splitlines(keepends=True)
                    lines = [f"Installed-Size: {size}\n" if line.startswith("Installed-Size:") else line
                             for line in lines]
                    content = "".join(lines).encode()
                    member.size = len(content)
                member.uid = member.gid = 0
                member.uname = member.gname = "root"
                member.mtime = epoch
                target.addfile(member, io.BytesIO(content) if content is not None else None)
    packed = io.BytesIO()
    with gzip.GzipFile(filename="", mode="wb", fileobj=packed, compresslevel=9, mtime=0) as gz:
        gz.write(control_bytes.getvalue())
    members[1] = (members[1][0], packed.getvalue())
    write_ar(path, members)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    path, epoch = sys.argv[1], int(sys.argv[2])
    if path.endswith(".tar.gz"):
        normalize_tar_gz(path, epoch)
    elif path.endswith(".zip"):
        normalize_zip(path, epoch)
    elif path.endswith(".deb"):
        normalize_deb(path, epoch)
    else:
        sys.exit(f"{path}: not a .tar.gz, .zip or .deb")


if __name__ == "__main__":
    main()
