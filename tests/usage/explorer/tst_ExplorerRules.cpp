/*
 * Checks the explorer's helper rules with data-driven Qt tests: the SQL built by ExplorerQueries,
 * the type texts and images of TDbaSysObject, how IndexGroups groups index key rows, the length
 * and key-order texts of FieldTexts, and the column sets of ExploreColumns. Each test slot has a
 * matching _data slot, and QtTest runs the test once for each of its rows, with QFETCH reading
 * that row's values. The quoted names below are shared by the query rows and their checks. A name
 * put into the SQL without doubling its quote therefore breaks both the count of escaped literals
 * and the stray-quote check.
 */
#include "usage/explorer/ExploreColumns.h"
#include "usage/explorer/ExplorerQueries.h"
#include "usage/explorer/FieldTexts.h"
#include "usage/explorer/IndexGroups.h"
#include "usage/explorer/TDbaSysObject.h"

#include <QRegularExpression>
#include <QtTest>

using Columns = QList<ExploreColumns::Column>;

namespace {

// Names with a quote, so that a name put in unescaped shows.
const QString library = QStringLiteral("L'1");
const QString file = QStringLiteral("F'1");
const QString field = QStringLiteral("D'1");
// Passed to the list queries as it stands, already quoted, and looked for inside parentheses as
// "('PF','TB')".
const QString kinds = QStringLiteral("'PF','TB'");

// The text with its literals removed: what is left must hold no quote.
QString withoutLiterals(const QString &sql)
{
    // A literal is a quote, then any mix of non-quote characters or doubled quotes, then a closing
    // quote. So "DBXLIB = 'L''1' ORDER" becomes "DBXLIB =  ORDER", and a lone quote left over
    // means a name was not escaped.
    return QString(sql).remove(QRegularExpression(QStringLiteral("'(?:[^']|'')*'")));
}

// Turns a column set into one comparable string of title/width pairs separated by spaces. For
// example, a column titled Explore with width 200 gives "Explore/200".
QString titles(const Columns &columns)
{
    QStringList texts;
    for (const ExploreColumns::Column &column : columns)
        texts << column.title + u'/' + QString::number(column.width);
    return texts.join(u' ');
}

} // namespace

class tst_ExplorerRules : public QObject
{
    Q_OBJECT

private slots:
    void queries_data();
    void queries();
    void typeTexts_data();
    void typeTexts();
    void fileImages_data();
    void fileImages();
    void indexGroups_data();
    void indexGroups();
    void lengthTexts_data();
    void lengthTexts();
    void keyOrder_data();
    void keyOrder();
    void columnSets_data();
    void columnSets();
};

void tst_ExplorerRules::queries_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("libraries"); // times each name is compared
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("fields");
    QTest::addColumn<int>("kindLists");
    QTest::addColumn<QString>("ending");
    // The ending shows the library written as the escaped literal 'L''1', followed by the sort
    // columns.
    QTest::newRow("files of a list") << ExplorerQueries::filesOf(library, kinds) << 1 << 0 << 0 << 1
                                     << "DBXLIB = 'L''1' ORDER BY 2,1";
    QTest::newRow("field list children by library, file and position")
        << ExplorerQueries::fieldsOfList(library, file) << 1 << 1 << 0 << 0 << "ORDER BY 18,19,4 ";
    QTest::newRow("fields of a file") << ExplorerQueries::fieldsOfFile(library, file) << 1 << 1 << 0 << 0
                                      << "ORDER BY 17,18,3 ";
    QTest::newRow("file metadata") << ExplorerQueries::fileMetadata(library, file) << 1 << 1 << 0 << 0
                                   << "DBXFIL = 'F''1'";
    QTest::newRow("field metadata") << ExplorerQueries::fieldMetadata(library, file, field) << 1 << 1 << 1 << 0
                                    << "QADBIFLD.DBIFLD = 'D''1'";
    // Here the library is compared twice, while the field query below compares the field twice.
    QTest::newRow("library indexes") << ExplorerQueries::libraryIndexes(library) << 2 << 0 << 0 << 0
                                     << "ORDER BY 1,2,3,4,7";
    QTest::newRow("file list indexes") << ExplorerQueries::fileListIndexes(library, kinds) << 2 << 0 << 0 << 2
                                       << "ORDER BY 2,1,4,3,7";
    QTest::newRow("file indexes") << ExplorerQueries::fileIndexes(library, file) << 2 << 2 << 0 << 0
                                  << "ORDER BY 2,1,4,3,7";
    QTest::newRow("field indexes") << ExplorerQueries::fieldIndexes(library, file, field) << 1 << 1 << 1 << 0
                                   << "ORDER BY 2,1,6";
    QTest::newRow("library views") << ExplorerQueries::libraryViews(library) << 1 << 0 << 0 << 0 << "ORDER BY 2,1,4";
    QTest::newRow("file views") << ExplorerQueries::fileViews(library, file) << 1 << 1 << 0 << 0
                                << "ORDER BY 2,1,4,3";
    QTest::newRow("field views") << ExplorerQueries::fieldViews(library, file, field) << 1 << 1 << 1 << 0
                                 << "ORDER BY 2,1";
    QTest::newRow("library dependents") << ExplorerQueries::libraryDependents(library) << 1 << 0 << 0 << 0
                                        << "ORDER BY 2,1,4,3";
    QTest::newRow("physical file dependents") << ExplorerQueries::physicalFileDependents(library, file) << 1 << 1 << 0
                                              << 0 << "ORDER BY 2,1,4,3";
    QTest::newRow("logical file bases") << ExplorerQueries::logicalFileBases(library, file) << 1 << 1 << 0 << 0
                                        << "QADBFDEP.DBFFDP = 'F''1' ORDER BY 2,1,3,4";
    // The field is compared as the field of the file and as the field a dependent file reads.
    QTest::newRow("field dependents") << ExplorerQueries::fieldDependents(library, file, field) << 1 << 1 << 2 << 0
                                      << "IREF.DBIINT = 'D''1' ORDER BY 2,1";
}

void tst_ExplorerRules::queries()
{
    QFETCH(QString, sql);
    QFETCH(int, libraries);
    QFETCH(int, files);
    QFETCH(int, fields);
    QFETCH(int, kindLists);
    QFETCH(QString, ending);
    QVERIFY(sql.startsWith(QLatin1String("SELECT ")));
    // Only the escaped forms are counted, so a name inserted as L'1 gives a count of zero here.
    QCOMPARE(int(sql.count(QStringLiteral("'L''1'"))), libraries);
    QCOMPARE(int(sql.count(QStringLiteral("'F''1'"))), files);
    QCOMPARE(int(sql.count(QStringLiteral("'D''1'"))), fields);
    // The kind list is counted only in its parenthesised form, as an IN list would write it.
    QCOMPARE(int(sql.count(QStringLiteral("(") + kinds + u')')), kindLists);
    // On failure, the whole SQL is printed so the stray quote can be found.
    QVERIFY2(!withoutLiterals(sql).contains(u'\''), qPrintable(sql));
    QVERIFY2(sql.endsWith(ending), qPrintable(sql));
}

void tst_ExplorerRules::typeTexts_data()
{
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<QString>("uniqueness");
    QTest::addColumn<QString>("text");
    QTest::newRow("physical file") << "PF" << "U" << "Physical file";
    QTest::newRow("logical file") << "LF" << "D" << "Logical file";
    // A table gives the same text whatever its uniqueness, even when the uniqueness is empty.
    QTest::newRow("table") << "TB" << "" << "SQL table";
    QTest::newRow("view") << "VW" << "U" << "SQL View";
    QTest::newRow("index with duplicates") << "IX" << "D" << "Index";
    QTest::newRow("unique index") << "IX" << "U" << "Unique index";
    // Both U and V map to "Unique index". An IX with an unlisted uniqueness such as X falls back
    // to plain "Index".
    QTest::newRow("unique where not null") << "IX" << "V" << "Unique index";
    QTest::newRow("encoded vector index") << "IX" << "E" << "EVI index";
    QTest::newRow("index of another kind") << "IX" << "X" << "Index";
    // An attribute that is not listed comes back unchanged as its own text.
    QTest::newRow("other attribute") << "DD" << "U" << "DD";
}

void tst_ExplorerRules::typeTexts()
{
    QFETCH(QString, attribute);
    QFETCH(QString, uniqueness);
    QFETCH(QString, text);
    QCOMPARE(TDbaSysObject::ReturnIdxType(attribute, uniqueness), text);
}

void tst_ExplorerRules::fileImages_data()
{
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<int>("image");
    QTest::newRow("logical file") << "LF" << 3;
    QTest::newRow("view") << "VW" << 4;
    QTest::newRow("index") << "IX" << 5;
    QTest::newRow("physical file") << "PF" << 2;
    QTest::newRow("table") << "TB" << 2;
    // An empty attribute gets image 2, the same as PF and TB.
    QTest::newRow("anything else") << "" << 2;
}

void tst_ExplorerRules::fileImages()
{
    QFETCH(QString, attribute);
    QFETCH(int, image);
    QCOMPARE(TDbaSysObject::ReturnFileImage(attribute), image);
}

void tst_ExplorerRules::indexGroups_data()
{
    QTest::addColumn<QStringList>("rows"); // index|library|key|order|position
    QTest::addColumn<QStringList>("groups"); // last row: keys
    // Both rows belong to IX1 in LIB, so they form one group. The group ends at row 1, and its
    // keys are joined as "K1 (A), K2 (D)".
    QTest::newRow("two keys") << QStringList{"IX1|LIB|K1|A|1", "IX1|LIB|K2|D|2"} << QStringList{"1: K1 (A), K2 (D)"};
    // A new group starts each time the index name changes. Each group is reported at the last row
    // it covers: 0, 2 and 3.
    QTest::newRow("indexes follow each other")
        << QStringList{"IX1|LIB|K1|A|1", "IX2|LIB|K1|D|1", "IX2|LIB|K3|A|2", "IX3|LIB|K2|A|1"}
        << QStringList{"0: K1 (A)", "2: K1 (D), K3 (A)", "3: K2 (A)"};
    // A matching name in a different library still starts a new group, so the library is part of
    // the group key.
    QTest::newRow("same name in another library") << QStringList{"IX1|LIB|K1|A|1", "IX1|OTHER|K1|A|1"}
                                                  << QStringList{"0: K1 (A)", "1: K1 (A)"};
    // The four rows form one group ending at row 3, and each key appears only once even though it
    // is repeated.
    QTest::newRow("index over its file and as a keyed file")
        << QStringList{"LF1|LIB|K1|A|1", "LF1|LIB|K2|D|2", "LF1|LIB|K1|A|1", "LF1|LIB|K2|D|2"}
        << QStringList{"3: K1 (A), K2 (D)"};
    // An empty input gives an empty list of groups.
    QTest::newRow("no rows") << QStringList() << QStringList();
}

void tst_ExplorerRules::indexGroups()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, groups);
    const QStringList columns = {"NAME", "LIB", "DBKFLD", "DBKORD", "DBKPOS"};
    // Splits the row on '|' and takes the part at the position of the column name in the list
    // above. That name list must stay in the same order as the row layout described on the rows
    // column.
    const auto value = [&](const QString &column, int row) {
        return rows.at(row).split(u'|').at(columns.indexOf(column));
    };
    QStringList found;
    // Receives the row count, the accessor, and the names of the index and library columns that
    // together mark where a group ends.
    for (const IndexGroups::Group &group : IndexGroups::group(int(rows.size()), value, "NAME", "LIB"))
        found << QString::number(group.lastRow) + QStringLiteral(": ") + group.keys;
    QCOMPARE(found, groups);
}

void tst_ExplorerRules::lengthTexts_data()
{
    QTest::addColumn<QStringList>("values"); // NIDBIRDX, NIDBIDLN, DBIFLN, DBIDLN, DBINLN, DBINSC
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("length");
    // With NIDBIRDX 0, the length is DBINLN and DBINSC joined by the separator, so 11 and 2 give
    // "11,2".
    QTest::newRow("decimal") << QStringList{"0", "1", "6", "", "11", "2"} << QChar(u',') << "11,2";
    QTest::newRow("integer") << QStringList{"0", "1", "4", "", "9", "0"} << QChar(u',') << "9,0";
    // The same values with a blank as separator give "9 0", so the separator is the only
    // difference.
    QTest::newRow("integer apart") << QStringList{"0", "1", "4", "", "9", "0"} << QChar(u' ') << "9 0";
    // With NIDBIRDX 1 and NIDBIDLN 1, the length is DBIFLN alone, giving "30".
    QTest::newRow("character") << QStringList{"1", "1", "30", "", "", ""} << QChar(u' ') << "30";
    // With NIDBIDLN 0, DBIDLN (50) is shown in place of DBIFLN (52).
    QTest::newRow("variable length") << QStringList{"1", "0", "52", "50", "", ""} << QChar(u',') << "50";
    // With both indicators empty, DBIFLN (10) is shown, and the precision and scale are ignored.
    QTest::newRow("indicators absent read as null") << QStringList{"", "", "10", "8", "5", "0"} << QChar(u',')
                                                    << "10";
}

void tst_ExplorerRules::lengthTexts()
{
    QFETCH(QStringList, values);
    QFETCH(QChar, separator);
    QFETCH(QString, length);
    // The six values are passed in the order given on the values column.
    QCOMPARE(FieldTexts::length({values.at(0), values.at(1), values.at(2), values.at(3), values.at(4), values.at(5)},
                                separator),
             length);
}

void tst_ExplorerRules::keyOrder_data()
{
    QTest::addColumn<QString>("indicator");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("shown");
    QTest::newRow("key field") << "0" << "D" << "D";
    // A leading blank in the indicator still counts as a key field, so the order is shown.
    QTest::newRow("key field, padded indicator") << " 0" << "A" << "A";
    QTest::newRow("no key") << "1" << "" << "";
    // An empty indicator shows no order, even when an order is given.
    QTest::newRow("no indicator") << "" << "A" << "";
}

void tst_ExplorerRules::keyOrder()
{
    QFETCH(QString, indicator);
    QFETCH(QString, order);
    QFETCH(QString, shown);
    QCOMPARE(FieldTexts::keyOrder(indicator, order), shown);
}

void tst_ExplorerRules::columnSets_data()
{
    QTest::addColumn<Columns>("columns");
    QTest::addColumn<QString>("shown");
    // The width of 600 is split into 200 for Explore and 400 for Description.
    QTest::newRow("children") << ExploreColumns::children(600) << "Explore/200 Description/400";
    // A single untitled column takes the whole width.
    QTest::newRow("no information") << ExploreColumns::noInformation(600) << "/600";
    QTest::newRow("file list") << ExploreColumns::files() << "File/80 Type/80 Owner/80 Date/80 Description/200";
    QTest::newRow("field list and fields")
        << ExploreColumns::fields() << "Field/80 Key/80 Type/80 Length/80 Null capable/80 Description/200";
    // Description gets the width left after the 80 taken by Item, so 600 gives 520.
    QTest::newRow("metadata") << ExploreColumns::metadata(600) << "Item/80 Description/520";
    // With a width of 80, Description gets 400 rather than what is left over.
    QTest::newRow("metadata of a narrow list") << ExploreColumns::metadata(80) << "Item/80 Description/400";
    QTest::newRow("indexes of a library or file list")
        << ExploreColumns::indexesWithFiles() << "Index/80 Library/80 Type/80 Date/80 File/80 Library/80 Keys/200";
    QTest::newRow("indexes of a file or field") << ExploreColumns::indexes()
                                                << "Index/80 Library/80 Type/80 Date/80 Keys/200";
    QTest::newRow("views") << ExploreColumns::views() << "File/80 Library/80 Type/80 Date/80 Description/200";
    QTest::newRow("dependents of a library")
        << ExploreColumns::libraryDependents()
        << "Physical file/80 Library/80 Dependent file/80 Library/80 Type/80 Date/80 Description/200";
    QTest::newRow("dependents of a file") << ExploreColumns::fileDependents()
                                          << "Dependent file/80 Library/80 Type/80 Date/80 Description/200";
    QTest::newRow("dependents of a field") << ExploreColumns::fieldDependents()
                                           << "File/80 Library/80 Type/80 Date/80 Description/200";
}

void tst_ExplorerRules::columnSets()
{
    QFETCH(Columns, columns);
    QFETCH(QString, shown);
    QCOMPARE(titles(columns), shown);
}

// Builds main on a core application with no GUI. Because the Q_OBJECT class is declared in this
// .cpp file, the moc output included below is needed for it to link.
QTEST_GUILESS_MAIN(tst_ExplorerRules)
#include "tst_ExplorerRules.moc"
