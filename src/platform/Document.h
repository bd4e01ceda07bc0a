#pragma once
// CDocument: the data of the program, shown by its views in the order they were added.

#include "platform/CmdTarget.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CView;

// A place in a document's view list: 0 past the end.
using POSITION = std::size_t;

class CDocument : public CCmdTarget {
public:
    CDocument();
    ~CDocument() override;

    // The framework's preparation of a new document; true on success.
    virtual bool OnNewDocument();
    // The framework's reading of the document from the file at path; this one reads nothing.
    // A file that cannot be read throws CFileException.
    virtual bool OnOpenDocument(const char* path);
    // Throws CFileException when the file at path is none the document can read, before any
    // question about the changes it would replace; this one takes every file.
    virtual void CheckDocumentFile(const char* path);

    // Whether the document differs from the file it was last read from or saved to; this one
    // never does.
    virtual bool IsModified() const;
    // Called before the document's changes could be lost. A modified document asks whether to
    // save them and saves on Yes; true when the caller may go on (nothing to lose, saved, or not
    // to be saved), false on Cancel or when the save did not happen.
    virtual bool SaveModified();
    // Saves the document; true when it was saved. This one has nothing to save and succeeds. A
    // write that fails may throw CFileException.
    virtual bool DoFileSave();

    void AddView(CView* view);
    void RemoveView(CView* view);
    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& position) const;

    // Calls OnUpdate of every view but sender, which by default invalidates the whole view.
    void UpdateAllViews(CView* sender, std::intptr_t hint = 0, CObject* pHint = nullptr);

private:
    std::vector<CView*> m_views;
};
