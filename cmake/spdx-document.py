#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 the divide developers
# SPDX-License-Identifier: MIT
"""Writes the packages' bill of materials, an SPDX 2.3 JSON document:

    spdx-document.py OUTPUT MANIFEST PACKAGE_DIR VERSION EPOCH COMMIT

MANIFEST has a line for each package a release tree made,
"package<TAB>PRESET<TAB>FILE NAME", and one for each component that the
tree's program links, "component<TAB>PRESET<TAB>" and then the line of the
tree's linked-components.txt (cmake/third-party-notices.cmake): component,
source package, its version, the Debian packages it was taken from, SPDX
licence. The document names each package with its SHA-256, each tree's
program, which the package contains, and each component, which the program
links statically. Its only time is EPOCH (SOURCE_DATE_EPOCH) and its
identifiers follow from the names, so that the same packages give the same
document.
"""

import hashlib
import json
import re
import sys
import time
import urllib.parse


def spdx_id(kind, *parts):
    return "SPDXRef-" + kind + "-" + re.sub(r"[^A-Za-z0-9.-]+", "-", "-".join(parts))


def main():
    output, manifest, package_dir, version, epoch, commit = sys.argv[1:7]
    trees, components = {}, {}
    with open(manifest, encoding="utf-8") as file:
        for line in file.read().splitlines():
            kind, preset, rest = line.split("\t", 2)
            tree = trees.setdefault(preset, {"packages": [], "components": []})
            if kind == "package":
                tree["packages"].append(rest)
            else:
                name, source, source_version, holders, licence = rest.split("\t")
                key = spdx_id("Component", source, source_version)
                components[key] = {
                    "SPDXID": key,
                    "name": source,
                    "versionInfo": source_version,
                    "description": f"{name}, linked statically, from {holders}",
                    "downloadLocation": f"https://snapshot.debian.org/package/{source}/{source_version}/",
                    "filesAnalyzed": False,
                    "licenseConcluded": licence,
                    "licenseDeclared": licence,
                    "copyrightText": "NOASSERTION",
                    "externalRefs": [{
                        "referenceCategory": "PACKAGE-MANAGER",
                        "referenceType": "purl",
                        "referenceLocator": "pkg:deb/debian/" + source + "@"
                        + urllib.parse.quote(source_version, safe="") + "?arch=source",
                    }],
                }
                tree["components"].append(key)

    packages = list(components.values())
    relationships = []
    for preset in sorted(trees):
        tree = trees[preset]
        program = spdx_id("Program", preset)
        licences = ["MIT"] + sorted({components[key]["licenseConcluded"] for key in tree["components"]})
        packages.append({
            "SPDXID": program,
            "name": "divide",
            "versionInfo": version,
            "description": f"the program of the release tree {preset}",
            "downloadLocation": "NOASSERTION",
            "sourceInfo": f"built from commit {commit}",
            "filesAnalyzed": False,
            "licenseConcluded": " AND ".join(f"({licence})" if " " in licence else licence
                                             for licence in licences),
            "licenseDeclared": "MIT",
            "copyrightText": "2026 the divide developers",
        })
        for key in sorted(set(tree["components"])):
            relationships.append((program, "STATIC_LINK", key))
        for name in sorted(tree["packages"]):
            with open(f"{package_dir}/{name}", "rb") as file:
                digest = hashlib.sha256(file.read()).hexdigest()
            archive = spdx_id("Package", name)
            packages.append({
                "SPDXID": archive,
                "name": name,
                "packageFileName": name,
                "versionInfo": version,
                "downloadLocation": "NOASSERTION",
                "filesAnalyzed": False,
                "checksums": [{"algorithm": "SHA256", "checksumValue": digest}],
                "licenseConcluded": "NOASSERTION",
                "licenseDeclared": "MIT",
                "copyrightText": "2026 the divide developers",
            })
            relationships.append(("SPDXRef-DOCUMENT", "DESCRIBES", archive))
            relationships.append((archive, "CONTAINS", program))

    sums = open(f"{package_dir}/SHA256SUMS", "rb").read()
    document = {
        "spdxVersion": "SPDX-2.3",
        "dataLicense": "CC0-1.0",
        "SPDXID": "SPDXRef-DOCUMENT",
        "name": f"divide-{version}",
        "documentNamespace": "https://spdx.org/spdxdocs/divide-" + version + "-"
        + hashlib.sha256(sums).hexdigest(),
        "creationInfo": {
            "created": time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(int(epoch))),
            "creators": ["Tool: divide-make-packages"],
        },
        "packages": sorted(packages, key=lambda package: package["SPDXID"]),
        "relationships": [{"spdxElementId": a, "relationshipType": kind, "relatedSpdxElement": b}
                          for a, kind, b in sorted(set(relationships))],
    }
    with open(output, "w", encoding="utf-8") as file:
        json.dump(document, file, indent=2, sort_keys=True)
        file.write("\n")


if __name__ == "__main__":
    main()
