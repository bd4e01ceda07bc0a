// The Play sequence command of the editor pane: every use opens one more sequence preview.

#include "views/View2.h"

#include "document/SprDoc.h"
#include "shell/PlayDlg.h"

// The preview has no parent and owns itself: its Close button destroys it.
void CView2::OnPlaySequence() { new CPlayDlg(*GetDocument()); }
