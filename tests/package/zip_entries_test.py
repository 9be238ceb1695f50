#!/usr/bin/env python3
"""The release zip's entries as a user's unzip sees them: zip_entries_test.py PACKAGE_PY [ZIP]

Packs small files with PACKAGE_PY and checks the zip it writes; with ZIP, checks that zip too (the
one the build ships). Every file comes out readable by anyone (0644) and the bytes depend only
on the files packed.
"""
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest
import zipfile

PACKAGE_PY = None
SHIPPED_ZIP = None


def pack(folder, files, mode=0o600):
    """Writes each (name, bytes) into `folder` with `mode`, packs them, returns the zip's path."""
    os.makedirs(folder)
    paths = []
    for name, data in files:
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(data)
        os.chmod(path, mode)
        paths.append(path)
    out = os.path.join(folder, "out.zip")
    subprocess.run([sys.executable, PACKAGE_PY, out] + paths, check=True)
    return out


def unzipped_modes(zip_path, destination):
    """Mode bits of each file as `unzip` creates it, under the usual umask."""
    old = os.umask(0o022)
    try:
        subprocess.run(["unzip", "-q", "-o", zip_path, "-d", destination], check=True)
    finally:
        os.umask(old)
    return {n: stat.S_IMODE(os.stat(os.path.join(destination, n)).st_mode)
            for n in sorted(os.listdir(destination))}


FILES = [("kerfmark.dll", b"MZ\x00\x01"), ("INSTALL.txt", b"notes\r\n"), ("LICENSE", b"MIT\n")]


class ZipEntries(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.scratch)

    def check_entries(self, zip_path):
        with zipfile.ZipFile(zip_path) as archive:
            infos = archive.infolist()
            self.assertTrue(infos)
            for info in infos:
                with self.subTest(entry=info.filename):
                    self.assertEqual(info.create_system, 3, "attributes in the Unix form")
                    self.assertEqual(info.external_attr >> 16, stat.S_IFREG | 0o644)
                    self.assertEqual(info.date_time, (1980, 1, 1, 0, 0, 0))
                    self.assertEqual(info.extra, b"")
        modes = unzipped_modes(zip_path, os.path.join(self.scratch, "unzipped"))
        self.assertEqual(modes, {name: 0o644 for name in modes})

    def test_packed_files_unzip_readable_by_anyone(self):
        self.check_entries(pack(os.path.join(self.scratch, "a"), FILES))

    def test_bytes_depend_only_on_the_files(self):
        first = pack(os.path.join(self.scratch, "a"), FILES)
        second = pack(os.path.join(self.scratch, "another-folder", "b"), FILES, mode=0o755)
        with open(first, "rb") as a, open(second, "rb") as b:
            self.assertEqual(a.read(), b.read())

    @unittest.skipIf(SHIPPED_ZIP is None, "no shipped zip in this build")
    def test_shipped_zip(self):
        self.check_entries(SHIPPED_ZIP)


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit("usage: zip_entries_test.py PACKAGE_PY [ZIP]")
    PACKAGE_PY = os.path.abspath(sys.argv[1])
    SHIPPED_ZIP = os.path.abspath(sys.argv[2]) if len(sys.argv) == 3 else None
    unittest.main(argv=sys.argv[:1], verbosity=2)
