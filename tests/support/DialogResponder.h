#pragma once
// Answers dialogs through their real controls, as a user would: typing into edits, pressing
// buttons, clicking list items, stepping up-down controls with the arrow keys. Controls are found
// by their id, which is each control widget's object name.

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// A dialog window as the user sees it.
class DialogDriver {
public:
    explicit DialogDriver(QWidget* dialog) : m_dialog(dialog) {}

    QWidget* window() const { return m_dialog; }
    bool isOpen() const;
    // The control of id; fails the test when the dialog has none.
    QWidget* control(int id) const;
    // The text a label, edit, button or drop-down list shows.
    QString text(int id) const;

    // Replaces an edit's text: selects all of it with Ctrl+A and types text over it.
    void type(int editId, const QString& text) const;
    void press(int buttonId) const; // a mouse click
    // A key pressed in a control; id 0 is the dialog itself.
    void pressKey(int id, int key) const;
    // Steps an edit's up-down with the arrow keys in the edit: Up for steps > 0, else Down.
    void stepUpDown(int editId, int steps) const;
    void clickItem(int listId, int row) const;
    void doubleClickItem(int listId, int row) const; // press, release, double click, release
    // Moves a drop-down list's selection to index with the arrow keys, or as far as the dialog
    // lets it go: a zoom box puts back a zoom the sprite cannot be shown at.
    void chooseItem(int comboId, int index) const;

private:
    QWidget* m_dialog;
};

// Runs answer on the next modal dialog once it is up, from inside its run. The answer is expected
// to close it; one still open afterwards fails the test and is cancelled.
void answerNextDialog(std::function<void(DialogDriver&)> answer);
// The same for the next modal dialog with the caption title, which comes up after others (a
// question asked once a file chooser has closed).
void answerNextDialog(const QString& title, std::function<void(DialogDriver&)> answer);

// Answers the next colour chooser: picks color and confirms, or cancels without one. With opening,
// it keeps there the colour the chooser opened on.
void answerNextColorDialog(std::optional<QColor> color, QColor* opening = nullptr);
