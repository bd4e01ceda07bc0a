/*
 * Queues a zero timer that fires inside the chooser's own modal event loop, so the call must come
 * just before the code that opens the chooser.
 */
#include "FileDialogResponder.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

void answerNextFileDialog(std::optional<std::string> path) {
    QTimer::singleShot(0, [path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr) << "no file chooser is open";
        if (!path) {
            dialog->reject();
            return;
        }
        // This is the name of the field in Qt's own dialog; a native chooser would not have it.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(*path));
        QTest::keyClick(name, Qt::Key_Return);
        if (dialog->isVisible())
            dialog->reject(); // not accepted: the test's expectations on the outcome report it
    });
}
