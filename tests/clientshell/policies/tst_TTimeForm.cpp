/*
 * Tests TTimeForm against an editor list, m_editor, which init refills with two Monday periods in
 * reverse order of start time. init also installs a Dialogs responder that records every box text
 * and returns m_answer, so a test sets m_answer before clicking to choose how boxes are answered;
 * cleanup removes the responder. open builds a new form over m_editor with a factory that tags
 * every new period "new". enter and select fill the inputs and pick rows with real mouse clicks,
 * while described and shown render the editor list and the dialog rows for comparison.
 */
#include "clientshell/policies/PeriodTime.h"
#include "clientshell/policies/TTimeForm.h"
#include "platform/Dialogs.h"

#include <QComboBox>
#include <QPushButton>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The name makes each period's data object visible in described(), so tests can tell which split
// part kept which data.
struct Tag : PeriodData
{
    explicit Tag(QString name) : name(std::move(name)) {}
    QString name;
};

Period period(const QString &start, const QString &end, const QString &day, const QString &tag)
{
    // Every caller passes times as "HH:mm:ss"; any other format would give an invalid QTime.
    return {QTime::fromString(start, "HH:mm:ss"), QTime::fromString(end, "HH:mm:ss"), day, std::make_shared<Tag>(tag)};
}

// "Monday 08:00:00-17:00:00 a" per period.
QStringList described(const QList<Period> &periods)
{
    QStringList list;
    for (const Period &period : periods)
        list << QStringLiteral("%1 %2-%3 %4")
                    .arg(period.day, PeriodTime::hostText(period.start), PeriodTime::hostText(period.end),
                         static_cast<const Tag &>(*period.data).name);
    return list;
}

// The rows as the dialog shows them: start, end and day.
QStringList shown(const QTreeWidget &list)
{
    QStringList rows;
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list.topLevelItem(i);
        // Columns 1 to 3 hold the start, end and day; column 0 is not compared.
        rows << item->text(1) + " " + item->text(2) + " " + item->text(3);
    }
    return rows;
}

} // namespace

// The time-period dialog offscreen: what Add, Update, Delete, Apply, OK and Cancel leave
// in the dialog and in the editor's list, answering its boxes.
class tst_TTimeForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void opensSortedWithNothingToApply();
    void splitConfirmedReachesTheEditorOnOk();
    void cancelledConfirmationKeepsEverything();
    void refusalsAreShown_data();
    void refusalsAreShown();
    void updateKeepsTheSettings();
    void deleteToEmptyDisablesApply();
    void cancelKeepsWhatApplyCopied();

private:
    std::unique_ptr<TTimeForm> open();
    void enter(TTimeForm &form, const QString &start, const QString &end, const QString &day);
    void select(TTimeForm &form, int row);

    QList<Period> m_editor;
    QStringList m_boxes;
    // The answer the responder gives to every box; init resets it to Yes.
    Dialogs::Button m_answer = Dialogs::Yes;
};

void tst_TTimeForm::init()
{
    // Period b is listed before a, so the dialog's sorting by start time can be seen.
    m_editor = {period("13:00:00", "17:00:00", "Monday", "b"), period("08:00:00", "12:00:00", "Monday", "a")};
    m_boxes.clear();
    m_answer = Dialogs::Yes;
    // The responder captures this, so cleanup must remove it before the test object's members go
    // away.
    Dialogs::setResponder([this](const Dialogs::Box &box) {
        m_boxes << box.text;
        return m_answer;
    });
}

void tst_TTimeForm::cleanup()
{
    Dialogs::setResponder({});
}

std::unique_ptr<TTimeForm> tst_TTimeForm::open()
{
    // The form edits m_editor through a pointer; the tests below show the changes reaching it only
    // on OK or Apply.
    auto form = std::make_unique<TTimeForm>(nullptr, &m_editor, [] { return std::make_shared<Tag>("new"); });
    // The form is shown so the list has geometry for select's click on an item rectangle.
    form->show();
    return form;
}

void tst_TTimeForm::enter(TTimeForm &form, const QString &start, const QString &end, const QString &day)
{
    form.StartTime->setTime(QTime::fromString(start, "HH:mm:ss"));
    form.EndTime->setTime(QTime::fromString(end, "HH:mm:ss"));
    form.DayOfWeek->setCurrentText(day);
}

void tst_TTimeForm::select(TTimeForm &form, int row)
{
    QTreeWidgetItem *item = form.TimeList->topLevelItem(row);
    // Clicking the centre of the item selects it the way a user would, which also loads the
    // inputs; the QVERIFY confirms the click landed.
    QTest::mouseClick(form.TimeList->viewport(), Qt::LeftButton, {}, form.TimeList->visualItemRect(item).center());
    QVERIFY(item->isSelected());
}

void tst_TTimeForm::opensSortedWithNothingToApply()
{
    const auto form = open();
    QCOMPARE(form->windowTitle(), QString("Edit Time Periods"));
    // Rows show 12-hour times with AM/PM, sorted by start time.
    QCOMPARE(shown(*form->TimeList),
             QStringList({"08:00:00 AM 12:00:00 PM Monday", "01:00:00 PM 05:00:00 PM Monday"}));
    QVERIFY(!form->Apply->isEnabled());
    QVERIFY(!form->UpdateButton->isEnabled());
    QVERIFY(!form->DeleteButton->isEnabled());

    select(*form, 1); // loads the inputs; Apply follows the list
    QCOMPARE(form->StartTime->time(), QTime(13, 0));
    QCOMPARE(form->EndTime->time(), QTime(17, 0));
    QVERIFY(form->Apply->isEnabled());
    QVERIFY(form->UpdateButton->isEnabled());
}

void tst_TTimeForm::splitConfirmedReachesTheEditorOnOk()
{
    const auto form = open();
    enter(*form, "14:00:00", "15:00:00", "Monday");
    form->Button1->click();
    QCOMPARE(m_boxes.size(), 1);
    // The confirmation box lists the existing period that the new one would cut into, here 13:00
    // to 17:00.
    QVERIFY(m_boxes.first().contains("<Times About To Change>\r\n01:00:00 PM\t05:00:00 PM\tMonday\t\t\r\n"));
    // Before OK, the editor list is still untouched.
    QCOMPARE(described(m_editor), QStringList({"Monday 13:00:00-17:00:00 b", "Monday 08:00:00-12:00:00 a"}));
    form->Button6->click();
    QCOMPARE(form->result(), int(QDialog::Accepted));
    // Adding 14:00 to 15:00 inside b's 13:00 to 17:00 splits it in three: the new period keeps b's
    // data, and the two leftover pieces get fresh "new" data.
    QCOMPARE(described(m_editor), QStringList({"Monday 08:00:00-12:00:00 a", "Monday 13:00:00-14:00:00 new",
                                               "Monday 14:00:00-15:00:00 b", "Monday 15:00:00-17:00:00 new"}));
}

void tst_TTimeForm::cancelledConfirmationKeepsEverything()
{
    const QList<Period> before = m_editor;
    m_answer = Dialogs::Cancel;
    const auto form = open();
    enter(*form, "10:00:00", "14:00:00", "Monday");
    form->Button1->click();
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(described(form->periods().periods()),
             QStringList({"Monday 08:00:00-12:00:00 a", "Monday 13:00:00-17:00:00 b"}));
    // The same data object, not a copy, shows that cancelling left period a as it was.
    QVERIFY(form->periods().periods().at(0).data == before.at(1).data);
    // After the cancelled add, the inputs are reset to 00:00:00 to 23:59:59 on All.
    QCOMPARE(form->StartTime->time(), QTime(0, 0));
    QCOMPARE(form->EndTime->time(), QTime(23, 59, 59));
    QCOMPARE(form->DayOfWeek->currentText(), QString("All"));
}

void tst_TTimeForm::refusalsAreShown_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("box");
    QTest::newRow("reversed") << "11:00:00" << "10:00:00" << "Invalid time range, please reenter";
    QTest::newRow("existing") << "08:00:00" << "12:00:00" << "Date range already exists";
}

void tst_TTimeForm::refusalsAreShown()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, box);
    const auto form = open();
    enter(*form, start, end, "Monday");
    form->Button1->click();
    QCOMPARE(m_boxes, QStringList{box});
    QCOMPARE(form->TimeList->topLevelItemCount(), 2);
    QVERIFY(!form->Apply->isEnabled());

    m_boxes.clear();
    // The slot is called directly because UpdateButton stays disabled while nothing is selected.
    form->UpdateButtonClick();
    QCOMPARE(m_boxes, QStringList{"Must select an item first"});
}

void tst_TTimeForm::updateKeepsTheSettings()
{
    const auto form = open();
    select(*form, 1);
    form->EndTime->setTime(QTime(18, 0));
    form->UpdateButton->click();
    QCOMPARE(m_boxes, QStringList());
    form->Button6->click();
    QCOMPARE(described(m_editor), QStringList({"Monday 08:00:00-12:00:00 a", "Monday 13:00:00-18:00:00 b"}));
}

void tst_TTimeForm::deleteToEmptyDisablesApply()
{
    const auto form = open();
    select(*form, 0);
    form->DeleteButton->click();
    // After the first delete, Apply is enabled, but Delete is disabled because no row is selected
    // any more.
    QVERIFY(form->Apply->isEnabled());
    QVERIFY(!form->DeleteButton->isEnabled());
    select(*form, 0);
    form->DeleteButton->click();
    QCOMPARE(form->TimeList->topLevelItemCount(), 0);
    // Deleting the last row disables Apply again.
    QVERIFY(!form->Apply->isEnabled());
}

void tst_TTimeForm::cancelKeepsWhatApplyCopied()
{
    const auto form = open();
    QSignalSpy applied(form.get(), &TTimeForm::applied);
    select(*form, 0);
    form->DeleteButton->click();
    form->Apply->click();
    QCOMPARE(applied.count(), 1);
    // Apply copies the list into the editor, emits applied once, and disables itself. The later
    // add is dropped when Button5 rejects the dialog, so the editor keeps only b.
    QVERIFY(!form->Apply->isEnabled());
    enter(*form, "18:00:00", "19:00:00", "Monday");
    form->Button1->click();
    form->Button5->click();
    QCOMPARE(form->result(), int(QDialog::Rejected));
    QCOMPARE(described(m_editor), QStringList{"Monday 13:00:00-17:00:00 b"});
}

QTEST_MAIN(tst_TTimeForm)
#include "tst_TTimeForm.moc"
