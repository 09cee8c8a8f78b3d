// The filter pages' rules: addresses, entries, file filters, thresholds, PTF gates and the
// statements that store the filters.

#include "usage/profiles/FilterRules.h"

#include <QtTest>

using FilterRules::Gate;
using FilterRules::Page;

Q_DECLARE_METATYPE(FilterRules::Page)
Q_DECLARE_METATYPE(FilterRules::Gate)
Q_DECLARE_METATYPE(FilterRules::Entered)

namespace {

// The shared start of every YKFILTER insert; each expected row adds the profile id, filter name,
// category, type, length, comparison and value.
const QString filterRow = QStringLiteral(
    "INSERT INTO YKFILTER (FILTERID, FILTERNAME, FILTERCAT,FILTERTYPE, FILTERLEN, FILTERCOMP, FILTERVAL) VALUES(");

// Every row is built at level V05R04M00; ipRange is false unless a row asks for a range.
FilterRules::Entered entered(QMap<Page, QStringList> lists, bool ipRange = false)
{
    FilterRules::Entered held;
    held.lists = std::move(lists);
    held.ipRange = ipRange;
    held.level = QStringLiteral("V05R04M00");
    return held;
}

} // namespace

// Each test calls FilterRules functions directly, with no host and no window.
class tst_FilterRules : public QObject
{
    Q_OBJECT

private slots:
    void badIp_data();
    void badIp();
    void entries_data();
    void entries();
    void fileEntries_data();
    void fileEntries();
    void fileListLimits_data();
    void fileListLimits();
    void fileFilterForms_data();
    void fileFilterForms();
    void thresholds_data();
    void thresholds();
    void ptfGates_data();
    void ptfGates();
    void addressForms();
    void filterRows_data();
    void filterRows();
    void profileRows_data();
    void profileRows();
};

void tst_FilterRules::badIp_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("bad");

    QTest::newRow("plain") << "1.2.3.4" << false;
    QTest::newRow("zero parts written long") << "1.00.3.4" << false;
    QTest::newRow("long zero fourth part") << "1.2.3.0000" << false;
    QTest::newRow("highest") << "255.255.255.255" << false;
    // Each bad text is also its row's name; the rows also cover a first part of 0, parts above
    // 255, the wrong number of parts, letters, empty text and a leading blank.
    for (const char *bad : {"0.1.2.3", "01.2.3.4", "1.02.3.4", "256.1.1.1", "1.2.3", "1.2.3.", "1..2.3", "1.2.3.4.5",
                            "1.2.3.a", "1234.1.1.1", "1.256.1.1", "", " 1.2.3.4"})
        QTest::newRow(bad) << QString::fromLatin1(bad) << true;
}

void tst_FilterRules::badIp()
{
    QFETCH(QString, text);
    QFETCH(bool, bad);
    QCOMPARE(FilterRules::BadIP(text), bad);
}

void tst_FilterRules::entries_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("present");
    QTest::addColumn<QString>("refusal");

    QTest::newRow("valid name") << Page::JobName << "ABC" << "J" << 0 << "";
    // present counts the entries already on the page; a generic name is accepted with three
    // already there.
    QTest::newRow("generic name") << Page::JobName << "ABC*" << "J" << 3 << "";
    QTest::newRow("group profile for system wide")
        << Page::GroupProfile << "DBAGRP" << "A" << 0
        << "Group Profile filters are only permitted for \"Filtered jobs\" type of collection. Please click on the "
           "\"Type\" tab and change the profile type accordingly.";
    // Type "A" is system wide: with one current user already present, a second is refused.
    QTest::newRow("second system-wide current user")
        << Page::CurrentUser << "BOB" << "A" << 1
        << "Only one Current User filter is permitted for \"System wide\" collection profile. Delete the existing one if "
           "you wish to replace it with another.";
    QTest::newRow("blank") << Page::JobUser << "" << "J" << 0 << "You cannot add blank entry for Job User filter.";
    QTest::newRow("special value") << Page::JobName << "*ALL" << "J" << 0
                                   << "You cannot add special values for Job Name filter.";
    QTest::newRow("leading blank") << Page::JobUser << " BOB" << "J" << 0
                                   << "You cannot have a leading blank space in Job User filter.";
    QTest::newRow("inner blank") << Page::JobUser << "B OB" << "J" << 0 << "Job User filter cannot contain blank spaces.";
    QTest::newRow("too long") << Page::JobUser << "ABCDEFGHIJK" << "J" << 0
                              << "Length of Job User filter cannot exceed 10 characters.";
    QTest::newRow("bad address") << Page::IpAddress << "1.2.3" << "J" << 0
                                 << "\"1.2.3\" is not a valid IP address. Enter a valid IP address and try again.";
    QTest::newRow("inner asterisk") << Page::JobName << "A*C" << "J" << 0 << "Job Name filter can have ending wildcard only.";
    QTest::newRow("two asterisks") << Page::JobName << "AB**" << "J" << 0
                                   << "Job Name filter can have ending wildcard only.";
}

void tst_FilterRules::entries()
{
    QFETCH(Page, page);
    QFETCH(QString, text);
    QFETCH(QString, type);
    QFETCH(int, present);
    QFETCH(QString, refusal);
    QCOMPARE(FilterRules::entryRefusal(page, text, type, page == Page::IpAddress ? 15 : 10, present), refusal);
}

void tst_FilterRules::fileEntries_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("result"); // the entry, or the refusal

    const QString v5r4 = QStringLiteral("V05R04M00");
    const QString v5r3 = QStringLiteral("V05R03M00");
    // Library and file are uppercased and joined with '/'.
    QTest::newRow("generic file") << "paylib" << "emp*" << v5r4 << "PAYLIB/EMP*";
    QTest::newRow("all files") << "PAYLIB" << "*ALL" << v5r4 << "PAYLIB/*ALL";
    QTest::newRow("generic file, older release")
        << "PAYLIB" << "EMP*" << v5r3
        << "Wildcard support is only available on OS version V5R4 and above. Please specify full file name.";
    QTest::newRow("generic library, older release")
        << "PAY*" << "EMP" << v5r3
        << "Wildcard support is only available on OS version V5R4 and above. Please specify full library name.";
    QTest::newRow("no library") << "" << "EMP" << v5r4 << "Library name cannot be blank.";
    QTest::newRow("no file") << "PAYLIB" << "" << v5r4 << "File name cannot be blank.";
    QTest::newRow("library list") << "*LIBL" << "EMP" << v5r4 << "Select or type the library name first";
    QTest::newRow("library starting with a digit") << "1LIB" << "EMP" << v5r4 << "Select or type the library name first";
    QTest::newRow("file not a name, older release") << "PAYLIB" << "1EMP" << v5r3 << "Select or type files first.";
    QTest::newRow("leading wildcard")
        << "PAYLIB" << "*EMP" << v5r4
        << "File name cannot have a leading wildcard. Did you mean to enter *ALL special value?";
    QTest::newRow("long library") << "ABCDEFGHIJK" << "EMP" << v5r4
                                  << "Maximum library name length is 10.  Please enter a library name that is within "
                                     "this limit.";
    QTest::newRow("bad generic library") << "PA*Y" << "EMP" << v5r4
                                         << "You have entered invalid generic name for the library.  Please correct it "
                                            "and try again.";
    QTest::newRow("bad generic file") << "PAYLIB" << "E*M*" << v5r4
                                      << "You have entered invalid generic name for the file.  Please correct it and "
                                         "try again.";
}

void tst_FilterRules::fileEntries()
{
    QFETCH(QString, library);
    QFETCH(QString, file);
    QFETCH(QString, level);
    QFETCH(QString, result);
    const FilterRules::FileAddition addition = FilterRules::checkFileEntry(library, file, level);
    QCOMPARE(addition.refusal.isEmpty() ? addition.entry : addition.refusal, result);
    QCOMPARE(addition.resetLibrary, result == QLatin1String("Select or type the library name first"));
}

void tst_FilterRules::fileListLimits_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("refused");

    // Four entries of 19 characters: (19 + 1) * 4 = 80.
    const QStringList eighty(4, QStringLiteral("ABCDEFGHI/ABCDEFGHI"));
    QTest::newRow("seven more fit") << eighty << "AB/CDEF" << "V05R03M00" << false;
    QTest::newRow("eight more do not") << eighty << "AB/CDEFG" << "V05R03M00" << true;
    // At V05R04M00 the count of entries is what is limited: a tenth entry is accepted, and an
    // eleventh is refused.
    QTest::newRow("tenth entry") << QStringList(9, QStringLiteral("A/B")) << "C/D" << "V05R04M00" << false;
    QTest::newRow("eleventh entry") << QStringList(10, QStringLiteral("A/B")) << "C/D" << "V05R04M00" << true;
    // *ANY stands for no filter, so the first real entry is not counted against it.
    QTest::newRow("first entry replaces *ANY") << QStringList{"*ANY"} << "C/D" << "V05R04M00" << false;
}

void tst_FilterRules::fileListLimits()
{
    QFETCH(QStringList, present);
    QFETCH(QString, entry);
    QFETCH(QString, level);
    QFETCH(bool, refused);
    QCOMPARE(!FilterRules::fileListRefusal(present, entry, level).isEmpty(), refused);
}

void tst_FilterRules::fileFilterForms_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("level");
    QTest::addColumn<QString>("text");

    // Before V5R4 the entries are wrapped in TABLEFILTER and separated by commas; from V5R4 on
    // they are separated by blanks.
    QTest::newRow("older form") << QStringList{"PAYLIB/EMPLOYEE", "PAYLIB/RATES"} << "V05R03M00"
                                << "TABLEFILTER(PAYLIB/EMPLOYEE,PAYLIB/RATES)";
    QTest::newRow("blank-separated form") << QStringList{"PAYLIB/EMP*", "SALES/ORDERS"} << "V05R04M00"
                                          << "PAYLIB/EMP* SALES/ORDERS";
    QTest::newRow("no filter") << QStringList{"*ANY"} << "V05R04M00" << "";
}

void tst_FilterRules::fileFilterForms()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, level);
    QFETCH(QString, text);
    QCOMPARE(FilterRules::fileFilterText(entries, level), text);
    // The round trip is checked only when there is text; *ANY gives empty text.
    if (!text.isEmpty())
        QCOMPARE(FilterRules::fileFilterEntries(text, level), entries);
    // An older text read on a newer host is still read as the older form.
    QCOMPARE(FilterRules::fileFilterEntries(QStringLiteral("tablefilter(A/B,C/D)"), QStringLiteral("V05R04M00")),
             (QStringList{"A/B", "C/D"}));
}

void tst_FilterRules::thresholds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<qint64>("seconds");

    const QString tail = QStringLiteral(" is an invalid input value. Collection will default to collecting on all queries.");
    // *DEFAULT gives 0 seconds with no refusal, while a typed 0 is refused.
    QTest::newRow("default") << "*DEFAULT" << "" << qint64(0);
    QTest::newRow("highest") << "2147483647" << "" << qint64(2147483647);
    QTest::newRow("one") << "1" << "" << qint64(1);
    QTest::newRow("zero") << "0" << "0" + tail << qint64(0);
    // The message names empty input as "Empty string" rather than leaving it blank.
    QTest::newRow("empty") << "" << "Empty string" + tail << qint64(0);
    QTest::newRow("beyond 32 bits") << "2147483648" << "2147483648 is not a valid integer and " + tail << qint64(0);
}

void tst_FilterRules::thresholds()
{
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    QFETCH(qint64, seconds);
    QCOMPARE(FilterRules::thresholdRefusal(text), refusal);
    QCOMPARE(FilterRules::thresholdSeconds(text), seconds);
}

void tst_FilterRules::ptfGates_data()
{
    QTest::addColumn<Gate>("gate");
    QTest::addColumn<QString>("level");
    QTest::addColumn<bool>("applies");
    QTest::addColumn<QString>("ptfs");

    QTest::newRow("files below V5R2") << Gate::Files << "V05R01M00" << false << "";
    QTest::newRow("files at V5R2M0") << Gate::Files << "V05R02M00" << true << "MF34303/5722999 SI17502/5722SS1";
    // V5R2M0 and V5R2M1 differ, so the modification part of the level changes which PTFs are
    // needed.
    QTest::newRow("files at V5R2M1") << Gate::Files << "V05R02M01" << true << "SI17502/5722SS1";
    QTest::newRow("files at V5R3M0") << Gate::Files << "V05R03M00" << true << "MF33782/5722999 SI17723/5722SS1";
    QTest::newRow("files at V5R4") << Gate::Files << "V05R04M00" << true
                                   << "SI28951/5722SS1 SI28952/5722SS1 SI28953/5722SS1";
    // From V6R1 the file gate still applies, but it needs no PTFs.
    QTest::newRow("files at V6R1") << Gate::Files << "V06R01M00" << true << "";
    QTest::newRow("threshold at V5R2") << Gate::TimeThreshold << "V05R02M00" << true
                                       << "SI11525/5722SS1 SI11682/5722SS1 SI12724/5722SS1";
    QTest::newRow("threshold at V5R3") << Gate::TimeThreshold << "V05R03M00" << true << "SI12727/5722SS1";
    QTest::newRow("threshold at V5R4") << Gate::TimeThreshold << "V05R04M00" << true << "";
    QTest::newRow("QSQSRVR below V5R4") << Gate::Qsqsrvr << "V05R03M00" << false << "";
    QTest::newRow("QSQSRVR at V5R4") << Gate::Qsqsrvr << "V05R04M00" << true << "SI31631/5722SS1 SI31633/5722SS1";
    QTest::newRow("QSQSRVR at V6R1") << Gate::Qsqsrvr << "V06R01M00" << true
                                     << "SI31727/5761SS1 SI31641/5761SS1 SI31407/5761SS1";
    QTest::newRow("QSQSRVR at V7R4") << Gate::Qsqsrvr << "V07R04M00" << true << "";
}

void tst_FilterRules::ptfGates()
{
    QFETCH(Gate, gate);
    QFETCH(QString, level);
    QFETCH(bool, applies);
    QFETCH(QString, ptfs);
    QCOMPARE(FilterRules::gateApplies(gate, level), applies);
    QStringList asked;
    // Each PTF is written as id/product, in the order requiredPtfs returns them.
    for (const FilterRules::Ptf &ptf : FilterRules::requiredPtfs(gate, level))
        asked << ptf.id + u'/' + ptf.product;
    QCOMPARE(asked.join(u' '), ptfs);
}

void tst_FilterRules::addressForms()
{
    // The same text the host-work test expects for a missing PTF at V05R04M00.
    QCOMPARE(FilterRules::missingPtfMessage(Gate::Files, QStringLiteral("V05R03M00"), {QStringLiteral("SI17723")}),
             QStringLiteral("You are on V05R03M00 version of the OS and require following PTFs for File Filter "
                            "functionality:  SI17723.  File Filter tab will not be displayed till the PTFs are applied."));
    QCOMPARE(FilterRules::ipToNumber(QStringLiteral("10.0.0.9")), QStringLiteral("167772169"));
    QCOMPARE(FilterRules::inetNtoa(QStringLiteral("167772169")), QStringLiteral("10.0.0.9"));
    // 4294967296 is 2^32, one past the largest 32-bit address, so it converts to an empty string.
    QCOMPARE(FilterRules::inetNtoa(QStringLiteral("4294967296")), QString());
}

// A Filtered-jobs profile's YKFILTER rows: the kinds in their order, a generic name's
// length without its asterisk, an address range lower bound first, quotes doubled.
void tst_FilterRules::filterRows_data()
{
    QTest::addColumn<FilterRules::Entered>("held");
    QTest::addColumn<QStringList>("rows");

    // *ALL subsystems writes no row, and PAY* is stored with length 3, since the asterisk is not
    // counted.
    QTest::newRow("all subsystems are no filter") << entered({{Page::Subsystem, {"*ALL"}}, {Page::JobName, {"PAY*"}}})
                                                  << QStringList{filterRow + "9, 'JOBNAME','J', 'CH', 3, 1, 'PAY*')"};
    // Rows always come out as subsystems, job user, current user (JOBPROFILE) and then group; the
    // lengths are 6, 5, 5 and 6.
    QTest::newRow("kinds in their order") << entered({{Page::GroupProfile, {"DBAGRP"}},
                                                      {Page::CurrentUser, {"QPGMR"}},
                                                      {Page::JobUser, {"ALICE"}},
                                                      {Page::Subsystem, {"QBATCH", "QINTER"}}})
                                          << QStringList{filterRow + "9, 'JOBSUBSYS','J', 'CH', 6, 1, 'QBATCH')",
                                                         filterRow + "9, 'JOBSUBSYS','J', 'CH', 6, 1, 'QINTER')",
                                                         filterRow + "9, 'JOBUSER','J', 'CH', 5, 1, 'ALICE')",
                                                         filterRow + "9, 'JOBPROFILE','J', 'CH', 5, 1, 'QPGMR')",
                                                         filterRow + "9, 'JOBGROUP','J', 'CH', 6, 1, 'DBAGRP')"};
    // Each address is its own row, kept in the order it was entered; its length is computed on the
    // host from the converted number.
    QTest::newRow("addresses one by one")
        << entered({{Page::IpAddress, {"10.0.0.9", "10.0.0.1"}}})
        << QStringList{filterRow
                           + "9, 'JOBIP','J', 'UL', LENGTH(ConvertIpToNumeric('10.0.0.9')),1,"
                             "ConvertIpToNumeric('10.0.0.9'))",
                       filterRow
                           + "9, 'JOBIP','J', 'UL', LENGTH(ConvertIpToNumeric('10.0.0.1')),1,"
                             "ConvertIpToNumeric('10.0.0.1'))"};
    const QString range = "ConvertIpToNumeric('10.0.0.1') || ',' || ConvertIpToNumeric('10.0.0.9')";
    // With a range the two addresses become one row, the lower bound first even though it was
    // entered second; the field after the length is 7 instead of 1.
    QTest::newRow("a range, the lower bound first")
        << entered({{Page::IpAddress, {"10.0.0.9", "10.0.0.1"}}}, true)
        << QStringList{filterRow + "9, 'JOBIP','J', 'UL', LENGTH(" + range + "),7," + range + ")"};
    // The quote is doubled in the text, but the length 6 counts O'HARA as it was entered.
    QTest::newRow("a quote stays text") << entered({{Page::JobUser, {"O'HARA"}}})
                                        << QStringList{filterRow + "9, 'JOBUSER','J', 'CH', 6, 1, 'O''HARA')"};
    // With nothing entered there are no statements.
    QTest::newRow("nothing entered") << entered({}) << QStringList();
}

void tst_FilterRules::filterRows()
{
    QFETCH(FilterRules::Entered, held);
    QFETCH(QStringList, rows);
    // 9 is the profile id written into every row.
    QCOMPARE(held.filterRowStatements(9), rows);
}

// A system-wide profile's rows of each page, its file filter, threshold and QSQSRVR option.
void tst_FilterRules::profileRows_data()
{
    QTest::addColumn<QStringList>("statements");
    QTest::addColumn<QStringList>("expected");

    // One entry set shared by the rows, each of which asks for one page's statements for profile
    // 7.
    const FilterRules::Entered held = entered({{Page::JobName, {"PAY*"}},
                                               {Page::JobUser, {"ALICE", "BOB"}},
                                               {Page::CurrentUser, {"QPGMR"}},
                                               {Page::IpAddress, {"10.0.0.1"}}});
    QTest::newRow("job names") << held.globalFilterStatements(Page::JobName, 7)
                               << QStringList{"INSERT INTO YKJOBNAME VALUES(7,'PAY*')"};
    QTest::newRow("job users") << held.globalFilterStatements(Page::JobUser, 7)
                               << QStringList{"INSERT INTO YKJOBUSER VALUES(7,'ALICE')",
                                              "INSERT INTO YKJOBUSER VALUES(7,'BOB')"};
    QTest::newRow("current users") << held.globalFilterStatements(Page::CurrentUser, 7)
                                   << QStringList{"INSERT INTO YKCURUSER VALUES(7,'QPGMR')"};
    QTest::newRow("addresses") << held.globalFilterStatements(Page::IpAddress, 7)
                               << QStringList{"INSERT INTO YKIPADDRSS VALUES(7,'10.0.0.1')"};
    FilterRules::Entered files = held;
    files.files = QStringList{"PAYLIB/EMP*", "SALES/ORDERS"};
    files.threshold = QStringLiteral("90");
    // Files are joined with blanks, as at V05R04M00, and the threshold is written as an unquoted
    // number.
    QTest::newRow("files and threshold") << QStringList{files.fileFilterInsert(7), files.thresholdInsert(7)}
                                         << QStringList{"INSERT INTO YKFILTFILE VALUES(7,'PAYLIB/EMP* SALES/ORDERS')",
                                                        "INSERT INTO YKTHRESHLD VALUES(7,90)"};
    files.files = QStringList{"*ANY"};
    files.threshold = QStringLiteral("*DEFAULT");
    // *ANY and *DEFAULT give empty statements, which are kept in the list as empty strings.
    QTest::newRow("no file filter, default threshold")
        << QStringList{files.fileFilterInsert(7), files.thresholdInsert(7)} << QStringList{QString(), QString()};
    QTest::newRow("QSQSRVR option") << QStringList{FilterRules::qsqsrvrStatement(7, true),
                                                   FilterRules::qsqsrvrStatement(7, false)}
                                    << QStringList{"UPDATE YKDBPROF SET QSQSRVR = 'Y' WHERE DBID = 7",
                                                   "UPDATE YKDBPROF SET QSQSRVR = 'N' WHERE DBID = 7"};
}

void tst_FilterRules::profileRows()
{
    QFETCH(QStringList, statements);
    QFETCH(QStringList, expected);
    // The statements are built in the _data function, so a wrong statement shows up as a mismatch
    // in its row here.
    QCOMPARE(statements, expected);
}

QTEST_GUILESS_MAIN(tst_FilterRules)
#include "tst_FilterRules.moc"
