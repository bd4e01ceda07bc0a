// The language of the editor's texts: Korean unless the command line or the choice stored by the
// View menu says English, whatever the locale; the menu's choice takes effect at the next start.

#include "EditorFixture.h"

#include "DialogResponder.h"
#include "platform/Ids.h"
#include "platform/Language.h"
#include "res/resource.h"
#include "shell/MainFrm.h"
#include "shell/SprApp.h"

#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QMenuBar>
#include <QSettings>

#include <optional>
#include <string>
#include <vector>

namespace {

// Starts the editor repeatedly with different command lines and stored choices, and checks which
// language its texts come out in. Each start follows the same path: the choice is written to the
// settings, startEditor reads it together with the arguments, and the menu bar, About box and
// messages are compared with the Korean or English wording. The menu's check marks are checked
// separately, since they follow the stored choice and not the language shown. The settings must be
// written before the start, and closeEditor must come before the next one.
class Language : public EditorFixture {
protected:
    // The text language is set by a free function, not held by the fixture, so a test that ended
    // in English would pass it on to the next one.
    ~Language() override { setTextLanguage(TextLanguage::korean); }

    QStringList menuBar() const {
        QStringList titles;
        for (const QAction* popup : mainWindow()->menuBar()->actions())
            titles << popup->text();
        return titles;
    }

    QMainWindow* mainWindow() const { return qobject_cast<QMainWindow*>(frame()->GetSafeHwnd()); }

    // What the About box shows: its button and its lines.
    QStringList aboutBox() const {
        QStringList shown;
        // The answer is set up before the command that opens the box; it fills the captured list,
        // which is complete by the time it is returned.
        answerNextDialog([&](DialogDriver& about) {
            shown << about.text(IDOK);
            for (const QLabel* label : about.window()->findChildren<QLabel*>())
                if (!label->text().isEmpty())
                    shown << label->text();
            about.press(IDOK);
        });
        frame()->OnCommand(ID_APP_ABOUT);
        return shown;
    }
};

// With nullopt the key is removed, so a value left by an earlier row cannot stand in for "no
// choice stored".
void storeLanguage(std::optional<int> choice) {
    QSettings settings("Vomra 1.0 Beta", "Vomra 1.0 Beta");
    if (choice)
        settings.setValue("Settings/Language", *choice);
    else
        settings.remove("Settings/Language");
}

const QStringList KOREAN_MENUS = {"파일(&F)", "편집(&E)", "스프라이트(&S)",
                                  "보기(&V)", "도구(&T)", "도움말(&H)"};
const QStringList ENGLISH_MENUS = {"&File", "&Edit", "&Sprite", "&View", "&Tools", "&Help"};

} // namespace

TEST_F(Language, CommandLineOverStoredChoiceOverKoreanWhateverTheLocale) {
    // Both the environment and Qt's default locale say English, so an editor that followed either
    // would fail the first row.
    qputenv("LANG", "en_US.UTF-8");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Row {
        std::vector<std::string> arguments;
        std::optional<int> stored; // 0 Korean, 1 English
        bool english;
    };
    const Row rows[] = {
        {{}, std::nullopt, false}, // an English desktop: still Korean
        {{"--lang", "en"}, std::nullopt, true},
        {{}, 1, true},
        {{}, 0, false},
        {{"--lang", "ko"}, 1, false},
        {{"--lang", "en"}, 0, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << &row - rows);
        storeLanguage(row.stored);
        ASSERT_TRUE(startEditor(row.arguments));
        EXPECT_EQ(menuBar(), row.english ? ENGLISH_MENUS : KOREAN_MENUS);
        // The menu's check is the stored choice, the language of the next start.
        const bool storedEnglish = row.stored == 1;
        // The two can differ: with "--lang ko" over a stored 1 the menus are Korean while English
        // is checked. With nothing stored, Korean is checked.
        EXPECT_EQ(frame()->QueryCommandState(ID_LANGUAGE_ENGLISH).m_nCheck, storedEnglish ? 1 : 0);
        EXPECT_EQ(frame()->QueryCommandState(ID_LANGUAGE_KOREAN).m_nCheck, storedEnglish ? 0 : 1);
        EXPECT_EQ(aboutBox(),
                  row.english
                      ? QStringList({"OK", " Vomra 1.0 Beta2", "8-bit sprite editor"})
                      : QStringList({"확인", " Vomra 1.0 Beta2", "8비트 스프라이트 편집기"}));
        // A width of 0 lies outside 32 to 200 and yields the first message; Cancel then closes the
        // dialog that the refusal left open.
        answerNextDialog([](DialogDriver& size) {
            size.type(IDC_WIDTH, "0");
            size.press(IDOK); // refused: the dialog stays
            size.press(IDCANCEL);
        });
        frame()->OnCommand(ID_ADD_SPRITE);
        const std::string missing = m_dir.file("missing.spr");
        m_app->OpenDocumentFile(missing.c_str());
        const std::vector<std::string> english = {"Please enter an integer between 32 and 200.",
                                                  "'" + missing + "': no such file"};
        const std::vector<std::string> korean = {"32와(과) 200 사이의 정수를 입력하십시오.",
                                                 "'" + missing + "': 파일을 찾을 수 없습니다."};
        EXPECT_EQ(m_messages.texts, row.english ? english : korean);
        // Emptied so that the next row compares just its own two messages.
        m_messages.texts.clear();
        closeEditor();
    }
    // The default locale is process-wide, so the English one must not reach later tests.
    QLocale::setDefault(QLocale::c());
}

// The choice is stored at once and shown by its check mark; the texts change at the next start.
TEST_F(Language, TheViewMenusChoiceTakesEffectAtTheNextStart) {
    ASSERT_TRUE(startEditor());
    EXPECT_EQ(frame()->QueryCommandState(ID_LANGUAGE_KOREAN).m_nCheck, 1);
    EXPECT_EQ(frame()->QueryCommandState(ID_LANGUAGE_ENGLISH).m_nCheck, 0);
    frame()->OnCommand(ID_LANGUAGE_ENGLISH);
    EXPECT_EQ(frame()->QueryCommandState(ID_LANGUAGE_KOREAN).m_nCheck, 0);
    EXPECT_EQ(frame()->QueryCommandState(ID_LANGUAGE_ENGLISH).m_nCheck, 1);
    EXPECT_EQ(menuBar(), KOREAN_MENUS);
    closeEditor();

    // Started without arguments, so English can come only from the stored choice.
    ASSERT_TRUE(startEditor());
    EXPECT_EQ(menuBar(), ENGLISH_MENUS);
    EXPECT_EQ(frame()->QueryCommandState(ID_LANGUAGE_ENGLISH).m_nCheck, 1);
    frame()->OnCommand(ID_LANGUAGE_KOREAN);
    closeEditor();

    ASSERT_TRUE(startEditor());
    EXPECT_EQ(menuBar(), KOREAN_MENUS);
}
