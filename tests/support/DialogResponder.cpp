/*
 * Answers modal dialogs from inside their own event loops, using timers. The answer functions only
 * schedule a first look and return at once, so a test calls one before the code that opens the
 * dialog. The look repeats until a fitting modal widget is active, then hands it to the answer,
 * which works on it through a DialogDriver; the colour chooser is handled directly.
 */
#include "DialogResponder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

constexpr int RETRY_MILLISECONDS = 10;
constexpr int RETRIES = 300; // three seconds for the dialog to come up

// Runs then with the active modal dialog as soon as there is one (with the caption title, where
// one is given).
void whenModalUp(std::function<void(QWidget*)> then, std::optional<QString> title = std::nullopt,
                 int retriesLeft = RETRIES) {
    // The first look comes as soon as an event loop turns, later ones 10 ms apart. Each look is a
    // single shot that schedules its successor with one retry fewer, so no timer is left once the
    // dialog is found or the retries run out.
    QTimer::singleShot(retriesLeft == RETRIES ? 0 : RETRY_MILLISECONDS,
                       [then = std::move(then), title, retriesLeft]() mutable {
                           QWidget* modal = QApplication::activeModalWidget();
                           // A modal dialog with another caption counts as none yet, so the wait
                           // goes on until it closes and the wanted one appears.
                           if (modal && (!title || modal->windowTitle() == *title)) {
                               then(modal);
                               return;
                           }
                           if (retriesLeft == 0)
                               ADD_FAILURE() << "no modal dialog came up";
                           else
                               whenModalUp(std::move(then), title, retriesLeft - 1);
                       });
}

// The rectangle is in viewport coordinates and depends on the scroll position, so the row is
// scrolled into view before it is measured.
QPoint itemCentre(QListWidget& list, int row) {
    list.scrollToItem(list.item(row));
    return list.visualItemRect(list.item(row)).center();
}

} // namespace

bool DialogDriver::isOpen() const {
    return m_dialog && m_dialog->isVisible();
}

QWidget* DialogDriver::control(int id) const {
    // Only direct children are searched, so a control nested in another widget is not found under
    // its id. EXPECT_NE does not stop the caller, which then gets null.
    auto* found = m_dialog->findChild<QWidget*>(QString::number(id), Qt::FindDirectChildrenOnly);
    EXPECT_NE(found, nullptr) << "the dialog has no control " << id;
    return found;
}

QString DialogDriver::text(int id) const {
    QWidget* widget = control(id);
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->currentText();
    // Other kinds of widget give their window title, and a missing control gives an empty string.
    return widget ? widget->windowTitle() : QString();
}

void DialogDriver::type(int editId, const QString& text) const {
    QWidget* edit = control(editId);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    // Deleting first makes an empty text clear the edit, since keyClicks would then send no key
    // that replaces the selection.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

void DialogDriver::press(int buttonId) const {
    QTest::mouseClick(control(buttonId), Qt::LeftButton);
}

void DialogDriver::pressKey(int id, int key) const {
    QTest::keyClick(id == 0 ? m_dialog : control(id), Qt::Key(key));
}

void DialogDriver::stepUpDown(int editId, int steps) const {
    // One key click per step: -3 sends Down three times, 0 sends nothing.
    for (int i = 0; i < std::abs(steps); ++i)
        pressKey(editId, steps > 0 ? Qt::Key_Up : Qt::Key_Down);
}

void DialogDriver::clickItem(int listId, int row) const {
    auto* list = qobject_cast<QListWidget*>(control(listId));
    ASSERT_NE(list, nullptr);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, itemCentre(*list, row));
}

void DialogDriver::doubleClickItem(int listId, int row) const {
    auto* list = qobject_cast<QListWidget*>(control(listId));
    ASSERT_NE(list, nullptr);
    // Worked out once, so all the events below hit the same point even if the first click scrolls
    // the list.
    const QPoint at = itemCentre(*list, row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
}

void DialogDriver::chooseItem(int comboId, int index) const {
    auto* combo = qobject_cast<QComboBox*>(control(comboId));
    ASSERT_NE(combo, nullptr);
    ASSERT_TRUE(index >= 0 && index < combo->count());
    // The direction is taken afresh from the current index on each pass: going from 2 to 5 takes
    // three Downs.
    while (combo->currentIndex() != index) {
        const int before = combo->currentIndex();
        QTest::keyClick(combo, before < index ? Qt::Key_Down : Qt::Key_Up);
        if (combo->currentIndex() == before)
            return; // the dialog put the selection back: it goes no further
    }
}

namespace {

void answerModal(std::optional<QString> title, std::function<void(DialogDriver&)> answer) {
    whenModalUp(
        [answer = std::move(answer)](QWidget* modal) {
            // The answer may close and destroy the dialog; the QPointer then turns null, and the
            // check afterwards does not touch a deleted widget.
            QPointer<QWidget> dialog = modal;
            DialogDriver driver(modal);
            answer(driver);
            if (dialog && dialog->isVisible()) {
                ADD_FAILURE() << "the answer left the dialog open";
                // Rejecting ends the dialog's run, so the code that opened it can return instead
                // of blocking the test.
                if (auto* open = qobject_cast<QDialog*>(dialog.data()))
                    open->reject();
            }
        },
        std::move(title));
}

} // namespace

void answerNextDialog(std::function<void(DialogDriver&)> answer) {
    answerModal(std::nullopt, std::move(answer));
}

void answerNextDialog(const QString& title, std::function<void(DialogDriver&)> answer) {
    answerModal(title, std::move(answer));
}

// The chooser is answered later, so the colour is captured by value, while opening must point to
// something that still exists by then.
void answerNextColorDialog(std::optional<QColor> color, QColor* opening) {
    whenModalUp([color, opening](QWidget* modal) {
        auto* chooser = qobject_cast<QColorDialog*>(modal);
        if (!chooser) {
            ADD_FAILURE() << "the modal dialog is not a colour chooser";
            return;
        }
        auto* buttons = chooser->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        // Read before a colour is set, or it would hold the picked colour instead of the one the
        // chooser started with.
        if (opening)
            *opening = chooser->currentColor();
        if (color)
            chooser->setCurrentColor(*color);
        QTest::mouseClick(buttons->button(color ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel),
                          Qt::LeftButton);
    });
}
