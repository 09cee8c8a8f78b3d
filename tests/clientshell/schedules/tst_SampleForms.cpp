/*
 * Tests the four schedule dialogs (daily, monthly, date and omit): first their defaults, then what
 * ApplyClick does with the inputs from each data row. applyChecks builds the dialog under a
 * TGenericScheduleForm owner, whose Singleton flag turns on start-only mode. It then ticks check
 * boxes by object name, sets the date relative to today and sets the times on sample forms before
 * calling ApplyClick. Afterwards it compares the boxes recorded by the responder, whether the
 * dialog was accepted, which widget has focus and, for an accepted date dialog, the start and end
 * date-times.
 */
#include "platform/Dialogs.h"
#include "clientshell/schedules/TDailySampleForm.h"
#include "clientshell/schedules/TDateSampleForm.h"
#include "clientshell/schedules/TGenericScheduleForm.h"
#include "clientshell/schedules/TMonthlySampleForm.h"
#include "clientshell/schedules/TOmitForm.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QtTest>

namespace {

// These strings are the object names of the day and week check boxes that tick() looks up.
const QStringList allDays{"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const QStringList allWeeks{"First", "Second", "Third", "Forth", "Last"};

void tick(QDialog *dialog, const QStringList &names, const QStringList &group)
{
    // Every box in the group is set checked exactly when its name is in names. Names with no
    // matching box are skipped, so week names do nothing on a dialog without week boxes.
    for (const QString &name : group) {
        if (auto *box = dialog->findChild<QCheckBox *>(name))
            box->setChecked(names.contains(name));
    }
}

} // namespace

class tst_SampleForms : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void applyChecks_data();
    void applyChecks();
};

void tst_SampleForms::defaults()
{
    TDailySampleForm daily(nullptr);
    QCOMPARE(daily.windowTitle(), QStringLiteral("Daily Sample Schedule"));
    // The daily form starts with all seven days checked and an end time of 23:50.
    QCOMPARE(daily.days(), (ScheduleText::Days{true, true, true, true, true, true, true}));
    QCOMPARE(daily.EndTime->time(), QTime(23, 50));
    TMonthlySampleForm monthly(nullptr);
    // The monthly form starts with only the second week checked and the days Mon, Wed and Fri.
    QCOMPARE(monthly.weeks(), (ScheduleText::Weeks{false, true, false, false, false}));
    QCOMPARE(monthly.days(), (ScheduleText::Days{true, false, true, false, true, false, false}));
    QCOMPARE(monthly.EndTime->time(), QTime(23, 59, 59));
    TDateSampleForm date(nullptr);
    QCOMPARE(date.DateEdit->date(), QDate::currentDate());
    QVERIFY(date.ApplyButton->isDefault());
    QVERIFY(!date.Singleton);

    // Owned by a start-only editor, the dialogs hide the end.
    TGenericScheduleForm editor(nullptr);
    // Singleton is set on the owner before the dialog is built; the checks below show that the
    // dialog takes start-only mode from its owner.
    editor.Singleton = true;
    TDateSampleForm startOnly(&editor);
    QVERIFY(startOnly.Singleton);
    // isVisibleTo checks visibility relative to the dialog, so the check works without showing it.
    QVERIFY(!startOnly.EndTime->isVisibleTo(&startOnly));
    QVERIFY(!startOnly.EndTimeLabel->isVisibleTo(&startOnly));
}

void tst_SampleForms::applyChecks_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("startOnly");
    QTest::addColumn<int>("daysAhead");
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QTime>("end");
    QTest::addColumn<QStringList>("ticked"); // days and weeks
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("focus");
    // A rejected dialog is marked with -1.
    QTest::addColumn<int>("endDays"); // accepted: the end's day after the date; else -1

    const QTime eight(8, 0);
    const QTime nine(9, 0);
    // "Second" is included so that monthly rows also have a week checked.
    const QStringList monFri{"Mon", "Fri", "Second"};
    const QString later = QStringLiteral("The start time is later than the end time.");
    const QString past = QStringLiteral("The date specified has already past.");
    QTest::newRow("daily") << "daily" << false << 0 << eight << nine << monFri << true << "" << "" << 0;
    // The daily form accepts equal start and end times, whereas the date form rejects them.
    QTest::newRow("daily, equal times") << "daily" << false << 0 << eight << eight << monFri << true << "" << "" << 0;
    QTest::newRow("daily, end before start") << "daily" << false << 0 << nine << eight << monFri << true << later
                                             << "StartTime" << -1;
    // In start-only mode the end is ignored, so an end earlier than the start is accepted.
    QTest::newRow("daily start-only, no end") << "daily" << true << 0 << nine << eight << monFri << true << "" << ""
                                              << 0;
    QTest::newRow("daily, no day") << "daily" << false << 0 << eight << nine << QStringList{} << true
                                   << "At least one day must be specified." << "Mon" << -1;
    QTest::newRow("monthly, no week") << "monthly" << false << 0 << eight << nine << QStringList{"Mon"} << true
                                      << "At least one week must be specified." << "First" << -1;
    // With neither days nor weeks checked, the day message comes first, so days are checked before
    // weeks.
    QTest::newRow("monthly, days before weeks") << "monthly" << false << 0 << eight << nine << QStringList{} << true
                                                << "At least one day must be specified." << "Mon" << -1;
    QTest::newRow("date") << "date" << false << 3 << eight << nine << QStringList{} << true << "" << "" << 0;
    QTest::newRow("date, yesterday") << "date" << false << -1 << eight << nine << QStringList{} << true << past
                                     << "DateEdit" << -1;
    // A start of 00:00 today is already past, so this is refused with focus on StartTime.
    QTest::newRow("date, today's start past") << "date" << false << 0 << QTime(0, 0) << nine << QStringList{} << true
                                              << "The start time specified has already past." << "StartTime" << -1;
    QTest::newRow("date, equal times") << "date" << false << 3 << eight << eight << QStringList{} << true
                                       << "The end time cannot be equal to the start time." << "EndTime" << -1;
    const QString nextDay = QStringLiteral("Collection will terminate the following day.  Proceed?");
    // 22:00 to 02:00 asks for confirmation; answering yes accepts it with the end on the next day,
    // so endDays is 1.
    QTest::newRow("date, ends next day") << "date" << false << 3 << QTime(22, 0) << QTime(2, 0) << QStringList{}
                                         << true << nextDay << "" << 1;
    // Answering no rejects the dialog and moves focus to EndTime.
    QTest::newRow("date, next day refused") << "date" << false << 3 << QTime(22, 0) << QTime(2, 0) << QStringList{}
                                            << false << nextDay << "EndTime" << -1;
    QTest::newRow("date start-only") << "date" << true << 3 << QTime(22, 0) << QTime(22, 0) << QStringList{} << true
                                     << "" << "" << 0;
    // The omit dialog uses only the date, so its times are left invalid.
    QTest::newRow("omit") << "omit" << false << 1 << QTime() << QTime() << QStringList{} << true << "" << "" << 0;
    QTest::newRow("omit, yesterday") << "omit" << false << -1 << QTime() << QTime() << QStringList{} << true << past
                                     << "DateEdit" << -1;
}

void tst_SampleForms::applyChecks()
{
    QFETCH(QString, form);
    QFETCH(bool, startOnly);
    QFETCH(int, daysAhead);
    QFETCH(QTime, start);
    QFETCH(QTime, end);
    QFETCH(QStringList, ticked);
    QFETCH(bool, answerYes);
    QFETCH(QString, box);
    QFETCH(QString, focus);
    QFETCH(int, endDays);

    QStringList boxes;
    // The lambda captures locals by reference; it is removed before the checks so that a failing
    // QCOMPARE, which returns early, never leaves it installed.
    Dialogs::setResponder([&](const Dialogs::Box &shown) {
        boxes << shown.text;
        return answerYes ? Dialogs::Yes : Dialogs::No;
    });
    TGenericScheduleForm editor(nullptr);
    editor.Singleton = startOnly;
    std::unique_ptr<QDialog> dialog;
    if (form == QLatin1String("daily"))
        dialog = std::make_unique<TDailySampleForm>(&editor);
    else if (form == QLatin1String("monthly"))
        dialog = std::make_unique<TMonthlySampleForm>(&editor);
    else if (form == QLatin1String("date"))
        dialog = std::make_unique<TDateSampleForm>(&editor);
    else
        dialog = std::make_unique<TOmitForm>(&editor);
    // All names are offered to every dialog; boxes a dialog lacks are skipped by tick().
    tick(dialog.get(), ticked, allDays + allWeeks);
    const QDate date = QDate::currentDate().addDays(daysAhead);
    // The date is set only when the dialog has a DateEdit child.
    if (auto *picker = dialog->findChild<QDateEdit *>(QStringLiteral("DateEdit")))
        picker->setDate(date);
    // Sample forms get their times set before Apply; any other dialog is driven through
    // TOmitForm's ApplyClick.
    if (auto *sample = qobject_cast<TSampleForm *>(dialog.get())) {
        sample->StartTime->setTime(start);
        sample->EndTime->setTime(end);
        sample->ApplyClick();
    } else {
        qobject_cast<TOmitForm *>(dialog.get())->ApplyClick();
    }
    Dialogs::setResponder({});

    QCOMPARE(boxes, box.isEmpty() ? QStringList{} : QStringList{box});
    // The dialog is expected to be accepted exactly when endDays is 0 or more.
    QCOMPARE(dialog->result(), endDays >= 0 ? int(QDialog::Accepted) : int(QDialog::Rejected));
    if (!focus.isEmpty())
        QCOMPARE(dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString(), focus);
    if (auto *dateSample = qobject_cast<TDateSampleForm *>(dialog.get()); dateSample && endDays >= 0) {
        QCOMPARE(dateSample->startDateTime(), QDateTime(date, start));
        // In start-only mode the end equals the start. Otherwise the end is the date plus endDays
        // at the end time, so 22:00 to 02:00 ends at 02:00 on the next day.
        QCOMPARE(dateSample->endDateTime(), startOnly ? QDateTime(date, start) : QDateTime(date.addDays(endDays), end));
    }
}

QTEST_MAIN(tst_SampleForms)
#include "tst_SampleForms.moc"
