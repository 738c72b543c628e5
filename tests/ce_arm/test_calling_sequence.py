"""The code the ARM device build's options make, rule by rule of the
device's calling sequence (calling_sequence.cpp, compiled as device code
is), and the returns and calls of the four device binaries themselves."""
import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import readers  # noqa: E402

OBJECT = sys.argv.pop(1)
OBJDUMP = os.environ["TEKA_ARM_OBJDUMP"]


def Functions(path, section_flags=("-d",)):
    """name -> [instruction text] of every function of an ARM object or image."""
    result, current = {}, None
    for line in readers.Run(OBJDUMP, *section_flags, "--no-show-raw-insn", path).splitlines():
        m = re.match(r"^[0-9a-f]+ <(.+)>:$", line)
        if m:
            current = result.setdefault(m.group(1), [])
            continue
        m = re.match(r"^\s+[0-9a-f]+:\s+(.*?)\s*(@.*)?$", line)
        if m and current is not None:
            current.append(re.sub(r"\s+", " ", m.group(1)))
    return result


def Data(path, symbol):
    text = readers.Run(OBJDUMP, "-s", "-j", ".rodata." + symbol, path)
    words = []
    for line in text.splitlines():
        m = re.match(r"^ [0-9a-f]{4} ((?:[0-9a-f]{2,8} ?){1,4})", line)
        if m:
            words += m.group(1).split()
    return bytes.fromhex("".join(words))


class GeneratedCode(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.functions = Functions(OBJECT)

    def code(self, name):
        return self.functions[name]

    def test_wchar_t_has_16_bits_and_enums_32(self):
        self.assertEqual(Data(OBJECT, "ProbeWcharSize"), b"\x02\0\0\0")
        self.assertEqual(Data(OBJECT, "ProbeEnumSize"), b"\x04\0\0\0")
        self.assertEqual(Data(OBJECT, "ProbeWideText"), "\u4f60A\0".encode("utf-16-le"))

    def test_64_bit_members_are_8_byte_aligned_as_on_the_device(self):
        self.assertEqual(Data(OBJECT, "ProbeWideOffset"), b"\x08\0\0\0")

    def test_64_bit_results_come_in_r0_and_r1_low_word_first(self):
        code = self.code("ProbeReturn64")
        self.assertIn("mov r0, #1", code)
        self.assertIn("mov r1, #2", code)
        self.assertEqual(code[-1], "bx lr")

    def test_permanent_registers_are_saved_and_the_return_interworks(self):
        code = self.code("ProbeClobber")
        push = next(i for i in code if i.startswith("push"))
        for register in ("r4", "r5", "r6", "r7", "r8", "r9", "sl", "fp"):
            self.assertIn(register, push)
        self.assertFalse(any(i.startswith("pop") and "pc" in i for i in code), code)
        self.assertEqual(code[-1], "bx lr")

    def test_calls_through_pointers_interwork(self):
        code = self.code("ProbeCallPointer")
        self.assertTrue(any(re.fullmatch(r"bx r\d+", i) for i in code), code)

    def test_a_64_bit_argument_goes_to_an_even_register_pair(self):
        # The one rule where the EABI differs from the device, which passes
        # a 64-bit argument 4-byte aligned (b in r1:r2, c in r3): no function
        # crossing a binary's boundary takes one (ce_boundary). This test
        # fails if the compiler's rule changes, so that the two are looked at
        # again together.
        self.assertIn("mov r0, r2", self.code("ProbeWideLow"))
        self.assertIn("ldr r0, [sp]", self.code("ProbeAfterWide"))


class DeviceBinaries(unittest.TestCase):
    def test_only_armv4t_arm_code_returning_with_bx(self):
        for entry in os.environ["TEKA_CE_BINARIES"].split(","):
            elf = entry.split("|")[0]
            with self.subTest(os.path.basename(elf)):
                functions = Functions(elf)
                self.assertGreater(len(functions), 3)
                symbols = readers.Run(os.environ["TEKA_ARM_READELF"], "-sW", elf)
                self.assertNotRegex(symbols, r" \$t(\.|\s|$)", "Thumb code")
                for name, code in functions.items():
                    for instruction in code:
                        self.assertFalse(re.match(r"(mov|movs)\s+pc,", instruction), (name, instruction))
                        self.assertFalse(re.match(r"(pop|ldm\S*)\s.*\bpc\b", instruction), (name, instruction))
                        self.assertFalse(re.match(r"blx\b", instruction), (name, instruction))
                        self.assertFalse(re.match(r"(clz|ldrd|strd|bkpt)\b", instruction), (name, instruction))

    def test_no_bare_arm_c_library_is_linked(self):
        for entry in os.environ["TEKA_CE_BINARIES"].split(","):
            elf = entry.split("|")[0]
            with self.subTest(os.path.basename(elf)):
                symbols = readers.ElfImage(elf).symbols
                for newlib in ("_impure_ptr", "_global_impure_ptr", "_sbrk", "__malloc_av_", "_reclaim_reent",
                               "__errno", "_malloc_r", "_free_r"):
                    self.assertNotIn(newlib, symbols)
                # The C functions are the device's: each is an import stub.
                for function in ("memset", "wcslen"):
                    if function in symbols:
                        self.assertIn("__imp_" + function, symbols)


if __name__ == "__main__":
    unittest.main(verbosity=2)
