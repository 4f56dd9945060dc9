#!/usr/bin/env python3
"""Reads Zelvo.exe's resources back on Linux, from the PE file itself: the
icon's sizes, the manifest's text and the version strings.

    program_resources_test.py PATH/Zelvo.exe BUILD_NUMBER
"""
import struct
import sys
import unittest
import xml.etree.ElementTree as ElementTree

RT_ICON, RT_GROUP_ICON, RT_VERSION, RT_MANIFEST = 3, 14, 16, 24


class PeResources:
    """The resource tree of a PE image: {type: {name: {language: bytes}}}."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        d = self.data
        assert d[:2] == b"MZ", "not a program"
        pe = struct.unpack_from("<I", d, 0x3C)[0]
        assert d[pe:pe + 4] == b"PE\0\0"
        sections, optional_size = struct.unpack_from("<H12xH", d, pe + 6)
        optional = pe + 24
        magic = struct.unpack_from("<H", d, optional)[0]
        directories = optional + (112 if magic == 0x20B else 96)
        self.rsrc_rva, _ = struct.unpack_from("<II", d, directories + 2 * 8)
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            _, vsize, rva, raw_size, raw = struct.unpack_from("<8sIIII", d, table + 40 * i)
            self.sections.append((rva, max(vsize, raw_size), raw))
        self.tree = self._directory(self._offset(self.rsrc_rva), 0) if self.rsrc_rva else {}

    def _offset(self, rva):
        for start, size, raw in self.sections:
            if start <= rva < start + size:
                return raw + rva - start
        raise ValueError(f"rva {rva:#x} outside every section")

    def _directory(self, base, at):
        d = self.data
        named, numbered = struct.unpack_from("<12xHH", d, base + at)
        out = {}
        for i in range(named + numbered):
            name, target = struct.unpack_from("<II", d, base + at + 16 + 8 * i)
            if name & 0x80000000:
                length = struct.unpack_from("<H", d, base + (name & 0x7FFFFFFF))[0]
                start = base + (name & 0x7FFFFFFF) + 2
                key = d[start:start + 2 * length].decode("utf-16-le")
            else:
                key = name
            if target & 0x80000000:
                out[key] = self._directory(base, target & 0x7FFFFFFF)
            else:
                rva, size = struct.unpack_from("<II", d, base + target)
                out[key] = d[self._offset(rva):self._offset(rva) + size]
        return out

    def one(self, kind, name):
        languages = self.tree.get(kind, {}).get(name, {})
        return next(iter(languages.values()), None)


def version_strings(block):
    """{table: {key: value}} and the fixed file version of a VS_VERSIONINFO."""
    def node(at):
        length, value_length, kind = struct.unpack_from("<HHH", block, at)
        end = at + length
        key_end = at + 6
        while block[key_end:key_end + 2] != b"\0\0":
            key_end += 2
        key = block[at + 6:key_end].decode("utf-16-le")
        value_at = (key_end + 2 + 3) & ~3
        value_size = value_length * 2 if kind == 1 else value_length
        value = block[value_at:value_at + value_size]
        children, child = [], (value_at + value_size + 3) & ~3
        while child < end:
            children.append(node(child))
            child = (child + struct.unpack_from("<H", block, child)[0] + 3) & ~3
        return key, value, kind, children

    key, fixed, _, children = node(0)
    assert key == "VS_VERSION_INFO"
    signature, _, ms, ls = struct.unpack_from("<IIII", fixed, 0)
    assert signature == 0xFEEF04BD
    tables = {}
    for child_key, _, _, child_children in children:
        if child_key != "StringFileInfo":
            continue
        for table, _, _, strings in child_children:
            tables[table] = {k: v.decode("utf-16-le").rstrip("\0") for k, v, _, _ in strings}
    return tables, (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)


class ProgramResources(unittest.TestCase):
    program = None
    build_number = None

    @classmethod
    def setUpClass(cls):
        cls.resources = PeResources(cls.program)

    def test_icon_has_every_size_windows_asks_for(self):
        group = self.resources.one(RT_GROUP_ICON, 129)
        self.assertIsNotNone(group, "icon 129, the one Explorer and the window classes take")
        _, kind, count = struct.unpack_from("<HHH", group, 0)
        self.assertEqual(kind, 1)
        sizes = []
        for i in range(count):
            width, height, _, _, _, bits, size, image_id = struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i)
            width, height = width or 256, height or 256
            image = self.resources.one(RT_ICON, image_id)
            self.assertIsNotNone(image, f"the {width} px picture")
            self.assertEqual(len(image), size)
            if image[:8] == b"\x89PNG\r\n\x1a\n":
                self.assertEqual(struct.unpack_from(">II", image, 16), (width, height))
            else:
                header_size, w, h, _, depth = struct.unpack_from("<IiiHH", image, 0)
                self.assertEqual((header_size, w, h, depth), (40, width, 2 * height, 32))
            self.assertEqual(width, height)
            sizes.append(width)
        self.assertEqual(sorted(sizes), [16, 20, 24, 32, 48, 256])

    def test_manifest_asks_for_common_controls_6_dpi_awareness_and_no_elevation(self):
        text = self.resources.one(RT_MANIFEST, 1)
        self.assertIsNotNone(text)
        root = ElementTree.fromstring(text)
        found = {element.tag.split("}")[1]: element for element in root.iter()}
        dependency = [e for e in root.iter() if e.tag.endswith("assemblyIdentity")
                      and e.get("name") == "Microsoft.Windows.Common-Controls"]
        self.assertEqual([e.get("version") for e in dependency], ["6.0.0.0"])
        self.assertEqual(found["requestedExecutionLevel"].get("level"), "asInvoker")
        self.assertEqual(found["dpiAwareness"].text.split(",")[0].strip(), "PerMonitorV2")
        self.assertEqual(found["dpiAware"].text, "true/pm")
        systems = {e.get("Id") for e in root.iter() if e.tag.endswith("supportedOS")}
        self.assertIn("{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", systems)  # Windows 10 and 11
        self.assertIn("{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", systems)  # Windows 7
        self.assertEqual(len(systems), 4)

    def test_version_in_chinese_and_english(self):
        block = self.resources.one(RT_VERSION, 1)
        self.assertIsNotNone(block)
        tables, fixed = version_strings(block)
        self.assertEqual(fixed, (6, 1, int(self.build_number), 0))
        self.assertEqual(set(tables), {"080404b0", "040904b0"})
        chinese, english = tables["080404b0"], tables["040904b0"]
        self.assertEqual(chinese["ProductName"], "Zelvo录音整理工具")
        self.assertEqual(english["ProductName"], "Zelvo Transcriber")
        for strings in (chinese, english):
            self.assertEqual(strings["ProductVersion"], "6.1")
            self.assertTrue(strings["FileVersion"].startswith(f"6.1.{self.build_number}"), strings["FileVersion"])
            self.assertEqual(strings["OriginalFilename"], "Zelvo.exe")
            self.assertTrue(strings["FileDescription"])
            self.assertIn("Zelvo", strings["LegalCopyright"])
        self.assertIn("录音", chinese["FileDescription"])
        self.assertIn("版权所有", chinese["LegalCopyright"])


if __name__ == "__main__":
    ProgramResources.program, ProgramResources.build_number = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=1)
