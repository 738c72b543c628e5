"""The four ARM device binaries as an independent reader (llvm-readobj)
sees them, against what the build meant: machine ARM, Windows CE GUI at
4.21, the exports of their .def files at their symbols, the imports of
exactly the functions their ELF images call (under the names of the
import definition files), and one base relocation per absolute address."""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import readers  # noqa: E402

IMPORT_DEFS = os.environ["TEKA_CE_IMPORT_DEFS"].split(",")


class Binaries(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.imports = {}
        for path in IMPORT_DEFS:
            library, entries = readers.Definitions(path)
            for exported, internal in entries:
                cls.imports[internal] = (library, exported)
        cls.binaries = []
        for entry in os.environ["TEKA_CE_BINARIES"].split(","):
            elf, pe, exports = entry.split("|")
            cls.binaries.append((os.path.basename(pe), readers.ElfImage(elf), readers.Pe(pe), exports))

    def test_headers(self):
        for name, elf, pe, exports in self.binaries:
            with self.subTest(name):
                self.assertEqual(pe.machine, 0x01C0)
                self.assertEqual(pe.subsystem, 9)
                self.assertEqual(pe.subsystem_version, (4, 21))
                self.assertEqual(bool(pe.characteristics & 0x2000), name.endswith(".dll"))
                self.assertEqual(pe.image_base, elf.image_base)
                entry = "DllMainCRTStartup" if name.endswith(".dll") else "WinMainCRTStartup"
                self.assertEqual(pe.entry, elf.symbols[entry][0] - elf.image_base)

    def test_exports_are_the_def_files(self):
        for name, elf, pe, exports in self.binaries:
            with self.subTest(name):
                meant = {}
                if exports:
                    for exported, internal in readers.Definitions(exports)[1]:
                        meant[exported] = elf.symbols[internal][0] - elf.image_base
                self.assertEqual(pe.exports, meant)

    def test_imports_are_the_called_functions(self):
        for name, elf, pe, exports in self.binaries:
            with self.subTest(name):
                meant = {}
                for site, kind, symbol in elf.relocations:
                    if symbol.startswith("__imp_"):
                        library, imported = self.imports[symbol[len("__imp_"):]]
                        meant.setdefault(library, set()).add(imported)
                self.assertEqual(pe.imports, meant)
                self.assertLessEqual(set(pe.imports), {"coredll.dll", "ole32.dll"})

    def test_every_absolute_address_has_a_base_relocation(self):
        for name, elf, pe, exports in self.binaries:
            with self.subTest(name):
                meant = {site - elf.image_base for site, kind, symbol in elf.relocations
                         if kind in ("R_ARM_ABS32", "R_ARM_TARGET1") and symbol not in elf.absolute}
                written = {address for kind, address in pe.relocations if kind == "HIGHLOW"}
                self.assertEqual(written, meant)
                self.assertGreater(len(written), 0)
                print("%s: %d bytes, %s, %d base relocations" % (
                    name, os.path.getsize(pe_path(name)), ", ".join(
                        "%s %d" % (lib, len(fns)) for lib, fns in sorted(pe.imports.items())), len(written)))


def pe_path(name):
    for entry in os.environ["TEKA_CE_BINARIES"].split(","):
        if entry.split("|")[1].endswith("/" + name):
            return entry.split("|")[1]
    raise KeyError(name)


if __name__ == "__main__":
    unittest.main(verbosity=2)
