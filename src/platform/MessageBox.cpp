#include "platform/MessageBox.h"

#include <cstdio>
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
    return std::exchange(presenter(), std::move(next));
}
