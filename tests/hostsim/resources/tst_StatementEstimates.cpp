// The form by which the governor finds a statement's kept estimate: every value becomes
// a marker of its kind, but where the plan may rest on it; everything else (comments and
// quoted names too, read as SQLite reads them) stays as written.

#include "hostsim/resources/StatementEstimates.h"

#include <QtTest>

// A data-driven Qt test of StatementEstimates::formOf. formMarksValues_data lists statements, each
// paired with the exact form it must reduce to, and formMarksValues runs formOf on each row and
// compares the whole text. The rows cover numbers in every notation, text with doubled quotes,
// lists and ranges, ordering numbers and limits that keep their digits, comparisons of two
// constants, quoted and bracketed names, comments and an unfinished literal.
class tst_StatementEstimates : public QObject
{
    Q_OBJECT

private slots:
    void formMarksValues_data();
    void formMarksValues();
};

void tst_StatementEstimates::formMarksValues_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("form");
    QTest::newRow("number") << "SELECT * FROM T WHERE ID = 42" << "SELECT * FROM T WHERE ID = ?";
    // The minus sign stays as an operator and only the unsigned number, with its exponent, becomes
    // one marker; the hexadecimal 0x1F is marked whole, like .5 with no leading digit.
    QTest::newRow("signed, decimal, exponent and hexadecimal")
        << "SELECT * FROM T WHERE A >= -1.5E+3 AND B<>7 AND C = .5 AND D = 0x1F"
        << "SELECT * FROM T WHERE A >= -? AND B<>? AND C = ? AND D = ?";
    // The doubled quote does not end the literal, so the "= 5" inside it is not marked on its own;
    // the whole literal becomes '?' and keeps its quotes.
    QTest::newRow("text with quotes and operators")
        << "SELECT * FROM T WHERE NAME = 'O''Brien = 5' AND X = 1" << "SELECT * FROM T WHERE NAME = '?' AND X = ?";
    QTest::newRow("lists, ranges, patterns and selected values")
        << "SELECT 1, 'a', X + 2 FROM T WHERE K IN (1, 2) AND N LIKE 'ab%' AND D BETWEEN '2024-01-01' AND "
           "'2024-12-31'"
        << "SELECT ?, '?', X + ? FROM T WHERE K IN (?, ?) AND N LIKE '?' AND D BETWEEN '?' AND '?'";
    // Column numbers after GROUP BY and ORDER BY and the LIMIT count keep their digits, while the
    // OFFSET value becomes a marker.
    QTest::newRow("an ordering's column numbers and a limit stay")
        << "SELECT A, B FROM T WHERE C = 3 GROUP BY 1, 2 ORDER BY 2 DESC, 1 LIMIT 10 OFFSET 20"
        << "SELECT A, B FROM T WHERE C = ? GROUP BY 1, 2 ORDER BY 2 DESC, 1 LIMIT 10 OFFSET ?";
    // FETCH FIRST n ROWS ONLY keeps its count, as LIMIT does.
    QTest::newRow("a limit the host's way") << "SELECT A FROM T WHERE B = 'x' FETCH FIRST 5 ROWS ONLY"
                                            << "SELECT A FROM T WHERE B = '?' FETCH FIRST 5 ROWS ONLY";
    // Inside parentheses after ORDER BY, the IN list's values are marked again, though they follow
    // an ordering.
    QTest::newRow("values in parentheses after an ordering") << "SELECT A FROM T ORDER BY A, (B IN (1, 2))"
                                                             << "SELECT A FROM T ORDER BY A, (B IN (?, ?))";
    // Where both sides of a comparison are literals (1 = 1, 'a' <> 'b', -2 < -1), all of it stays;
    // ID = 5 compares a column and is marked.
    QTest::newRow("two values compared stay") << "SELECT * FROM T WHERE ID = 5 OR 1 = 1 OR 'a' <> 'b' OR -2 < -1"
                                              << "SELECT * FROM T WHERE ID = ? OR 1 = 1 OR 'a' <> 'b' OR -2 < -1";
    // Digits inside names are not values, nor is anything within double quotes, brackets or
    // backticks, even a quote or "= 1"; X'00' keeps its X and quotes with only the content marked.
    QTest::newRow("names with digits, quoted and bracketed names")
        << "SELECT \"A = 1\", [B' 2], `C 3` FROM LIB2.T1 WHERE C2 = X'00'"
        << "SELECT \"A = 1\", [B' 2], `C 3` FROM LIB2.T1 WHERE C2 = X'?'";
    // The quote in the block comment and the apostrophe in the line comment open no literal and
    // the 2 is not marked; the newline ends the line comment, so B = 'x' after it is marked.
    QTest::newRow("comments stay as written, their quotes too")
        << "SELECT * FROM T /* = ' */ WHERE A = 1 -- it's 2\nAND B = 'x'"
        << "SELECT * FROM T /* = ' */ WHERE A = ? -- it's 2\nAND B = '?'";
    // A literal missing its closing quote runs to the end of the statement and still gets its
    // closing quote in the form.
    QTest::newRow("unfinished literal") << "SELECT * FROM T WHERE A = 'open" << "SELECT * FROM T WHERE A = '?'";
}

void tst_StatementEstimates::formMarksValues()
{
    QFETCH(QString, statement);
    QFETCH(QString, form);
    QCOMPARE(StatementEstimates::formOf(statement), form);
}

// The test runs without an application object, so formOf is exercised with no event loop.
QTEST_APPLESS_MAIN(tst_StatementEstimates)
#include "tst_StatementEstimates.moc"
