#pragma once
// SetChange: what one edit of the set changed, as the document's one exit (CSprDoc::changed)
// tells its views and listeners; SprDocListener: whoever else shows or keeps part of the set.

#include "platform/Types.h"

// The kinds of change, from the least to the most the panes must do to show them. The exit's
// table gives each its canvas work, redraw mode and hint (SprDoc_Edit.cpp).
enum class ChangeKind {
    Cells,   // cells of the current sprite that a stroke painted: shown at once, cell by cell
    Area,    // a rectangle of one sprite's pixels
    Sprite,  // one sprite as a whole: its pixels or its centre (or every sprite's centre)
    Palette, // the colours of the palette
    Layout,  // the layout of the set: sprites added, removed, moved or resized, or the pixels
             // of every sprite; the current sprite is shown
    Set,     // another set: New, Open
    Current, // another sprite was made current, or one joined or left the selection; the set is
             // as it was
    Shown,   // the current sprite and the selection are shown afresh (at another zoom, after a
             // selection went, say); the set is as it was
    // the named sequences kept beside the set; its sprites are as they were
    Sequences,
};

struct SetChange {
    SetChange(ChangeKind what, int index = 0, const CRect& pixels = CRect())
        : kind(what), sprite(index), area(pixels) {}

    ChangeKind kind;
    int sprite; // the sprite changed (Layout: the current one; Current: the one before)
    CRect area; // Cells and Area: the pixels changed, in sprite pixels
    // Layout: the first sprite whose place on the sheet, or whose picture, may have changed;
    // the ones before it are as they were.
    int firstMoved = 0;
    // Layout: sprites were inserted, removed or moved, so that sprite numbers now name other
    // sprites. The document has renumbered what it keeps (the current sprite, the previews'
    // sequences, the named sequences); whoever keeps numbers of its own takes them anew.
    bool renumbered = false;
};

// Told of every change through the exit, after the views. A listener registers with the
// document it shows (CSprDoc::addListener) and leaves before it goes.
class SprDocListener {
public:
    virtual void OnSetChanged(const SetChange& change) = 0;
    // The set as it is now was written to its file; it changed in nothing.
    virtual void OnSetSaved() {}

protected:
    ~SprDocListener() = default;
};
