#pragma once
// A document without the editor, as Open leaves it with a set, its canvases made as the panes
// would make them.

#include "BenchFolder.h"

#include "document/SprDoc.h"

#include <string>

// Opens set from a file, at the document's zoom, and makes both canvases hold it.
inline void openWithCanvases(CSprDoc& doc, const SprStore& set) {
    const BenchFolder folder;
    const std::string path = folder.file("set.spr");
    set.Write(path);
    doc.OnOpenDocument(path.c_str());
    const CSize sheet = doc.sheetCanvasSize();
    doc.sheetCanvas().Create(sheet.cx, sheet.cy, doc.m_palEntries.data());
    doc.zoomCanvas().Create(ZOOM_CANVAS_SIZE, ZOOM_CANVAS_SIZE, doc.m_palEntries.data());
    doc.rebuildSheetCanvas();
    doc.rebuildZoomCanvas();
    doc.m_nRedraw = REDRAW_NORMAL;
}
