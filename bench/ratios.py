#!/usr/bin/env python3
"""Prints the tracked figures of a bench run as one table: each figure, its physical reference,
the measured ratio and its target. Reads the JSON files the bench programs wrote into a folder;
a figure whose benchmarks did not run shows a dash."""

import json
import operator
import sys
from pathlib import Path

MIB = 1 << 20


def key(run):
    """The name a figure gives a benchmark: its name and its numeric arguments, without the
    settings Google Benchmark appends (iterations:8, real_time)."""
    parts = run.get("run_name", run["name"]).split("/")
    return "/".join([parts[0]] + [part for part in parts[1:] if part.isdigit()])


def load(folder):
    """Benchmark name (with its arguments) -> the run: the median of repetitions if there are
    any, else the fastest run of that name."""
    runs = {}
    for path in sorted(Path(folder).glob("*.json")):
        for run in json.loads(path.read_text()).get("benchmarks", []):
            name = key(run)
            if run.get("run_type") == "aggregate":
                if run.get("aggregate_name") == "median":
                    runs[name] = dict(run, median=True)
            elif not runs.get(name, {}).get("median"):
                best = runs.get(name)
                if best is None or run["real_time"] < best["real_time"]:
                    runs[name] = run
    return runs


def seconds(run):
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[run.get("time_unit", "ns")]
    return run["real_time"] * scale


def time_ratio(figure, reference):
    return lambda runs: seconds(runs[figure]) / seconds(runs[reference])


def cpu_seconds(run):
    return seconds(dict(run, real_time=run["cpu_time"]))


def cpu_ratio(figure, reference):
    """The CPU time of figure (the whole process's, where its benchmark measures that) over
    that of reference."""
    return lambda runs: cpu_seconds(runs[figure]) / cpu_seconds(runs[reference])


def milliseconds(name):
    return lambda runs: seconds(runs[name]) * 1e3


def counter(name, key, unit=1):
    return lambda runs: runs[name][key] / unit


def counter_ratio(figure, reference, key):
    return lambda runs: runs[figure][key] / runs[reference][key]


def counter_excess_mib(figure, reference, key):
    return lambda runs: (runs[figure][key] - runs[reference][key]) / MIB


LE = ("<=", operator.le)
LT = ("<", operator.lt)

# (figure, reference, how the ratio is computed, comparison, target)
FIGURES = [
    ("ScaleTo zoom 10 opaque", "memcpy of the same bytes",
     time_ratio("BM_ScaleTo_Zoom10_Opaque", "BM_Memcpy_Zoom10_Bytes"), LE, 1.5),
    ("editor full repaint 1280x1000 zoom 10 grid", "memcpy of the surface",
     time_ratio("BM_EditorRepaint", "BM_Memcpy_EditorSurface"), LE, 3),
    ("SprStore::Read 100 x 200x200", "read() of the file",
     time_ratio("BM_SprRead", "BM_RawRead"), LE, 1.5),
    ("undo of a whole-sprite stroke", "editor repaint",
     time_ratio("BM_EditorUndoWholeSpriteStroke", "BM_EditorRepaint"), LT, 1),
    ("redo of a whole-sprite stroke", "editor repaint",
     time_ratio("BM_EditorRedoWholeSpriteStroke", "BM_EditorRepaint"), LT, 1),
    ("history bytes after 1000 brush-8 presses", "painted bytes",
     counter("BM_HistoryBytesAfter1000Brush8Presses", "ratio"), LE, 3),
    ("palette swap over 100 x 200x200", "memcpy of the set's pixels",
     time_ratio("BM_PaletteSwap_HundredSprites", "BM_Memcpy_SetPixels"), LE, 3),
    ("flood fill of a 1000x1000 sprite", "memset of its pixels",
     time_ratio("BM_FloodFill_WholeSprite", "BM_Memset_SpritePixels"), LE, 4),
    ("box preview following the pointer, zoom 10", "the brush outline following it",
     time_ratio("BM_EditorBoxPreviewMove", "BM_EditorOutlineMove"), LE, 1.5),
    ("line preview following the pointer, zoom 10", "the brush outline following it",
     time_ratio("BM_EditorLinePreviewMove", "BM_EditorOutlineMove"), LE, 1.5),
    ("switching the current sprite", "memcpy of the screen surface",
     time_ratio("BM_EditorSwitchSprite", "BM_Memcpy_EditorSurface"), LE, 2),
    ("delete one of 100 x 200x200, with its repaint", "repaint of the sheet pane",
     time_ratio("BM_DeleteSprite", "BM_SheetRepaint"), LE, 2),
    ("move one of 100 x 200x200, with its repaint", "repaint of the sheet pane",
     time_ratio("BM_MoveSpriteLater", "BM_SheetRepaint"), LE, 2),
    ("bytes of a delete's step past its sprite's", "-",
     counter("BM_DeleteSprite", "record_bytes"), LE, 1024),
    ("wheel notch CPU, editor zoom 10: scroll and paint", "memcpy of the uncovered strip",
     cpu_ratio("BM_EditorWheelNotch", "BM_Memcpy_EditorWheelStrip"), LE, 3),
    ("wheel notch CPU, sheet: scroll and paint", "memcpy of the uncovered strip",
     cpu_ratio("BM_SheetWheelNotch", "BM_Memcpy_SheetWheelStrip"), LE, 3),
    ("wheel notch CPU, editor zoom 10: presented", "memcpy of the whole pane",
     cpu_ratio("BM_EditorWheelNotchPresented", "BM_Memcpy_EditorSurface"), LE, 1),
    ("wheel notch CPU, sheet: presented", "memcpy of the whole pane",
     cpu_ratio("BM_SheetWheelNotchPresented", "BM_Memcpy_SheetSurface"), LE, 1),
    ("wheel notch CPU with the X server's, editor zoom 10", "mtPaint's at 1000%, the same way",
     time_ratio("BM_Wheel_EditorZoom10", "BM_Wheel_MtPaintZoom10"), LE, 1),
    ("wheel notch CPU with the X server's, sheet", "mtPaint's at 1000%, the same way",
     time_ratio("BM_Wheel_Sheet", "BM_Wheel_MtPaintZoom10"), LE, 1),
    ("editor full repaint with the onion skin", "the same with it off",
     time_ratio("BM_EditorRepaintOnionSkinOn", "BM_EditorRepaintOnionSkinOff"), LE, 1.5),
    ("open 100 x 1000x1000: peak bytes", "bytes of the set",
     counter("BM_OpenHundredSpritesPeakMemory", "growth_per_set_byte"), LE, 1.5),
    ("open 100 x 1000x1000: time", "warm cat of the file",
     time_ratio("BM_OpenHundredSpritesPeakMemory", "BM_Cat_SetFile"), LE, 3),
    ("first paint, empty editor", "chrome reference",
     counter_ratio("BM_Startup_EmptyEditor", "BM_Startup_Chrome", "median_s"), LE, 1.05),
    ("first paint, 100-sprite set", "chrome reference",
     counter_ratio("BM_Startup_HundredSprites", "BM_Startup_Chrome", "median_s"), LE, 1.05),
    ("resident memory of the empty editor (MiB)", "minus the chrome reference's",
     counter_excess_mib("BM_Startup_EmptyEditor", "BM_Startup_Chrome", "rss_bytes"), LE, 4),
    ("save 100 x 1000x1000: time", "durable write (dd conv=fdatasync)",
     time_ratio("BM_SaveHundredSprites", "BM_RawWriteDurable_SetFile"), LE, 1.1),
    ("save 100 x 1000x1000: peak above the open set (MiB)", "-",
     counter("BM_SaveHundredSprites", "save_excess_bytes", MIB), LE, 8),
    ("recovery copy 100 x 200x200", "memcpy of the set's pixels",
     time_ratio("BM_RecoveryBytes/200", "BM_Memcpy_SetPixels/200"), LE, 1.5),
    ("recovery copy 100 x 1000x1000", "memcpy of the set's pixels",
     time_ratio("BM_RecoveryBytes/1000", "BM_Memcpy_SetPixels/1000"), LE, 1.5),
    ("brush stroke during a recovery copy of 100 x 1000x1000", "the same stroke without",
     time_ratio("BM_Brush8StrokeRepaint/1", "BM_Brush8StrokeRepaint/0"), LE, 1.2),
    ("vomra-spr info 100 x 1000x1000 (ms)", "-",
     milliseconds("BM_Cli_InfoLargeSet"), LT, 5),
    ("vomra-spr info 100 x 1000x1000: peak growth (MiB)", "-",
     counter("BM_Cli_InfoLargeSet", "peak_growth_bytes", MIB), LT, 8),
    ("vomra-spr export --frames 100 x 200x200", "raw I/O of the same bytes",
     time_ratio("BM_Cli_ExportFrames", "BM_Cli_ExportFrames_RawIo"), LE, 4),
    ("vomra-spr export --sheet 100 x 200x200", "raw I/O of the same bytes",
     time_ratio("BM_Cli_ExportSheet", "BM_Cli_ExportSheet_RawIo"), LE, 4),
    ("vomra-spr import of 100 frames of 200x200", "raw I/O of the same bytes",
     time_ratio("BM_Cli_ImportFrames", "BM_Cli_ImportFrames_RawIo"), LE, 2),
    ("vomra-spr import --sheet 100 x 200x200", "raw I/O of the same bytes",
     time_ratio("BM_Cli_ImportSheet", "BM_Cli_ImportSheet_RawIo"), LE, 2),
    ("vomra-spr refusing a sheet of 1e9 pixels (ms)", "-",
     milliseconds("BM_Cli_ExportHugeSheetRefused"), LT, 10),
    ("vomra-spr export --atlas --trim --pack 100 x 64..256", "writing the same PNG and JSON bytes",
     time_ratio("BM_Atlas_ExportTrimPack", "BM_Atlas_WriteSameBytes"), LE, 3),
    ("packing 100 rectangles (ms)", "-", milliseconds("BM_Atlas_Pack100"), LT, 10),
]


def main(folder):
    runs = load(folder)
    rows = [("figure", "reference", "measured", "target", "")]
    for figure, reference, measure, (sign, meets), target in FIGURES:
        try:
            value = measure(runs)
        except (KeyError, ZeroDivisionError):
            rows.append((figure, reference, "-", f"{sign} {target}", ""))
            continue
        verdict = "ok" if meets(value, target) else "MISSED"
        rows.append((figure, reference, f"{value:.2f}", f"{sign} {target}", verdict))
    widths = [max(len(row[i]) for row in rows) for i in range(len(rows[0]))]
    for n, row in enumerate(rows):
        print("  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip())
        if n == 0:
            print("  ".join("-" * width for width in widths))
    platforms = {run.get("label", "") for name, run in runs.items() if name.startswith("BM_Startup")}
    if any("offscreen" in platform for platform in platforms):
        print("\nThe first paints were taken offscreen, without an X server: a fallback, not the figure.")


if __name__ == "__main__":
    main(sys.argv[1])
