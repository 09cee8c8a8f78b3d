#include "hostaccess/TBsResults.h"

#include "hostaccess/HostText.h"
#include "hostaccess/LayoutFile.h"
#include "hostaccess/ModalWait.h"
#include "hostaccess/TGenCall.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Registry.h"

#include <QLocale>

namespace {

const QString productKey = QStringLiteral("\\SOFTWARE\\Quillantrex\\Corvellinthra");

// A row's sort value: the mapped text, and the number it reads as (if it does).
struct SortKey
{
    QString text;
    double number = 0;
    bool isNumber = false;
};

int compareKeys(const SortKey &a, const SortKey &b, int numOrder, int charOrder)
{
    if (a.isNumber && b.isNumber) {
        if (a.number == b.number)
            return 0;
        return a.number < b.number ? -numOrder : numOrder;
    }
    const int c = QString::compare(a.text, b.text, Qt::CaseSensitive);
    if (c == 0)
        return 0;
    return c < 0 ? -charOrder : charOrder;
}

// Top-down merge sort of row numbers. A row of the first run goes first only when
// it compares below the row of the second run, so rows that compare equal end up
// in the reverse of their order before.
template<typename Compare>
void mergeSort(std::vector<int> &order, std::vector<int> &scratch, size_t low, size_t high,
               const Compare &compare)
{
    if (high - low < 2)
        return;
    const size_t middle = (low + high) / 2;
    mergeSort(order, scratch, low, middle, compare);
    mergeSort(order, scratch, middle, high, compare);
    size_t i = low;
    size_t j = middle;
    size_t k = low;
    while (i < middle && j < high)
        scratch[k++] = compare(order[i], order[j]) < 0 ? order[i++] : order[j++];
    while (i < middle)
        scratch[k++] = order[i++];
    while (j < high)
        scratch[k++] = order[j++];
    std::copy(scratch.begin() + low, scratch.begin() + high, order.begin() + low);
}

} // namespace

TBsResults::TBsResults() = default;
TBsResults::~TBsResults() = default;

QString TBsResults::sqlProgram(const QString &statement, bool adoptAuthority, bool sqlNaming)
{
    if (statement.startsWith(QLatin1String("CALL")))
        return QStringLiteral("YKSQLEXEC");
    if (adoptAuthority)
        return sqlNaming ? QStringLiteral("YKSQLSEL2") : QStringLiteral("YKSQLSEL");
    return sqlNaming ? QStringLiteral("YKSQLSELN2") : QStringLiteral("YKSQLSELN");
}

void TBsResults::Refresh()
{
    if (m_threadActive || (PgmName.isEmpty() && !SqlPath))
        return;
    Application::BusyCursor busy;
    m_rows.clear();
    // Positions come from this refresh's record descriptions.
    for (const auto &column : ColList)
        column->DataPos = TBsColumn::NotDescribed;
    if (SqlPath)
        runSql();
    else
        runWorker(Parms);
    if (pSortColumn)
        Sort();
}

bool TBsResults::runSql()
{
    if (SqlStmt.size() > MaxSqlLength) {
        Dialogs::showMessage(QStringLiteral("The SQL statement is %1 characters long; the "
                                            "host accepts at most %2.")
                                 .arg(SqlStmt.size())
                                 .arg(MaxSqlLength));
        return false;
    }
    PgmName = sqlProgram(SqlStmt, AdoptAuthority, SqlNaming);
    LibName = QStringLiteral("*LIBL");
    qint16 sqlLength = qint16(SqlStmt.size());
    QString statement = SqlStmt;
    qint32 rowLimit = RowLimit;
    TBsDescriptor parms;
    parms.DefineParm(QStringLiteral("SQLLEN"), Wire::LocalShort, 2, &sqlLength, Wire::RemoteShort,
                     2, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("SQLSTMT"), Wire::LocalString, 32000, &statement,
                     Wire::RemoteVChar, 32000, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("ROWLIMIT"), Wire::LocalLong, 4, &rowLimit, Wire::RemoteLong,
                     4, Wire::UsageIn);
    runWorker(&parms);
    return true;
}

void TBsResults::runWorker(TBsDescriptor *parms)
{
    TGenCall worker(this, BsComm, PgmName, LibName, parms);
    const auto pumping = Application::title() == QLatin1String("Quillantrex")
                             ? ModalWait::Pumping::PollOnly
                             : ModalWait::Pumping::WaitForEach;
    m_threadActive = true;
    ModalWait::run(worker, InputFilter::Variant::Standard, pumping);
    m_threadActive = false;
}

void TBsResults::describeField(const QString &name, int rmtType, int rmtLen, int dataPos,
                               int bufferSize)
{
    TBsColumn *column = FindColumn(name);
    if (!column) {
        auto added = std::make_unique<TBsColumn>();
        added->Name = name;
        added->Desc = name;
        added->DspWidth = 64;
        column = added.get();
        ColList.push_back(std::move(added));
    }
    column->NativeType = rmtType;
    column->NativeLen = rmtLen;
    column->DataPos = dataPos;
    column->MaxBytes = std::max(column->MaxBytes, bufferSize);
}

void TBsResults::appendRows(RowStore &&rows)
{
    m_rows.append(std::move(rows));
}

TBsColumn *TBsResults::FindColumn(const QString &name) const
{
    const QString trimmed = trimmedHostText(name);
    for (const auto &column : ColList) {
        if (column->Name == trimmed)
            return column.get();
    }
    return nullptr;
}

QString TBsResults::value(const TBsColumn &column, int row) const
{
    return m_rows.value(row, column.DataPos);
}

QString TBsResults::GetValue(const QString &columnName, int row) const
{
    const TBsColumn *column = FindColumn(columnName);
    if (!column) {
        Dialogs::showMessage(QStringLiteral("Column [") + columnName
                             + QStringLiteral("] not found in result set."));
        return QString();
    }
    return value(*column, row);
}

void TBsResults::MoveColumn(int from, int to)
{
    const int count = int(ColList.size());
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    auto column = std::move(ColList[size_t(from)]);
    ColList.erase(ColList.begin() + from);
    ColList.insert(ColList.begin() + to, std::move(column));
}

void TBsResults::SortColumn(int position, TBsColumn *column)
{
    iSortColumn = position;
    pSortColumn = column;
    Sort();
}

void TBsResults::SortNumDescending(bool descending)
{
    iNumSortOrder = descending ? -1 : 1;
}

void TBsResults::SortCharDescending(bool descending)
{
    iCharSortOrder = descending ? -1 : 1;
}

void TBsResults::Sort()
{
    if (!pSortColumn || m_rows.count() < 2)
        return;
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    std::vector<SortKey> keys(size_t(m_rows.count()));
    for (int row = 0; row < m_rows.count(); ++row) {
        SortKey &key = keys[size_t(row)];
        key.text = pSortColumn->GetMap(m_rows.value(row, iSortColumn));
        key.number = locale.toDouble(key.text, &key.isNumber);
    }
    std::vector<int> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::vector<int> scratch(order.size());
    const int numOrder = iNumSortOrder;
    const int charOrder = iCharSortOrder;
    mergeSort(order, scratch, 0, order.size(), [&](int a, int b) {
        return compareKeys(keys[size_t(a)], keys[size_t(b)], numOrder, charOrder);
    });
    m_rows.reorder(order);
}

bool TBsResults::SetDlo(const QString &fileName)
{
    Registry registry(Registry::Root::LocalMachine);
    registry.openKey(productKey, true);
    DloPath = registry.readString(QStringLiteral("DLOPATH")) + fileName;
    return LoadFormat();
}

bool TBsResults::LoadFormat()
{
    if (DloPath.isEmpty())
        return true;
    QString error;
    if (LayoutFile::read(DloPath, *this, &error))
        return true;
    Dialogs::showMessage(error);
    return false;
}

bool TBsResults::SaveFormat()
{
    if (DloPath.isEmpty())
        return true;
    QString error;
    if (LayoutFile::write(DloPath, *this, &error))
        return true;
    Dialogs::showMessage(error);
    return false;
}

QString TBsResults::RtnVal(const QString &line)
{
    return LayoutFile::valueOf(line);
}
