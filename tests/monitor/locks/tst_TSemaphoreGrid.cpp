// The semaphore detector against a real host: sessions of the test wait on a semaphore
// set; posting releases as many of them as the dialog says, in the order they came,
// deleting the set ends the others' waits with the host's error; what is sent is the
// record list byte for byte, and a bad value or a list too long for one request is
// refused before anything is sent.

#include "clientshell/widgets/TBsDataGrid.h"
#include "hostaccess/TBsResults.h"
#include "hostsim/handlers/CallHelpers.h"
#include "hostsim/server/ProgramCall.h"
#include "monitor/locks/TMultiSemDlt.h"
#include "monitor/locks/TMultiSemPost.h"
#include "monitor/locks/TSemaphoreGrid.h"
#include "tests/monitor/locks/DetectorFixture.h"
#include "tests/monitor/locks/WaitingSession.h"

#include <QAction>
#include <QListWidget>
#include <QTableWidget>
#include <QtEndian>
#include <QHeaderView>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

#include <memory>

namespace {

// Encodes each integer as four big-endian bytes, as the semaphore actions send them; tests use it
// for expected lists and cleanup for its delete list.
QByteArray records(const QList<qint32> &integers)
{
    QByteArray bytes;
    for (const qint32 value : integers) {
        char field[4];
        qToBigEndian(value, field);
        bytes.append(field, 4);
    }
    return bytes;
}

// The cells of a table row.
QStringList rowOf(const QTableWidget *table, int row)
{
    // Assumes every cell of the row has an item.
    QStringList cells;
    for (int column = 0; column < table->columnCount(); ++column)
        cells << table->item(row, column)->text();
    return cells;
}

} // namespace

class tst_TSemaphoreGrid : public QObject, private DetectorFixture
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void postReleasesTheChosenWaitersAndDeleteEndsTheRest();
    void badCountsSendNothing_data();
    void badCountsSendNothing();
    void aValueThatIsNoNumberIsShownAndRefusedAsSent();
    void allSetsViewDeletesButDoesNotPost();
    void aListLongerThanOneRequestIsRefused();

private:
    // Set 10 with one semaphore of value 0, and `count` sessions waiting for 2 of it.
    void startWaiters(int count);
    QList<ReceivedCall> actionCalls() const;
    int waitersListed();

    std::unique_ptr<WaitingSession> m_owner;
    std::vector<std::unique_ptr<WaitingSession>> m_waiters;
};

void tst_TSemaphoreGrid::initTestCase()
{
    const QString failure = startHost();
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void tst_TSemaphoreGrid::init()
{
    beginTest();
    m_owner = std::make_unique<WaitingSession>();
    QVERIFY(m_owner->signOn(m_host->host()));
}

void tst_TSemaphoreGrid::cleanup()
{
    // Whatever sets a test left go with their waiters.
    const CallReply sets = m_owner->client().call(QStringLiteral("YKSEMWAIT"), {{"OPTION", Wire::RemoteLong, 4, 2}});
    QByteArray ids;
    for (const QStringList &row : sets.records)
        ids += records({row.value(0).trimmed().toInt()});
    // The delete is sent only when some set is left.
    if (!sets.records.isEmpty())
        m_owner->client().call(QStringLiteral("YKSEMWAIT"), {{"OPTION", Wire::RemoteLong, 4, 3},
                                                             {"LISTCOUNT", Wire::RemoteLong, 4, sets.records.size()},
                                                             {"LIST", Wire::RemoteByte, qint16(ids.size()), ids}});
    m_waiters.clear();
    m_owner.reset();
    // Polls until the test's sessions have ended and one job is left.
    QTRY_COMPARE(m_host->host().jobs().list().size(), 1);
    endTest();
}

int tst_TSemaphoreGrid::waitersListed()
{
    // OPTION 1 lists the waiters; the count of rows is the number waiting.
    return int(m_owner->client().call(QStringLiteral("YKSEMWAIT"), {{"OPTION", Wire::RemoteLong, 4, 1}}).records.size());
}

void tst_TSemaphoreGrid::startWaiters(int count)
{
    // Value 0 with each waiter asking for 2, so every waiter blocks.
    QCOMPARE(m_owner->client().command(QStringLiteral("CRTSEMSET SSID(10) NBRSEM(1) VALUE(0)")).messages, QStringList());
    for (int i = 0; i < count; ++i) {
        m_waiters.push_back(std::make_unique<WaitingSession>());
        QVERIFY(m_waiters.back()->signOn(m_host->host()));
        QVERIFY(m_waiters.back()->start(QStringLiteral("WAITSEM SSID(10) SEMNUM(0) VALUE(2) WAIT(120)")));
        // Each waiter is listed before the next starts, so they wait in start order; the post
        // releases the earliest first.
        QTRY_COMPARE(waitersListed(), i + 1);
    }
    // The log is cleared so the checks see only calls made after this point.
    m_host->clearLog();
}

QList<ReceivedCall> tst_TSemaphoreGrid::actionCalls() const
{
    QList<ReceivedCall> calls;
    for (const ReceivedCall &call : m_host->host().calls()) {
        // Only the post and delete calls carry LIST, so list calls are left out.
        if (call.program == QLatin1String("YKSEMWAIT") && call.parameterNames.contains(QStringLiteral("LIST")))
            calls << call;
    }
    return calls;
}

void tst_TSemaphoreGrid::postReleasesTheChosenWaitersAndDeleteEndsTheRest()
{
    startWaiters(5);
    TSemaphoreGrid form(m_context);
    QCOMPARE(form.SemGrid->ResultSet()->rowCount(), 5);
    // Rows 1 to 3 of the five waiters are selected.
    for (int row = 1; row <= 3; ++row)
        form.SemGrid->SetRowState(row, true);
    QStringList shown;
    bool headingsWhole = true;
    QString editor;
    bool typed = false; // the editor's text is read-only
    m_driveDialog = [&](QDialog *dialog) {
        auto *post = qobject_cast<TMultiSemPost *>(dialog);
        if (!post)
            return other(dialog);
        for (int row = 0; row < post->XStringGrid1->rowCount(); ++row)
            shown << rowOf(post->XStringGrid1, row).join(u'|');
        // Headings whole; the count changes by its arrows alone, from 0 to the jobs that wait.
        QHeaderView *headings = post->XStringGrid1->horizontalHeader();
        // A heading is whole when its width is at least its size hint.
        for (int column = 0; column < TMultiSemPost::Columns; ++column)
            headingsWhole &= headings->sectionSize(column) >= headings->sectionSizeHint(column);
        post->show();
        post->XStringGrid1->edit(post->XStringGrid1->model()->index(0, TMultiSemPost::Release));
        // The count editor is found by name. If it is missing, editor stays empty and the check
        // below fails.
        if (auto *count = post->XStringGrid1->findChild<QSpinBox *>(QStringLiteral("UpDownCellEditor1"))) {
            editor = QStringLiteral("%1 of %2..%3").arg(count->value()).arg(count->minimum()).arg(count->maximum());
            // Stepping 10 up from 3 stops at the maximum, 5.
            count->stepBy(10);
            editor += QStringLiteral(", up to %1").arg(count->value());
            // The count is set back to 3 before confirming.
            count->setValue(3);
            typed = count->findChild<QLineEdit *>()->isReadOnly();
        }
        post->Button1Click();
        return post->result();
    };
    form.Postvaluestosemaphores1Click();
    // Three selected rows with the same set, semaphore and wait value give one line: set 10,
    // semaphore 0, wait value 2, release 3, of 5 waiting.
    QCOMPARE(shown, QStringList{QStringLiteral("10|0|2|3|5")});
    QVERIFY(headingsWhole);
    QCOMPARE(editor, QStringLiteral("3 of 0..5, up to 5"));
    QVERIFY(typed);
    QCOMPARE(actionCalls().size(), 1);
    const ReceivedCall post = actionCalls().first();
    QCOMPARE(post.library, HostSimulator::programLibrary());
    QCOMPARE(post.parameterNames, (QStringList{"OPTION", "LISTCOUNT", "LIST"}));
    QCOMPARE(post.parameters.value(QStringLiteral("OPTION")), QStringLiteral("4"));
    QCOMPARE(post.parameters.value(QStringLiteral("LISTCOUNT")), QStringLiteral("3"));
    // LISTCOUNT 3 and three 12-byte records, each set 10, semaphore 0, value 2: a release count of
    // 3 becomes three copies of the record.
    QCOMPARE(post.byteParameters.value(QStringLiteral("LIST")).toHex(' '),
             QByteArray("00 00 00 0a 00 00 00 00 00 00 00 02 00 00 00 0a 00 00 00 00 00 00 00 02 "
                        "00 00 00 0a 00 00 00 00 00 00 00 02"));
    // The first three to wait go on.
    for (int i = 0; i < 3; ++i) {
        // waiters 0 to 2 started first, so these are the ones posted through.
        const CallReply reply = m_waiters[i]->reply();
        QVERIFY(reply.complete);
        QCOMPARE(reply.messages, QStringList());
    }
    // Two waiters are left.
    QTRY_COMPARE(waitersListed(), 2);

    form.RefreshClick();
    form.SemGrid->SetRowState(1, true);
    QStringList items;
    m_driveDialog = [this, &items](QDialog *dialog) {
        auto *remove = qobject_cast<TMultiSemDlt *>(dialog);
        if (!remove)
            return other(dialog);
        for (int i = 0; i < remove->CheckListBox1->count(); ++i)
            items << remove->CheckListBox1->item(i)->text();
        // Item 0 is the heading "Semaphore Set ID" and item 1 is set 10.
        remove->CheckListBox1->item(1)->setCheckState(Qt::Checked);
        remove->Button1Click();
        return remove->result();
    };
    m_host->clearLog();
    form.DeleteSemaphoreSets1Click();
    QCOMPARE(items, (QStringList{"Semaphore Set ID", "10"}));
    QCOMPARE(actionCalls().size(), 1);
    const ReceivedCall remove = actionCalls().first();
    QCOMPARE(remove.parameters.value(QStringLiteral("OPTION")), QStringLiteral("3"));
    QCOMPARE(remove.parameters.value(QStringLiteral("LISTCOUNT")), QStringLiteral("1"));
    // The delete sends set 10 as one 4-byte record.
    QCOMPARE(remove.byteParameters.value(QStringLiteral("LIST")), QByteArray::fromHex("0000000a"));
    for (int i = 3; i < 5; ++i) {
        const CallReply reply = m_waiters[i]->reply();
        QVERIFY(reply.complete);
        // The two still waiting end with the host's deletion message, not with a release.
        QCOMPARE(reply.messages, QStringList{"CPF9898 - Semaphore set 10 was deleted while the job waited on it."});
    }
    // The detector listed again after each action.
    QCOMPARE(m_host->programsCalled().last(), QStringLiteral("YKSEMWAIT"));
    // The last call is the waiter list (OPTION 1), sent after the delete.
    QCOMPARE(m_host->host().calls().last().parameters.value(QStringLiteral("OPTION")), QStringLiteral("1"));
    QCOMPARE(m_boxes, QStringList());
    QCOMPARE(m_otherWindows, QStringList());
}

void tst_TSemaphoreGrid::badCountsSendNothing_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("message");
    // The range is 0 to 2 because two waiters were started.
    const QString refusal = QStringLiteral("Row 1, \"Release first N\": \"%1\" is not a whole number from 0 to 2.  "
                                           "Nothing was sent.");
    QTest::newRow("a word") << "abc" << refusal.arg("abc");
    QTest::newRow("more than wait") << "3" << refusal.arg("3");
    QTest::newRow("negative") << "-1" << refusal.arg("-1");
    QTest::newRow("a fraction") << "1.5" << refusal.arg("1.5");
    QTest::newRow("empty") << "" << refusal.arg("");
    // Nothing to post: the dialog closes, nothing is sent and the list stays.
    QTest::newRow("none") << "0" << QString();
}

void tst_TSemaphoreGrid::badCountsSendNothing()
{
    QFETCH(QString, count);
    QFETCH(QString, message);
    startWaiters(2);
    TSemaphoreGrid form(m_context);
    form.SemGrid->SetRowState(1, true);
    int result = -1;
    m_driveDialog = [&](QDialog *dialog) {
        auto *post = qobject_cast<TMultiSemPost *>(dialog);
        if (!post)
            return other(dialog);
        // The text goes straight into the cell item, past the spin editor, so any text can be
        // tried.
        post->XStringGrid1->item(0, TMultiSemPost::Release)->setText(count);
        post->Button1Click();
        result = post->result();
        return result;
    };
    m_host->clearLog();
    form.Postvaluestosemaphores1Click();
    // A bad count leaves the dialog Rejected; "0" accepts it but sends nothing.
    QCOMPARE(result, int(message.isEmpty() ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(m_boxes, message.isEmpty() ? QStringList() : QStringList{message});
    // No program is called at all, not even to list again.
    QCOMPARE(m_host->programsCalled(), QStringList());
    // Both waiters are still waiting.
    QCOMPARE(waitersListed(), 2);
}

// A list whose wait value is no number, as a faulty host might send it: the post dialog
// shows each value as it came and refuses it, rather than reading its words as other
// values and posting those.
void tst_TSemaphoreGrid::aValueThatIsNoNumberIsShownAndRefusedAsSent()
{
    // A program that returns fixed rows of 8-character text columns, so a wait value of "2 0" can
    // come back as is.
    m_host->host().registerProgram(QStringLiteral("HSSEMROWS"), [](ProgramCall &call) {
        const auto text = [](const char *name) { return FieldDescription(QLatin1String(name), Wire::RemoteChar, 8); };
        CallHelpers::sendRows(call, {text("SSID"), text("SEMNUM"), text("SEMWTVALUE")},
                              {{"7", "0", "2 0"}, {"7", "1", "2"}});
    });
    TSemaphoreGrid form(m_context);
    // The grid lists from the program registered above.
    form.SemGrid->ProgramName = QStringLiteral("HSSEMROWS");
    form.RefreshClick();
    QCOMPARE(form.SemGrid->ResultSet()->rowCount(), 2);
    form.SemGrid->SetRowState(1, true);
    form.SemGrid->SetRowState(2, true);
    QStringList shown;
    m_driveDialog = [&](QDialog *dialog) {
        auto *post = qobject_cast<TMultiSemPost *>(dialog);
        if (!post)
            return other(dialog);
        for (int row = 0; row < post->XStringGrid1->rowCount(); ++row)
            shown << rowOf(post->XStringGrid1, row).join(u'|');
        post->Button1Click();
        return post->result();
    };
    m_boxes.clear();
    m_host->clearLog();
    form.Postvaluestosemaphores1Click();
    // The wait value "2 0" is shown as it came.
    QCOMPARE(shown, (QStringList{QStringLiteral("7|0|2 0|1|1"), QStringLiteral("7|1|2|1|1")}));
    // The refusal names the row, the column and the full 32-bit range, and nothing is sent.
    QCOMPARE(m_boxes, QStringList{QStringLiteral("Row 1, \"Wait Value\": \"2 0\" is not a whole number from "
                                                 "-2147483648 to 2147483647.  Nothing was sent.")});
    QCOMPARE(actionCalls().size(), 0);
}

void tst_TSemaphoreGrid::allSetsViewDeletesButDoesNotPost()
{
    // Set 9 is made with its defaults, and set 10 with three semaphores of value 1; no job waits
    // on either.
    for (const char *set : {"CRTSEMSET SSID(9)", "CRTSEMSET SSID(10) NBRSEM(3) VALUE(1)"})
        QCOMPARE(m_owner->client().command(QLatin1String(set)).messages, QStringList());
    TSemaphoreGrid form(m_context);
    // The waiters view starts empty, since no one waits.
    QCOMPARE(form.SemGrid->ResultSet()->rowCount(), 0);
    form.Listallsemaphores1Click();
    // The all-sets view has its own noun and layout, disables both ways to post, and lists with
    // OPTION 2.
    QCOMPARE(form.noun, QStringLiteral("semaphores"));
    QCOMPARE(form.SemGrid->DloPath, QStringLiteral("SEMGRID2.DLO"));
    QVERIFY(!form.PostButton->isEnabled());
    QVERIFY(!form.Postvaluestosemaphores1->isEnabled());
    QCOMPARE(m_host->host().calls().last().parameters.value(QStringLiteral("OPTION")), QStringLiteral("2"));
    // Two rows for the two sets created.
    QCOMPARE(form.SemGrid->ResultSet()->rowCount(), 2);

    m_host->clearLog();
    // Posting from this view calls nothing.
    form.Postvaluestosemaphores1Click();
    QCOMPARE(m_host->programsCalled(), QStringList());
    form.SemGrid->SetRowState(1, true);
    form.SemGrid->SetRowState(2, true);
    QStringList items;
    m_driveDialog = [this, &items](QDialog *dialog) {
        auto *remove = qobject_cast<TMultiSemDlt *>(dialog);
        if (!remove)
            return other(dialog);
        for (int i = 0; i < remove->CheckListBox1->count(); ++i) {
            items << remove->CheckListBox1->item(i)->text();
            // Checks every item but the heading at index 0.
            remove->CheckListBox1->item(i)->setCheckState(i > 0 ? Qt::Checked : Qt::Unchecked);
        }
        remove->Button1Click();
        return remove->result();
    };
    form.DeleteSemaphoreSets1Click();
    // In text order: 10 before 9.
    QCOMPARE(items, (QStringList{"Semaphore Set ID", "10", "9"}));
    // The delete list goes in the order the dialog shows, 10 then 9.
    QCOMPARE(actionCalls().first().byteParameters.value(QStringLiteral("LIST")), records({10, 9}));
    // After the delete the list is read again and is empty.
    QCOMPARE(form.SemGrid->ResultSet()->rowCount(), 0);

    // Back in the waiters view, posting is enabled again and the first layout is used.
    form.Semaphorewaiters1Click();
    QVERIFY(form.PostButton->isEnabled());
    QCOMPARE(form.SemGrid->DloPath, QStringLiteral("SEMGRID.DLO"));
    QCOMPARE(m_boxes, QStringList());
    QCOMPARE(m_otherWindows, QStringList());
}

void tst_TSemaphoreGrid::aListLongerThanOneRequestIsRefused()
{
    // One more set than a delete request to the program library carries.
    constexpr int most = 8167;
    // Creates most + 1 sets, 8168.
    for (int id = 1; id <= most + 1; ++id)
        QCOMPARE(m_owner->client().command(QStringLiteral("CRTSEMSET SSID(%1)").arg(id)).messages, QStringList());
    TSemaphoreGrid form(m_context);
    form.Listallsemaphores1Click();
    QCOMPARE(form.SemGrid->ResultSet()->rowCount(), most + 1);
    form.SemGrid->selectAll();
    bool keepOneOut = false;
    m_driveDialog = [this, &keepOneOut](QDialog *dialog) {
        auto *remove = qobject_cast<TMultiSemDlt *>(dialog);
        if (!remove)
            return other(dialog);
        // Checks every item past the heading at index 0.
        for (int i = 1; i < remove->CheckListBox1->count(); ++i)
            remove->CheckListBox1->item(i)->setCheckState(Qt::Checked);
        // On the second pass one set is left unchecked, so 8167 go.
        if (keepOneOut)
            remove->CheckListBox1->item(1)->setCheckState(Qt::Unchecked);
        remove->Button1Click();
        return remove->result();
    };
    m_host->clearLog();
    form.DeleteSemaphoreSets1Click();
    // 8168 chosen is refused before any call.
    QCOMPARE(m_boxes, QStringList{"Too many semaphore sets to delete at once: 8168 chosen, at most 8167 fit one request "
                                  "to the host.  Nothing was sent."});
    QCOMPARE(m_host->programsCalled(), QStringList());

    // One fewer fits, and goes whole.
    m_boxes.clear();
    keepOneOut = true;
    // The refusal left the selection to be made again.
    form.SemGrid->selectAll();
    form.DeleteSemaphoreSets1Click();
    QCOMPARE(m_boxes, QStringList());
    QCOMPARE(m_otherWindows, QStringList());
    QCOMPARE(actionCalls().size(), 1);
    // LISTCOUNT 8167: all fit in one call.
    QCOMPARE(actionCalls().first().parameters.value(QStringLiteral("LISTCOUNT")), QString::number(most));
    // The one set left unchecked remains listed.
    QCOMPARE(form.SemGrid->ResultSet()->rowCount(), 1);
}

QTEST_MAIN(tst_TSemaphoreGrid)
#include "tst_TSemaphoreGrid.moc"
