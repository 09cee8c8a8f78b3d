// The rules of the analysis windows that need no host: tokens, clean-up, the fact
// subset statement, row-to-filter, collected statements and the script.
#include "usage/analysis/CollectedStatement.h"
#include "usage/analysis/FilterModel.h"
#include "usage/analysis/RowFilter.h"
#include "usage/analysis/TokenResolver.h"

#include <QtTest>

// QtTest class run without an application object (see QTEST_APPLESS_MAIN below). Each slot named
// with _data supplies rows, and the slot of the same name without it runs once for each row.
class tst_AnalysisRules : public QObject
{
    Q_OBJECT

private slots:
    void resolvesTokens_data();
    void resolvesTokens();
    void sameTokenSameNameAcrossStatements();
    void cleanUpByObjectType_data();
    void cleanUpByObjectType();
    void noIdLeavesNoObjectName();
    void namesHoldingAmpersandStayAsTheyAre_data();
    void namesHoldingAmpersandStayAsTheyAre();
    void subsetStatement_data();
    void subsetStatement();
    void tableModeStatements();
    void captionsAndDuplicates();
    void rowToFilter_data();
    void rowToFilter();
    void preparesStatements_data();
    void preparesStatements();
    void scriptText();
};

namespace {

// Builds a resolver over library YKDATA and fact table YKFACTS whose id source returns *next and
// then increments it. A test can start the counter where it likes and read it afterwards to see
// how many ids were drawn. The int must outlive the resolver, which keeps only the pointer.
TokenResolver resolver(int *next)
{
    return TokenResolver(QStringLiteral("YKDATA"), QStringLiteral("YKFACTS"), [next] { return (*next)++; });
}

using Pair = FilterCondition::Pair;

// Wraps one column/value pair as a condition. The numeric flag decides whether the value may be
// written bare or must be quoted, as the subset statement rows show.
FilterCondition single(const QString &column, const QString &value, bool numeric)
{
    return FilterCondition({{column, value, numeric}});
}

} // namespace

// Ids start at 100, so the first new object token becomes YKDATA/V100 and the second distinct one
// V101. Only upper-case &FACTS becomes the fact table, and it never sets LastToken. A token
// already named is reused and also leaves LastToken alone. For example, in "&A,&B ... &A"
// LastToken is V101, not the V100 of the last &A.
void tst_AnalysisRules::resolvesTokens_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("resolved");
    QTest::addColumn<QString>("lastToken");
    QTest::newRow("facts") << "SELECT * FROM &FACTS" << "SELECT * FROM YKFACTS" << "";
    QTest::newRow("lower-case facts is an object")
        << "SELECT * FROM &facts" << "SELECT * FROM YKDATA/V100" << "YKDATA/V100";
    // The period ends the token, so &T1.COL1 and the later &T1 name the same object and keep the
    // .COL1 qualification.
    QTest::newRow("period keeps the qualification")
        << "SELECT &T1.COL1 FROM &T1" << "SELECT YKDATA/V100.COL1 FROM YKDATA/V100" << "YKDATA/V100";
    QTest::newRow("comma and bracket end a token")
        << "SELECT * FROM &A,&B WHERE X IN (SELECT Y FROM &A)"
        << "SELECT * FROM YKDATA/V100,YKDATA/V101 WHERE X IN (SELECT Y FROM YKDATA/V100)" << "YKDATA/V101";
    // The line break and tab rows show that whitespace other than a blank also closes a token, and
    // the whitespace itself is kept.
    QTest::newRow("a line break ends a token")
        << "CREATE VIEW &T1 AS (SELECT * FROM &FACTS\nWHERE NBRTBLSCN > 0)"
        << "CREATE VIEW YKDATA/V100 AS (SELECT * FROM YKFACTS\nWHERE NBRTBLSCN > 0)" << "YKDATA/V100";
    QTest::newRow("a tab ends a token") << "SELECT * FROM &T1\tWHERE A = 1" << "SELECT * FROM YKDATA/V100\tWHERE A = 1"
                                        << "YKDATA/V100";
    QTest::newRow("token at the end")
        << "CREATE VIEW &T1 AS (SELECT * FROM &FACTS)" << "CREATE VIEW YKDATA/V100 AS (SELECT * FROM YKFACTS)"
        << "YKDATA/V100";
}

// Each row gets a fresh counter at 100, so the expected names do not depend on earlier rows.
void tst_AnalysisRules::resolvesTokens()
{
    QFETCH(QString, statement);
    int next = 100;
    TokenResolver tokens = resolver(&next);
    QStringList cleanUp;
    QFETCH(QString, resolved);
    QFETCH(QString, lastToken);
    QCOMPARE(tokens.ResolveTableReference(statement, &cleanUp), resolved);
    QCOMPARE(tokens.LastToken, lastToken);
}

// One resolver is used across two statements. Its token map carries over, so &T1 keeps V7 in the
// second statement and exactly one id is drawn (7 becomes 8). Only the CREATE VIEW adds a clean-up
// call. That call names the object without its library.
void tst_AnalysisRules::sameTokenSameNameAcrossStatements()
{
    int next = 7;
    TokenResolver tokens = resolver(&next);
    QStringList cleanUp;
    QCOMPARE(tokens.ResolveTableReference("CREATE VIEW &T1 AS (SELECT * FROM &FACTS)", &cleanUp),
             "CREATE VIEW YKDATA/V7 AS (SELECT * FROM YKFACTS)");
    QCOMPARE(tokens.ResolveTableReference("SELECT * FROM &T1", &cleanUp), "SELECT * FROM YKDATA/V7");
    QCOMPARE(tokens.TokenList, QStringList{"&T1=YKDATA/V7"});
    QCOMPARE(cleanUp, QStringList{"CALL DropZelObjectIfExists('V7','VIEW','CASCADE')"});
    QCOMPARE(next, 8);
}

// cleanUpFor reads the object kind from the words before the name. VIEW and TABLE get a drop call
// with CASCADE, and INDEX gets NULL in that place. All of these pass only the part after the
// library, 'V5'. When no kind is recognised, the three DROP statements with the full LIB/V5 name
// are used instead.
void tst_AnalysisRules::cleanUpByObjectType_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QStringList>("cleanUp");
    const QString name = QStringLiteral("LIB/V5");
    QTest::newRow("view") << "CREATE VIEW &T1 AS" << QStringList{"CALL DropZelObjectIfExists('V5','VIEW','CASCADE')"};
    QTest::newRow("table") << "CREATE TABLE &T1 (A INT)"
                           << QStringList{"CALL DropZelObjectIfExists('V5','TABLE','CASCADE')"};
    QTest::newRow("index") << "CREATE INDEX &T1 ON X (A)"
                           << QStringList{"CALL DropZelObjectIfExists('V5','INDEX',NULL)"};
    const QStringList all{"DROP TABLE LIB/V5 CASCADE", "DROP VIEW LIB/V5 CASCADE", "DROP INDEX LIB/V5"};
    // Matching is case-sensitive: lower-case "create view" is not taken as a view and falls back
    // to the three DROPs.
    QTest::newRow("lower case view") << "create view &T1 as" << all;
    // "SELECT &T1" holds only one blank, so there is no kind word to read before the name.
    QTest::newRow("fewer than two blanks") << "SELECT &T1" << all;
    QTest::newRow("other type") << "INSERT INTO &T1 SELECT" << all;
}

void tst_AnalysisRules::cleanUpByObjectType()
{
    QFETCH(QString, statement);
    QFETCH(QStringList, cleanUp);
    QCOMPARE(TokenResolver::cleanUpFor(statement, QStringLiteral("LIB/V5")), cleanUp);
}

// An id source that returns -1 makes the token *NONE. It sets failed() and adds no clean-up
// statement, since no object was named.
void tst_AnalysisRules::noIdLeavesNoObjectName()
{
    TokenResolver tokens(QStringLiteral("YKDATA"), QStringLiteral("YKFACTS"), [] { return -1; });
    QStringList cleanUp;
    QCOMPARE(tokens.ResolveTableReference("SELECT * FROM &T1", &cleanUp), "SELECT * FROM *NONE");
    QVERIFY(tokens.failed());
    QVERIFY(cleanUp.isEmpty());
}

// Each row puts an ampersand into one of the stored names. The expected text shows the stored name
// exactly as given, next to V100 for &T1.
void tst_AnalysisRules::namesHoldingAmpersandStayAsTheyAre_data()
{
    QTest::addColumn<QString>("dataLibrary");
    QTest::addColumn<QString>("factTable");
    QTest::addColumn<QString>("resolved");
    QTest::newRow("fact table holding a token") << "YKDATA" << "YK&F" << "SELECT * FROM YK&F, YKDATA/V100";
    QTest::newRow("fact table named as the token") << "YKDATA" << "&FACTS" << "SELECT * FROM &FACTS, YKDATA/V100";
    QTest::newRow("data library holding an ampersand") << "YK&D" << "YKFACTS" << "SELECT * FROM YKFACTS, YK&D/V100";
}

// A stored name is put into the statement once, never read again for tokens: its
// own "&" would otherwise give it a wrong object or never end.
void tst_AnalysisRules::namesHoldingAmpersandStayAsTheyAre()
{
    QFETCH(QString, dataLibrary);
    QFETCH(QString, factTable);
    int next = 100;
    // The id source gives 100 to 109 and then -1. Ending at 101 shows that only &T1 drew an id,
    // and that the ampersand inside a substituted name drew none. Otherwise next would rise past
    // 101, or reach -1 and set failed().
    TokenResolver tokens(dataLibrary, factTable, [&next] { return next < 110 ? next++ : -1; });
    QStringList cleanUp;
    QFETCH(QString, resolved);
    QCOMPARE(tokens.ResolveTableReference("SELECT * FROM &FACTS, &T1", &cleanUp), resolved);
    QCOMPARE(next, 101);
    QVERIFY(!tokens.failed());
}

// Each value is added under its column in order. The expected text shows one bracketed group per
// column, with the groups joined by AND. Within a group, multi-pair conditions come first as (A =
// x AND B = y) joined by OR. Single-pair values share one IN list, with numbers bare and text
// quoted.
void tst_AnalysisRules::subsetStatement_data()
{
    QTest::addColumn<QList<QPair<QString, FilterCondition>>>("values");
    QTest::addColumn<QString>("statement");
    using Values = QList<QPair<QString, FilterCondition>>;
    const QString base = QStringLiteral("SELECT * FROM F");
    // With no values there is no WHERE at all: the plain SELECT from the fact table is returned.
    QTest::newRow("no filters") << Values{} << base;
    QTest::newRow("two numbers, a text on a second column")
        << Values{{"COL1", single("COL1", "12", true)}, {"COL1", single("COL1", "13", true)},
                  {"COL2", single("COL2", "ABC", false)}}
        << base + " WHERE (COL1 IN (12,13)) AND (COL2 IN ('ABC'))";
    // COL1 gets 12 first and the compound second, yet the compound is written before "COL1 IN
    // (12)". Order within a group goes by kind, not by when a value was added.
    QTest::newRow("compound before the IN list")
        << Values{{"COL1", single("COL1", "12", true)},
                  {"COL1", FilterCondition({{"COL1", "5", true}, {"COL2", "7", true}})},
                  {"COL2", single("COL2", "9", true)}}
        << base + " WHERE ((COL1 = 5 AND COL2 = 7) OR COL1 IN (12)) AND (COL2 IN (9))";
    QTest::newRow("only compound values")
        << Values{{"COL1", FilterCondition({{"COL1", "5", true}, {"COL2", "X", false}})}}
        << base + " WHERE ((COL1 = 5 AND COL2 = 'X'))";
    // The quote in the value is doubled, so the whole value, brackets and OR included, stays
    // inside one literal.
    QTest::newRow("quotes in text are doubled")
        << Values{{"COL2", single("COL2", "O'Brien') OR (1=1", false)}}
        << base + " WHERE (COL2 IN ('O''Brien'') OR (1=1'))";
    // A text value that starts with a bracket is still quoted rather than passed through as a
    // condition.
    QTest::newRow("text that starts with a bracket is text")
        << Values{{"COL2", single("COL2", "(COL1 = 1)", false)}} << base + " WHERE (COL2 IN ('(COL1 = 1)'))";
    // Both values of the numeric column, one holding words and one in exponent form, are expected
    // quoted, so neither is written bare.
    QTest::newRow("a numeric column's word is text")
        << Values{{"COL1", single("COL1", "1 OR 1=1", true)}, {"COL1", single("COL1", "1e5", true)}}
        << base + " WHERE (COL1 IN ('1 OR 1=1','1e5'))";
}

// Every add must report Added for the row's statement to mean anything. subsetSelect receives the
// fact table name F that the expected statements start from.
void tst_AnalysisRules::subsetStatement()
{
    using Values = QList<QPair<QString, FilterCondition>>;
    QFETCH(Values, values);
    FilterModel model;
    model.setColumns({{"COL1", "Column 1"}, {"COL2", "Column 2"}});
    for (const auto &[column, value] : values)
        QCOMPARE(model.add(column, value, "caption"), FilterModel::Added::Added);
    QFETCH(QString, statement);
    QCOMPARE(model.subsetSelect("F"), statement);
}

// No filters are added here. With false, the subset becomes a table with each column set above
// typed DECIMAL(15,0) NOT NULL, filled by INSERT ... SELECT. With true, it becomes a single view
// over the same select.
void tst_AnalysisRules::tableModeStatements()
{
    FilterModel model;
    model.setColumns({{"COL1", "Column 1"}, {"COL2", "Column 2"}});
    QCOMPARE(model.subsetStatements("L/V1", "SELECT * FROM F", false),
             (QStringList{"CREATE TABLE L/V1 (COL1 DECIMAL(15,0) NOT NULL, COL2 DECIMAL(15,0) NOT NULL)",
                          "INSERT INTO L/V1 SELECT * FROM F"}));
    QCOMPARE(model.subsetStatements("L/V1", "SELECT * FROM F", true),
             QStringList{"CREATE VIEW L/V1 AS (SELECT * FROM F)"});
}

// A column name holding brackets and blanks is not taken as a column: only COL1 yields a filter.
void tst_AnalysisRules::captionsAndDuplicates()
{
    FilterModel model;
    model.setColumns({{"COL1", "Column 1"}, {"A) OR (1=1", "forged"}});
    QCOMPARE(model.filters().size(), size_t(1));
    // A 200-character caption is stored cut to 127 characters.
    QCOMPARE(model.add("COL1", single("COL1", "1", true), QString(200, u'x')), FilterModel::Added::Added);
    QCOMPARE(model.filterOf("COL1")->Items.front()->Caption.size(), 127);
    // Each refused add leaves the one stored item. The cases are: the same condition again, a
    // column the model does not know, and a compound whose second pair names something that is not
    // a plain column. The item count after them shows this, and removing that item leaves the
    // model empty.
    QCOMPARE(model.add("COL1", single("COL1", "1", true), "again"), FilterModel::Added::Duplicate);
    QCOMPARE(model.add("NOPE", single("NOPE", "1", true), "x"), FilterModel::Added::UnknownColumn);
    QCOMPARE(model.add("COL1", FilterCondition({{"COL1", "1", true}, {"X;DROP", "2", true}}), "x"),
             FilterModel::Added::Invalid);
    QCOMPARE(model.filterOf("COL1")->Items.size(), size_t(1));
    model.remove(model.filterOf("COL1")->Items.front().get());
    QVERIFY(!model.hasItems());
}

// The filter columns are a report's, the row supplies their cells, and D is the caption column. A
// single numeric cell gives a bare value. Three columns give one compound condition in which empty
// text still appears as ''. A lone empty cell, or no filter columns at all, gives no filter.
void tst_AnalysisRules::rowToFilter_data()
{
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("caption");
    QTest::newRow("one column") << QStringList{"C1"} << "123" << "desc";
    QTest::newRow("three columns")
        << QStringList{"C1", "C2", "C3"} << "(C1 = 123 AND C2 = 'ABC' AND C3 = '')" << "desc";
    QTest::newRow("empty value adds nothing") << QStringList{"C3"} << "" << "";
    QTest::newRow("no filter columns") << QStringList{} << "" << "";
}

void tst_AnalysisRules::rowToFilter()
{
    QFETCH(QStringList, columns);
    // Unknown names get a default Cell from QHash::value, because the lookup lambda returns it
    // unchecked.
    const QHash<QString, RowFilter::Cell> row{
        {"C1", {"123", true}}, {"C2", {"ABC", false}}, {"C3", {"", false}}, {"D", {"desc", false}}};
    const auto filter = RowFilter::fromRow(columns, "D", [&](const QString &c) { return row.value(c); });
    QFETCH(QString, value);
    QFETCH(QString, caption);
    // A filter exists exactly when the row expects a value. The filter is then keyed by the first
    // filter column, even for a compound.
    QCOMPARE(filter.has_value(), !value.isEmpty());
    if (filter) {
        QCOMPARE(filter->column, columns.first());
        QCOMPARE(filter->value.sql(), value);
        QCOMPARE(filter->caption, caption);
    }
}

// As the rows show, a leading DECLARE ... CURSOR FOR is dropped in any case, keeping the statement
// from SELECT on. Each ": H" becomes " ? ", and the result is trimmed. For example, "B = : H "
// gives "B =  ?  " and then "B =  ?". A DECLARE with no SELECT is kept whole.
void tst_AnalysisRules::preparesStatements_data()
{
    QTest::addColumn<QString>("collected");
    QTest::addColumn<QString>("prepared");
    QTest::newRow("cursor with host variable")
        << "DECLARE C1 CURSOR FOR SELECT A FROM T WHERE B = : H" << "SELECT A FROM T WHERE B =  ?";
    QTest::newRow("host variables") << "UPDATE T SET A = : H WHERE B = : H " << "UPDATE T SET A =  ?  WHERE B =  ?";
    QTest::newRow("lower-case declare") << "declare c cursor for select a from t" << "select a from t";
    QTest::newRow("declare without select") << "DECLARE GLOBAL TEMPORARY TABLE X" << "DECLARE GLOBAL TEMPORARY TABLE X";
    QTest::newRow("plain") << "  SELECT * FROM T  " << "SELECT * FROM T";
}

void tst_AnalysisRules::preparesStatements()
{
    QFETCH(QString, collected);
    QFETCH(QString, prepared);
    QCOMPARE(CollectedStatement::prepare(collected), prepared);
}

void tst_AnalysisRules::scriptText()
{
    const QByteArray script = CollectedStatement::script({"SELECT 1 FROM T WHERE A = : H", "SELECT 2 FROM U"});
    const QByteArray header =
        "/* \n"
        "Enable IBM Visual Explain feature by clicking on \"Connection\" --> \"Connect to Server...\" \n"
        "Start using IBM Visual Explain by simply highlighting the target SQL statement and doing one of the "
        "following: \n"
        "1) click on \"VisualExplain\" --> \"Explain\" menu option \n"
        "2) click a button with a \"Visual Explain Only\" screentip \n"
        "3) type Ctrl+E \n"
        "*/\n\n\r\n";
    QCOMPARE(script, header + "SELECT 1 FROM T WHERE A =  ?;\r\n\r\nSELECT 2 FROM U;\r\n\r\n");
}

// No application object is made: the tested rules need no widgets or event loop.
QTEST_APPLESS_MAIN(tst_AnalysisRules)
#include "tst_AnalysisRules.moc"
