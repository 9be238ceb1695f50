#!/usr/bin/env python3
"""Writes the release zip and its .sha256: package.py OUT.zip FILE...

The zip holds each FILE under its base name and SHA256SUMS of them all. Nothing in it depends on
when, where or by whom it was made: entries in name order, one fixed date, one fixed mode
(a plain file anyone may read, 0644), no owner, no extra fields, the same compression for every
entry.
"""
import hashlib
import os
import stat
import sys
import zipfile

FIXED_TIME = (1980, 1, 1, 0, 0, 0)  # the earliest time a zip entry can hold


def entry(name, data):
    info = zipfile.ZipInfo(name, date_time=FIXED_TIME)
    # Made on Unix, so that unzip takes the high half of the attributes as the mode; without one
    # it unpacks the files readable by their owner only.
    info.create_system = 3
    info.external_attr = (stat.S_IFREG | 0o644) << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    return info, data


def write_atomically(path, write):
    temporary = path + ".tmp"
    with open(temporary, "wb") as out:
        write(out)
    os.replace(temporary, path)


def main(argv):
    if len(argv) < 3:
        sys.exit("usage: package.py OUT.zip FILE...")
    out_path, sources = argv[1], argv[2:]
    files = {}
    for source in sources:
        name = os.path.basename(source)
        if name in files:
            sys.exit("package.py: two files named " + name)
        with open(source, "rb") as f:
            files[name] = f.read()
    sums = "".join("%s  %s\n" % (hashlib.sha256(files[n]).hexdigest(), n) for n in sorted(files))
    files["SHA256SUMS"] = sums.encode("ascii")

    def write_zip(out):
        with zipfile.ZipFile(out, "w", compresslevel=9) as archive:
            for name in sorted(files):
                archive.writestr(*entry(name, files[name]))

    write_atomically(out_path, write_zip)
    with open(out_path, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    line = "%s  %s\n" % (digest, os.path.basename(out_path))
    write_atomically(out_path + ".sha256", lambda out: out.write(line.encode("ascii")))


if __name__ == "__main__":
    main(sys.argv)
