#include "platform/MessageBox.h"

#include "platform/File.h"

#include <cstdio>
#include <memory>
#include <new>
#include <utility>

namespace {

MessageBoxPresenter& presenter() {
    static MessageBoxPresenter current;
    return current;
}

// Memory held back for reporting that memory ran short: it is given back before a report, so that
// the box's window, texts and icon can be made when nothing else can, and held back again at the
// next way in.
constexpr std::size_t REPORT_RESERVE = std::size_t(8) << 20;

std::unique_ptr<char[]>& reportReserve() {
    static std::unique_ptr<char[]> reserve;
    return reserve;
}

// Shows the text that makeText builds. Where memory cannot make the box even so, fallback, which
// needs none, goes to standard error instead, and the program goes on.
template <typename MakeText>
void reportFailure(const char* fallback, const MakeText& makeText, UINT type) {
    reportReserve().reset();
    try {
        AfxMessageBox(makeText(), type);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "Vomra 1.0 Beta: %s\n", fallback);
    }
}

std::size_t shownBoxes = 0;

} // namespace

int AfxMessageBox(const std::string& text, UINT type) {
    ++shownBoxes;
    if (presenter())
        return presenter()(text, type);
    std::fprintf(stderr, "Vomra 1.0 Beta: %s\n", text.c_str());
    return IDOK;
}

std::size_t messageBoxCount() {
    return shownBoxes;
}

MessageBoxPresenter setMessageBoxPresenter(MessageBoxPresenter next) {
    // The old presenter is moved out to the caller, who can install it again later.
    return std::exchange(presenter(), std::move(next));
}

bool runReportingFailures(const std::function<void()>& action) {
    if (!reportReserve())
        reportReserve().reset(new (std::nothrow) char[REPORT_RESERVE]);
    try {
        action();
        return true;
    } catch (const CFileException& e) {
        reportFailure(
            e.what(), [&e] { return e.GetErrorMessage(); }, MB_ICONEXCLAMATION);
    } catch (const std::bad_alloc&) {
        const char* text = causeText(CFileException::outOfMemory, textLanguage());
        reportFailure(
            text, [text] { return std::string(text); }, MB_ICONSTOP);
    }
    return false;
}
