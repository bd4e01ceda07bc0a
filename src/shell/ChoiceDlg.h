#pragma once
// CChoiceDlg: a question with three answers, one push button each (IDC_CHOICE_1 to
// IDC_CHOICE_3), and Cancel. DoModal gives the id of the answer pressed, or IDCANCEL.

#include "platform/Dialog.h"

#include <array>
#include <string>

class CChoiceDlg : public CDialog {
public:
    explicit CChoiceDlg(UINT templateId, CWnd* parent = nullptr);

    // Shows m_strQuestion, when the caller gave one, in place of the template's.
    bool OnInitDialog() override;

    std::string m_strQuestion;
    // Which of the answers (of up to three) can be chosen; the others are shown disabled.
    std::array<bool, 3> m_offered{true, true, true};

private:
    void OnChoice1();
    void OnChoice2();
    void OnChoice3();

    DECLARE_MESSAGE_MAP()
};
