/*
 * Drives the TBsCustCol dialog through its named child widgets over a TBsResults with three
 * described columns, then checks what reaches the result set's columns: value-to-text pairs and
 * their order, column order, visibility, display name and width. init gives each test a fresh
 * result set and dialog, shown so that its activation fills the widgets. Buttons are pressed by
 * object name. The pairs shown in MappingList belong to the column chosen in EditColumn. They are
 * stored into that column when another column is chosen and again on Save (Button8). Tests
 * therefore choose columns through chooseEditColumn, the way a user's popup choice would.
 */
#include "clientshell/widgets/TBsCustCol.h"
#include "hostaccess/TBsResults.h"
#include "tests/fixtures/HostFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Three described columns over the rows (1, A, x), (2, B, y), (3, A, x).
void fill(TBsResults &results)
{
    const QStringList names{"ID", "CODE", "NOTE"};
    for (int i = 0; i < names.size(); ++i)
        results.describeField(names.at(i), 0, 1, i, 1);
    RowStore rows;
    // Each string is one row, and its three bytes, sliced as one-byte views, are the ID, CODE and
    // NOTE values in turn.
    for (const char *const row : {"1Ax", "2By", "3Ax"}) {
        const QByteArrayView values[] = {QByteArrayView(row, 1), QByteArrayView(row + 1, 1),
                                         QByteArrayView(row + 2, 1)};
        rows.appendRow(values, 3);
    }
    // The rows are moved in only after all three fields are described.
    results.appendRows(std::move(rows));
}

// This returns the column names in ColList order, which is the order that the dialog's moves and
// Save rearrange.
QStringList names(const TBsResults &results)
{
    QStringList list;
    for (const auto &column : results.ColList)
        list << column->Name;
    return list;
}

} // namespace

class tst_TBsCustCol : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void mappingEditsReachTheColumnInOrder();
    void mappingsStayWithTheirColumnAcrossMoves_data();
    void mappingsStayWithTheirColumnAcrossMoves();
    void originalValuesAreDistinctInRowOrder();
    void badWidthKeepsTheOldWidth();
    void uncheckedColumnsFollowTheShownOnes();
    void unpairedValuesStayUnmapped_data();
    void unpairedValuesStayUnmapped();

private:
    template<typename T>
    T *find(const char *name) const { return m_dialog->findChild<T *>(QString::fromLatin1(name)); }
    void click(const char *button) const { find<QPushButton>(button)->click(); }
    void chooseEditColumn(int index) const;
    void addMapping(const QString &original, const QString &shown) const;

    // Members are reset in cleanup in reverse order of creation. The dialog goes first because it
    // holds a raw pointer to the result set, and the box recorder goes last so it outlives
    // anything the dialog shows.
    std::unique_ptr<BoxRecorder> m_boxes;
    std::unique_ptr<TBsResults> m_results;
    std::unique_ptr<TBsCustCol> m_dialog;
};

void tst_TBsCustCol::init()
{
    m_boxes = std::make_unique<BoxRecorder>();
    m_results = std::make_unique<TBsResults>();
    fill(*m_results);
    m_dialog = std::make_unique<TBsCustCol>();
    // The dialog does not own the result set, so the result set must outlive it.
    m_dialog->ResultSet = m_results.get();
    m_dialog->show(); // runs its activation
}

void tst_TBsCustCol::cleanup()
{
    m_dialog.reset();
    m_results.reset();
    m_boxes.reset();
}

void tst_TBsCustCol::chooseEditColumn(int index) const
{
    auto *combo = find<QComboBox>("EditColumn");
    combo->showPopup(); // stores the pairs being edited and refills the list
    combo->hidePopup();
    // setCurrentIndex does not emit activated, which Qt emits only for user choices, so the signal
    // is emitted by hand.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

void tst_TBsCustCol::addMapping(const QString &original, const QString &shown) const
{
    find<QComboBox>("OriginalValue")->setEditText(original);
    find<QLineEdit>("NewValue")->setText(shown);
    // Button4 adds the pair currently in OriginalValue and NewValue to MappingList.
    click("Button4");
}

void tst_TBsCustCol::mappingEditsReachTheColumnInOrder()
{
    addMapping("A", "Active");
    addMapping("B", "Blocked");
    addMapping("C", "Closed");
    addMapping("A", "Again"); // an original value listed twice is kept twice
    auto *list = find<QTreeWidget>("MappingList");
    // Selecting a listed pair loads it back into OriginalValue and NewValue, which the next two
    // checks expect.
    list->setCurrentItem(list->topLevelItem(1));
    QCOMPARE(find<QComboBox>("OriginalValue")->currentText(), QStringLiteral("B"));
    QCOMPARE(find<QLineEdit>("NewValue")->text(), QStringLiteral("Blocked"));
    find<QLineEdit>("NewValue")->setText("Barred");
    click("Button6"); // Update
    list->setCurrentItem(list->topLevelItem(2));
    click("Button7"); // Delete
    // A row stays current after a delete.
    QVERIFY(list->currentItem());
    click("Button8"); // Save

    // No column was chosen, so the pairs edited are those of the column the dialog shows first,
    // ID.
    const TBsColumn &id = *m_results->ColList.at(0);
    // The duplicate A is kept in entry order, B's text was replaced in place, and C was removed by
    // the delete.
    QCOMPARE(id.ValueList, (QStringList{"A", "B", "A"}));
    QCOMPARE(id.SubstList, (QStringList{"Active", "Barred", "Again"}));
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
}

void tst_TBsCustCol::mappingsStayWithTheirColumnAcrossMoves_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("order");

    // entry is the ColumnList row selected. Button1 moves it up and Button2 moves it down, as the
    // expected orders show.
    QTest::newRow("edited column moved down") << 0 << "Button2" << QStringList{"CODE", "ID", "NOTE"};
    QTest::newRow("other column moved up over it") << 1 << "Button1" << QStringList{"CODE", "ID", "NOTE"};
    QTest::newRow("unrelated columns swapped") << 2 << "Button1" << QStringList{"ID", "NOTE", "CODE"};
}

void tst_TBsCustCol::mappingsStayWithTheirColumnAcrossMoves()
{
    QFETCH(int, entry);
    QFETCH(QString, button);
    QFETCH(QStringList, order);

    chooseEditColumn(0); // ID
    addMapping("1", "One");
    find<QListWidget>("ColumnList")->setCurrentRow(entry);
    click(button.toLatin1().constData());
    QCOMPARE(names(*m_results), order);
    // The editor keeps following ID by name, although ID's index changed in the first two cases.
    QCOMPARE(find<QComboBox>("EditColumn")->currentText(), QStringLiteral("ID"));

    // NOTE's index in the new order: 2 in the first two cases and 1 in the third.
    chooseEditColumn(int(order.indexOf("NOTE"))); // stores ID's pairs, shows NOTE's
    QCOMPARE(find<QComboBox>("EditColumn")->currentText(), QStringLiteral("NOTE"));
    QCOMPARE(find<QTreeWidget>("MappingList")->topLevelItemCount(), 0);
    addMapping("x", "Ex");
    click("Button8"); // Save

    // Only ID and NOTE carry pairs; the column moved between them got none.
    for (const auto &column : m_results->ColList) {
        const QStringList expected = column->Name == "ID"     ? QStringList{"1"}
                                     : column->Name == "NOTE" ? QStringList{"x"}
                                                              : QStringList{};
        QCOMPARE(column->ValueList, expected);
    }
    QCOMPARE(m_results->FindColumn("ID")->SubstList, QStringList{"One"});
    QCOMPARE(m_results->FindColumn("NOTE")->SubstList, QStringList{"Ex"});
}

void tst_TBsCustCol::originalValuesAreDistinctInRowOrder()
{
    chooseEditColumn(1); // CODE over A, B, A
    auto *values = find<QComboBox>("OriginalValue");
    // This text is preset to check that opening the OriginalValue popup clears NewValue.
    find<QLineEdit>("NewValue")->setText("left over");
    values->showPopup();
    values->hidePopup();
    QStringList items;
    for (int i = 0; i < values->count(); ++i)
        items << values->itemText(i);
    // The rows hold A, B, A, so the list keeps the first appearance of each value, in row order.
    QCOMPARE(items, (QStringList{"A", "B"}));
    QVERIFY(find<QLineEdit>("NewValue")->text().isEmpty());
}

void tst_TBsCustCol::badWidthKeepsTheOldWidth()
{
    find<QListWidget>("ColumnList")->setCurrentRow(1);
    find<QLineEdit>("DisplayName")->setText("Status");
    find<QLineEdit>("DisplayWidth")->setText("12x");
    // Button5 applies DisplayName and DisplayWidth to the selected column.
    click("Button5");

    const TBsColumn &code = *m_results->ColList.at(1);
    QCOMPARE(m_boxes->texts, QStringList{"'12x' is not a valid integer value"});
    // The name is applied although the width is refused, and the width stays at 64, its value
    // before the apply.
    QCOMPARE(code.Desc, QStringLiteral("Status"));
    QCOMPARE(code.DspWidth, 64);
    // The list entry is renamed only by an apply whose width is accepted.
    QCOMPARE(find<QListWidget>("ColumnList")->item(1)->text(), QStringLiteral("CODE"));

    // Surrounding spaces are accepted: " 90 " applies as 90, and this time the list entry is
    // renamed too.
    find<QLineEdit>("DisplayWidth")->setText(" 90 ");
    click("Button5");
    QCOMPARE(code.DspWidth, 90);
    QCOMPARE(find<QListWidget>("ColumnList")->item(1)->text(), QStringLiteral("Status"));
}

void tst_TBsCustCol::uncheckedColumnsFollowTheShownOnes()
{
    // All columns are made visible before a new dialog is built, so its list starts with three
    // checked entries.
    for (const auto &column : m_results->ColList)
        column->Visible = true;
    m_dialog = std::make_unique<TBsCustCol>();
    m_dialog->ResultSet = m_results.get();
    m_dialog->show();
    find<QListWidget>("ColumnList")->item(1)->setCheckState(Qt::Unchecked);
    click("Button8");

    // Save puts the unchecked CODE after the checked columns and keeps the checked ones in their
    // order.
    QCOMPARE(names(*m_results), (QStringList{"ID", "NOTE", "CODE"}));
    QVERIFY(!m_results->FindColumn("CODE")->Visible);
    QVERIFY(m_results->FindColumn("NOTE")->Visible);
}

void tst_TBsCustCol::unpairedValuesStayUnmapped_data()
{
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<bool>("addPair");

    // The lists differ in length, so one value or one text has no partner.
    QTest::newRow("value without text, pairs left alone") << QStringList{"1", "2"} << QStringList{"One"} << false;
    QTest::newRow("value without text, a pair added") << QStringList{"1", "2"} << QStringList{"One"} << true;
    QTest::newRow("text without value, a pair added") << QStringList{"1"} << QStringList{"One", "Two"} << true;
}

// A layout file may hold a VALUE line without its REPLACE (or the reverse): the value
// shows as itself. Customizing the column, its pairs edited or not, keeps it so.
void tst_TBsCustCol::unpairedValuesStayUnmapped()
{
    QFETCH(QStringList, values);
    QFETCH(QStringList, texts);
    QFETCH(bool, addPair);

    // This is a reference into the result set, so it sees what the dialog stores into the column.
    TBsColumn &id = *m_results->ColList.at(0);
    id.ValueList = values;
    id.SubstList = texts;
    m_dialog = std::make_unique<TBsCustCol>();
    m_dialog->ResultSet = m_results.get();
    m_dialog->show(); // shows ID's pairs
    // The count is taken before any pair is added; only the one complete pair is listed.
    const int listed = find<QTreeWidget>("MappingList")->topLevelItemCount();
    if (addPair)
        addMapping("3", "Three");
    chooseEditColumn(1); // stores ID's pairs
    click("Button8");    // and again at Save

    // GetMap gives a paired value's text and otherwise the value itself, so "2", which has no
    // text, stays "2".
    QCOMPARE(id.GetMap("1"), QStringLiteral("One"));
    QCOMPARE(id.GetMap("2"), QStringLiteral("2"));
    QCOMPARE(id.GetMap("3"), addPair ? QStringLiteral("Three") : QStringLiteral("3"));
    QCOMPARE(listed, 1); // only what maps
    // When no pair was added, both stores leave the lists as they were, unpaired entries included.
    if (!addPair) {
        QCOMPARE(id.ValueList, values);
        QCOMPARE(id.SubstList, texts);
    }
}

QTEST_MAIN(tst_TBsCustCol)
#include "tst_TBsCustCol.moc"
