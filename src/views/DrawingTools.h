#pragma once
// The drawing tools of the Tools menu (DrawingTools.cpp): line, box, filled box, ellipse, filled
// ellipse, fill and colour replace; and the move-selection tool (MoveTool.cpp). Each is a row
// of the editor pane's tool table (EditorTools.cpp).

#include "views/EditorTools.h"

std::unique_ptr<EditorTool> makeLineTool();
std::unique_ptr<EditorTool> makeBoxTool();
std::unique_ptr<EditorTool> makeFilledBoxTool();
std::unique_ptr<EditorTool> makeEllipseTool();
std::unique_ptr<EditorTool> makeFilledEllipseTool();
std::unique_ptr<EditorTool> makeFillTool();
std::unique_ptr<EditorTool> makeReplaceTool();
std::unique_ptr<EditorTool> makeMoveTool();

// The drags start with a press of either button, Shift held or not, over the sprite outside
// paste mode; so do the fill and the colour replace. The drag then takes every move and release
// itself.
extern const FlagCase DRAWING_TOOL_TAKES[4];
// The move starts with a left press over the sprite outside paste mode; its drag then takes every
// move, release and press itself until it is placed or put back.
extern const FlagCase MOVE_TOOL_TAKES[1];
