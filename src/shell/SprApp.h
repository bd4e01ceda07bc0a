#pragma once
// CSprApp: the application object. It starts the program: settings, the document template, the
// document with its frame and panes, and the final caption.

#include "platform/App.h"

class CSprApp : public CWinApp {
public:
    bool InitInstance() override;
    void OnAppAbout();

    DECLARE_MESSAGE_MAP()
};
