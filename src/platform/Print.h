#pragma once
// CPrintInfo: one print job of a view, from its preparation (the printer, chosen in the print
// dialog or given) to the page it prints. The printer itself stays inside the windowing layer.

#include "platform/Types.h"

#include <memory>

class CPrintInfo {
public:
    CPrintInfo();
    ~CPrintInfo();
    CPrintInfo(const CPrintInfo&) = delete;
    CPrintInfo& operator=(const CPrintInfo&) = delete;

    bool m_bDirect = false; // printed without the print dialog

    struct Printer;
    std::unique_ptr<Printer> m_pPrinter; // chosen by CView::DoPreparePrinting
};
