#pragma once
// Records every message box shown while it lives, answering each with `answer`.

#include "platform/MessageBox.h"

#include <string>
#include <vector>

class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(int answer = IDOK) {
        m_previous = setMessageBoxPresenter([this, answer](const std::string& text, UINT type) {
            texts.push_back(text);
            types.push_back(type);
            return answer;
        });
    }
    ~MessageBoxRecorder() { setMessageBoxPresenter(std::move(m_previous)); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    std::vector<std::string> texts;
    std::vector<UINT> types; // of the same boxes, in the same order

private:
    MessageBoxPresenter m_previous;
};
