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

    void AddView(CView* view);
    void RemoveView(CView* view);
    POSITION GetFirstViewPosition() const;
    CView* GetNextView(POSITION& position) const;

    // Calls OnUpdate of every view but sender, which by default invalidates the whole view.
    void UpdateAllViews(CView* sender, std::intptr_t hint = 0, CObject* pHint = nullptr);

private:
    std::vector<CView*> m_views;
};
