"""What the independent readers say about an image: llvm-readobj about a
PE file, arm-none-eabi-readelf about an ELF one. The tests compare these
with what the build meant; neither shares code with the image writer."""
import os
import re
import subprocess


def Run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


class Pe:
    def __init__(self, path):
        text = Run(os.environ["TEKA_LLVM_READOBJ"], "--file-headers", "--sections", "--coff-imports",
                   "--coff-exports", "--coff-basereloc", path)
        self.text = text

        def field(name):
            m = re.search(r"^\s*%s: (\S+)" % name, text, re.M)
            return m.group(1) if m else None

        self.machine = int(re.search(r"Machine: \S+ \((0x[0-9A-F]+)\)", text).group(1), 16)
        self.subsystem = int(re.search(r"Subsystem: \S+ \((0x[0-9A-F]+)\)", text).group(1), 16)
        self.subsystem_version = (int(field("MajorSubsystemVersion")), int(field("MinorSubsystemVersion")))
        self.characteristics = int(re.search(r"ImageFileHeader \{.*?Characteristics \[ \((0x[0-9A-F]+)\)",
                                             text, re.S).group(1), 16)
        self.image_base = int(field("ImageBase"), 16)
        self.section_alignment = int(field("SectionAlignment"))
        self.entry = int(field("AddressOfEntryPoint"), 16)
        self.sections = {}
        for m in re.finditer(r"Section \{\s*Number: \d+\s*Name: (\S+).*?VirtualSize: (0x[0-9A-F]+)\s*"
                             r"VirtualAddress: (0x[0-9A-F]+).*?Characteristics \[ \((0x[0-9A-F]+)\)", text, re.S):
            self.sections[m.group(1)] = (int(m.group(3), 16), int(m.group(2), 16), int(m.group(4), 16))
        self.imports = {}  # library -> set of names
        for m in re.finditer(r"Import \{\s*Name: (\S+)(.*?)\n\}", text, re.S):
            self.imports[m.group(1)] = set(re.findall(r"Symbol: (\S+) \(", m.group(2)))
        self.exports = {}  # name -> rva
        for m in re.finditer(r"Export \{\s*Ordinal: \d+\s*Name: (\S+)\s*RVA: (0x[0-9A-F]+)", text):
            self.exports[m.group(1)] = int(m.group(2), 16)
        self.relocations = [(kind, int(address, 16)) for kind, address in
                            re.findall(r"Entry \{\s*Type: (\S+)\s*Address: (0x[0-9A-F]+)", text)]


class ElfImage:
    """Symbols and relocations of a fully linked ARM ELF image."""

    def __init__(self, path):
        self.symbols = {}
        self.absolute = set()
        for line in Run(os.environ["TEKA_ARM_READELF"], "-sW", path).splitlines():
            f = line.split()
            if len(f) >= 8 and f[0].endswith(":") and f[4] in ("GLOBAL", "WEAK", "LOCAL"):
                if f[4] != "LOCAL":
                    self.symbols[f[7]] = (int(f[1], 16), f[6])
                if f[6] == "ABS":
                    self.absolute.add(f[7])
        self.relocations = []  # (site, type, symbol name) of the loaded sections
        loaded = True
        for line in Run(os.environ["TEKA_ARM_READELF"], "-rW", path).splitlines():
            if line.startswith("Relocation section"):
                loaded = not line.startswith("Relocation section '.rel.debug")
            f = line.split()
            if loaded and len(f) >= 3 and f[2].startswith("R_ARM_") and re.fullmatch(r"[0-9a-f]{8}", f[0]):
                self.relocations.append((int(f[0], 16), f[2], f[4] if len(f) > 4 else ""))
        self.sections = {}
        for m in re.finditer(r"\]\s+(\S+)\s+\S+\s+([0-9a-f]{8}) [0-9a-f]{6} ([0-9a-f]{6})",
                             Run(os.environ["TEKA_ARM_READELF"], "-SW", path)):
            self.sections[m.group(1)] = (int(m.group(2), 16), int(m.group(3), 16))
        self.image_base = self.symbols["__teka_image_base"][0]


def Definitions(path):
    """(library, [(exported name, internal symbol)]) of a .def file, read
    here on its own: "A", "A = B" (export B as A), "B == A" (import A as B),
    each with an optional x86 @N decoration."""
    library, entries = None, []
    for raw in open(path, encoding="utf-8"):
        line = raw.split(";", 1)[0].strip()
        if not line or line == "EXPORTS":
            continue
        if line.startswith("LIBRARY"):
            library = line.split()[1]
            continue
        plain = lambda s: re.sub(r"@\d+$", "", s.strip())
        if "==" in line:
            internal, exported = line.split("==")
        elif "=" in line:
            exported, internal = line.split("=")
        else:
            exported = internal = line
        entries.append((plain(exported), plain(internal)))
    return library, entries
