#!/usr/bin/env python3
"""The import check fails on what a device would refuse, naming the binary,
the library and the function, and passes the device binaries.

    check_imports_test.py TOOL STANDIN DESKTOP_PROGRAM DEVICE_BINARY...

The faults are made by changing single fields of copies of the real
binaries: the subsystem, its version, an imported name, a library name.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import unittest

TOOL, STANDIN, DESKTOP = sys.argv[1:4]
DEVICE = sys.argv[4:]
del sys.argv[1:]


def run(*args):
    done = subprocess.run([sys.executable, TOOL] + list(args), capture_output=True, text=True)
    return done.returncode, done.stdout


def binary(name):
    return next(p for p in DEVICE if os.path.basename(p) == name)


class CheckImportsTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.folder)

    def patched(self, name, change):
        """A copy of a device binary with change(bytearray) applied."""
        data = bytearray(open(binary(name), "rb").read())
        change(data)
        path = os.path.join(self.folder, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    @staticmethod
    def header(data):
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        return pe + 24  # the optional header

    def test_the_device_binaries_pass_and_the_count_is_printed(self):
        rc, out = run("--standin", STANDIN, *DEVICE)
        self.assertEqual(rc, 0, out)
        last = out.strip().splitlines()[-1]
        self.assertRegex(last, r"^check-imports: %d binaries, [1-9][0-9]* imports checked, all on the device$" % len(DEVICE))

    def test_a_desktop_program_fails_on_each_desktop_library(self):
        rc, out = run(DESKTOP)
        self.assertEqual(rc, 1)
        name = os.path.basename(DESKTOP)
        self.assertRegex(out, r"check-imports: %s: KERNEL32\.dll!\w+: KERNEL32\.dll is not a library of the device" % name)
        self.assertIn("%s: subsystem 2, not Windows CE GUI (9)" % name, out)

    def test_a_function_the_device_lacks_is_named(self):
        def rename(data):
            at = data.find(b"\0MessageBoxW\0")
            self.assertGreater(at, 0)
            data[at + 1:at + 12] = b"MessageBoxA"
        rc, out = run(self.patched("TekaReg.exe", rename))
        self.assertEqual(rc, 1)
        self.assertIn("TekaReg.exe: coredll.dll!MessageBoxA is not exported by the device's coredll.dll", out)

    def test_a_library_the_device_lacks_is_named(self):
        def rename(data):
            at = data.find(b"ole32.dll\0")
            self.assertGreater(at, 0)
            data[at:at + 9] = b"olf32.dll"
        rc, out = run(self.patched("TekaCE.dll", rename))
        self.assertEqual(rc, 1)
        self.assertIn("TekaCE.dll: olf32.dll!CoCreateInstance: olf32.dll is not a library of the device", out)

    def test_the_header_must_say_windows_ce_gui_at_version_4_21(self):
        def desktop(data):
            struct.pack_into("<H", data, self.header(data) + 68, 2)
        def old(data):
            struct.pack_into("<HH", data, self.header(data) + 48, 4, 20)
        rc, out = run(self.patched("TekaCE.dll", desktop))
        self.assertEqual(rc, 1)
        self.assertIn("TekaCE.dll: subsystem 2, not Windows CE GUI (9)", out)
        rc, out = run(self.patched("DuloSetup.dll", old))
        self.assertEqual(rc, 1)
        self.assertIn("DuloSetup.dll: subsystem version 4.20, below 4.21", out)

    def test_a_function_the_stand_in_lacks_is_named(self):
        rc, out = run("--standin", binary("DuloSetup.dll"), binary("TekaReg.exe"))
        self.assertEqual(rc, 1)
        self.assertRegex(out, r"TekaReg\.exe: coredll\.dll!\w+ is not exported by the stand-in ")

    def test_a_file_that_is_not_a_binary_fails(self):
        path = os.path.join(self.folder, "notes.txt")
        with open(path, "w") as f:
            f.write("not a program")
        rc, out = run(path)
        self.assertEqual(rc, 1)
        self.assertIn("notes.txt: not a PE file", out)


if __name__ == "__main__":
    unittest.main(verbosity=2)
