#!/usr/bin/env python3
"""Draws the program's pictures and embeds them in the program.

Every picture is an SVG written here, rasterised with rsvg-convert and
turned into a C++ byte array. Buttons come in three looks: normal (a quiet
glass tile), hover (lit blue) and pressed (darker, the glyph one pixel down).

    make_pictures.py OUT_DIR [--png-only]
    make_pictures.py --icon OUT.ico

The first writes OUT_DIR/pictures.{h,cpp} (and the PNGs under OUT_DIR/png):
every picture at its own size and at twice that size, which the toolkit
draws on screens scaled above 100 %. The second writes the program's icon,
drawn at each size Windows asks for.
"""
import math
import os
import struct
import subprocess
import sys
import tempfile
import zlib

FONT = "DejaVu Sans"
CJK_FONT = "WenQuanYi Zen Hei"
WHITE = "#ffffff"


def tile(w, h, state, radius=None):
    """The rounded glass tile behind a glyph."""
    r = radius if radius is not None else max(3, min(w, h) // 5)
    if state == "normal":
        fill, fill_alpha, stroke, stroke_alpha = "#ffffff", 0.10, "#ffffff", 0.28
    elif state == "hover":
        fill, fill_alpha, stroke, stroke_alpha = "#49b0ff", 0.40, "#a8dcff", 0.90
    else:
        fill, fill_alpha, stroke, stroke_alpha = "#155ea8", 0.55, "#7cc4ff", 0.70
    return (
        f'<defs><linearGradient id="shine" x1="0" y1="0" x2="0" y2="1">'
        f'<stop offset="0" stop-color="#ffffff" stop-opacity="0.22"/>'
        f'<stop offset="0.5" stop-color="#ffffff" stop-opacity="0.04"/>'
        f'<stop offset="1" stop-color="#000000" stop-opacity="0.10"/></linearGradient></defs>'
        f'<rect x="1.5" y="1.5" width="{w - 3}" height="{h - 3}" rx="{r}" fill="{fill}" fill-opacity="{fill_alpha}" '
        f'stroke="{stroke}" stroke-opacity="{stroke_alpha}" stroke-width="1"/>'
        f'<rect x="2" y="2" width="{w - 4}" height="{h - 4}" rx="{r}" fill="url(#shine)"/>'
    )


def glyph_group(body, state, colour=WHITE):
    shift = ' transform="translate(0.5 1)"' if state == "pressed" else ""
    opacity = "0.85" if state == "normal" else "1"
    return f'<g{shift} fill="{colour}" stroke="{colour}" opacity="{opacity}">{body}</g>'


def svg(w, h, content):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f"{content}</svg>")


def button(w, h, body, state, colour=WHITE, radius=None):
    return svg(w, h, tile(w, h, state, radius) + glyph_group(body, state, colour))


def text(x, y, size, s, font=FONT, weight="bold", anchor="middle"):
    return (f'<text x="{x}" y="{y}" font-family="{font}" font-size="{size}" font-weight="{weight}" '
            f'text-anchor="{anchor}" stroke="none">{s}</text>')


# Glyphs on a 45 x 45 tile.
G45 = {
    "play": '<path d="M18 13 L32 22.5 L18 32 Z" stroke="none"/>',
    "pause": '<rect x="15" y="13" width="5.5" height="19" rx="1.2" stroke="none"/>'
             '<rect x="24.5" y="13" width="5.5" height="19" rx="1.2" stroke="none"/>',
    "back": '<path d="M22 14 L12 22.5 L22 31 Z M33 14 L23 22.5 L33 31 Z" stroke="none"/>',
    "forward": '<path d="M12 14 L22 22.5 L12 31 Z M23 14 L33 22.5 L23 31 Z" stroke="none"/>',
    "open_audio": '<path d="M10 15 h8 l3 3 h14 v15 h-25 z" fill="none" stroke-width="2" stroke-linejoin="round"/>'
                  '<path d="M24 21 v8" stroke-width="1.8"/><circle cx="22" cy="29.5" r="2.4" stroke="none"/>'
                  '<path d="M24 21 l4 1.5" stroke-width="1.8" stroke-linecap="round"/>',
    "new_document": '<path d="M14 11 h11 l6 6 v17 h-17 z" fill="none" stroke-width="2" stroke-linejoin="round"/>'
                    '<path d="M25 11 v6 h6" fill="none" stroke-width="1.6"/>'
                    '<path d="M22.5 21 v9 M18 25.5 h9" stroke-width="2" stroke-linecap="round"/>',
    "open_document": '<path d="M10 16 h8 l3 3 h13 v14 h-24 z" fill="none" stroke-width="2" stroke-linejoin="round"/>'
                     '<path d="M13 33 l4 -9 h20 l-4 9" fill="none" stroke-width="2" stroke-linejoin="round"/>',
    "save_document": '<path d="M12 12 h17 l4 4 v17 h-21 z" fill="none" stroke-width="2" stroke-linejoin="round"/>'
                     '<rect x="16" y="12" width="10" height="7" fill="none" stroke-width="1.6"/>'
                     '<rect x="16" y="24" width="13" height="9" stroke="none" opacity="0.8"/>',
    "save_document_as": '<path d="M10 12 h15 l4 4 v8 M10 12 v19 h12" fill="none" stroke-width="2" stroke-linejoin="round"/>'
                        '<rect x="14" y="12" width="8" height="6" fill="none" stroke-width="1.6"/>'
                        '<path d="M24 34 l2 -5 l8 -8 l3 3 l-8 8 z" stroke="none"/>',
    "undo": '<path d="M15 20 h11 a7 7 0 0 1 0 14 h-6" fill="none" stroke-width="2.6" stroke-linecap="round"/>'
            '<path d="M16 13 L9 20 L16 27 Z" stroke="none"/>',
    "redo": '<path d="M30 20 h-11 a7 7 0 0 0 0 14 h6" fill="none" stroke-width="2.6" stroke-linecap="round"/>'
            '<path d="M29 13 L36 20 L29 27 Z" stroke="none"/>',
    "cut": '<circle cx="16" cy="30" r="4" fill="none" stroke-width="2"/>'
           '<circle cx="29" cy="30" r="4" fill="none" stroke-width="2"/>'
           '<path d="M18.5 27 L29 11 M26.5 27 L16 11" stroke-width="2" stroke-linecap="round"/>',
    "copy": '<rect x="11" y="11" width="15" height="18" rx="2" fill="none" stroke-width="2"/>'
            '<rect x="19" y="17" width="15" height="18" rx="2" stroke="none" opacity="0.9"/>',
    "paste": '<rect x="12" y="13" width="21" height="22" rx="2.5" fill="none" stroke-width="2"/>'
             '<rect x="17" y="10" width="11" height="6" rx="1.5" stroke="none"/>'
             '<path d="M17 23 h11 M17 28 h8" stroke-width="1.8" stroke-linecap="round"/>',
}


def speed_glyph(step):
    label = f"{step // 10}.{step % 10}x"
    # A small gauge above the figure: its needle leans with the speed.
    import math
    # 0.6x leans fully left and 1.5x fully right; the wider steps of
    # pitch-kept speed stay at the ends.
    angle = math.radians(180 - min(max(step - 6, 0), 9) / 9 * 180)
    nx, ny = 22.5 + 8 * math.cos(angle), 20 - 8 * math.sin(angle)
    return ('<path d="M12.5 20 A10 10 0 0 1 32.5 20" fill="none" stroke-width="1.6" opacity="0.8"/>'
            f'<path d="M22.5 20 L{nx:.2f} {ny:.2f}" stroke-width="2" stroke-linecap="round"/>'
            '<circle cx="22.5" cy="20" r="1.8" stroke="none"/>'
            + text(22.5, 34, 11, label))


def pictures():
    """(name, width, height, svg text) of every picture."""
    out = []
    states = ("normal", "hover", "pressed")
    for name, body in G45.items():
        for s in states:
            out.append((f"{name}_{s}", 45, 45, button(45, 45, body, s)))
    for step in range(5, 21):
        for s in states:
            out.append((f"speed{step}_{s}", 45, 45, button(45, 45, speed_glyph(step), s)))

    small = {
        # 16 x 16: collapse the editor (an arrow into the lower-left corner).
        ("collapse_editor", 16, 16): '<path d="M11.5 4.5 L5 11 M5 6 v5 h5" fill="none" stroke-width="1.8" stroke-linecap="round"/>',
        # 32 x 32 buttons.
        ("expand_editor", 32, 32): '<path d="M10 22 L22 10 M14 10 h8 v8" fill="none" stroke-width="2.4" stroke-linecap="round"/>',
        ("play_address", 32, 32): '<circle cx="16" cy="16" r="9" fill="none" stroke-width="1.8"/>'
                                  '<path d="M7 16 h18 M16 7 c-5 5 -5 13 0 18 M16 7 c5 5 5 13 0 18" fill="none" stroke-width="1.2"/>'
                                  '<path d="M19 18 l7 4 l-7 4 z" stroke="none"/>',
        ("delete_entry", 32, 32): '<path d="M10 11 h12 M14 11 v-2 h4 v2 M11.5 11 l1 13 h7 l1 -13" fill="none" stroke-width="1.8" stroke-linejoin="round"/>'
                                  '<path d="M16 14 v7" stroke-width="1.4"/>',
        ("clear_entries", 32, 32): '<path d="M9 10 h14 M13.5 10 v-2 h5 v2 M10.5 10 l1 14 h9 l1 -14" fill="none" stroke-width="1.8" stroke-linejoin="round"/>'
                                   '<path d="M13 14 l6 6 M19 14 l-6 6" stroke-width="1.8" stroke-linecap="round"/>',
    }
    for (name, w, h), body in small.items():
        for s in states:
            out.append((f"{name}_{s}", w, h, button(w, h, body, s)))

    # The lecture-mode switch: 48 x 18 pictures in a 50 x 20 button; off and on.
    for mode, colour, label in (("lecture", WHITE, "讲课模式"), ("lecture_on", "#7dff9a", "讲课中…")):
        for s in states:
            body = text(24, 13, 11, label, CJK_FONT, "normal")
            out.append((f"{mode}_{s}", 48, 18, button(48, 18, body, s, colour, radius=8)))

    # 64 x 64 service buttons and 60 x 60 link buttons: an emblem and a caption.
    headset = ('<path d="M20 32 a12 12 0 0 1 24 0" fill="none" stroke-width="2.4"/>'
               '<rect x="17" y="30" width="6" height="10" rx="2" stroke="none"/>'
               '<rect x="41" y="30" width="6" height="10" rx="2" stroke="none"/>')
    bubble = ('<path d="M16 14 h32 a4 4 0 0 1 4 4 v16 a4 4 0 0 1 -4 4 h-20 l-7 6 v-6 h-5 a4 4 0 0 1 -4 -4 v-16 a4 4 0 0 1 4 -4 z" '
              'fill="none" stroke-width="2.2" stroke-linejoin="round"/>')
    services = {
        "service": (headset, "服务介绍", WHITE),
        "support1": (bubble + text(32, 31, 10, "01"), "客服01", "#8ff0a4"),
        "support2": (bubble + text(32, 31, 10, "02"), "客服02", "#8ff0a4"),
        "support1_offline": (bubble + text(32, 31, 10, "01"), "客服01", "#9a9a9a"),
        "support2_offline": (bubble + text(32, 31, 10, "02"), "客服02", "#9a9a9a"),
    }
    for name, (emblem, caption, colour) in services.items():
        for s in states:
            body = emblem + text(32, 57, 11, caption, CJK_FONT, "normal")
            out.append((f"{name}_{s}", 64, 64, button(64, 64, body, s, colour, radius=12)))
    links = {
        "offers": ('<path d="M19 22 h22 l-2 20 h-18 z" fill="none" stroke-width="2.2" stroke-linejoin="round"/>'
                   '<path d="M24 22 v-3 a6 6 0 0 1 12 0 v3" fill="none" stroke-width="2"/>', "特卖"),
        "search": ('<circle cx="27" cy="25" r="9" fill="none" stroke-width="2.6"/>'
                   '<path d="M33.5 31.5 l7 7" stroke-width="3.2" stroke-linecap="round"/>', "搜索"),
    }
    for name, (emblem, caption) in links.items():
        for s in states:
            body = emblem + text(30, 55, 11, caption, CJK_FONT, "normal")
            out.append((f"{name}_{s}", 60, 60, button(60, 60, body, s, radius=12)))

    # The logo, 165 x 45.
    out.append(("logo", 165, 45, svg(165, 45,
        '<defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="0"><stop offset="0" stop-color="#5fc3ff"/>'
        '<stop offset="1" stop-color="#7dffb0"/></linearGradient></defs>'
        '<circle cx="22" cy="22.5" r="16" fill="none" stroke="url(#g)" stroke-width="3"/>'
        '<path d="M15 17 h14 l-14 12 h14" fill="none" stroke="#ffffff" stroke-width="2.6" stroke-linejoin="round"/>'
        f'<g fill="#ffffff">{text(46, 26, 21, "Zelvo", FONT, "bold", "start")}'
        f'{text(47, 40, 11, "录音整理工具", CJK_FONT, "normal", "start")}</g>')))

    # The busy indicator beside the address box: six 16 x 16 frames of six
    # dots, the bright one a step further round in each.
    for frame in range(6):
        dots = []
        for n in range(6):
            angle = math.radians(n * 60 - 90)
            lit = (n - frame) % 6
            opacity = (1.0, 0.75, 0.55, 0.4, 0.3, 0.25)[(6 - lit) % 6]
            dots.append(f'<circle cx="{8 + 5.2 * math.cos(angle):.2f}" cy="{8 + 5.2 * math.sin(angle):.2f}" '
                        f'r="{2.1 if lit == 0 else 1.6}" fill="#ffffff" fill-opacity="{opacity}"/>')
        out.append((f"busy_{frame + 1}", 16, 16, svg(16, 16, "".join(dots))))

    # Seek-bar thumbs, 23 x 21: normal and hover.
    for name, face, rim in (("seek_thumb", "#f4f8fc", "#7f9bb8"), ("seek_thumb_hover", "#d6eeff", "#2f8fe0")):
        out.append((name, 23, 21, svg(23, 21,
            '<defs><radialGradient id="k" cx="0.4" cy="0.35" r="0.7"><stop offset="0" stop-color="#ffffff"/>'
            f'<stop offset="1" stop-color="{face}"/></radialGradient></defs>'
            '<ellipse cx="12.5" cy="11.8" rx="8" ry="8" fill="#000000" fill-opacity="0.28"/>'
            f'<circle cx="11.5" cy="10.5" r="7.5" fill="url(#k)" stroke="{rim}" stroke-width="1.4"/>'
            f'<circle cx="11.5" cy="10.5" r="2.2" fill="{rim}" fill-opacity="0.8"/>')))
    # The progress bar's own knobs, 14 x 14: about 10 px, soft shadow to the lower right.
    for name, face, rim in (("knob", "#f6f8fa", "#8193a8"), ("knob_hover", "#cfe9ff", "#2a7fd4")):
        out.append((name, 14, 14, svg(14, 14,
            '<circle cx="7.8" cy="7.8" r="5.4" fill="#000000" fill-opacity="0.25"/>'
            f'<circle cx="6.8" cy="6.8" r="5" fill="{face}" stroke="{rim}" stroke-width="1.2"/>')))
    # The message box's icon strip, 200 x 40: error, warning, question,
    # information and a fifth (done) tile, 40 x 40 each, in that order.
    def badge(cx, shape, colour, mark):
        return (f'<g transform="translate({cx} 0)">{shape.format(c=colour)}'
                f'<g fill="#ffffff" stroke="#ffffff">{mark}</g></g>')
    circle = ('<circle cx="20.8" cy="21" r="16" fill="#000000" fill-opacity="0.18"/>'
              '<circle cx="20" cy="20" r="16" fill="{c}" stroke="#ffffff" stroke-opacity="0.7" stroke-width="1.5"/>')
    triangle = ('<path d="M20.8 5.5 L37.5 35.5 H4.5 Z" fill="#000000" fill-opacity="0.18"/>'
                '<path d="M20 4 L36.5 34 H3.5 Z" fill="{c}" stroke="#ffffff" stroke-opacity="0.7" '
                'stroke-width="1.5" stroke-linejoin="round"/>')
    strip = "".join([
        badge(0, circle, "#d83b3b", '<path d="M14 14 L26 26 M26 14 L14 26" stroke-width="3.6" stroke-linecap="round"/>'),
        badge(40, triangle, "#f0a81c", '<path d="M20 13 V24" stroke-width="3.6" stroke-linecap="round"/>'
                                       '<circle cx="20" cy="29.5" r="2.2" stroke="none"/>'),
        badge(80, circle, "#2b86da", text(20, 27.5, 21, "?")),
        badge(120, circle, "#2b86da", '<circle cx="20" cy="12.5" r="2.4" stroke="none"/>'
                                      '<path d="M20 18 V29" stroke-width="3.8" stroke-linecap="round"/>'),
        badge(160, circle, "#2fa655", '<path d="M12.5 20.5 L18 26 L28 14.5" fill="none" stroke-width="3.6" '
                                      'stroke-linecap="round" stroke-linejoin="round"/>'),
    ])
    out.append(("message_icons", 200, 40, svg(200, 40, strip)))
    out.extend(settings_window_pictures())
    return out


def settings_window_pictures():
    """The help and settings window: the 32 x 32 tab icons and the about page's three pictures."""
    out = []
    def icon(colour, body):
        return svg(32, 32, f'<circle cx="16" cy="16" r="14" fill="{colour}"/>'
                           f'<g fill="#ffffff" stroke="#ffffff">{body}</g>')
    icons = {
        "tab_update": icon("#2b86da", '<path d="M16 7 v13 M10 15 l6 6 l6 -6" fill="none" stroke-width="3" '
                                      'stroke-linecap="round" stroke-linejoin="round"/><path d="M9 24 h14" stroke-width="2.6"/>'),
        "tab_help": icon("#2fa655", text(16, 22.5, 18, "?")),
        "tab_feedback": icon("#f0a81c", '<path d="M8 10 h16 v10 h-9 l-5 4 v-4 h-2 z" fill="none" stroke-width="2.2" '
                                        'stroke-linejoin="round"/>'),
        "tab_options": icon("#5a6b7d", '<path d="M9 11 h14 M9 16 h14 M9 21 h14" stroke-width="2" stroke-linecap="round"/>'
                                       '<circle cx="13" cy="11" r="2.6" stroke="none"/><circle cx="19" cy="16" r="2.6" stroke="none"/>'
                                       '<circle cx="12" cy="21" r="2.6" stroke="none"/>'),
        "tab_keys": icon("#d6504a", '<rect x="6.5" y="10.5" width="19" height="12" rx="2" fill="none" stroke-width="2"/>'
                                    '<path d="M10 14.5 h1.6 M15.2 14.5 h1.6 M20.4 14.5 h1.6 M11.5 18.5 h9" stroke-width="1.8" '
                                    'stroke-linecap="round"/>'),
        "tab_about": icon("#8a5cd6", '<circle cx="16" cy="10" r="2.2" stroke="none"/>'
                                     '<path d="M16 14.5 v9" stroke-width="3.2" stroke-linecap="round"/>'),
    }
    for name, source in icons.items():
        out.append((name, 32, 32, source))
    out.append(("about_emblem", 215, 215, svg(215, 215,
        '<defs><linearGradient id="e" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#5fc3ff"/>'
        '<stop offset="1" stop-color="#2fa655"/></linearGradient></defs>'
        '<rect x="4" y="4" width="207" height="207" rx="36" fill="url(#e)"/>'
        '<path d="M62 68 h91 l-91 80 h91" fill="none" stroke="#ffffff" stroke-width="16" stroke-linejoin="round"/>')))
    out.append(("about_title", 267, 64, svg(267, 64,
        f'<g fill="#1d5d9b">{text(4, 46, 40, "Zelvo", FONT, "bold", "start")}'
        f'{text(138, 44, 22, "录音整理工具", CJK_FONT, "normal", "start")}</g>')))
    out.append(("about_slogan", 267, 40, svg(267, 40,
        f'<g fill="#2fa655">{text(4, 27, 17, "边听边打 · 专注每一个字", CJK_FONT, "normal", "start")}</g>')))
    return out


def online_status_gif():
    """The messaging service's on-line status picture, 25 x 17, as the
    program keeps it to compare with what the service answers: a GIF89a of
    exactly 1297 bytes (a comment block fills it up to that size)."""
    w, h = 25, 17
    palette = [(255, 255, 255), (46, 160, 67), (20, 90, 40), (0, 0, 0)]
    pixels = []
    for y in range(h):
        for x in range(w):
            d = (x - 8) ** 2 + (y - 8) ** 2
            if d <= 30:
                pixels.append(1)
            elif d <= 42:
                pixels.append(2)
            elif 16 <= x <= 23 and y in (5, 8, 11):
                pixels.append(2)
            else:
                pixels.append(0)
    # Codes of three bits, a clear code after every two pixels: the table
    # never grows to where the code size would change.
    bits, count = 0, 0
    out = bytearray()

    def emit(code):
        nonlocal bits, count
        bits |= code << count
        count += 3
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8

    for i in range(0, len(pixels), 2):
        emit(4)
        for p in pixels[i:i + 2]:
            emit(p)
    emit(5)
    if count:
        out.append(bits & 0xFF)
    data = bytearray(b"GIF89a")
    data += bytes([w, 0, h, 0, 0xF1, 0, 0])
    for r, g, b in palette:
        data += bytes([r, g, b])
    data += bytes([0x2C, 0, 0, 0, 0, w, 0, h, 0, 0, 2])
    for i in range(0, len(out), 255):
        block = out[i:i + 255]
        data += bytes([len(block)]) + block
    data += b"\x00"

    def comment(n):
        c = bytearray(b"\x21\xFE")
        for i in range(0, n, 255):
            c += bytes([min(255, n - i)]) + b"Z" * min(255, n - i)
        return c + b"\x00"

    target = 1297 - len(data) - 1  # the trailer
    n = target
    while len(comment(n)) > target:
        n -= 1
    assert len(comment(n)) == target, "the status picture cannot be filled to its size"
    data += comment(n) + b"\x3B"
    assert len(data) == 1297
    return bytes(data)


def raw_pictures():
    """Pictures embedded as they are, not drawn from SVG."""
    return [("online_status", online_status_gif())]


# ---------------------------------------------------------------------------
# The program's icon: a sound wave running into a pen's nib on a blue tile.

ICON_SIZES = (16, 20, 24, 32, 48, 256)


def app_icon(size):
    """The icon as SVG at `size` pixels. Below 32 pixels there is room for
    fewer, thicker strokes: four wave bars instead of seven and no shading."""
    small = size < 32
    v = 256
    tile = ('<defs><linearGradient id="t" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#3aa0f0"/>'
            '<stop offset="1" stop-color="#1a5fae"/></linearGradient>'
            '<linearGradient id="p" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#ffd54a"/>'
            '<stop offset="1" stop-color="#f29a1c"/></linearGradient></defs>'
            f'<rect x="8" y="8" width="240" height="240" rx="{40 if small else 52}" fill="url(#t)"/>')
    if not small:
        tile += '<rect x="16" y="16" width="224" height="100" rx="44" fill="#ffffff" fill-opacity="0.12"/>'
    if small:
        bars = [(40, 92), (84, 56), (128, 104), (172, 72)]
        width = 30
    else:
        bars = [(36, 60), (64, 110), (92, 70), (120, 140), (148, 84), (176, 116), (204, 52)]
        width = 18
    wave = "".join(f'<rect x="{x - width / 2}" y="{128 - h / 2 - 24}" width="{width}" height="{h}" rx="{width / 2}" '
                   'fill="#ffffff"/>' for x, h in bars)
    # The pen lies across the lower right, its nib at the wave's baseline.
    pen = ('<g transform="rotate(-45 170 190)">'
           f'<rect x="120" y="{172 if small else 176}" width="{110 if small else 100}" height="{36 if small else 28}" '
           'rx="6" fill="url(#p)" stroke="#7a4a08" stroke-width="4"/>'
           f'<path d="M120 {172 if small else 176} L80 190 L120 {208 if small else 204} Z" fill="#fbe7c4" '
           'stroke="#7a4a08" stroke-width="4" stroke-linejoin="round"/>'
           '<path d="M80 190 L94 185 L94 195 Z" fill="#3b2a10"/></g>')
    return svg(size, size, f'<g transform="scale({size / v})">{tile}{wave}{pen}</g>').replace(
        f'viewBox="0 0 {size} {size}"', f'viewBox="0 0 {size} {size}"')


def decode_png_rgba(data):
    """Pixels of an 8-bit RGBA, non-interlaced PNG (what rsvg-convert
    writes) as rows of bytes."""
    pos, width, height, idat = 8, 0, 0, b""
    while pos < len(data):
        length, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if tag == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert (depth, colour, interlace) == (8, 6, 0), "the icon's pictures are 8-bit RGBA"
        elif tag == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, rows, previous = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b, c = previous[i], previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def icon_entry_bitmap(size, png):
    """A 32-bit DIB icon image (BGRA bottom-up, then the AND mask), the form
    every Windows version reads at the small sizes."""
    _, _, rows = decode_png_rgba(png)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes(b for i in range(size) for b in (row[4 * i + 2], row[4 * i + 1], row[4 * i], row[4 * i + 3]))
                      for row in reversed(rows))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for i in range(size):
            if row[4 * i + 3] == 0:
                bits[i // 8] |= 0x80 >> (i % 8)
        mask += bits
    return header + pixels + bytes(mask)


def write_icon(path):
    images = []
    with tempfile.TemporaryDirectory() as work:
        for size in ICON_SIZES:
            svg_path, png_path = os.path.join(work, f"{size}.svg"), os.path.join(work, f"{size}.png")
            with open(svg_path, "w", encoding="utf-8") as f:
                f.write(app_icon(size))
            subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), "-o", png_path, svg_path], check=True)
            with open(png_path, "rb") as f:
                png = f.read()
            # The large picture stays PNG, as Windows keeps it since Vista.
            images.append((size, png if size >= 256 else icon_entry_bitmap(size, png)))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(data for _, data in images))


def identifier(name):
    return "k" + "".join(part.capitalize() for part in name.split("_"))


def main():
    if sys.argv[1] == "--icon":
        write_icon(sys.argv[2])
        return
    out_dir = sys.argv[1]
    png_dir = os.path.join(out_dir, "png")
    os.makedirs(png_dir, exist_ok=True)
    entries, larger = [], []
    for name, w, h, source in pictures():
        svg_path = os.path.join(png_dir, name + ".svg")
        with open(svg_path, "w", encoding="utf-8") as f:
            f.write(source)
        for scale, into in ((1, entries), (2, larger)):
            png_path = os.path.join(png_dir, name + (".png" if scale == 1 else "@2x.png"))
            subprocess.run(["rsvg-convert", "-w", str(w * scale), "-h", str(h * scale), "-o", png_path, svg_path],
                           check=True)
            with open(png_path, "rb") as f:
                into.append((name, f.read()))
    if "--png-only" in sys.argv:
        return
    entries += raw_pictures()
    with open(os.path.join(out_dir, "pictures.h"), "w", encoding="utf-8") as h:
        h.write("// Generated by resources/pictures/make_pictures.py: the program's pictures as PNG bytes.\n"
                "#pragma once\n\n#include <string_view>\n\nnamespace zelvo::pictures {\n\n")
        for name, _ in entries:
            h.write(f"extern const std::string_view {identifier(name)};\n")
        h.write("\n// The same picture drawn at twice its size; empty for one that has none.\n"
                "std::string_view atTwiceTheSize(std::string_view picture);\n")
        h.write("\n}  // namespace zelvo::pictures\n")
    with open(os.path.join(out_dir, "pictures.cpp"), "w", encoding="utf-8") as c:
        c.write('// Generated by resources/pictures/make_pictures.py.\n#include "pictures.h"\n\n'
                "namespace zelvo::pictures {\nnamespace {\n")
        for name, data in entries:
            c.write(f"constexpr unsigned char {identifier(name)}Bytes[] = {{")
            c.write(",".join(str(b) for b in data))
            c.write("};\n")
        for name, data in larger:
            c.write(f"constexpr unsigned char {identifier(name)}At2xBytes[] = {{")
            c.write(",".join(str(b) for b in data))
            c.write("};\n")
        c.write("}  // namespace\n\n")
        for name, _ in entries:
            ident = identifier(name)
            c.write(f"const std::string_view {ident}(reinterpret_cast<const char*>({ident}Bytes), sizeof {ident}Bytes);\n")
        c.write("\nstd::string_view atTwiceTheSize(std::string_view picture) {\n"
                "  struct Pair {\n    const unsigned char* picture;\n    std::string_view larger;\n  };\n"
                "  static const Pair pairs[] = {\n")
        for name, _ in larger:
            ident = identifier(name)
            c.write(f"      {{{ident}Bytes, {{reinterpret_cast<const char*>({ident}At2xBytes), sizeof {ident}At2xBytes}}}},\n")
        c.write("  };\n"
                "  for (const Pair& pair : pairs)\n"
                "    if (reinterpret_cast<const unsigned char*>(picture.data()) == pair.picture) return pair.larger;\n"
                "  return {};\n}\n")
        c.write("\n}  // namespace zelvo::pictures\n")


if __name__ == "__main__":
    main()
