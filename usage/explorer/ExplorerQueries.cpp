/*
 * Builds the SQL text for each explorer view as one string: fixed SELECTs over QADBXREF, QADBIFLD,
 * QADBKFLD and QADBFDEP. Each library, file or field name passes through SqlText::escaped and is
 * placed between single quotes, while `kinds` is spliced in as given. ORDER BY clauses name result
 * columns by position, so adding or moving a selected column changes the sort unless the numbers
 * change with it.
 */
#include "usage/explorer/ExplorerQueries.h"

#include "hostaccess/SqlText.h"

QString ExplorerQueries::filesOf(const QString &library, const QString &kinds)
{
    // `kinds` is spliced in verbatim, so it must already be a quoted list such as 'PF','TB'. Only
    // rows with DBXTYP D and DBXREL Y are kept, sorted by library and then file.
    return QStringLiteral("SELECT DBXFIL, DBXLIB, DBXOWN, DBXTXT, DBXATR, DBXSQL,DBXLFI, DATE(DBXATS) AS DBDATE,TIME(DBXATS) AS DBTIME FROM QADBXREF WHERE DBXTYP = 'D' AND DBXREL = 'Y' AND DBXATR IN(")
           + kinds
           + QStringLiteral(") AND DBXLIB = '")
           + SqlText::escaped(library)
           + QStringLiteral("' ORDER BY 2,1");
}

QString ExplorerQueries::fieldsOfList(const QString &library, const QString &fieldFile)
{
    // ORDER BY 18,19,4 sorts by DBILIB, DBIFIL, then DBIPOS. The left join keeps fields that are
    // not keys, leaving their key columns null.
    return QStringLiteral("SELECT QADBIFLD.DBIFLD,QADBIFLD.DBILFL, QADBIFLD.DBITYP, QADBIFLD.DBIPOS, QADBIFLD.DBIFLN, QADBIFLD.DBICCC, QADBIFLD.DBINLN, QADBIFLD.DBINSC, QADBIFLD.DBIRDX, QADBIFLD.DBIDLN, QADBIFLD.DBITXT, QADBIFLD.DBIHDG, QADBIFLD.DBINUL, QADBKFLD.DBKPOS, QADBKFLD.DBKORD, QADBKFLD.DBKATR, QADBIFLD.DBIREM, QADBIFLD.DBILIB, QADBIFLD.DBIFIL FROM QADBIFLD LEFT OUTER JOIN QADBKFLD ON(DBKFLD = DBIFLD AND DBIFIL = DBKFIL AND DBILIB = DBKLIB) WHERE DBILIB = '")
           + SqlText::escaped(library)
           + QStringLiteral("' AND DBIFIL = '")
           + SqlText::escaped(fieldFile)
           + QStringLiteral("' ORDER BY 18,19,4 ");
}

QString ExplorerQueries::fieldsOfFile(const QString &library, const QString &file)
{
    // The same select without DBIFLD in first place, so every position is one lower and the sort
    // 17,18,3 is again DBILIB, DBIFIL, DBIPOS.
    return QStringLiteral("SELECT QADBIFLD.DBILFL, QADBIFLD.DBITYP, QADBIFLD.DBIPOS, QADBIFLD.DBIFLN, QADBIFLD.DBICCC, QADBIFLD.DBINLN, QADBIFLD.DBINSC, QADBIFLD.DBIRDX, QADBIFLD.DBIDLN, QADBIFLD.DBITXT, QADBIFLD.DBIHDG, QADBIFLD.DBINUL, QADBKFLD.DBKPOS, QADBKFLD.DBKORD, QADBKFLD.DBKATR, QADBIFLD.DBIREM, QADBIFLD.DBILIB, QADBIFLD.DBIFIL FROM QADBIFLD LEFT OUTER JOIN QADBKFLD ON(DBKFLD = DBIFLD AND DBIFIL = DBKFIL AND DBILIB = DBKLIB) WHERE DBILIB = '")
           + SqlText::escaped(library)
           + QStringLiteral("' AND DBIFIL = '")
           + SqlText::escaped(file)
           + QStringLiteral("' ORDER BY 17,18,3 ");
}

QString ExplorerQueries::fileMetadata(const QString &library, const QString &file)
{
    // There is no ORDER BY; the library and file filter alone selects the row.
    return QStringLiteral("SELECT DBXFIL, DBXTXT, DBXATR, DATE(DBXATS) AS DBDATE, DBXUNQ, DBXLFI, DBXREM, DBXDFN, TIME(DBXATS) AS DBTIME FROM QADBXREF WHERE  DBXLIB = '")
           + SqlText::escaped(library)
           + QStringLiteral("' AND DBXFIL = '")
           + SqlText::escaped(file)
           + QStringLiteral("'");
}

QString ExplorerQueries::fieldMetadata(const QString &library, const QString &fieldFile, const QString &field)
{
    // Filtered by file, library and field name. The left join leaves the three key columns null
    // when the field is not a key of its file.
    return QStringLiteral("SELECT QADBIFLD.DBIFLD, QADBIFLD.DBILFL, QADBIFLD.DBILFQ, QADBIFLD.DBICCC, QADBIFLD.DBITXT, QADBIFLD.DBIHDG, QADBIFLD.DBIREM, QADBIFLD.DBIDFI, QADBIFLD.DBIDFT, QADBKFLD.DBKPOS, QADBKFLD.DBKORD, QADBKFLD.DBKATR FROM QADBIFLD LEFT OUTER JOIN QADBKFLD ON(DBKFLD =  DBIFLD AND DBIFIL = DBKFIL AND DBILIB = DBKLIB) WHERE QADBIFLD.DBIFIL = '")
           + SqlText::escaped(fieldFile)
           + QStringLiteral("' AND QADBIFLD.DBILIB = '")
           + SqlText::escaped(library)
           + QStringLiteral("' AND QADBIFLD.DBIFLD = '")
           + SqlText::escaped(field)
           + QStringLiteral("'");
}

QString ExplorerQueries::libraryIndexes(const QString &library)
{
    // The first part finds the files built over this library's files (matched on DBFLIB), with
    // each one's key fields. The second part finds the library's own keyed files and moves their
    // name and library into the first two columns so both parts line up. UNION drops rows the two
    // parts share, and ORDER BY 1,2,3,4,7 keeps each index's rows together in key-position order,
    // as IndexGroups needs.
    return QStringLiteral("SELECT DISTINCT QADBFDEP.DBFFIL, QADBFDEP.DBFLIB, QADBFDEP.DBFLDP,QADBFDEP.DBFFDP, QADBXREF.DBXATR , QADBKFLD.DBKFLD,QADBKFLD.DBKPOS, QADBKFLD.DBKORD, DATE(QADBXREF.DBXATS) AS CRTDATE,QADBXREF.DBXUNQ, QADBXREF.DBXFIL, QADBXREF.DBXLIB FROM QADBFDEP, QADBKFLD, QADBXREF WHERE QADBFDEP.DBFLDP = QADBKFLD.DBKLIB AND QADBFDEP.DBFFDP = QADBKFLD.DBKFIL AND QADBFDEP.DBFLDP = QADBXREF.DBXLIB AND QADBFDEP.DBFFDP = QADBXREF.DBXFIL AND QADBFDEP.DBFLIB = '")
           + SqlText::escaped(library)
           + QStringLiteral("' UNION SELECT QADBXREF.DBXFIL, QADBXREF.DBXLIB, QADBKFLD.DBKLIB,QADBKFLD.DBKFIL, QADBXREF.DBXATR, QADBKFLD.DBKFLD, QADBKFLD.DBKPOS,QADBKFLD.DBKORD, DATE(QADBXREF.DBXATS) AS CRTDATE, QADBXREF.DBXUNQ,QADBXREF.DBXFIL, QADBXREF.DBXLIB FROM QADBXREF, QADBKFLD WHERE QADBXREF.DBXFIL = QADBKFLD.DBKFIL AND QADBXREF.DBXLIB = QADBKFLD.DBKLIB AND QADBXREF.DBXLIB = '")
           + SqlText::escaped(library)
           + QStringLiteral("' ORDER BY 1,2,3,4,7");
}

QString ExplorerQueries::fileListIndexes(const QString &library, const QString &kinds)
{
    // Works like libraryIndexes, with both parts restricted by DBXATR IN `kinds`, so `kinds` is
    // spliced in twice. Rows are sorted by library, file, dependent file, dependent library, then
    // key position.
    return QStringLiteral("SELECT QADBFDEP.DBFFIL, QADBFDEP.DBFLIB, QADBFDEP.DBFLDP,QADBFDEP.DBFFDP, QADBXREF.DBXATR , QADBKFLD.DBKFLD,QADBKFLD.DBKPOS, QADBKFLD.DBKORD, DATE(QADBXREF.DBXATS) AS CRTDATE,QADBXREF.DBXUNQ, QADBXREF.DBXFIL, QADBXREF.DBXLIB FROM QADBFDEP, QADBKFLD, QADBXREF WHERE QADBFDEP.DBFLDP = QADBKFLD.DBKLIB AND QADBFDEP.DBFFDP = QADBKFLD.DBKFIL AND QADBFDEP.DBFLDP = QADBXREF.DBXLIB AND QADBFDEP.DBFFDP = QADBXREF.DBXFIL AND QADBXREF.DBXATR IN (")
           + kinds
           + QStringLiteral(") AND QADBFDEP.DBFLIB = '")
           + SqlText::escaped(library)
           + QStringLiteral("' UNION SELECT QADBXREF.DBXFIL, QADBXREF.DBXLIB, QADBKFLD.DBKLIB,QADBKFLD.DBKFIL, QADBXREF.DBXATR, QADBKFLD.DBKFLD, QADBKFLD.DBKPOS,QADBKFLD.DBKORD, DATE(QADBXREF.DBXATS) AS CRTDATE, QADBXREF.DBXUNQ,QADBXREF.DBXFIL, QADBXREF.DBXLIB FROM QADBXREF, QADBKFLD WHERE QADBXREF.DBXFIL = QADBKFLD.DBKFIL AND QADBXREF.DBXLIB = QADBKFLD.DBKLIB AND QADBXREF.DBXLIB = '")
           + SqlText::escaped(library)
           + QStringLiteral("' AND QADBXREF.DBXATR IN (")
           + kinds
           + QStringLiteral(") ORDER BY 2,1,4,3,7");
}

QString ExplorerQueries::fileIndexes(const QString &library, const QString &file)
{
    // The library query narrowed to one file in both parts, selecting only the first ten columns.
    // ORDER BY 2,1,4,3,7 matches the sort of fileListIndexes.
    return QStringLiteral("SELECT QADBFDEP.DBFFIL, QADBFDEP.DBFLIB, QADBFDEP.DBFLDP,QADBFDEP.DBFFDP, QADBXREF.DBXATR , QADBKFLD.DBKFLD,QADBKFLD.DBKPOS, QADBKFLD.DBKORD, DATE(QADBXREF.DBXATS) AS CRTDATE, QADBXREF.DBXUNQ FROM QADBFDEP, QADBKFLD, QADBXREF WHERE QADBFDEP.DBFLDP = QADBKFLD.DBKLIB AND QADBFDEP.DBFFDP = QADBKFLD.DBKFIL AND QADBFDEP.DBFLDP = QADBXREF.DBXLIB AND QADBFDEP.DBFFDP = QADBXREF.DBXFIL AND QADBFDEP.DBFFIL = '")
           + SqlText::escaped(file)
           + QStringLiteral("' AND QADBFDEP.DBFLIB = '")
           + SqlText::escaped(library)
           + QStringLiteral("' UNION SELECT QADBXREF.DBXFIL, QADBXREF.DBXLIB, QADBKFLD.DBKLIB,QADBKFLD.DBKFIL, QADBXREF.DBXATR, QADBKFLD.DBKFLD, QADBKFLD.DBKPOS,QADBKFLD.DBKORD, DATE(QADBXREF.DBXATS) AS CRTDATE, QADBXREF.DBXUNQ FROM QADBXREF, QADBKFLD WHERE QADBXREF.DBXFIL = QADBKFLD.DBKFIL AND QADBXREF.DBXLIB = QADBKFLD.DBKLIB AND QADBXREF.DBXLIB = '")
           + SqlText::escaped(library)
           + QStringLiteral("' AND QADBXREF.DBXFIL = '")
           + SqlText::escaped(file)
           + QStringLiteral("' ORDER BY 2,1,4,3,7");
}

QString ExplorerQueries::fieldIndexes(const QString &library, const QString &fieldFile, const QString &field)
{
    // QADBKFLD b finds the field among the keys of a file built over fieldFile with the same
    // record format. QADBKFLD c then lists every key field of that file, so each index that has
    // the field as any key shows all of its keys. Rows are sorted by library, index, then key
    // field name.
    return QStringLiteral("SELECT d.DBXFIL, d.DBXLIB, d.DBXATR, d.DBXUNQ, DATE(d.DBXATS) AS DBDATE, c.DBKFLD, c.DBKPOS, c.DBKORD, d.DBXLFI, d.DBXTXT FROM QADBFDEP a, QADBKFLD b, QADBKFLD c, QADBXREF d WHERE b.DBKFLD = '")
           + SqlText::escaped(field)
           + QStringLiteral("' AND a.DBFFIL = '")
           + SqlText::escaped(fieldFile)
           + QStringLiteral("' AND a.DBFLIB = '")
           + SqlText::escaped(library)
           + QStringLiteral("' AND b.DBKLIB = a.DBFLDP AND b.DBKFIL = a.DBFFDP AND b.DBKFMT = a.DBFRDP AND b.DBKLIB = c.DBKLIB AND  b.DBKFIL = c.DBKFIL AND c.DBKFMT = b.DBKFMT AND c.DBKLIB = d.DBXLIB AND c.DBKFIL = d.DBXFIL ORDER BY 2,1,6");
}

QString ExplorerQueries::libraryViews(const QString &library)
{
    // Only attributes VW and LF are kept, sorted by library, name, then attribute.
    return QStringLiteral("SELECT DBXFIL, DBXLIB, DBXOWN, DBXATR, DBXLFI, DBXUNQ, DBXTXT, DATE(DBXATS) AS DBDATE FROM QADBXREF WHERE DBXATR IN ('VW','LF') AND DBXLIB = '")
           + SqlText::escaped(library)
           + QStringLiteral("' ORDER BY 2,1,4");
}

QString ExplorerQueries::fileViews(const QString &library, const QString &file)
{
    // The dependents of one file (matched on DBFFIL and DBFLIB), joined to their own QADBXREF row
    // by DBFFDP and DBFLDP and kept only when their attribute is VW or LF.
    return QStringLiteral("SELECT QADBFDEP.DBFFIL, QADBFDEP.DBFLIB, QADBFDEP.DBFFDP, QADBFDEP.DBFLDP, QADBXREF.DBXFIL, QADBXREF.DBXLIB, QADBXREF.DBXTXT, QADBXREF.DBXATR, QADBXREF.DBXTYP, DATE(QADBXREF.DBXATS) AS DBDATE, QADBXREF.DBXUNQ, QADBXREF.DBXLFI FROM qadbfdep,qadbxref WHERE QADBFDEP.DBFFDP = QADBXREF.DBXFIL and QADBFDEP.DBFLDP = QADBXREF.DBXLIB AND QADBXREF.DBXATR IN ('VW','LF') AND QADBFDEP.DBFLIB = '")
           + SqlText::escaped(library)
           + QStringLiteral("' AND QADBFDEP.DBFFIL = '")
           + SqlText::escaped(file)
           + QStringLiteral("' ORDER BY 2,1,4,3");
}

QString ExplorerQueries::fieldViews(const QString &library, const QString &fieldFile, const QString &field)
{
    // Joins the field's row in QADBIFLD to the dependents of its file, then to each dependent's
    // QADBXREF row, keeping only LF and VW. Rows are sorted by library, then name.
    return QStringLiteral("SELECT QADBXREF.DBXFIL, QADBXREF.DBXLIB, QADBXREF.DBXATR,QADBXREF.DBXUNQ, QADBXREF.DBXTXT , DATE(DBXATS) AS DBDATE FROM qadbxref,qadbifld,qadbfdep WHERE DBIFIL = DBFFIL AND DBFFDP = DBXFIL AND DBILIB = DBFLIB AND DBFLDP = DBXLIB AND DBIFIL = '")
           + SqlText::escaped(fieldFile)
           + QStringLiteral("' AND DBIFLD = '")
           + SqlText::escaped(field)
           + QStringLiteral("' AND DBILIB = '")
           + SqlText::escaped(library)
           + QStringLiteral("' AND DBXATR IN('LF','VW') ORDER BY 2,1");
}

QString ExplorerQueries::libraryDependents(const QString &library)
{
    // Every dependent of any file in the library, with the dependent's own QADBXREF row. The same
    // twelve columns are shared by physicalFileDependents and logicalFileBases.
    return QStringLiteral("SELECT QADBFDEP.DBFFIL, QADBFDEP.DBFLIB, QADBFDEP.DBFFDP, QADBFDEP.DBFLDP, QADBXREF.DBXFIL, QADBXREF.DBXLIB, QADBXREF.DBXTXT, QADBXREF.DBXATR, QADBXREF.DBXTYP, DATE(QADBXREF.DBXATS) AS DBDATE, QADBXREF.DBXUNQ, QADBXREF.DBXLFI FROM qadbfdep,qadbxref WHERE QADBFDEP.DBFFDP = QADBXREF.DBXFIL and QADBFDEP.DBFLDP = QADBXREF.DBXLIB and QADBFDEP.DBFLIB = '")
           + SqlText::escaped(library)
           + QStringLiteral("' ORDER BY 2,1,4,3");
}

QString ExplorerQueries::physicalFileDependents(const QString &library, const QString &file)
{
    // Works like libraryDependents, narrowed to one base file.
    return QStringLiteral("SELECT QADBFDEP.DBFFIL, QADBFDEP.DBFLIB, QADBFDEP.DBFFDP, QADBFDEP.DBFLDP, QADBXREF.DBXFIL, QADBXREF.DBXLIB, QADBXREF.DBXTXT, QADBXREF.DBXATR, QADBXREF.DBXTYP, DATE(QADBXREF.DBXATS) AS DBDATE, QADBXREF.DBXUNQ, QADBXREF.DBXLFI FROM qadbfdep,qadbxref WHERE QADBFDEP.DBFFDP = QADBXREF.DBXFIL and QADBFDEP.DBFLDP = QADBXREF.DBXLIB AND QADBFDEP.DBFLIB = '")
           + SqlText::escaped(library)
           + QStringLiteral("' AND QADBFDEP.DBFFIL = '")
           + SqlText::escaped(file)
           + QStringLiteral("' ORDER BY 2,1,4,3");
}

QString ExplorerQueries::logicalFileBases(const QString &library, const QString &file)
{
    // Reversed: the given file is matched as the dependent (DBFFDP, DBFLDP), QADBXREF is joined on
    // the base, and the aliases swap the column names. The base file therefore comes back under
    // DBFFDP and the given file under DBFFIL, and ORDER BY 2,1,3,4 sorts by base library, then
    // base file.
    return QStringLiteral("SELECT QADBFDEP.DBFFIL AS DBFFDP, QADBFDEP.DBFLIB AS DBFLDP, QADBFDEP.DBFFDP AS DBFFIL, QADBFDEP.DBFLDP AS DBFLIB, QADBXREF.DBXFIL, QADBXREF.DBXLIB, QADBXREF.DBXTXT, QADBXREF.DBXATR, QADBXREF.DBXTYP, DATE(QADBXREF.DBXATS) AS DBDATE, QADBXREF.DBXUNQ, QADBXREF.DBXLFI FROM qadbfdep,qadbxref WHERE QADBFDEP.DBFFIL = QADBXREF.DBXFIL and QADBFDEP.DBFLIB = QADBXREF.DBXLIB AND QADBFDEP.DBFLDP = '")
           + SqlText::escaped(library)
           + QStringLiteral("' AND QADBFDEP.DBFFDP = '")
           + SqlText::escaped(file)
           + QStringLiteral("' ORDER BY 2,1,3,4");
}

QString ExplorerQueries::fieldDependents(const QString &library, const QString &fieldFile, const QString &field)
{
    // A second QADBIFLD, aliased iref, holds the dependent's own fields. A dependent is kept only
    // when one of those fields has DBIINT equal to the field name. Rows are sorted by library,
    // then name.
    return QStringLiteral("SELECT QADBXREF.DBXFIL, QADBXREF.DBXLIB, QADBXREF.DBXATR,QADBXREF.DBXUNQ, QADBXREF.DBXTXT, DATE(DBXATS) AS DBDATE FROM qadbxref,qadbifld,qadbfdep,qadbifld iref WHERE QADBIFLD.DBIFIL = DBFFIL AND DBFFDP = DBXFIL AND QADBIFLD.DBILIB = DBFLIB AND DBFLDP = DBXLIB AND DBXLIB = IREF.DBILIB AND DBXFIL = IREF.DBIFIL AND QADBIFLD.DBIFIL = '")
           + SqlText::escaped(fieldFile)
           + QStringLiteral("' AND QADBIFLD.DBIFLD = '")
           + SqlText::escaped(field)
           + QStringLiteral("' AND QADBIFLD.DBILIB = '")
           + SqlText::escaped(library)
           + QStringLiteral("' AND IREF.DBIINT = '")
           + SqlText::escaped(field)
           + QStringLiteral("' ORDER BY 2,1");
}
