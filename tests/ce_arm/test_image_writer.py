"""The image writer (tools/ceimage) on the probe images of fixtures/: the
header, sections, imports, exports, base relocations, resources and
checksum of what it writes, read back by llvm-readobj; and every kind of
input it must refuse, each stopping it with the offending name."""
import os
import struct
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import readers  # noqa: E402

WRITER = os.environ["TEKA_CE_IMAGE_WRITER"]
PROBES = os.environ["PROBE_DIR"]
FIXTURES = os.environ["PROBE_FIXTURES"]
WORK = os.environ["WORK_DIR"]
IMPORTS = os.path.join(FIXTURES, "probe_imports.def")
EXPORTS = os.path.join(FIXTURES, "probe_exports.def")


def Write(elf, *extra, imports=IMPORTS, output="probe.dll"):
    out = os.path.join(WORK, output)
    if os.path.exists(out):
        os.remove(out)
    result = subprocess.run([sys.executable, WRITER, "write", "--elf", elf, "--imports", imports] + list(extra)
                            + ["-o", out], capture_output=True, text=True)
    return result, out


def WriteFile(name, data):
    path = os.path.join(WORK, name)
    with open(path, "wb" if isinstance(data, bytes) else "w") as f:
        f.write(data)
    return path


class Image:
    """The written file's bytes, read through its section table."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        self.pe = struct.unpack_from("<I", self.data, 0x3C)[0]
        count = struct.unpack_from("<H", self.data, self.pe + 6)[0]
        self.sections = []
        for k in range(count):
            name, vsize, rva, rawsize, rawptr = struct.unpack_from("<8sIIII", self.data, self.pe + 248 + 40 * k)
            self.sections.append((rva, vsize, rawsize, rawptr))

    def word(self, rva):
        for start, vsize, rawsize, rawptr in self.sections:
            if start <= rva < start + vsize:
                if rva - start + 4 > rawsize:
                    return 0  # uninitialised data
                return struct.unpack_from("<I", self.data, rawptr + rva - start)[0]
        raise AssertionError("rva 0x%x in no section" % rva)


class WrittenProbe(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        os.makedirs(WORK, exist_ok=True)
        cls.elf_path = os.path.join(PROBES, "probe.elf")
        cls.elf = readers.ElfImage(cls.elf_path)
        result, cls.path = Write(cls.elf_path, "--exports", EXPORTS, "--dll")
        if result.returncode != 0:
            raise AssertionError(result.stderr)
        cls.pe = readers.Pe(cls.path)
        cls.image = Image(cls.path)
        cls.base = cls.elf.image_base

    def rva(self, symbol):
        return self.elf.symbols[symbol][0] - self.base

    def test_header_is_a_windows_ce_arm_library(self):
        self.assertEqual(self.pe.machine, 0x01C0)
        self.assertEqual(self.pe.subsystem, 9)
        self.assertEqual(self.pe.subsystem_version, (4, 21))
        self.assertTrue(self.pe.characteristics & 0x2000, "DLL")
        self.assertTrue(self.pe.characteristics & 0x0002, "executable image")
        self.assertFalse(self.pe.characteristics & 0x0001, "relocations stripped")
        self.assertEqual(self.pe.image_base, 0x10000000)
        self.assertEqual(self.pe.section_alignment, 4096)
        self.assertEqual(self.pe.entry, self.rva("ProbeEntry"))

    def test_sections_have_their_rights(self):
        code, read, write, execute = 0x20, 0x40000000, 0x80000000, 0x20000000
        rights = {name: flags & (read | write | execute) for name, (_, _, flags) in self.pe.sections.items()}
        self.assertEqual(rights[".text"], read | execute)
        self.assertTrue(self.pe.sections[".text"][2] & code)
        self.assertEqual(rights[".rdata"], read)
        self.assertEqual(rights[".data"], read | write)
        self.assertEqual(rights[".idata"], read | write)  # the loader writes the address table
        self.assertEqual(rights[".edata"], read)
        for name, (rva, _, _) in self.pe.sections.items():
            self.assertEqual(rva % 4096, 0, name)

    def test_imports_are_exactly_the_called_functions_under_the_librarys_names(self):
        self.assertEqual(self.pe.imports, {"probe.dll": {"ImportedOne", "ImportedSecond"}})

    def test_stubs_jump_through_the_import_address_table(self):
        import re
        block = re.search(r"Name: probe.dll\s*ImportLookupTableRVA: \S+\s*ImportAddressTableRVA: (0x[0-9A-F]+)(.*?)\}",
                          self.pe.text, re.S)
        iat = int(block.group(1), 16)
        order = re.findall(r"Symbol: (\S+) \(", block.group(2))
        for internal, imported in (("ImportedOne", "ImportedOne"), ("ImportedTwo", "ImportedSecond")):
            stub = self.rva(internal)
            literal = stub + 12  # ldr ip, 1f; ldr ip, [ip]; bx ip; 1: .word slot
            self.assertEqual(self.image.word(literal) - self.base, iat + 4 * order.index(imported), internal)
            self.assertIn(("HIGHLOW", literal), self.pe.relocations)

    def test_exports_are_the_def_files_names_at_their_symbols(self):
        self.assertEqual(self.pe.exports, {"ProbeCall": self.rva("ProbeCall"), "ProbeTable": self.rva("ProbeTable"),
                                           "Zeta": self.rva("ProbeConstructed")})

    def test_every_absolute_address_has_a_base_relocation(self):
        meant = {site - self.base for site, kind, symbol in self.elf.relocations
                 if kind in ("R_ARM_ABS32", "R_ARM_TARGET1") and symbol not in self.elf.absolute}
        written = {address for kind, address in self.pe.relocations if kind == "HIGHLOW"}
        self.assertEqual(written, meant)
        # The data's own pointers are among them, holding preferred addresses.
        for pointer, target in (("CounterAddress", "Counter"), ("Table", "Twice")):
            self.assertIn(self.rva(pointer), written, pointer)
        self.assertEqual(self.image.word(self.rva("CounterAddress")), self.elf.symbols["Counter"][0])
        self.assertEqual(self.image.word(self.rva("Counter")), 5)
        # Padding entries only besides.
        self.assertLessEqual({kind for kind, _ in self.pe.relocations}, {"HIGHLOW", "ABSOLUTE"})

    def test_checksum_is_the_files(self):
        data = self.image.data
        field = self.image.pe + 24 + 64
        zeroed = data[:field] + b"\0\0\0\0" + data[field + 4:]
        total = 0
        for (word,) in struct.iter_unpack("<H", zeroed):
            total += word
            total = (total & 0xFFFF) + (total >> 16)
        self.assertEqual(struct.unpack_from("<I", data, field)[0], total + len(data))
        self.assertNotEqual(total, 0)

    def test_a_program_has_no_library_bit(self):
        result, path = Write(self.elf_path, "--exe", output="probe.exe")
        self.assertEqual(result.returncode, 0, result.stderr)
        pe = readers.Pe(path)
        self.assertFalse(pe.characteristics & 0x2000)
        self.assertEqual(pe.exports, {})
        self.assertEqual(pe.entry, self.rva("ProbeEntry"))


class Resources(unittest.TestCase):
    @staticmethod
    def entry(type_, name, language, data):
        def ident(v):
            return struct.pack("<HH", 0xFFFF, v) if isinstance(v, int) else v.encode("utf-16-le") + b"\0\0"
        header = ident(type_) + ident(name)
        header += bytes((-len(header)) % 4)
        header += struct.pack("<IHHII", 0, 0x30, language, 0, 0)
        record = struct.pack("<II", len(data), 8 + len(header)) + header + data
        return record + bytes((-len(record)) % 4)

    def test_resources_keep_types_names_languages_and_bytes(self):
        res = self.entry(0, 0, 0, b"") + self.entry(2, 101, 1033, b"BITMAP-BYTES") + \
            self.entry(2, 101, 2052, b"OTHER") + self.entry("TEKA", "NAMED", 1033, b"xyz")
        path = WriteFile("probe.res", res)
        result, out = Write(os.path.join(PROBES, "probe.elf"), "--dll", "--res", path)
        self.assertEqual(result.returncode, 0, result.stderr)
        text = readers.Run(os.environ["TEKA_LLVM_READOBJ"], "--coff-resources", out)
        self.assertIn("Total Number of Resources: 3", text)
        self.assertIn("Type: BITMAP (ID 2)", text)
        self.assertIn("Name: (ID 101)", text)
        self.assertIn("Language: (ID 2052)", text)
        self.assertIn("TEKA", text)
        self.assertIn("NAMED", text)
        for size in ("DataSize: 12", "DataSize: 5", "DataSize: 3"):
            self.assertIn(size, text)
        self.assertIn("BITMAP-BYTES", text.replace("|", ""))

    def test_a_truncated_resource_file_is_refused(self):
        res = self.entry(0, 0, 0, b"") + self.entry(2, 101, 1033, b"BITMAP-BYTES")
        path = WriteFile("cut.res", res[:-8])
        result, out = Write(os.path.join(PROBES, "probe.elf"), "--dll", "--res", path)
        self.assertEqual(result.returncode, 1)
        self.assertIn("cut.res", result.stderr)
        self.assertFalse(os.path.exists(out))


def WithRelocationType(source, symbol, section, new_type, name):
    """A copy of source whose first relocation against symbol in section has
    type new_type."""
    import re
    listing = readers.Run(os.environ["TEKA_ARM_READELF"], "-rW", source)
    part = re.search(r"Relocation section '%s' at offset (0x[0-9a-f]+)(.*?)(\n\n|\Z)" % re.escape(section),
                     listing, re.S)
    offset = int(part.group(1), 16)
    rows = [l.split() for l in part.group(2).splitlines() if re.match(r"[0-9a-f]{8} ", l)]
    index = next(i for i, f in enumerate(rows) if len(f) > 4 and f[4] == symbol)
    data = bytearray(open(source, "rb").read())
    data[offset + 8 * index + 4] = new_type
    return WriteFile(name, bytes(data))


class Refusals(unittest.TestCase):
    """Each stops the writer with exit code 1, a message naming the cause,
    and no image."""

    @classmethod
    def setUpClass(cls):
        os.makedirs(WORK, exist_ok=True)

    def test_refusals(self):
        probe = os.path.join(PROBES, "probe.elf")
        without_two = WriteFile("without_two.def", "LIBRARY probe.dll\nEXPORTS\n  ImportedOne@4\n")
        no_symbol = WriteFile("no_symbol.def", "LIBRARY Probe\nEXPORTS\n  ProbeCall\n  Nowhere\n")
        cases = [
            ("a loaded section the layout does not place", os.path.join(PROBES, "probe_unplaced.elf"), [], IMPORTS,
             ".unplaced"),
            ("a symbol left undefined", os.path.join(PROBES, "probe_undefined.elf"), [], IMPORTS, "Missing"),
            ("an import no definition file lists", probe, [], without_two, "ImportedTwo"),
            ("an export without a symbol", probe, ["--exports", no_symbol], IMPORTS, "Nowhere"),
            ("a relocation it cannot represent (GOT-relative)",
             WithRelocationType(probe, "Counter", ".rel.data", 26, "got.elf"), [], IMPORTS, "Counter"),
            ("a relocation it does not know",
             WithRelocationType(probe, "Twice", ".rel.rdata", 200, "unknown.elf"), [], IMPORTS, "Twice"),
            ("a file that is no ELF image", WriteFile("not.elf", b"MZ" + bytes(100)), [], IMPORTS, "not an ELF"),
            ("an ELF image cut short", WriteFile("cut.elf", open(probe, "rb").read()[:200]), [], IMPORTS, "cut.elf"),
        ]
        for what, elf, extra, imports, named in cases:
            with self.subTest(what):
                result, out = Write(elf, "--dll", *extra, imports=imports, output="refused.dll")
                self.assertEqual(result.returncode, 1, what)
                self.assertIn(named, result.stderr)
                self.assertFalse(os.path.exists(out))


if __name__ == "__main__":
    unittest.main(verbosity=2)
