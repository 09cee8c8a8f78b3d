/*
 * Exercises the index-creation wizard TCrtIdxForm and the list dialog TIdxCrtMgrForm that opens
 * it, against a simulated host held by an ActiveHost fixture. The fixture is built once in
 * initTestCase, so every test in this suite shares the same host. Tests drive the forms by setting
 * widgets and calling their click handlers directly. They then read back tree-widget columns, the
 * SQL text the wizard shows, the statement and schedule rows the host stores, and the host's
 * catalogue. Modal windows and message boxes pass through the Dialogs hooks that the Modal helper
 * installs for one test's lifetime, so nothing waits for a user.
 */
#include "platform/FamilyKey.h"
#include "clientshell/widgets/TBsObjCombo.h"
#include "hostsim/HostSimulator.h"
#include "indextools/create/TCrtIdxForm.h"
#include "indextools/create/TIdxCrtMgrForm.h"
#include "indextools/create/TShowSqlForm.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"
#include "tests/fixtures/ActiveHost.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QHeaderView>
#include <QtTest>

#include <functional>

namespace {

// Collects one column's text from the top-level items in list order; child items are not visited,
// and an empty list gives an empty result.
QStringList column(const QTreeWidget *list, int index)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        texts << list->topLevelItem(i)->text(index);
    return texts;
}

// Leaves exactly the top-level items whose column 0 text is in captions selected. Captions the
// list does not hold are ignored, and the order of captions plays no part.
void select(QTreeWidget *list, const QStringList &captions)
{
    list->clearSelection();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setSelected(captions.contains(list->topLevelItem(i)->text(0)));
}

// Runs every modal window through `handle` and answers message boxes with OK.
class Modal
{
public:
    // Every QDialog's class name is appended to windows before handle picks the result code, so a
    // test can count which windows opened. Both lambdas capture this, so the Modal must outlive
    // every dialog the test opens.
    explicit Modal(std::function<int(QDialog *)> handle)
    {
        Dialogs::setModalHook([this, handle](QDialog *dialog) {
            windows << QString::fromLatin1(dialog->metaObject()->className());
            return handle(dialog);
        });
        Dialogs::setResponder([this](const Dialogs::Box &box) {
            messages << box.text;
            return Dialogs::Ok;
        });
    }
    // Empty functions replace both hooks, so no dialog opened after this test reaches the
    // destroyed object.
    ~Modal()
    {
        Dialogs::setModalHook({});
        Dialogs::setResponder({});
    }

    // Class names in the order the windows were opened; message texts go to messages in the same
    // way.
    QStringList windows;
    QStringList messages;
};

} // namespace

class tst_TCrtIdxForm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void introductionIsTheShippedText();
    void listsShowTheirHeadingsWhole();
    void listsTheIndexesAndFieldsOfAFile_data();
    void listsTheIndexesAndFieldsOfAFile();
    void keyFieldsMoveInOrder();
    void viewSqlShowsTheStatement();
    void encodedVectorNeedsTheRelease_data();
    void encodedVectorNeedsTheRelease();
    void changingTheLibraryEmptiesTheChoice();
    void scheduleNowWritesABuildThatTheSchedulerRuns();
    void refusedEntryLeavesNoStatement();
    void schedulePageIsReachedByTheKeyboardOnly();
    void editRewritesEveryItemOfTheRow();
    void longDescriptionSaysWhatIsKept();
    void emptyDialogOpensTheWizardAtOnce();
    void removeDropsTheSelectedRow();

private:
    void chooseFile(TCrtIdxForm &wizard, const QString &library, const QString &file);
    void defineBuildForTomorrow(TCrtIdxForm &wizard);

    // Created once for the whole suite; every test's forms connect through it.
    std::unique_ptr<ActiveHost> m_host;
};

void tst_TCrtIdxForm::initTestCase()
{
    // QVERIFY2 stops the suite with the fixture's own error text when the host could not be
    // started.
    m_host = std::make_unique<ActiveHost>();
    QVERIFY2(m_host->error().isEmpty(), qPrintable(m_host->error()));
}

// The first page reads the introduction shipped with the layouts as rich text.
void tst_TCrtIdxForm::introductionIsTheShippedText()
{
    // DLOPATH is written before the wizard is constructed and deleted right after. The value
    // exists only during construction, so the test depends on the form reading it then.
    Registry family;
    QVERIFY(family.openKey(FamilyKey::path(), true));
    QVERIFY(family.writeString(QStringLiteral("DLOPATH"), QStringLiteral(LAYOUTDIR)));
    TCrtIdxForm wizard(m_host->connection());
    family.deleteValue(QStringLiteral("DLOPATH"));

    // The heading must be the first block and bold. No raw RTF control word may survive in the
    // plain text, and the body must still contain its mention of View SQL.
    const QTextBlock heading = wizard.Intro->document()->firstBlock();
    QCOMPARE(heading.text(), QStringLiteral("Welcome to the create index wizard"));
    QCOMPARE(heading.begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
    QVERIFY(!wizard.Intro->toPlainText().contains(QLatin1String("\\rtf")));
    QVERIFY(wizard.Intro->toPlainText().contains(QLatin1String("View SQL")));
}

// "Creation date" was cut in its column.
void tst_TCrtIdxForm::listsShowTheirHeadingsWhole()
{
    TCrtIdxForm wizard(m_host->connection());
    // Checks every tree widget the wizard owns, column by column. The failure text names the list
    // and the cut heading.
    for (const QTreeWidget *list : wizard.findChildren<QTreeWidget *>()) {
        const QHeaderView *header = list->header();
        for (int column = 0; column < list->columnCount(); ++column) {
            QVERIFY2(header->sectionSize(column) >= header->sectionSizeHint(column),
                     qPrintable(list->objectName() + ": " + list->headerItem()->text(column)));
        }
    }
}

// The library is set and its handler run before the file, because changing the library empties the
// file choice and the lists built from it.
void tst_TCrtIdxForm::chooseFile(TCrtIdxForm &wizard, const QString &library, const QString &file)
{
    wizard.LibName->setEditText(library);
    wizard.LibNameClick();
    wizard.FileName->setEditText(file);
    wizard.FileNameClick();
}

void tst_TCrtIdxForm::listsTheIndexesAndFieldsOfAFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("indexes");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("fields");
    // Index names, types and keys are matched by name below, so extra indexes on the file do not
    // matter. The field list, however, must match exactly and in this alphabetical order.
    QTest::newRow("table with an index") << "ORDERLINE" << QStringList{"ORDERLINE", "ORDERLINE2"}
                                         << QStringList{"Physical file", "Index"}
                                         << QStringList{"ORDERNO (A), LINENO (A)", "ITEMNO (A)"}
                                         << QStringList{"ITEMNO", "LINENO", "ORDERNO", "PRICE", "QTY"};
    QTest::newRow("keyed logical file over a table")
        << "CUSTOMER" << QStringList{"CUSTOMER", "CUSTBYCITY"} << QStringList{"Physical file", "Logical file"}
        << QStringList{"CUSTNO (A)", "CITY (A), NAME (A)"}
        << QStringList{"CITY", "COUNTRY", "CREDIT", "CUSTNO", "NAME", "SINCE"};
}

void tst_TCrtIdxForm::listsTheIndexesAndFieldsOfAFile()
{
    QFETCH(QString, file);
    QFETCH(QStringList, indexes);
    QFETCH(QStringList, types);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, fields);
    TCrtIdxForm wizard(m_host->connection());
    // Names are given in lower case, so the check on FileName's text shows that the form
    // upper-cases the file it chose.
    chooseFile(wizard, QStringLiteral("sample"), file.toLower());
    wizard.ShowIndexes();
    QCOMPARE(wizard.FileName->currentText(), file);
    // Each expected index is found by name rather than by position. Column 2 holds the type, and
    // column 4 holds the keys with (A) for ascending.
    QStringList names = column(wizard.IdxList, 0);
    for (const QString &index : indexes)
        QVERIFY2(names.contains(index), qPrintable(names.join(u',')));
    for (int i = 0; i < indexes.size(); ++i) {
        const int row = int(names.indexOf(indexes.at(i)));
        QCOMPARE(wizard.IdxList->topLevelItem(row)->text(2), types.at(i));
        QCOMPARE(wizard.IdxList->topLevelItem(row)->text(4), keys.at(i));
    }
    // The field list is read after switching to the field page, as a user would see it.
    wizard.Wizard->setCurrentWidget(wizard.FieldPage);
    QCOMPARE(column(wizard.FieldList, 0), fields);
}

void tst_TCrtIdxForm::keyFieldsMoveInOrder()
{
    TCrtIdxForm wizard(m_host->connection());
    chooseFile(wizard, QStringLiteral("SAMPLE"), QStringLiteral("ORDERLINE"));
    wizard.Wizard->setCurrentWidget(wizard.FieldPage);
    // QTY, ITEMNO and PRICE are selected, but they arrive in list order, ITEMNO, PRICE, QTY, all
    // marked Desc. Only LINENO and ORDERNO stay among the free fields.
    select(wizard.FieldList, {QStringLiteral("QTY"), QStringLiteral("ITEMNO"), QStringLiteral("PRICE")});
    wizard.DescendClick();
    QCOMPARE(column(wizard.KeyFields, 0), (QStringList{"ITEMNO", "PRICE", "QTY"}));
    QCOMPARE(column(wizard.KeyFields, 1), (QStringList{"Desc", "Desc", "Desc"}));
    QCOMPARE(column(wizard.FieldList, 0), (QStringList{"LINENO", "ORDERNO"}));

    // ITEMNO is the top key, so MoveUp is enabled yet leaves the order unchanged.
    select(wizard.KeyFields, {QStringLiteral("ITEMNO")});
    QVERIFY(wizard.MoveUp->isEnabled());
    wizard.MoveUpClick();
    QCOMPARE(column(wizard.KeyFields, 0), (QStringList{"ITEMNO", "PRICE", "QTY"}));
    // Moving down swaps ITEMNO with PRICE, and the selection follows the moved row.
    wizard.MoveDownClick();
    QCOMPARE(column(wizard.KeyFields, 0), (QStringList{"PRICE", "ITEMNO", "QTY"}));
    QCOMPARE(wizard.KeyFields->selectedItems().first()->text(0), QStringLiteral("ITEMNO"));
    // With two keys selected MoveUp is disabled. Remove returns both to the field list, which
    // stays alphabetical: ITEMNO, LINENO, ORDERNO, QTY.
    select(wizard.KeyFields, {QStringLiteral("ITEMNO"), QStringLiteral("QTY")});
    QVERIFY(!wizard.MoveUp->isEnabled());
    wizard.RemoveClick();
    QCOMPARE(column(wizard.KeyFields, 0), QStringList{"PRICE"});
    QCOMPARE(column(wizard.FieldList, 0), (QStringList{"ITEMNO", "LINENO", "ORDERNO", "QTY"}));
}

void tst_TCrtIdxForm::viewSqlShowsTheStatement()
{
    QString shown;
    // Only a TShowSqlForm fills shown; any window is accepted so the wizard goes on.
    Modal modal([&shown](QDialog *dialog) {
        if (auto *viewer = qobject_cast<TShowSqlForm *>(dialog))
            shown = viewer->SqlText->toPlainText();
        return int(QDialog::Accepted);
    });
    TCrtIdxForm wizard(m_host->connection());
    chooseFile(wizard, QStringLiteral("SAMPLE"), QStringLiteral("ORDERLINE"));
    wizard.Wizard->setCurrentWidget(wizard.FieldPage);
    select(wizard.FieldList, {QStringLiteral("QTY")});
    wizard.DescendClick();
    select(wizard.FieldList, {QStringLiteral("ITEMNO")});
    wizard.AscendClick();
    // The null key type yields UNIQUE WHERE NOT NULL. Keys appear in the order they were added,
    // QTY DESC before ITEMNO ASC, with both names qualified by library.
    wizard.NullKeyType->setChecked(true);
    wizard.IdxName->setText(QStringLiteral("OLQTY"));
    wizard.IdxLib->setEditText(QStringLiteral("SAMPLE"));
    wizard.Button7Click();
    QCOMPARE(shown, QStringLiteral("CREATE UNIQUE WHERE NOT NULL INDEX SAMPLE/OLQTY ON SAMPLE/ORDERLINE(QTY DESC, ITEMNO ASC)"));
}

void tst_TCrtIdxForm::encodedVectorNeedsTheRelease_data()
{
    QTest::addColumn<QString>("release");
    QTest::addColumn<bool>("enabled");
    // Releases are written VnnRnnMnn; the encoded vector type is enabled from V4R3 on and disabled
    // at V4R2.
    QTest::newRow("V4R2") << "V04R02M00" << false;
    QTest::newRow("V4R3") << "V04R03M00" << true;
    QTest::newRow("V5R4") << "V05R04M00" << true;
}

void tst_TCrtIdxForm::encodedVectorNeedsTheRelease()
{
    QFETCH(QString, release);
    QFETCH(bool, enabled);
    TCrtIdxForm wizard(m_host->connection());
    // The release is set after construction and before the type page is shown, so the enabled
    // state must be worked out when the page is entered.
    wizard.Levels.As400Version = release;
    wizard.Wizard->setCurrentWidget(wizard.TypePage);
    QCOMPARE(wizard.EVIType->isEnabled(), enabled);
}

void tst_TCrtIdxForm::changingTheLibraryEmptiesTheChoice()
{
    // A library change must drop the key fields, the free fields and the index list, and show the
    // new library in LibLabel.
    TCrtIdxForm wizard(m_host->connection());
    chooseFile(wizard, QStringLiteral("SAMPLE"), QStringLiteral("ORDERLINE"));
    wizard.ShowIndexes();
    wizard.Wizard->setCurrentWidget(wizard.FieldPage);
    select(wizard.FieldList, {QStringLiteral("QTY")});
    wizard.AscendClick();
    wizard.LibName->setEditText(QStringLiteral("QGPL"));
    wizard.LibNameClick();
    QCOMPARE(wizard.KeyFields->topLevelItemCount(), 0);
    QCOMPARE(wizard.FieldList->topLevelItemCount(), 0);
    QCOMPARE(wizard.IdxList->topLevelItemCount(), 0);
    QCOMPARE(wizard.LibLabel->text(), QStringLiteral("QGPL"));
}

void tst_TCrtIdxForm::scheduleNowWritesABuildThatTheSchedulerRuns()
{
    // Any modal window is rejected, and the empty messages check below shows that scheduling
    // raised no message box.
    Modal modal([](QDialog *) { return int(QDialog::Rejected); });
    TCrtIdxForm wizard(m_host->connection());
    defineBuildForTomorrow(wizard);
    // The date is read back from the widget so the comparison uses exactly what the wizard stored.
    const QDate tomorrow = wizard.SchedDate->date();
    wizard.Button9Click();
    QVERIFY2(modal.messages.isEmpty(), qPrintable(modal.messages.join(u'\n')));
    QCOMPARE(wizard.result(), int(TCrtIdxForm::Scheduled));

    HostSimulator &host = m_host->host();
    // One statement row and one IDXBUILD entry are expected. The entry holds the date quoted as
    // MM/dd/yy in the C locale, the default time 23:00:00, and a command that passes the
    // statement's id and then the entry's own id.
    const QueryResult statements = host.query(HostSimulator::dataLibrary(), QStringLiteral("SELECT SQLID, SQLSTMT FROM YKSQL"));
    QCOMPARE(statements.rows.size(), 1);
    QCOMPARE(statements.rows.first().at(1).toString(),
             QStringLiteral("CREATE INDEX SAMPLE/ITEMCAT ON SAMPLE/ITEM(CATEGORY ASC)"));
    const QueryResult entries = host.query(
        HostSimulator::dataLibrary(),
        QStringLiteral("SELECT SCDID, SCDTYPE, SCDDATE, SCDTIME, SCDCMD FROM YKSCD WHERE SCDTYPE = 'IDXBUILD'"));
    QCOMPARE(entries.rows.size(), 1);
    const QVariantList entry = entries.rows.first();
    QCOMPARE(entry.at(2).toString(), u'\'' + QLocale::c().toString(tomorrow, QStringLiteral("MM/dd/yy")) + u'\'');
    QCOMPARE(entry.at(3).toString(), QStringLiteral("'23:00:00'"));
    QCOMPARE(entry.at(4).toString(), QStringLiteral("CALL PGM(YKPGM/YKCRTIDX) PARM(%1 %2)")
                                         .arg(statements.rows.first().at(0).toString(), entry.at(0).toString()));

    // The simulator's clock starts at now and runs to 23:30 tomorrow, past the 23:00 entry.
    // Exactly one run must complete, after which the catalogue lists ITEMCAT with attribute IX.
    host.setClock(QDateTime::currentDateTime());
    const auto runs = host.advanceClock(QDateTime(tomorrow, QTime(23, 30)));
    QCOMPARE(runs.size(), 1);
    QVERIFY2(runs.first().completed, qPrintable(runs.first().message));
    QCOMPARE(host.query(QStringLiteral("QSYS"),
                        QStringLiteral("SELECT DBXATR FROM QADBXREF WHERE DBXLIB = 'SAMPLE' AND DBXFIL = 'ITEMCAT'"))
                 .rows,
             QList<QVariantList>{{QStringLiteral("IX")}});
}

// An index over SAMPLE/ITEM (CATEGORY) to build tomorrow at the default time.
void tst_TCrtIdxForm::defineBuildForTomorrow(TCrtIdxForm &wizard)
{
    // The scheduled command names the program from Levels.ProgramLibrary, so it is pointed at the
    // simulator's library.
    wizard.Levels.ProgramLibrary = HostSimulator::programLibrary();
    chooseFile(wizard, QStringLiteral("SAMPLE"), QStringLiteral("ITEM"));
    wizard.Wizard->setCurrentWidget(wizard.FieldPage);
    select(wizard.FieldList, {QStringLiteral("CATEGORY")});
    wizard.AscendClick();
    wizard.IdxName->setText(QStringLiteral("ITEMCAT"));
    wizard.IdxLib->setEditText(QStringLiteral("SAMPLE"));
    // Tomorrow keeps the default start time in the future whatever the time of day the test runs.
    wizard.SchedDate->setDate(QDate::currentDate().addDays(1));
}

// The statement row is only of use to its schedule entry: when the host takes no
// entry, it keeps no statement either.
void tst_TCrtIdxForm::refusedEntryLeavesNoStatement()
{
    // The trigger aborts only IDXBUILD inserts into YKSCD, so the statement insert itself can
    // succeed while the schedule entry fails. The YKSQL count is taken first because rows from
    // earlier tests stay on the shared host.
    Modal modal([](QDialog *) { return int(QDialog::Rejected); });
    HostSimulator &host = m_host->host();
    const QueryResult refusing = host.query(
        HostSimulator::dataLibrary(), QStringLiteral("CREATE TRIGGER YKDATA.REFUSEBUILD BEFORE INSERT ON YKSCD WHEN NEW.SCDTYPE = "
                                                     "'IDXBUILD' BEGIN SELECT RAISE(ABORT, 'no builds today'); END"));
    QVERIFY2(refusing.ok, qPrintable(refusing.error));
    const QString countStatements = QStringLiteral("SELECT COUNT(*) FROM YKSQL");
    const QList<QVariantList> before = host.query(HostSimulator::dataLibrary(), countStatements).rows;
    TCrtIdxForm wizard(m_host->connection());
    defineBuildForTomorrow(wizard);
    wizard.Button9Click();
    // The trigger is dropped before any check. A failing QCOMPARE returns at once, and the trigger
    // would otherwise block later tests on the shared host.
    QVERIFY(host.query(HostSimulator::dataLibrary(), QStringLiteral("DROP TRIGGER YKDATA.REFUSEBUILD")).ok);
    QCOMPARE(wizard.result(), int(QDialog::Rejected));
    QCOMPARE(modal.messages.size(), 1);
    // The message starts with a fixed sentence followed by two blanks and then the host's reason.
    QVERIFY2(modal.messages.first().startsWith(QLatin1String("The index build could not be scheduled:  ")),
             qPrintable(modal.messages.first()));
    QCOMPARE(host.query(HostSimulator::dataLibrary(), countStatements).rows, before);
}

void tst_TCrtIdxForm::schedulePageIsReachedByTheKeyboardOnly()
{
    TCrtIdxForm wizard(m_host->connection());
    wizard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wizard));
    QCOMPARE(wizard.Wizard->currentWidget(), wizard.IntroPage);
    // Ctrl+Shift+Backtab is pressed twice. The second press goes to whichever widget holds focus
    // after the first, and together they must land on the schedule page with Back shown. Next from
    // there leads to the type page.
    wizard.NextButton->setFocus();
    QTest::keyClick(wizard.NextButton, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(wizard.Wizard->currentWidget(), wizard.SchedPage);
    QVERIFY(wizard.BackButton->isVisible());
    wizard.NextClick();
    QCOMPARE(wizard.Wizard->currentWidget(), wizard.TypePage);
}

void tst_TCrtIdxForm::editRewritesEveryItemOfTheRow()
{
    TIdxCrtMgrForm dialog(m_host->connection());
    // Subitems are index library, description, file library, file, type, keys and distinct count.
    // Type N and keys written as CITY DESCEND, NAME test how an existing row is read into the
    // wizard.
    dialog.addRow({QStringLiteral("CUSTCITY"),
                   {QStringLiteral("SAMPLE"), QStringLiteral("By city"), QStringLiteral("SAMPLE"),
                    QStringLiteral("CUSTOMER"), QStringLiteral("N"), QStringLiteral("CITY DESCEND, NAME"),
                    QStringLiteral("0")}});
    dialog.IdxList->setCurrentItem(dialog.IdxList->topLevelItem(0));
    QStringList seen;
    // The hook records what the wizard shows when it opens on the row. It then changes the name,
    // distinct count and key type, and finishes with Button10Click, returning the wizard's result
    // as the modal result.
    Modal modal([&seen](QDialog *window) {
        auto *wizard = qobject_cast<TCrtIdxForm *>(window);
        if (!wizard)
            return int(QDialog::Rejected);
        wizard->show();
        seen << wizard->Wizard->currentWidget()->objectName() << wizard->LibLabel->text() << wizard->FileLabel->text()
             << QString::number(wizard->NullKeyType->isChecked()) << column(wizard->KeyFields, 0).join(u',')
             << column(wizard->KeyFields, 1).join(u',') << QString::number(wizard->BackButton->isVisible())
             << QString::number(wizard->EditDetails->isVisible());
        wizard->IdxName->setText(QStringLiteral("CUSTCITY2"));
        wizard->Distinct->setText(QStringLiteral("500"));
        wizard->UnqKeyType->setChecked(true);
        wizard->Button10Click();
        wizard->hide();
        return wizard->result();
    });
    dialog.Button1Click();
    // An edit opens on the summary page with Back hidden and EditDetails shown. N ticks the null
    // key type, DESCEND reads as Desc, and a key with no direction reads as Asc.
    QCOMPARE(seen, (QStringList{"SummaryPage", "SAMPLE", "CUSTOMER", "1", "CITY,NAME", "Desc,Asc", "0", "1"}));
    const IdxListRow row = dialog.rows().first();
    QCOMPARE(row.caption, QStringLiteral("CUSTCITY2"));
    // Every subitem is rewritten, not just those changed: type becomes U, keys are written out
    // again as CITY DESC, NAME ASC, and the distinct count becomes 500.
    QCOMPARE(row.subItems, (QStringList{"SAMPLE", "By city", "SAMPLE", "CUSTOMER", "U", "CITY DESC, NAME ASC", "500"}));
}

// The description field holds what an index description may hold; a longer one from
// the host was cut without a word.
void tst_TCrtIdxForm::longDescriptionSaysWhatIsKept()
{
    // The description is longer than 50 characters. The wizard's field keeps the first 50, and
    // exactly one message box quotes both the whole text and the kept part.
    const QString description = QStringLiteral("Advised for the nightly order run by customer and city, twice");
    TIdxCrtMgrForm dialog(m_host->connection());
    dialog.addRow({QStringLiteral("CUSTCITY"),
                   {QStringLiteral("SAMPLE"), description, QStringLiteral("SAMPLE"), QStringLiteral("CUSTOMER"),
                    QStringLiteral("B"), QStringLiteral("CITY"), QStringLiteral("0")}});
    dialog.IdxList->setCurrentItem(dialog.IdxList->topLevelItem(0));
    QString shown;
    Modal modal([&shown](QDialog *window) {
        if (auto *wizard = qobject_cast<TCrtIdxForm *>(window))
            shown = wizard->IdxDesc->text();
        return int(QDialog::Rejected);
    });
    dialog.Button1Click();
    QCOMPARE(shown, description.left(50));
    QCOMPARE(modal.messages,
             QStringList{"The index description \"" + description + "\" is longer than the 50 characters it may have "
                         "here: only \"" + description.left(50) + "\" is kept."});
}

void tst_TCrtIdxForm::emptyDialogOpensTheWizardAtOnce()
{
    // The wizard opens after show returns, so QTRY_COMPARE spins the event loop until it appears.
    // Rejecting it adds no row and leaves the empty dialog visible.
    Modal modal([](QDialog *) { return int(QDialog::Rejected); });
    TIdxCrtMgrForm empty(m_host->connection());
    empty.show();
    QTRY_COMPARE(modal.windows, QStringList{QStringLiteral("TCrtIdxForm")});
    QCOMPARE(empty.IdxList->topLevelItemCount(), 0);
    QVERIFY(empty.isVisible());

    // A dialog that already has rows makes its first row current and opens no wizard; windows
    // stays at one because the same Modal serves both dialogs. A row added with no subitems reads
    // back as six empty strings and a distinct count of 0.
    TIdxCrtMgrForm filled(m_host->connection());
    filled.addRow({QStringLiteral("A"), {}});
    filled.addRow({QStringLiteral("B"), {}});
    filled.show();
    QTRY_COMPARE(filled.IdxList->currentItem(), filled.IdxList->topLevelItem(0));
    QCOMPARE(modal.windows.size(), 1);
    QCOMPARE(filled.rows().first().subItems, (QStringList{"", "", "", "", "", "", "0"}));
}

void tst_TCrtIdxForm::removeDropsTheSelectedRow()
{
    TIdxCrtMgrForm dialog(m_host->connection());
    dialog.addRow({QStringLiteral("A"), {}});
    dialog.addRow({QStringLiteral("B"), {}});
    // With no current item Remove drops nothing; once A is current, only A goes and B remains.
    dialog.RemoveClick();
    QCOMPARE(dialog.rows().size(), 2);
    dialog.IdxList->setCurrentItem(dialog.IdxList->topLevelItem(0));
    dialog.RemoveClick();
    QCOMPARE(dialog.rows().size(), 1);
    QCOMPARE(dialog.rows().first().caption, QStringLiteral("B"));
}

// QTEST_MAIN supplies main with the QApplication the widgets need, and the moc include is needed
// because Q_OBJECT is declared in this .cpp.
QTEST_MAIN(tst_TCrtIdxForm)
#include "tst_TCrtIdxForm.moc"
