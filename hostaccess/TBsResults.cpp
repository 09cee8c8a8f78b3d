#include "hostaccess/TBsResults.h"

#include "hostaccess/HostText.h"
#include "hostaccess/HostWait.h"
#include "hostaccess/LayoutFile.h"
#include "hostaccess/TGenCall.h"
#include "hostaccess/wire/TBsDescriptor.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"

#include <charconv>
#include <cstring>
#include <QLocale>

namespace {

// A row's sort value: the number its text reads as (if it does) and the text itself,
// either the stored bytes (one character per byte, so a byte comparison orders them
// as the texts) or, for a mapped column, the shown text (kept beside the keys, by
// row). The first 16 bytes are in the key too, big-endian and zero-padded, so that
// most comparisons need not reach into the rows.
struct SortKey
{
    double number = 0;
    quint64 prefix[2] = {};
    const char *data = nullptr;
    int size = 0;
    int row = 0;
    bool isNumber = false;

    void setBytes(QByteArrayView bytes)
    {
        data = bytes.data();
        size = int(bytes.size());
        unsigned char first[16] = {};
        if (size > 0)
            std::memcpy(first, data, size_t(std::min(size, 16)));
        for (int i = 0; i < 16; ++i)
            prefix[i / 8] = prefix[i / 8] << 8 | first[i];
    }
};

// Padded with the lowest byte, the prefixes order as the texts do wherever they differ.
int compareTexts(const SortKey &a, const SortKey &b, const std::vector<QString> *mapped)
{
    if (mapped)
        return QString::compare((*mapped)[size_t(a.row)], (*mapped)[size_t(b.row)], Qt::CaseSensitive);
    for (int i = 0; i < 2; ++i) {
        if (a.prefix[i] != b.prefix[i])
            return a.prefix[i] < b.prefix[i] ? -1 : 1;
    }
    const int common = std::min(a.size, b.size);
    const int c = common > 0 ? std::memcmp(a.data, b.data, size_t(common)) : 0;
    if (c != 0)
        return c;
    return a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
}

int compareKeys(const SortKey &a, const SortKey &b, int numOrder, int charOrder, const std::vector<QString> *mapped)
{
    if (a.isNumber && b.isNumber) {
        if (a.number == b.number)
            return 0;
        return a.number < b.number ? -numOrder : numOrder;
    }
    const int c = compareTexts(a, b, mapped);
    if (c == 0)
        return 0;
    return c < 0 ? -charOrder : charOrder;
}

// Reads a text as a number as the user's locale does; plain decimal texts (the bulk of
// a numeric column) take a fast path when the locale writes numbers that way.
class NumberReader
{
public:
    NumberReader()
        : m_locale(QLocale::system())
    {
        m_locale.setNumberOptions(QLocale::RejectGroupSeparator);
        m_plainDecimals = m_locale.decimalPoint() == QLatin1String(".")
                          && m_locale.negativeSign() == QLatin1String("-");
    }

    bool read(QByteArrayView bytes, const QString *text, double *number) const
    {
        if (!text && m_plainDecimals && isPlainDecimal(bytes)) {
            const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), *number);
            if (error == std::errc() && end == bytes.data() + bytes.size())
                return true;
        }
        if (!text && startsLikeAWord(bytes))
            return false;
        bool ok = false;
        *number = text ? m_locale.toDouble(*text, &ok)
                       : m_locale.toDouble(QString::fromLatin1(bytes), &ok);
        return ok;
    }

private:
    // Digits, with an optional minus sign and one decimal point between digits.
    static bool isPlainDecimal(QByteArrayView bytes)
    {
        const qsizetype first = !bytes.isEmpty() && bytes.front() == '-' ? 1 : 0;
        if (first >= bytes.size() || !isDigit(bytes[first]) || !isDigit(bytes.back()))
            return false;
        bool point = false;
        for (qsizetype i = first; i < bytes.size(); ++i) {
            if (bytes[i] == '.' && !point)
                point = true;
            else if (!isDigit(bytes[i]))
                return false;
        }
        return true;
    }

    static bool isDigit(char c) { return c >= '0' && c <= '9'; }

    // A text that starts with a letter reads as no number, unless it names infinity or
    // "not a number".
    static bool startsLikeAWord(QByteArrayView bytes)
    {
        if (bytes.isEmpty())
            return false;
        const char c = char(bytes.front() | 0x20);
        if (c < 'a' || c > 'z')
            return false;
        for (const char *word : {"inf", "nan", "infinity"}) {
            if (bytes.size() == qsizetype(std::strlen(word))
                && qstrnicmp(bytes.data(), word, size_t(bytes.size())) == 0)
                return false;
        }
        return true;
    }

    QLocale m_locale;
    bool m_plainDecimals = false;
};

// Top-down merge sort. An element of the first run goes first only when it compares
// below the element of the second run, so elements that compare equal end up in the
// reverse of their order before. Safe with any comparison, consistent or not.
// `items` and `other` hold the same elements on entry; the halves are sorted into
// `other` and merged back into `items`, so that no level copies its runs back.
template<typename T, typename Compare>
void mergeSort(T *items, T *other, size_t low, size_t high, const Compare &compare)
{
    if (high - low < 2)
        return;
    const size_t middle = (low + high) / 2;
    mergeSort(other, items, low, middle, compare);
    mergeSort(other, items, middle, high, compare);
    size_t i = low;
    size_t j = middle;
    size_t k = low;
    while (i < middle && j < high)
        items[k++] = compare(other[i], other[j]) < 0 ? other[i++] : other[j++];
    while (i < middle)
        items[k++] = other[i++];
    while (j < high)
        items[k++] = other[j++];
}

} // namespace

TBsResults::TBsResults() = default;

TBsResults::~TBsResults()
{
    if (!m_waiting)
        return;
    m_waiting->destroyed = true;
    m_waiting->worker->detach();
}

void TBsResults::setRowsChanging(QObject *receiver, std::function<void()> handler)
{
    m_rowsReceiver = receiver;
    m_rowsChanging = std::move(handler);
}

void TBsResults::rowsChanging()
{
    if (m_rowsReceiver && m_rowsChanging)
        m_rowsChanging();
}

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
    rowsChanging();
    m_callFailed = true;
    m_rows.clear();
    // Positions come from this refresh's record descriptions.
    for (const auto &column : ColList)
        column->DataPos = TBsColumn::NotDescribed;
    if (!(SqlPath ? runSql() : runWorker(Parms)))
        return;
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
        return true;
    }
    PgmName = sqlProgram(SqlStmt, AdoptAuthority, SqlNaming);
    LibName = QStringLiteral("*LIBL");
    qint16 sqlLength = qint16(SqlStmt.size());
    QString statement = SqlStmt;
    qint32 rowLimit = RowLimit;
    TBsDescriptor parms;
    parms.DefineParm(QStringLiteral("SQLLEN"), &sqlLength, Wire::RemoteShort, 2, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("SQLSTMT"), &statement,
                     Wire::RemoteVChar, 32000, Wire::UsageIn);
    parms.DefineParm(QStringLiteral("ROWLIMIT"), &rowLimit, Wire::RemoteLong, 4, Wire::UsageIn);
    return runWorker(&parms);
}

bool TBsResults::runWorker(TBsDescriptor *parms)
{
    TGenCall worker(BsComm, PgmName, LibName, parms);
    worker.OnColumn = [this](const QString &name, int rmtType, int rmtLen, int dataPos,
                             int bufferSize) {
        describeField(name, rmtType, rmtLen, dataPos, bufferSize);
    };
    worker.OnRows = [this](RowStore &&rows) { appendRows(std::move(rows)); };
    const auto pumping = Application::isService() ? ModalWait::Pumping::PollOnly
                                                  : ModalWait::Pumping::WaitForEach;
    Waiting waiting{&worker};
    m_waiting = &waiting;
    m_threadActive = true;
    HostWait::run(worker, BsComm, nullptr, InputFilter::Variant::Standard, pumping);
    if (waiting.destroyed)
        return false;
    m_waiting = nullptr;
    m_threadActive = false;
    m_callFailed = worker.failed();
    return true;
}

void TBsResults::describeField(const QString &name, int rmtType, int rmtLen, int dataPos,
                               int bufferSize)
{
    // A field named like one described before in this refresh gets a column of its own.
    TBsColumn *column = columnNamed(name, true);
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
    return columnNamed(name, false);
}

TBsColumn *TBsResults::columnNamed(const QString &name, bool undescribedOnly) const
{
    const QString trimmed = trimmedHostText(name);
    for (const auto &column : ColList) {
        if (column->Name == trimmed && (!undescribedOnly || column->DataPos == TBsColumn::NotDescribed))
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
    const int rows = m_rows.count();
    const bool mapped = !pSortColumn->ValueList.isEmpty();
    std::vector<QString> mappedTexts(mapped ? static_cast<size_t>(rows) : 0);
    std::vector<SortKey> keys(static_cast<size_t>(rows));
    const NumberReader numbers;
    for (int row = 0; row < rows; ++row) {
        SortKey &key = keys[size_t(row)];
        key.row = row;
        const QByteArrayView bytes = trimmedHostBytes(m_rows.rawValue(row, iSortColumn));
        key.setBytes(bytes);
        if (mapped)
            mappedTexts[size_t(row)] = pSortColumn->GetMap(QString::fromLatin1(bytes));
        key.isNumber = numbers.read(bytes, mapped ? &mappedTexts[size_t(row)] : nullptr, &key.number);
    }
    std::vector<SortKey> other = keys;
    const int numOrder = iNumSortOrder;
    const int charOrder = iCharSortOrder;
    mergeSort(keys.data(), other.data(), 0, keys.size(), [&](const SortKey &a, const SortKey &b) {
        return compareKeys(a, b, numOrder, charOrder, mapped ? &mappedTexts : nullptr);
    });
    std::vector<int> order(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        order[i] = keys[i].row;
    m_rows.reorder(order);
}

bool TBsResults::SetDlo(const QString &fileName)
{
    DloPath = LayoutFile::folder() + fileName;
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
