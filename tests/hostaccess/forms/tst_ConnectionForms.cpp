/*
 * Tests the connection forms as real, shown windows. The confirm and change-system dialogs must
 * close with the result of the button pressed, or Rejected on Escape. The progress form must
 * ignore close and Escape. Its status label must grow to fit a long disconnect offer.
 */
#include "hostaccess/forms/TChgSysForm.h"
#include "hostaccess/forms/TConfirmForm.h"
#include "hostaccess/forms/TProgressForm.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

#include <memory>

class tst_ConnectionForms : public QObject
{
    Q_OBJECT

private slots:
    void buttonsCloseWithTheirResult_data();
    void buttonsCloseWithTheirResult();
    void progressBoxStaysUntilRemoved();
    void offeredDisconnectShowsItsWholeText();
};

void tst_ConnectionForms::buttonsCloseWithTheirResult_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("button"); // empty: Escape
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("result");

    QTest::newRow("Confirm Yes") << "confirm" << "Button1" << "&Yes" << int(QDialog::Accepted);
    QTest::newRow("Confirm No") << "confirm" << "Button2" << "&No" << int(QDialog::Rejected);
    QTest::newRow("Confirm Escape") << "confirm" << "" << "" << int(QDialog::Rejected);
    // The change-system form's buttons run opposite to the confirm form's: here Button2 accepts
    // and Button1 cancels.
    QTest::newRow("Change connection Continue")
        << "change" << "Button2" << "Continue" << int(QDialog::Accepted);
    QTest::newRow("Change connection Cancel")
        << "change" << "Button1" << "Cancel" << int(QDialog::Rejected);
    QTest::newRow("Change connection Escape") << "change" << "" << "" << int(QDialog::Rejected);
}

void tst_ConnectionForms::buttonsCloseWithTheirResult()
{
    QFETCH(QString, form);
    QFETCH(QString, button);
    QFETCH(QString, caption);
    QFETCH(int, result);

    // Held as QDialog so both forms go through the same steps below.
    std::unique_ptr<QDialog> dialog;
    if (form == QLatin1String("confirm"))
        dialog = std::make_unique<TConfirmForm>();
    else
        dialog = std::make_unique<TChgSysForm>();
    dialog->show();
    // Escape is sent to the dialog itself, so the dialog must be shown and exposed first.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));

    if (button.isEmpty()) {
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
    } else {
        auto *pushButton = dialog->findChild<QPushButton *>(button);
        QVERIFY(pushButton);
        QCOMPARE(pushButton->text(), caption);
        pushButton->click();
    }
    // Both checks are needed: a button that set the result without hiding the dialog, or hid it
    // with the wrong result, fails here.
    QVERIFY(dialog->isHidden());
    QCOMPARE(dialog->result(), result);
}

void tst_ConnectionForms::progressBoxStaysUntilRemoved()
{
    TProgressForm progress;
    QCOMPARE(progress.windowTitle(), QStringLiteral("Loading System Information"));
    QCOMPARE(progress.Bar->minimum(), 0);
    QCOMPARE(progress.Bar->maximum(), 100);
    progress.show();
    QVERIFY(QTest::qWaitForWindowExposed(&progress));

    progress.close();
    QTest::keyClick(&progress, Qt::Key_Escape);
    // Neither close() nor Escape may take the box down; it stays until the code that showed it
    // removes it.
    QVERIFY(progress.isVisible());
    QVERIFY(!progress.grab().isNull());
}

// The box was sized for a one-line status, and the longer offer lost its first line.
void tst_ConnectionForms::offeredDisconnectShowsItsWholeText()
{
    TProgressForm progress;
    progress.Status->setText(QStringLiteral("Connecting to DEMO"));
    progress.show();
    QVERIFY(QTest::qWaitForWindowExposed(&progress));
    progress.offerDisconnect(QStringLiteral("Waiting for DEMO (address 127.0.0.1, port 9918) to answer.  "
                                            "Disconnect to stop waiting for the host."),
                             [] {});
    QTRY_VERIFY(progress.Disconnect->isVisible());
    // heightForWidth gives the height the wrapped text needs at the label's current width; a
    // shorter label clips lines. On failure the message prints both heights.
    QVERIFY2(progress.Status->height() >= progress.Status->heightForWidth(progress.Status->width()),
             qPrintable(QStringLiteral("%1 < %2").arg(progress.Status->height())
                            .arg(progress.Status->heightForWidth(progress.Status->width()))));
    // The shown button must also lie inside the form, not past its edge.
    QVERIFY(progress.rect().contains(progress.Disconnect->geometry()));
}

QTEST_MAIN(tst_ConnectionForms)
#include "tst_ConnectionForms.moc"
