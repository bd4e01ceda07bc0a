/*
 * Links a document and its views both ways: AddView and RemoveView change the list and the view's
 * back pointer together. The base hooks just succeed, so SaveModified asks nothing until a derived
 * class overrides IsModified.
 */
#include "platform/Document.h"

#include "platform/Ids.h"
#include "platform/MessageBox.h"
#include "platform/Resource.h"
#include "platform/View.h"

#include <algorithm>

CDocument::CDocument() = default;

CDocument::~CDocument() {
    // The views are not deleted, only cut loose, so none keeps a pointer to a destroyed document.
    for (CView* view : m_views)
        view->m_pDocument = nullptr;
}

bool CDocument::OnNewDocument() { return true; }

bool CDocument::OnOpenDocument(const char*) { return true; }

void CDocument::CheckDocumentFile(const char*) {}

bool CDocument::IsModified() const { return false; }

bool CDocument::SaveModified() {
    if (!IsModified())
        return true;
    switch (AfxMessageBox(AfxLoadString(AFX_IDP_ASK_TO_SAVE), MB_YESNOCANCEL | MB_ICONEXCLAMATION)) {
    case IDYES:
        return DoFileSave();
    case IDNO:
        return true;
    default: // Cancel, Esc or the close box
        return false;
    }
}

bool CDocument::DoFileSave() { return true; }

void CDocument::AddView(CView* view) {
    m_views.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view) {
    std::erase(m_views, view);
    // A view since added to another document keeps that newer pointer.
    if (view->m_pDocument == this)
        view->m_pDocument = nullptr;
}

POSITION CDocument::GetFirstViewPosition() const { return m_views.empty() ? 0 : 1; }

// A position is an index plus one and must not be 0 here: with two views, 1 gives the first and
// becomes 2, then 2 gives the second and becomes 0.
CView* CDocument::GetNextView(POSITION& position) const {
    CView* view = m_views[position - 1];
    position = position < m_views.size() ? position + 1 : 0;
    return view;
}

void CDocument::UpdateAllViews(CView* sender, std::intptr_t hint, CObject* pHint) {
    for (CView* view : m_views)
        if (view != sender)
            view->OnUpdate(sender, hint, pHint);
}

