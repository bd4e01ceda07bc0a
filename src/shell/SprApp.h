#pragma once
// CSprApp: the application object. It starts the program: settings, the document template, the
// document with its frame and panes, the language of the texts, and the final caption.

#include "platform/App.h"
#include "platform/Language.h"

class CSprApp : public CWinApp {
public:
    bool InitInstance() override;
    void OnAppAbout();
    void OnLanguageKorean();
    void OnLanguageEnglish();
    void OnUpdateLanguageKorean(CCmdUI* pCmdUI);
    void OnUpdateLanguageEnglish(CCmdUI* pCmdUI);

private:
    void chooseLanguage(TextLanguage language);
    // The language the settings hold, which the next start without --lang takes.
    TextLanguage m_nextLanguage = TextLanguage::korean;

    DECLARE_MESSAGE_MAP()
};
