#!/usr/bin/python3
"""Reads the version resource and the application manifest back out of a
built divide.exe and checks them against what the build says they must be.

Needs Debian's python3-pefile, so it runs with /usr/bin/python3.

Usage: resources_test.py EXE --version X.Y.Z --description TEXT --copyright TEXT
"""

import argparse
import sys
import xml.etree.ElementTree as ElementTree

import pefile

RT_MANIFEST = 24
CREATEPROCESS_MANIFEST_RESOURCE_ID = 1

# The manifest's supportedOS entries: every Windows from 7 to 11.
SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}

ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"


def fixed_version(most, least):
    return (most >> 16, most & 0xFFFF, least >> 16, least & 0xFFFF)


def string_table(pe):
    """The first string table of the version resource, as {name: text}."""
    for info in getattr(pe, "FileInfo", []):
        for entry in info:
            if entry.Key == b"StringFileInfo":
                for table in entry.StringTable:
                    return table.LangID.decode(), {
                        key.decode(): value.decode() for key, value in table.entries.items()}
    return None, {}


def manifest_bytes(pe):
    resources = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    if resources is None:
        return None
    for kind in resources.entries:
        if kind.id != RT_MANIFEST:
            continue
        for name in kind.directory.entries:
            if name.id != CREATEPROCESS_MANIFEST_RESOURCE_ID:
                continue
            for language in name.directory.entries:
                data = language.data.struct
                return pe.get_data(data.OffsetToData, data.Size)
    return None


def check(exe, version, description, copyright_line):
    problems = []

    def expect(what, found, wanted):
        print(f"{what}: {found!r}")
        if found != wanted:
            problems.append(f"{what} is {found!r}, not {wanted!r}")

    pe = pefile.PE(exe)
    numbers = tuple(int(part) for part in version.split(".")) + (0,)

    fixed = getattr(pe, "VS_FIXEDFILEINFO", None)
    if not fixed:
        problems.append("no version resource (VS_FIXEDFILEINFO)")
    else:
        expect("fixed file version", fixed_version(fixed[0].FileVersionMS, fixed[0].FileVersionLS), numbers)
        expect("fixed product version",
               fixed_version(fixed[0].ProductVersionMS, fixed[0].ProductVersionLS), numbers)

    language, strings = string_table(pe)
    expect("string table language and code page", language, "040904B0")
    for name, wanted in [("FileVersion", version), ("ProductVersion", version),
                         ("FileDescription", description), ("ProductName", "divide"),
                         ("OriginalFilename", "divide.exe"), ("InternalName", "divide"),
                         ("LegalCopyright", copyright_line)]:
        expect(name, strings.get(name), wanted)

    manifest = manifest_bytes(pe)
    if manifest is None:
        problems.append("no application manifest (RT_MANIFEST resource 1)")
    else:
        root = ElementTree.fromstring(manifest)
        identity = root.find(f"{ASM_V1}assemblyIdentity")
        expect("manifest assembly version", identity.get("version") if identity is not None else None,
               f"{version}.0")
        level = root.find(f".//{ASM_V3}requestedExecutionLevel")
        expect("manifest execution level", level.get("level") if level is not None else None, "asInvoker")
        expect("manifest uiAccess", level.get("uiAccess") if level is not None else None, "false")
        found = [element.get("Id") for element in root.iter(f"{COMPATIBILITY}supportedOS")]
        expect("manifest supported systems", [SUPPORTED_OS.get(i, i) for i in found],
               list(SUPPORTED_OS.values()))

    for problem in problems:
        print(f"FAIL: {problem}", file=sys.stderr)
    return not problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("exe")
    parser.add_argument("--version", required=True)
    parser.add_argument("--description", required=True)
    parser.add_argument("--copyright", required=True)
    arguments = parser.parse_args()
    sys.exit(0 if check(arguments.exe, arguments.version, arguments.description, arguments.copyright) else 1)


if __name__ == "__main__":
    main()
