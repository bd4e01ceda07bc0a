// Nothing the user changed goes without a question: New, Open, a dropped file and closing the
// window ask whether to save a changed set, and each answer does what it says.

#include "EditorFixture.h"
#include "FileDialogResponder.h"

#include "document/SprDoc.h"
#include "platform/App.h"
#include "platform/Ids.h"
#include "platform/MessageBox.h"
#include "res/resource.h"
#include "shell/MainFrm.h"
#include "shell/SprApp.h"

#include <filesystem>
#include <functional>
#include <string>

namespace {

constexpr const char* SAVE_QUESTION = "변경된 내용을 저장하시겠습니까?";

enum class Answer { Yes, YesButTheSaveFails, No, Cancel };

struct Case {
    const char* command;
    Answer answer;
};

class UnsavedChanges : public EditorFixture, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        ASSERT_TRUE(startEditor());
        std::filesystem::create_directory(m_dir.file("sets"));
        doc()->addSprite(40, 40);
        answerNextFileDialog(m_other);
        frame()->OnCommand(ID_SAVE_SPR_AS);
        answerNextFileDialog(m_named);
        frame()->OnCommand(ID_SAVE_SPR_AS);
        ASSERT_EQ(doc()->m_strFileName, m_named);
        ASSERT_FALSE(doc()->IsModified());
        m_savedBytes = readBytes(m_named);
    }

    // Runs the command as the user reaches it; true when it went on (the set was replaced or
    // the window closed).
    bool run(const std::string& command) {
        if (command == "New") {
            frame()->OnCommand(ID_FILE_NEW);
            return doc()->m_bHasSprites == 0;
        }
        if (command == "Open") {
            answerNextFileDialog(m_other);
            frame()->OnCommand(ID_OPEN_SPR);
            return doc()->m_strFileName == m_other;
        }
        if (command == "Drop") {
            drop(m_other);
            return doc()->m_strFileName == m_other;
        }
        closeEditor();
        return m_app->m_pMainWnd == nullptr;
    }

    const std::string m_named = m_dir.file("sets/named.spr");
    const std::string m_other = m_dir.file("other.spr");
    std::vector<std::uint8_t> m_savedBytes;
};

} // namespace

TEST_P(UnsavedChanges, EachAnswerDoesWhatItSays) {
    const Case c = GetParam();
    doc()->addSprite(32, 32);
    ASSERT_TRUE(doc()->IsModified());
    switch (c.answer) {
    case Answer::Yes:
        m_answers.push_back(IDYES);
        break;
    case Answer::YesButTheSaveFails:
        std::filesystem::remove_all(m_dir.file("sets")); // the file's folder has gone
        m_answers.push_back(IDYES);
        break;
    case Answer::No:
        m_answers.push_back(IDNO);
        break;
    case Answer::Cancel:
        m_answers.push_back(IDCANCEL);
        break;
    }
    const bool wentOn = run(c.command);

    ASSERT_EQ(m_questions, std::vector<std::string>{SAVE_QUESTION});
    const bool goesOn = c.answer == Answer::Yes || c.answer == Answer::No;
    EXPECT_EQ(wentOn, goesOn);
    if (c.answer == Answer::YesButTheSaveFails) {
        ASSERT_EQ(m_messages.texts.size(), 1u); // the failed save, by the file's name
        EXPECT_NE(m_messages.texts[0].find("named.spr"), std::string::npos);
        EXPECT_EQ(doc()->m_nLastSprite, 1); // and the set is still there
    } else {
        EXPECT_TRUE(m_messages.texts.empty());
        const bool saved = c.answer == Answer::Yes;
        EXPECT_EQ(readBytes(m_named) != m_savedBytes, saved);
    }
}

namespace {

// Every command that replaces the set or ends the program, with every answer.
std::vector<Case> everyCommandAndAnswer() {
    std::vector<Case> cases;
    for (const char* command : {"New", "Open", "Drop", "Exit"})
        for (Answer answer : {Answer::Yes, Answer::YesButTheSaveFails, Answer::No, Answer::Cancel})
            cases.push_back({command, answer});
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    const char* answers[] = {"Yes", "YesButTheSaveFails", "No", "Cancel"};
    return std::string(info.param.command) + answers[int(info.param.answer)];
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Commands, UnsavedChanges, ::testing::ValuesIn(everyCommandAndAnswer()),
                         caseName);

class SaveQuestion : public EditorFixture {
protected:
    void SetUp() override { ASSERT_TRUE(startEditor()); }
};

// A set as it was opened or saved, or undone back to that, is never asked about.
TEST_F(SaveQuestion, IsNeverAskedOfAnUnchangedSet) {
    frame()->OnCommand(ID_FILE_NEW);
    doc()->addSprite(40, 40);
    frame()->OnCommand(ID_EDIT_UNDO);
    frame()->OnCommand(ID_FILE_NEW);
    const std::string path = m_dir.file("a.spr");
    doc()->addSprite(40, 40);
    answerNextFileDialog(path);
    frame()->OnCommand(ID_SAVE_SPR);
    answerNextFileDialog(path);
    frame()->OnCommand(ID_OPEN_SPR);
    closeEditor();
    EXPECT_EQ(m_app->m_pMainWnd, nullptr);
    EXPECT_TRUE(m_questions.empty());
}

// A never-saved set asks for a name under Yes; cancelling that chooser cancels New.
TEST_F(SaveQuestion, YesForANeverSavedSetAsksForANameWhoseCancelCancelsNew) {
    doc()->addSprite(40, 40);
    m_answers = {IDYES, IDYES};
    answerNextFileDialog(std::nullopt);
    frame()->OnCommand(ID_FILE_NEW);
    EXPECT_EQ(doc()->m_bHasSprites, 1);
    const std::string path = m_dir.file("named.spr");
    answerNextFileDialog(path);
    frame()->OnCommand(ID_FILE_NEW);
    EXPECT_EQ(doc()->m_bHasSprites, 0);
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(m_questions.size(), 2u);
}
