"""The ARM Teka.cab: a cabinet that cabextract reads, whose installation
data names the ARM processor (2577) and whose members are the very files
packed (the ARM device binaries, the setup library among them, the help
page and the dictionary), each once."""
import hashlib
import os
import shutil
import struct
import subprocess
import unittest

CABINET = os.environ["CABINET"]
WORK = os.environ["WORK_DIR"]


def Digest(path):
    with open(path, "rb") as f:
        return hashlib.md5(f.read()).hexdigest()


class ArmCabinet(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(WORK, ignore_errors=True)
        os.makedirs(WORK)
        subprocess.run([os.environ["CABEXTRACT"], "-q", "-d", WORK, CABINET], check=True)
        cls.members = sorted(os.listdir(WORK))
        cls.packed = dict(entry.split("=", 1) for entry in os.environ["MEMBERS"].split(","))

    def test_installation_data_names_the_arm_processor(self):
        data = [m for m in self.members if m.endswith(".000")]
        self.assertEqual(len(data), 1, self.members)
        with open(os.path.join(WORK, data[0]), "rb") as f:
            header = f.read(100)
        self.assertEqual(header[:4], b"MSCE")
        self.assertEqual(struct.unpack_from("<I", header, 20)[0], 2577)

    def test_members_are_the_packed_files(self):
        contents = {}
        for m in self.members:
            if not m.endswith(".000"):
                contents.setdefault(Digest(os.path.join(WORK, m)), []).append(m)
        for name, path in self.packed.items():
            with self.subTest(name):
                found = contents.get(Digest(path), [])
                self.assertEqual(len(found), 1, "%s packed %d times" % (name, len(found)))
                if name == "DuloSetup.dll":
                    self.assertTrue(found[0].endswith(".999"), found)
        self.assertEqual(len(self.members), len(self.packed) + 1)

    def test_binaries_are_for_arm(self):
        for name in ("TekaCE.dll", "TekaReg.exe", "TekaUnReg.exe", "DuloSetup.dll"):
            with self.subTest(name):
                with open(self.packed[name], "rb") as f:
                    data = f.read(512)
                pe = struct.unpack_from("<I", data, 0x3C)[0]
                self.assertEqual(struct.unpack_from("<H", data, pe + 4)[0], 0x01C0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
