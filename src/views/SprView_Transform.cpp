// Whole-sprite transforms of the current sprite: one-pixel shifts with wrap-around, flip, mirror
// and resize; and Delete. The document carries them out.

#include "views/SprView.h"

#include "document/SprDoc.h"
#include "platform/MessageBox.h"
#include "shell/SpriteSizeDlg.h"

void CSprView::OnMoveUp() { GetDocument()->transformSprite(SpriteTransform::MoveUp); }

void CSprView::OnMoveDown() { GetDocument()->transformSprite(SpriteTransform::MoveDown); }

void CSprView::OnMoveRight() { GetDocument()->transformSprite(SpriteTransform::MoveRight); }

void CSprView::OnMoveLeft() { GetDocument()->transformSprite(SpriteTransform::MoveLeft); }

void CSprView::OnFlip() { GetDocument()->transformSprite(SpriteTransform::Flip); }

void CSprView::OnMirror() { GetDocument()->transformSprite(SpriteTransform::Mirror); }

// No sprite is named and no question is asked here: which sprites go is settled inside
// deleteSprites.
void CSprView::OnDeleteSprite() { GetDocument()->deleteSprites(); }

void CSprView::OnResize() {
    CSprDoc* doc = GetDocument();
    if (doc->m_store.records[0].width == 0 || doc->m_store.records[0].height == 0)
        return;
    CSpriteSizeDlg dlg;
    // The same two members carry the size in and the answer out, so OK without an edit asks for
    // the size the sprite already has, 32 by 48 for a 32 by 48 sprite.
    dlg.m_nWidth = doc->currentRecord().width;
    dlg.m_nHeight = doc->currentRecord().height;
    // Any result other than IDOK drops the entered size and leaves the document untouched.
    if (dlg.DoModal() == IDOK)
        doc->resizeSprite(dlg.m_nWidth, dlg.m_nHeight);
}
