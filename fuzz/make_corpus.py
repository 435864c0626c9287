#!/usr/bin/env python3
"""Writes the seed corpora: states and preset files in the form the plug-in writes them, texts a user types,
and every input that once crashed, hung or poisoned the plug-in."""

import pathlib
import struct

here = pathlib.Path(__file__).resolve().parent / "corpus"

ids = ["inputGain", "outputGain", "mix", "bypass", "crossover1", "crossover2", "crossover3"]
for band in range(4):
    ids += [f"band{band}_{s}" for s in ("drive", "type", "output", "feedback", "solo", "mute")]
ids += ["tilt", "body", "air"]
defaults = {"mix": "1.0", "crossover1": "200.0", "crossover2": "1000.0", "crossover3": "5000.0",
            "body": "0.5", "air": "0.5"}
declaration = '<?xml version="1.0" encoding="UTF-8"?>'


def state(values=None, preset=None, root="Parameters"):
    values = {**defaults, **(values or {})}
    attributes = f' currentPreset="{preset}"' if preset is not None else ""
    params = "".join(f'<PARAM id="{i}" value="{values.get(i, "0.0")}"/>' for i in ids)
    return f"<{root}{attributes}>{params}</{root}>"


def blob(text: bytes) -> bytes:
    return b"VC2!" + struct.pack("<I", len(text) + 1) + text + b"\0"


def preset_file(inner: str) -> str:
    lines = [declaration, "", '<KestrelonPreset version="1.0">']
    lines += ["  " + inner.replace("><", ">\r\n    <").replace("    </Parameters>", "  </Parameters>")]
    lines += ["</KestrelonPreset>", ""]
    return "\r\n".join(lines)


def utf16(text: str, big: bool) -> bytes:
    return (b"\xfe\xff" if big else b"\xff\xfe") + text.encode("utf-16-be" if big else "utf-16-le")


crash = ("<!DOCTYPE Parameters [" + "</>" * 2000 + "]><Parameters>" + "<a>" * 20000 + "</a>" * 20000
         + "</Parameters>")
hang_state = "<Parameters><?p?>x</Parameters>"
hang_preset = '<KestrelonPreset version="1.0"><?p?>x</KestrelonPreset>'
bad_utf8 = b"<Parameters></Parameters" + b"\xff" * 16 + b">"
name = "Warm &amp; &lt;Late&gt; Caf&#233; &#119070;"
edited = {"inputGain": "-7.5", "mix": "0.7", "band1_solo": "1.0", "band2_solo": "1.0", "band3_type": "5.0",
          "tilt": "-0.3", "crossover3": "12000.0"}

seeds = {
    "state": {
        "default.blob": blob((declaration + state()).encode()),
        "named.blob": blob((declaration + state(edited, name)).encode()),
        "lower-case-root.xml": state({"mix": "0.2"}, root="parameters").encode(),
        "partial.xml": b'<Parameters><PARAM id="inputGain" value="3"/><!-- kept --></Parameters>',
        "not-a-number.xml": b'<Parameters><PARAM id="mix" value="nan"/><PARAM id="tilt" value="1e9999999999"/></Parameters>',
        "crash-doctype-nesting.xml": crash.encode(),
        "hang-instruction.blob": blob(hang_state.encode()),
        "invalid-utf8.xml": bad_utf8,
    },
    "preset": {
        "saved.kestrelon": preset_file(state(edited, name)).encode(),
        "bom.kestrelon": b"\xef\xbb\xbf" + preset_file(state(edited, "Caf\u00e9")).encode(),
        "utf16le.kestrelon": utf16(preset_file(state(edited, "Caf\u00e9 \U0001D11E")), False),
        "utf16be.kestrelon": utf16(preset_file(state(edited, "Caf\u00e9")), True),
        "only-input-gain.kestrelon": (declaration + '<KestrelonPreset version="1.0"><Parameters>'
                                      '<PARAM id="inputGain" value="3"/></Parameters></KestrelonPreset>').encode(),
        "crash-doctype-nesting.kestrelon": (declaration + crash.replace("Parameters", "KestrelonPreset")).encode(),
        "hang-instruction.kestrelon": hang_preset.encode(),
        "invalid-utf8.kestrelon": bad_utf8.replace(b"Parameters", b"KestrelonPreset"),
    },
    "parameter_text": {f"text-{i:02d}": t.encode() for i, t in enumerate([
        "0.0 dB", "-6 dB", "  -6.5", "30 dB", "50%", "50", "0.5", "-100%", "200 Hz", "5.0 kHz", "2.5 kHz",
        "20.0 kHz ", "abc", "nan", "NaN", "-nan", "nan1", "nan 0", "nan5", "inf", "-inf", "1e9999999999",
        "1e-9999999999", "1e300", "-1.5e+3 kHz", "1.0.5", "1.10.2", "99999999999.1.1", " 7. -2.+4"])}
    | {
        "answer-update.json": b'{"plugins":[{"slug":"kestrelon","version":"1.0.6"}]}',
        "answer-every-value.json": ('{ "plugins": [42, {"slug": "other"}, {"slug": "kestrelon", "version": "2.0"}],'
                                    ' "n": [-0, 12.5e-3, 1E+2, true, false, null],'
                                    r' "s": "\"\\\/\b\f\n\r\t\u00e9\ud834\udd1e' ' \u00e9\u20ac\U0001D11E" }\r\n').encode(),
        "crash-minus-letter.json": bytes.fromhex("5b2d78" + "38" * 18 + "5d"),
        "crash-minus-largest-code-point.json": bytes.fromhex("5b2df48fbfbf" + "38" * 13 + "5d"),
        "crash-minus-zero-byte.json": bytes.fromhex("5b2d00" + "38" * 77 + "ff"),
        "crash-minus-at-end.json": bytes.fromhex("5b2d"),
    },
}

for target, files in seeds.items():
    folder = here / target
    folder.mkdir(parents=True, exist_ok=True)
    for file_name, content in files.items():
        (folder / file_name).write_bytes(content)
