// Printing a view: the job's printer (the print dialog, the command line's printer or PDF file,
// or the default printer) and the one page, on which the view's OnDraw is rendered onto a
// surface of the view's extent and fitted to the printable area.

#include "platform/Print.h"

#include "platform/App.h"
#include "platform/DC.h"
#include "platform/File.h"
#include "platform/Ids.h"
#include "platform/MessageBox.h"
#include "platform/Resource.h"
#include "platform/View.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::uint32_t kPaperColor = 0xFFFFFF;

bool namesPdfFile(const QString& name) {
    return name.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive);
}

// The printer the command line's print job names: a PDF file or a printer by name.
void selectNamedPrinter(QPrinter& printer, const std::string& name) {
    const QString target = QString::fromStdString(name);
    if (namesPdfFile(target)) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(target);
    } else {
        printer.setPrinterName(target);
    }
}

// Without any printer Qt falls back to PDF output with no file to write.
bool hasTarget(const QPrinter& printer) {
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return !printer.outputFileName().isEmpty();
    return printer.isValid();
}

QString targetName(const QPrinter& printer) {
    return printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
}

// No printer to print on: the default one, or the printer the command line names.
std::string noPrinterText(const CCommandLineInfo* command) {
    if (command && command->m_nShellCommand == CCommandLineInfo::FilePrintTo)
        return AfxFormatString(AFX_IDP_PRINTER_NOT_FOUND, {command->m_strPrinterName});
    return AfxLoadString(AFX_IDP_NO_PRINTER);
}

// Why a PDF file cannot be written, worded as every other failure to write a file; empty when it
// can. It is opened for writing as Qt opens it, but ahead of Qt, which gives no reason and warns on
// standard error of its own failure.
std::string pdfFileRefusal(const QPrinter& printer) {
    const std::string path = printer.outputFileName().toStdString();
    const int fd = ::open(QFile::encodeName(printer.outputFileName()).constData(),
                          O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    const int error = errno;
    if (fd >= 0) {
        ::close(fd);
        return {};
    }
    const std::string failed = AfxLoadString(AFX_IDP_PRINT_FAILED);
    return CFileException(writeFailureCause(error, path), path, error, failed, failed)
        .GetErrorMessage();
}

// The page could not begin on a target that could be written: Qt gives no reason.
std::string pageFailureText(const QPrinter& printer) {
    return targetName(printer).toStdString() + ": " + AfxLoadString(AFX_IDP_PRINT_FAILED);
}

} // namespace

struct CPrintInfo::Printer {
    QPrinter printer{QPrinter::HighResolution};
};

CPrintInfo::CPrintInfo() : m_pPrinter(std::make_unique<Printer>()) {}

CPrintInfo::~CPrintInfo() = default;

void CView::OnFilePrint() {
    printPage(false);
}

void CView::OnFilePrintDirect() {
    printPage(true);
}

bool CView::OnPreparePrinting(CPrintInfo* /*pInfo*/) {
    return false;
}

void CView::OnBeginPrinting(CDC* /*dc*/, CPrintInfo* /*pInfo*/) {}

void CView::OnEndPrinting(CDC* /*dc*/, CPrintInfo* /*pInfo*/) {}

bool CView::DoPreparePrinting(CPrintInfo* pInfo) {
    QPrinter& printer = pInfo->m_pPrinter->printer;
    const CWinApp* app = AfxGetApp();
    const CCommandLineInfo* command = app ? app->m_pCmdInfo : nullptr;
    if (command && command->m_nShellCommand == CCommandLineInfo::FilePrintTo)
        selectNamedPrinter(printer, command->m_strPrinterName);
    if (!pInfo->m_bDirect) {
        QPrintDialog dialog(&printer, m_hWnd ? m_hWnd->window() : nullptr);
        if (dialog.exec() != QDialog::Accepted)
            return false;
    }
    if (!hasTarget(printer)) {
        AfxMessageBox(noPrinterText(command), MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

// The page: the view drawn from its origin over its whole extent, white where it draws nothing,
// scaled as large as the printable area allows with square pixels.
void CView::printPage(bool direct) {
    CPrintInfo info;
    info.m_bDirect = direct;
    if (!OnPreparePrinting(&info))
        return;
    const auto* scrolling = dynamic_cast<const CScrollView*>(this);
    CRect client;
    GetClientRect(&client);
    const CSize extent = scrolling ? scrolling->GetTotalSize() : client.Size();
    if (extent.cx <= 0 || extent.cy <= 0)
        return;

    CSurface page(extent.cx, extent.cy, kPaperColor);
    CDC dc(page);
    OnBeginPrinting(&dc, &info);
    OnPrepareDC(&dc, &info);
    m_bPrinting = true;
    OnDraw(&dc);
    m_bPrinting = false;
    OnEndPrinting(&dc, &info);

    QPrinter& printer = info.m_pPrinter->printer;
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        if (const std::string refusal = pdfFileRefusal(printer); !refusal.empty()) {
            AfxMessageBox(refusal, MB_ICONEXCLAMATION);
            return;
        }
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        AfxMessageBox(pageFailureText(printer), MB_ICONEXCLAMATION);
        return;
    }
    const QImage image(reinterpret_cast<const uchar*>(page.Row(0)), page.Width(), page.Height(),
                       qsizetype(page.Width()) * 4, QImage::Format_RGB32);
    const QRect area = painter.viewport();
    const QSize fitted = image.size().scaled(area.size(), Qt::KeepAspectRatio);
    painter.drawImage(QRect(QPoint(0, 0), fitted), image);
    painter.end();
    if (CWinApp* app = AfxGetApp(); app && app->m_pCmdInfo)
        app->m_bPrintJobDone = true; // the command line's print job has printed its page
}
