/*
 * Tests TShowException, the box that shows a server error. The tests check its title and how a
 * longer label makes the box taller, with Details and Cancel moved below the label. They also
 * check which dialog result each button gives, and that either button closes the box.
 */
#include "hostaccess/forms/TShowException.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

class tst_TShowException : public QObject
{
    Q_OBJECT

private slots:
    void longTextGrowsTheBox();
    void buttonsCloseTheBox_data();
    void buttonsCloseTheBox();
};

void tst_TShowException::longTextGrowsTheBox()
{
    TShowException box;
    QCOMPARE(box.windowTitle(), QStringLiteral("Error occurred on the server"));
    box.SetLabelText(QStringLiteral("One line."));
    const int oneLine = box.height();
    box.SetLabelText(QStringLiteral("First line.\nSecond line.\nThird line.\nFourth line."));
    QVERIFY(box.height() > oneLine);
    const QRect label = box.FirstLevelText->geometry();
    // Details sits 16 pixels below the label's bottom edge, the box ends 45 pixels below Details,
    // and the label keeps a width of 480.
    QCOMPARE(box.Details->y(), label.bottom() + 1 + 16);
    QCOMPARE(box.Cancel->y(), box.Details->y());
    QCOMPARE(box.height(), box.Details->geometry().bottom() + 1 + 45);
    QCOMPARE(label.width(), 480);
}

void tst_TShowException::buttonsCloseTheBox_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("Details") << "Details" << int(QDialog::Accepted);
    QTest::newRow("Cancel") << "Cancel" << int(QDialog::Rejected);
}

void tst_TShowException::buttonsCloseTheBox()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    TShowException box;
    box.SetLabelText(QStringLiteral("CPF9801"));
    box.show();
    // Buttons are found by object name, so the row names must match the buttons' object names.
    QTest::mouseClick(box.findChild<QPushButton *>(button), Qt::LeftButton);
    QCOMPARE(box.result(), result);
    QVERIFY(!box.isVisible());
}

QTEST_MAIN(tst_TShowException)
#include "tst_TShowException.moc"
