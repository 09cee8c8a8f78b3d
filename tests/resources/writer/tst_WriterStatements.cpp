/*
 * Checks, string for string, the SQL that WriterStatements builds. Names go in as literals with
 * their quotes doubled. A delete by name and command keeps the action rows while any template
 * table still holds the name. The removal of one assignment matches profile and command trimmed
 * and upper-cased, and names its frame as a bare number.
 */
#include "resources/writer/WriterStatements.h"

#include <QtTest>

// The writer's own statements: names go in as literals, the removal of one assignment
// names its profile and frame.
class tst_WriterStatements : public QObject
{
    Q_OBJECT

private slots:
    void statements();
};

void tst_WriterStatements::statements()
{
    // The duplicate check reads the audit table only.
    QCOMPARE(WriterStatements::duplicateCheck("Bob's"), "SELECT TEMPLNAME FROM YKTEMPLAUD WHERE TEMPLNAME = 'Bob''s'");
    // Without a command, all four tables lose the name, action rows included.
    QCOMPARE(WriterStatements::deleteTemplate("Bob's"),
             QStringList({"DELETE FROM YKTEMPLAUD WHERE TEMPLNAME = 'Bob''s'",
                          "DELETE FROM YKTEMPLRES WHERE TEMPLNAME = 'Bob''s'",
                          "DELETE FROM YKTEMPLACT WHERE TEMPLNAME = 'Bob''s'",
                          "DELETE FROM YKTEMPLSEC WHERE TEMPLNAME = 'Bob''s'"}));
    // With a command, the action delete comes last, so its NOT EXISTS tests see the other tables
    // after their deletes. A name still held by another command keeps its action rows.
    QCOMPARE(WriterStatements::deleteTemplate("Bob's", "STRSQL"),
             QStringList({"DELETE FROM YKTEMPLAUD WHERE TEMPLNAME = 'Bob''s' AND EXITTYPE = 'STRSQL'",
                          "DELETE FROM YKTEMPLRES WHERE TEMPLNAME = 'Bob''s' AND EXITTYPE = 'STRSQL'",
                          "DELETE FROM YKTEMPLSEC WHERE TEMPLNAME = 'Bob''s' AND EXITTYPE = 'STRSQL'",
                          "DELETE FROM YKTEMPLACT WHERE TEMPLNAME = 'Bob''s' AND NOT EXISTS (SELECT 1 FROM YKTEMPLAUD "
                          "WHERE TEMPLNAME = 'Bob''s') AND NOT EXISTS (SELECT 1 FROM YKTEMPLRES WHERE TEMPLNAME = "
                          "'Bob''s') AND NOT EXISTS (SELECT 1 FROM YKTEMPLSEC WHERE TEMPLNAME = 'Bob''s')"}));
    QCOMPARE(WriterStatements::deleteAssignments("NIGHT", "RUNQRY"),
             QStringList({"DELETE FROM YKMONAUD WHERE TEMPLNAME = 'NIGHT' AND EXITTYPE = 'RUNQRY'",
                          "DELETE FROM YKMONRES WHERE TEMPLNAME = 'NIGHT' AND EXITTYPE = 'RUNQRY'",
                          "DELETE FROM YKMONSEC WHERE TEMPLNAME = 'NIGHT' AND EXITTYPE = 'RUNQRY'"}));
    // The template name is compared as stored, while profile and command are trimmed and
    // upper-cased before comparing.
    QCOMPARE(WriterStatements::removeAssignment("*PUBLIC", "NIGHT", "RUNQRY", 7),
             QStringList({"DELETE FROM YKMONAUD WHERE TEMPLNAME = 'NIGHT' AND UPPER(TRIM(PROFILE)) = '*PUBLIC' AND "
                          "TIMEID = 7 AND UPPER(TRIM(EXITTYPE)) = 'RUNQRY'",
                          "DELETE FROM YKMONRES WHERE TEMPLNAME = 'NIGHT' AND UPPER(TRIM(PROFILE)) = '*PUBLIC' AND "
                          "TIMEID = 7 AND UPPER(TRIM(EXITTYPE)) = 'RUNQRY'",
                          "DELETE FROM YKMONSEC WHERE TEMPLNAME = 'NIGHT' AND UPPER(TRIM(PROFILE)) = '*PUBLIC' AND "
                          "TIMEID = 7 AND UPPER(TRIM(EXITTYPE)) = 'RUNQRY'"}));
}

QTEST_APPLESS_MAIN(tst_WriterStatements)
#include "tst_WriterStatements.moc"
