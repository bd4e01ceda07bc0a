#pragma once
// What the main window's parts share inside the platform layer: the frame (Frame.cpp), its
// toolbar (ToolBar.cpp), status bar (StatusBar.cpp) and splitter (Splitter.cpp). Only those
// files include it; it names Qt classes without including Qt.

#include "platform/Types.h"

class CCmdUI;
class CWnd;
class QAction;
class QMainWindow;
class QString;

// The dynamic property that carries a control bar's id on its widget.
inline constexpr char kControlBarId[] = "vomraControlBarId";
// The bar's own bits of a control-bar style; the rest are window styles.
inline constexpr DWORD kBarStyleBits = 0xFFFF;

QMainWindow* mainWindowOf(const CWnd* wnd);

// A command's string is "status prompt\ntooltip".
QString commandPrompt(UINT id);
UINT commandOf(const QAction* action);
// Menu items and toolbar buttons show the state the route gives their command; they are
// checkable only while checked, so that an unchecked one shows no check box.
void showState(QAction* action, const CCmdUI& state);
