/*
 * Sends message texts through one replaceable presenter shared by the whole process, and turns the
 * file and memory failures of an action into such messages.
 */
#include "platform/MessageBox.h"

#include "platform/File.h"

#include <cstdio>
#include <new>
#include <utility>

namespace {

MessageBoxPresenter& presenter() {
    static MessageBoxPresenter current;
    return current;
}

} // namespace

int AfxMessageBox(const std::string& text, UINT type) {
    if (presenter())
        return presenter()(text, type);
    std::fprintf(stderr, "Vomra 1.0 Beta: %s\n", text.c_str());
    return IDOK;
}

MessageBoxPresenter setMessageBoxPresenter(MessageBoxPresenter next) {
    // The old presenter is moved out to the caller, who can install it again later.
    return std::exchange(presenter(), std::move(next));
}

bool runReportingFailures(const std::function<void()>& action) {
    try {
        // Exceptions of other types are not caught here and reach the caller.
        action();
        return true;
    } catch (const CFileException& e) {
        AfxMessageBox(e.GetErrorMessage(), MB_ICONEXCLAMATION);
    } catch (const std::bad_alloc&) {
        AfxMessageBox(causeText(CFileException::outOfMemory, textLanguage()), MB_ICONSTOP);
    }
    return false;
}
