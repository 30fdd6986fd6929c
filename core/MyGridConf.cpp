/*
 * Lays out string grids from database queries and fills them. A query's record becomes a column
 * set; the stored order, visibility, units and labels are applied to it, and the header row is
 * written from the result. The fill then puts each value in the grid column given by its entry's
 * iSequence, so the layout has to come first. Setup rows and labels read from the stores are kept
 * in m_layouts, which later draws of the same grid reuse until ForgetGridSetup empties it. The
 * name and position lookups work on the same column set and so follow the reordered columns.
 */
#include "core/MyGridConf.h"
#include "core/MyTables.h"

#include "core/MyFormat.h"

#include "core/db/Database.h"
#include "core/db/ParallelRead.h"
#include "core/UnitFDINI.h"
#include "platform/UnitMessage.h"
#include "core/UnitMy.h"
#include "core/Services.h"
#include "platform/StringGrid.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QSqlField>
#include <QSqlRecord>
#include <QTime>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

namespace {

// Column types of the Firebird client (XSQLVAR.sqltype without its null bit).
constexpr int kSqlVarying = 448;
constexpr int kSqlText = 452;
constexpr int kSqlDouble = 480;
constexpr int kSqlFloat = 482;
constexpr int kSqlLong = 496;
constexpr int kSqlShort = 500;
constexpr int kSqlBlob = 520;
constexpr int kSqlInt64 = 580;

// Rows between two looks at pending window messages while a list fills, and
// how long a fill runs before the window is kept drawing: a page that fills
// at once is never redrawn half-way (each redraw paints the whole grid).
constexpr int kRowsBetweenEvents = 256;
constexpr qint64 kMsBeforeEvents = 200;
// Above this many cells a fill that asks for it shows the please-wait window.
constexpr int kLargeFillCells = 3000;

// Field name of the check column: it gets SelColWidth instead of the default width, and its header
// cell stays blank.
const QString kSel = QStringLiteral("SEL");
// Looked up after the list's own tables, so its labels fill only the gaps those tables leave.
const QString kExtraField = QStringLiteral("EXTRAFIELD");
// The two marks are part of the header text itself; GetSetGridSortField finds the sorted column by
// searching for them, so they must stay the same as the ones the header click writes.
const QString kSortAscending = QStringLiteral("▼");
const QString kSortDescending = QStringLiteral("▲");

// Floating-point columns carry no scale, so DataKindOf falls back on the name here. The comparison
// is case-sensitive and expects an upper-case name: "UNITPRICE" is money, "QTY" is not.
bool MoneyByName(const QString& name)
{
    for (const char* part : {"PRICE", "SUBTOTAL", "PROFIT", "TAX", "COST"})
        if (name.contains(QLatin1String(part))) return true;
    return false;
}

bool Contains(const QString& name, const char* part)
{
    return name.contains(QLatin1String(part));
}


// An amount as plain text without grouping and without trailing zeros ("1234.5").
QString PlainMoney(TMoney m)
{
    QString s = m.ToText(4);
    // The test for a point protects whole numbers, whose own zeros must stay. "1234.5000" becomes
    // "1234.5", and "1200.0000" loses its zeros and then the bare point to give "1200".
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0'))) s.chop(1);
        if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    }
    return s;
}

// Dates and times as the lists have always shown them.
// Digits of a number, zero-padded to width, written at out.
void PutDigits(char* out, int value, int width)
{
    // Fills from the right, so 7 at width 2 gives "07". A value with more digits than width loses
    // its leading ones, and a negative value would not give digits, so callers check the range
    // first.
    for (int i = width - 1; i >= 0; --i, value /= 10) out[i] = char('0' + value % 10);
}

// yyyy-MM-dd, written directly: the lists show thousands of dates a page,
// and a format pattern read for each of them costs more than the fetch.
QString DateText(const QDate& d)
{
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    // A year outside 0 to 9999 does not fit the four digits below and goes through Qt's formatter,
    // which also turns an invalid date into an empty text.
    if (!d.isValid() || y < 0 || y > 9999) return d.toString(QStringLiteral("yyyy-MM-dd"));
    char text[10] = {0, 0, 0, 0, '-', 0, 0, '-', 0, 0};
    PutDigits(text, y, 4);
    PutDigits(text + 5, m, 2);
    PutDigits(text + 8, day, 2);
    // The array has no terminating zero, so the length has to be given.
    return QString::fromLatin1(text, 10);
}

// hh:mm:ss
QString TimeText(const QTime& t)
{
    // An invalid time, as a NULL column gives, shows as a blank cell rather than 00:00:00.
    if (!t.isValid()) return QString();
    char text[8] = {0, 0, ':', 0, 0, ':', 0, 0};
    PutDigits(text, t.hour(), 2);
    PutDigits(text + 3, t.minute(), 2);
    PutDigits(text + 6, t.second(), 2);
    return QString::fromLatin1(text, 8);
}

QString OtherText(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QDate: return DateText(value.toDate());
    case QMetaType::QDateTime: {
        // Both halves are written only for a valid value; otherwise the separating blank alone
        // would be left in the cell.
        const QDateTime t = value.toDateTime();
        return t.isValid() ? DateText(t.date()) + QLatin1Char(' ') + TimeText(t.time()) : QString();
    }
    case QMetaType::QTime: return TimeText(value.toTime());
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default: return TDatabase::Text(value);
    }
}

// How one column of the set is filled, worked out once per fill.
struct TFillColumn
{
    int entry = 0;        // index in the column set
    int value = -1;       // column of the query (-1: none, the cell stays blank)
    int col = -1;         // grid column
    // Taken from the grid's width when the plan is made; GridCellText then writes the plain value
    // instead of the display form.
    bool hidden = false;
};

// Needs iSequence and the column widths as the layout left them. Working it out once spares a name
// search for every cell of every row.
std::vector<TFillColumn> FillPlan(TStringGrid* grid, const TMyGridTitles& fields, const QSqlRecord& record)
{
    std::vector<TFillColumn> plan;
    for (int i = 0; i < int(fields.size()); ++i) {
        const TMyGridTitle& t = fields[size_t(i)];
        TFillColumn c;
        c.entry = i;
        c.col = t.iSequence;
        // Entries without a place in the grid are dropped here, so the fill can index its row by
        // col without another check.
        if (c.col < 0 || c.col >= grid->ColCount()) continue;
        // A negative width is how the layout marks a hidden column (it sets -1).
        c.hidden = grid->ColWidths(c.col) < 0;
        const bool numeric = t.iDataType == TMyGridConf::dkQuantity || t.iDataType == TMyGridConf::dkMoney;
        // Hidden texts that identify nothing are not filled at all.
        if (!t.isKeyField && !numeric && c.hidden) continue;
        // The entry's own position is tried first because the set normally follows the query's
        // columns. It also keeps two columns of the same name apart, where a search by name would
        // give the first one for both. A field the query lacks ends as -1.
        c.value = i < record.count() && record.fieldName(i).compare(t.sFieldName, Qt::CaseInsensitive) == 0
                      ? i
                      : record.indexOf(t.sFieldName);
        plan.push_back(c);
    }
    return plan;
}

// The please-wait window of a long fill: shown once the fill is known to be
// long, closed at the end whatever happens.
class TLoadingNotice
{
public:
    explicit TLoadingNotice(QWidget* owner) : m_owner(owner) {}
    ~TLoadingNotice()
    {
        // The shared window is only hidden, as it belongs to the program; a window made here is
        // destroyed afterwards with m_own.
        if (m_window && m_window->isVisible()) m_window->hide();
    }
    void Show()
    {
        // The fill calls this again at every later look at the events; only the first call does
        // anything.
        if (m_window) return;
        // The program's message window is used when there is one; otherwise a private one is made,
        // with the owner's top-level window as parent.
        m_window = FormMessage;
        if (!m_window) {
            m_own = std::make_unique<TFormMessage>(m_owner ? m_owner->window() : nullptr);
            m_window = m_own.get();
        }
        const int key = TMyLanguage::SharedMessageKeys().indexOf(QStringLiteral("DataLoading"));
        if (My && key >= 0) m_window->LblMessage->setText(My->msgs[size_t(key)]);
        m_window->show();
        // The fill does not return to the event loop, so the window is painted at once instead of
        // waiting for a paint event.
        m_window->repaint();
    }

private:
    QWidget* m_owner;
    TFormMessage* m_window = nullptr;
    std::unique_ptr<TFormMessage> m_own;
};

} // namespace

// ================================================================ laying out

void TMyGridConf::GridFieldsInit(TStringGrid* sGrid, TMyGridTitles& GridField)
{
    if (!sGrid) return;
    sGrid->SetColCount(int(GridField.size()));
    // Entry i starts in grid column i; a stored setup may reorder the entries later.
    for (int i = 0; i < int(GridField.size()); ++i) GridField[size_t(i)].iSequence = i;
    My->GridClearRows(sGrid, sGrid->FixedRows());
}

// The field's reported column type decides first, then its name for floating-point types, and the
// value's type only when the driver reports none. The result steers formatting, hiding of amounts
// and whether a hidden column is filled.
int TMyGridConf::DataKindOf(const QSqlField& field, bool textBlob)
{
    const QString name = field.name().toUpper();
    // Text whatever its column type, so its values reach the grid without number formatting or a
    // unit.
    if (name == QLatin1String("ILEVEL")) return dkText;
    // The lowest bit only says that the column may be NULL: 497 becomes 496 and matches kSqlLong
    // as well.
    const int type = field.typeID() & ~1;
    switch (type) {
    case kSqlShort:
    case kSqlLong:
    case kSqlInt64:
        // NUMERIC and DECIMAL columns are scaled integers: amounts.
        return field.precision() > 0 ? dkMoney : dkInteger;
    case kSqlDouble:
    case kSqlFloat:
        return MoneyByName(name) ? dkMoney : dkQuantity;
    case kSqlBlob: return textBlob ? dkMemo : dkBlob;
    case kSqlVarying:
    case kSqlText: return dkText;
    default: break;
    }
    // A reported type not listed above ends here. Only 0 or a negative number, meaning no usable
    // type, goes on to the value's type.
    if (type > 0) return dkOther;
    // A driver that does not say its column types: by the value's type.
    switch (field.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float: return MoneyByName(name) ? dkMoney : dkQuantity;
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return dkInteger;
    case QMetaType::QString: return dkText;
    case QMetaType::QByteArray: return textBlob ? dkMemo : dkBlob;
    default: return dkOther;
    }
}

std::vector<bool> TMyGridConf::TextBlobColumns(const QSqlRecord& record, const QStringList& srcTableName,
                                                QString* error)
{
    // Everything starts as text, so columns that are not blobs, and blobs that cannot be looked up
    // because there is no database, keep true. DataKindOf looks at the flag for blob columns only.
    std::vector<bool> text(size_t(record.count()), true);
    TDatabase* db = TMyTables::MainDb(nullptr, false);
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField f = record.field(i);
        if ((f.typeID() & ~1) != kSqlBlob || !db) continue;
        // The catalogue knows whether a blob column holds text; the column's
        // own table first, then the list's tables, then any table.
        QSqlQuery q = db->NewQuery();
        // The field name alone may match columns of several tables, so all of them are fetched and
        // ranked below. If the query fails, the columns not yet looked up stay text and the caller
        // still gets a full-size vector.
        if (!db->Exec(q,
                      QStringLiteral("SELECT TRIM(R.RDB$RELATION_NAME), F.RDB$FIELD_SUB_TYPE "
                                     "FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F "
                                     "ON F.RDB$FIELD_NAME = R.RDB$FIELD_SOURCE "
                                     "WHERE R.RDB$FIELD_NAME = :N AND F.RDB$FIELD_TYPE = 261"),
                      {{QStringLiteral(":N"), f.name().toUpper()}}, error))
            return text;
        QStringList order{f.tableName().toUpper()};
        for (const QString& t : srcTableName) order << t.toUpper();
        // Starts one past the last position, so any listed table beats it. With the order own, A,
        // B it starts at 3; a row of B lowers it to 2 and a later row of A to 1, so A's sub type
        // wins whatever order the rows come in.
        int best = int(order.size());
        int subType = -1, anySubType = -1;
        while (q.next()) {
            const int pos = int(order.indexOf(TDatabase::Text(q.value(0)).toUpper()));
            const int st = TDatabase::Int(q.value(1));
            // Kept for the case that none of the matching rows belongs to a listed table.
            if (anySubType < 0) anySubType = st;
            if (pos >= 0 && pos < best) {
                best = pos;
                subType = st;
            }
        }
        if (subType < 0) subType = anySubType;
        // Unknown columns are read as text, as the memo columns are.
        text[size_t(i)] = subType < 0 || subType == 1;
    }
    return text;
}

bool TMyGridConf::DrawGridNewTitle(QWidget* objForm, TStringGrid* objGrid, QSqlQuery& objQry,
                                   TMyGridTitles& GridField, const QStringList& srcTableName,
                                   const QStringList& HiddenField, const QStringList& KeyField, QString* error)
{
    // Only the record is needed, so the query's position does not move and the fill can still
    // start where the caller left it.
    return DrawGridNewTitle(objForm, objGrid, objQry.record(), GridField, srcTableName, HiddenField, KeyField, error);
}

bool TMyGridConf::DrawGridNewTitle(QWidget* objForm, TStringGrid* objGrid, const QSqlRecord& record,
                                   TMyGridTitles& GridField, const QStringList& srcTableName,
                                   const QStringList& HiddenField, const QStringList& KeyField, QString* error)
{
    if (!objGrid) return false;
    const std::vector<bool> textBlob = TextBlobColumns(record, srcTableName, error);
    // The set and the record may differ in length; entries past the shorter one keep the name and
    // kind they had.
    const int n = std::min(int(GridField.size()), record.count());
    for (int i = 0; i < n; ++i) {
        TMyGridTitle& t = GridField[size_t(i)];
        const QSqlField f = record.field(i);
        // Back to the query's order. It stays this way when no setup is stored for the grid.
        t.iSequence = i;
        t.sFieldName = f.name().toUpper();
        if (t.sFieldName == kSel && i < objGrid->ColCount()) objGrid->SetColWidths(i, SelColWidth);
        t.iDataType = DataKindOf(f, textBlob[size_t(i)]);
    }
    // Without a fixed row there is no header to write, and the stored order, the hiding rules, the
    // key marks and the labels are skipped along with it.
    if (objGrid->FixedRows() <= 0) return true;
    return DrawGridTitleOnly(objForm, objGrid, GridField, srcTableName, HiddenField, KeyField, error);
}

// These rules win over a stored "visible". The entry's name must be in upper case and its data
// kind already set, since the money rule depends on it.
bool TMyGridConf::IsForcedHidden(const TMyGridTitle& GridTitle, const QStringList& HiddenField) const
{
    const QString& name = GridTitle.sFieldName;
    for (const QString& h : HiddenField)
        if (h.toUpper() == name) return true;
    if (!My->usesItemClass && name == QLatin1String("SUBCLASS")) return true;
    // Bit 0 of usesOption enables the PROJECT columns and bit 1 the LOCATION columns. With the
    // value 2, "PROJECTNAME" is hidden and "LOCATION" may be shown; "OUTLOCATION" is exempt from
    // the rule.
    if ((My->usesOption & 1) == 0 && Contains(name, "PROJECT")) return true;
    if ((My->usesOption & 2) == 0 && Contains(name, "LOCATION") && name != QLatin1String("OUTLOCATION")) return true;
    if (GridTitle.iDataType == dkMoney && !TMyFormat::CanSeeMoney()) return true;
    return false;
}

QString TMyGridConf::GridTagName(const TStringGrid* grid)
{
    if (!grid) return QString();
    // Grids that share an object name are told apart by their tag: "GridList" with tag 3 gives
    // "GridList3", and tag 0 adds nothing.
    const int tag = grid->Tag();
    return grid->objectName() + (tag != 0 ? QString::number(tag) : QString());
}

QString TMyGridConf::GridKey(const QString& FormName, const TStringGrid* grid)
{
    // Stored setups are found by this exact text, so renaming a form or grid, or changing its tag,
    // loses the link to them.
    return FormName + GridTagName(grid);
}

QString TMyGridConf::UnitWord(int iSetUnit) const
{
    const QString* words[9] = {&My->def_unit_0,      &My->def_unit_10,      &My->def_unit_100,
                               &My->def_unit_1000,   &My->def_unit_10000,   &My->def_unit_100000,
                               &My->def_unit_1000000, &My->def_unit_10000000, &My->def_unit_100000000};
    // The unit is a power of ten with its sign turned: -3 picks def_unit_1000 and 0 picks
    // def_unit_0. Anything outside -8 to 0 would index past the nine words and gives an empty
    // text.
    if (iSetUnit > 0 || iSetUnit < -8) return QString();
    return *words[-iSetUnit];
}

QString TMyGridConf::NumericFlag(int iDataType)
{
    return iDataType == dkQuantity || iDataType == dkMoney || iDataType == dkInteger ? QStringLiteral("0")
                                                                                        : QStringLiteral("1");
}

bool TMyGridConf::ReadStoredRows(const QString& gridKey, std::vector<TStoredColumn>& rows, QString* error)
{
    rows.clear();
    // No setup store counts as success with no rows, so the grid is drawn in the query's order
    // instead of failing.
    if (!FDINI) return true;
    TDatabase& reg = FDINI->DBReg;
    // Declared before the query, so that the query is destroyed first when the method returns.
    TConnectionHold hold(reg, true, error);
    if (!hold.Ok()) return false;
    QSqlQuery q = reg.NewQuery();
    const bool ok = reg.Exec(q,
                             QStringLiteral("SELECT IINDEX, BVISIBLE, \"SEQUENCE\", NAME, SETUNIT FROM GRIDCONF "
                                            "WHERE GRIDNAME = :GRIDNAME ORDER BY \"SEQUENCE\""),
                             {{QStringLiteral(":GRIDNAME"), gridKey}}, error);
    // Testing ok first keeps a failed query from being stepped; rows then stays empty and the
    // caller gets false.
    while (ok && q.next())
        rows.push_back({TDatabase::Text(q.value(3)).trimmed(), TDatabase::Int(q.value(2)), TDatabase::Int(q.value(1), 1),
                        q.value(4)});
    return ok;
}

void TMyGridConf::ApplyStoredRows(const std::vector<TStoredColumn>& rows, TMyGridTitles& GridField,
                                  std::vector<int>& shown, bool& applied)
{
    // Becomes true once a single stored row finds its column; that is what DrawGridTitleOnly
    // finally returns.
    applied = false;
    // For each entry: -1 not stored, 0 stored as hidden, 1 stored as visible. Only 0 hides the
    // column.
    shown.assign(GridField.size(), -1);
    if (rows.empty()) return;

    // Stored columns are found by name, so that a query that gained, lost or
    // reordered columns never shows a value under another column's header;
    // columns the store does not know keep their place among the others.
    const int n = int(GridField.size());
    // An entry takes one stored row at most. When two query columns share a name, the first stored
    // row of that name goes to the first and the next row to the second.
    std::vector<bool> matched(static_cast<size_t>(n), false);
    std::vector<int> key(static_cast<size_t>(n));
    // Every entry starts with its query position as sort key; a stored sequence replaces it below,
    // which leaves unknown columns near their old place.
    std::iota(key.begin(), key.end(), 0);
    for (const TStoredColumn& r : rows) {
        for (int i = 0; i < n; ++i) {
            TMyGridTitle& t = GridField[size_t(i)];
            // The comparison is exact; the set holds upper-case names, so a name stored in another
            // case does not match.
            if (matched[size_t(i)] || t.sFieldName != r.name) continue;
            matched[size_t(i)] = true;
            key[size_t(i)] = r.sequence;
            bool isNumber = false;
            // A unit that does not read as a number, such as a blank one, becomes DefaultUnit,
            // while a stored 0 stays 0.
            const int unit = TDatabase::Text(r.unit).trimmed().toInt(&isNumber);
            t.iSetUnit = isNumber ? unit : DefaultUnit;
            shown[size_t(i)] = r.visible == 0 ? 0 : 1;
            applied = true;
            break;
        }
    }
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    // Query columns A, B, C with stored C at 0 and A at 1 get the keys 1, 1, 0. C comes first, and
    // A goes before B on the tie because a stored column wins over an unknown one.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (key[size_t(a)] != key[size_t(b)]) return key[size_t(a)] < key[size_t(b)];
        return matched[size_t(a)] && !matched[size_t(b)];
    });
    // Using the rank and not the stored number gives each entry its own column from 0 to n-1, even
    // when stored sequences have gaps or repeat.
    for (int rank = 0; rank < n; ++rank) GridField[size_t(order[size_t(rank)])].iSequence = rank;
}

void TMyGridConf::ForgetGridSetup()
{
    // Needed after a setup or title was saved: grids drawn before would otherwise go on using the
    // rows and labels read earlier.
    m_layouts.clear();
}

void TMyGridConf::ApplyFileLabels(TMyGridTitles& GridField, const QStringList& srcTableName)
{
    const int n = int(GridField.size());
    std::vector<bool> done(size_t(n), false);
    // The field name is the fallback header when no table has a label for it.
    for (TMyGridTitle& t : GridField) t.sFieldLabel = t.sFieldName;
    // The order is the priority: a label found in an earlier table is not replaced by a later one.
    QStringList tables = srcTableName;
    tables << kExtraField;
    for (const QString& table : tables) {
        // Only the names still without a label are looked up in the next table.
        QStringList names;
        std::vector<int> index;
        for (int i = 0; i < n; ++i) {
            if (done[size_t(i)]) continue;
            names << GridField[size_t(i)].sFieldName;
            index.push_back(i);
        }
        if (names.isEmpty()) break;
        // SetTableFieldLabel changes the names in place, so a changed text is the only sign of a
        // label found. A label that equals the field name counts as not found and is looked up in
        // the next table. The list must keep its order and length, since index pairs it with the
        // entries.
        const QStringList before = names;
        My->SetTableFieldLabel(table, names);
        for (int j = 0; j < int(index.size()); ++j) {
            if (names.at(j) == before.at(j)) continue;
            GridField[size_t(index[size_t(j)])].sFieldLabel = names.at(j);
            done[size_t(index[size_t(j)])] = true;
        }
    }
}

bool TMyGridConf::ApplyUserLabels(const QString& formName, const QString& gridName, TMyGridTitles& GridField,
                                  QString* error)
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    const QString tag = My->Lang_Type;
    // Sets the first entry of that name. An empty label changes nothing, so the label applied
    // before it stays.
    auto labelField = [&](const QString& fieldName, const QString& label) {
        if (label.isEmpty()) return;
        for (TMyGridTitle& t : GridField) {
            if (t.sFieldName != fieldName) continue;
            t.sFieldLabel = label;
            return;
        }
    };
    {
        // The users' titles of the language; a title of one of the list's own
        // tables wins over the same column's title of another table.
        QSqlQuery q = db->NewQuery();
        if (!db->Exec(q,
                      QStringLiteral("SELECT ATABLENAME, AFIELDNAME, ADISPLABEL FROM SETFIELD "
                                     "WHERE SUBSTRING(AFIELDNAME FROM 1 FOR 4) = :TAG AND ADISPLABEL IS NOT NULL"),
                      {{QStringLiteral(":TAG"), tag}}, error))
            return false;
        struct TRow
        {
            int rank;
            QString field, label;
        };
        std::vector<TRow> rows;
        while (q.next()) {
            const QString table = TDatabase::Text(q.value(0)).toUpper();
            // With the source tables A and B, a title of A gets rank 4, one of B 3, one of
            // EXTRAFIELD 1 and one of any other table 0. The ranks rely on m_sourceTables, which
            // DrawGridTitleOnly sets before calling here.
            int rank = 0;
            if (table == kExtraField) rank = 1;
            else if (m_sourceTables.contains(table)) rank = 2 + int(m_sourceTables.size() - m_sourceTables.indexOf(table));
            // The first four characters of AFIELDNAME hold the language tag the query selected by;
            // the field name is what follows them.
            rows.push_back({rank, TDatabase::Text(q.value(1)).mid(4), TDatabase::Text(q.value(2))});
        }
        // Rising order, because each title overwrites the one before it and the highest rank must
        // be written last. The stable sort keeps the query's order among equal ranks.
        std::stable_sort(rows.begin(), rows.end(), [](const TRow& a, const TRow& b) { return a.rank < b.rank; });
        for (const TRow& r : rows) labelField(r.field, r.label);
    }
    // The grid's own titles, saved in its setup.
    std::vector<TGridTitleLink> links;
    // Applied after the titles by table, so a title saved for this very grid wins over them.
    if (!TGridSetupData::TitleLinks(*db, formName, gridName, tag, links, error)) return false;
    for (const TGridTitleLink& l : links) labelField(l.field, l.display);
    return true;
}

void TMyGridConf::WriteHeaderRow(TStringGrid* objGrid, const TMyGridTitles& GridField)
{
    if (objGrid->RowCount() < 1) return;
    for (const TMyGridTitle& t : GridField) {
        if (t.iSequence < 0 || t.iSequence >= objGrid->ColCount()) continue;
        QString title = t.sFieldName == kSel ? QString() : t.sFieldLabel;
        // Only a scaling unit is shown: a label "Amount" with the unit -3 becomes "Amount(" plus
        // def_unit_1000 plus ")", while unit 0 adds nothing. The whole cell is replaced, so a sort
        // mark in the header goes too.
        if (t.iSetUnit >= -8 && t.iSetUnit <= -1 && !title.isEmpty())
            title += QLatin1Char('(') + UnitWord(t.iSetUnit) + QLatin1Char(')');
        objGrid->SetCells(t.iSequence, 0, title);
    }
}

bool TMyGridConf::DrawGridTitleOnly(QWidget* objForm, TStringGrid* objGrid, TMyGridTitles& GridField,
                                    const QStringList& srcTableName, const QStringList& HiddenField,
                                    const QStringList& KeyField, QString* error)
{
    if (!objGrid) return false;
    const QString formName = objForm ? objForm->objectName() : QString();
    // Kept in a member because ApplyUserLabels ranks the titles by it; upper case there as here.
    m_sourceTables.clear();
    for (const QString& t : srcTableName) m_sourceTables << t.toUpper();

    for (TMyGridTitle& t : GridField) {
        // Key marks and units are reset, since the same set may be drawn again with other key
        // fields or after its stored setup changed.
        t.isKeyField = false;
        for (const QString& k : KeyField)
            if (k.toUpper() == t.sFieldName) t.isKeyField = true;
        t.iSetUnit = DefaultUnit;
    }

    // The stores are read once for this grid, these query columns, source
    // tables and language; later draws lay the grid out from what was read.
    const QString gridKey = GridKey(formName, objGrid);
    QStringList names;
    for (const TMyGridTitle& t : GridField) names << t.sFieldName;
    // Everything the stored rows and labels depend on is in the key. Another language, host or
    // database path therefore gets its own entry, and the control character keeps neighbouring
    // parts from running together.
    const QString cacheKey = gridKey + QLatin1Char('\x01') + m_sourceTables.join(QLatin1Char(',')) + QLatin1Char('\x01')
                             + names.join(QLatin1Char(',')) + QLatin1Char('\x01') + My->Lang_Type + QLatin1Char('\x01')
                             + My->HostName + QLatin1Char(':') + My->DBPath;
    auto cached = m_layouts.find(cacheKey);
    // True only when an earlier draw left the entry; one made just below has rows but no labels
    // yet.
    bool labelled = cached != m_layouts.end();
    if (!labelled) {
        TGridLayout layout;
        // A failed read returns before anything is kept, so the next draw tries again.
        if (!ReadStoredRows(gridKey, layout.stored, error)) return false;
        cached = m_layouts.emplace(cacheKey, std::move(layout)).first;
    }
    std::vector<int> shown;
    bool applied = false;
    // The raw rows are kept, not their result, so each draw puts them on the set anew, whose order
    // the caller may have reset.
    ApplyStoredRows(cached->second.stored, GridField, shown, applied);

    for (int i = 0; i < int(GridField.size()); ++i) {
        const TMyGridTitle& t = GridField[size_t(i)];
        const int col = t.iSequence;
        if (col < 0 || col >= objGrid->ColCount()) continue;
        // A forced or stored hiding sets the width to -1. A visible column gets a standard width
        // only when it had none, so a width the user dragged survives a new draw.
        if (IsForcedHidden(t, HiddenField) || shown[size_t(i)] == 0) objGrid->SetColWidths(col, -1);
        else if (objGrid->ColWidths(col) <= 0) objGrid->SetColWidths(col, t.sFieldName == kSel ? SelColWidth : DefaultColWidth);
    }

    // Labels are kept by entry index, which fits because the field names in their order are part
    // of the key.
    if (labelled && cached->second.labels.size() == int(GridField.size())) {
        for (int i = 0; i < int(GridField.size()); ++i) GridField[size_t(i)].sFieldLabel = cached->second.labels.at(i);
    } else {
        ApplyFileLabels(GridField, srcTableName);
        if (!ApplyUserLabels(formName, GridTagName(objGrid), GridField, error)) {
            // Titles that could not be read fully are read again next time.
            m_layouts.erase(cached);
            // The header still gets the labels found so far, so the grid is readable although the
            // method reports failure.
            WriteHeaderRow(objGrid, GridField);
            return false;
        }
        QStringList labels;
        for (const TMyGridTitle& t : GridField) labels << t.sFieldLabel;
        cached->second.labels = labels;
    }
    WriteHeaderRow(objGrid, GridField);
    // False also means that no stored column matched, so it is not by itself a sign of an error.
    return applied;
}

// ================================================================ filling

QString TMyGridConf::GridCellText(const TMyGridTitle& t, const QVariant& value, bool hidden, bool isDPoint) const
{
    const QString& name = t.sFieldName;
    if (t.iDataType == dkQuantity) {
        const double d = TDatabase::Float(value);
        // A hidden quantity is written with up to 15 digits and without unit scaling, for code
        // that reads the number back from the cell.
        if (hidden) return TMyFormat::GeneralForm(d, 15);
        // The name tests run in order and the first match wins: a field holding both "RATE" and
        // "QTY" is written as a rate with 7 digits.
        if (isDPoint && (Contains(name, "RATIO") || Contains(name, "RATE"))) return TMyFormat::GeneralForm(d, 7);
        // The more decimals the amounts have, the fewer digits are asked for: with
        // DecimalAmountPoint at 2 it is 12.
        if (isDPoint && Contains(name, "QTY")) return TMyFormat::GeneralForm(d, 14 - My->DecimalAmountPoint);
        if (isDPoint && Contains(name, "TAX")) return My->MyCurrToStrUnit(TMoney::FromDouble(d), t, true);
        return My->MyFloatToStrUnit(d, t);
    }
    if (t.iDataType == dkMoney) {
        const TMoney m = TMoney::FromVariant(value);
        // An amount the user may not see is not in the grid either, where a
        // copy of the selection would carry it out.
        if (!TMyFormat::CanSeeMoney()) return QStringLiteral("*");
        // Hidden amounts are written in full, without grouping or unit, as "1234.5". The
        // permission test stands before this line, so a hidden column does not carry the amount
        // either.
        if (hidden) return PlainMoney(m);
        if (isDPoint && (Contains(name, "RATIO") || Contains(name, "RATE"))) return TMyFormat::GeneralForm(m.ToDouble(), 7);
        return My->MyCurrToStrUnit(m, t, Contains(name, "TAX"));
    }
    // The grid draws its texts as they are: an "&" stays one "&".
    return OtherText(value);
}

namespace {

// The grid fill over a query or over rows read beforehand (both walked by next and value).
template <class TSource>
bool FillGrid(const TMyGridConf& conf, TStringGrid* sGrid, const TMyGridTitles& GridField, TSource& srcQry,
              bool isDPoint, bool GridPerform, int maxRows, bool append)
{
    if (!sGrid) return false;
    TStringGrid::TWaitCursor wait;
    // Made before the first row is read; positions and hidden states hold for the whole fill.
    const std::vector<TFillColumn> plan = FillPlan(sGrid, GridField, srcQry.record());
    int visibleCols = 0;
    for (const TMyGridTitle& t : GridField)
        if (t.iSequence >= 0 && t.iSequence < sGrid->ColCount() && sGrid->ColWidths(t.iSequence) >= 0) ++visibleCols;

    // One pass over the query; the grid takes all rows in one change.
    TLoadingNotice notice(sGrid);
    QElapsedTimer started;
    started.start();
    std::vector<QStringList> rows;
    const int colCount = sGrid->ColCount();
    // A first fill takes the row the query already stands on, so a caller that stepped once to see
    // whether there is data loses nothing. An appending fill stands on the last row it took and
    // has to step first.
    bool more = append ? srcQry.isActive() && srcQry.next() : srcQry.isValid() || (srcQry.isActive() && srcQry.next());
    bool stopped = false;
    while (more) {
        QStringList cells;
        cells.reserve(colCount);
        // Each row gets a text for every grid column, so columns the plan leaves out become blank
        // instead of keeping old contents.
        for (int c = 0; c < colCount; ++c) cells << QString();
        for (const TFillColumn& c : plan)
            if (c.value >= 0)
                cells[c.col] = conf.GridCellText(GridField[size_t(c.entry)], srcQry.value(c.value), c.hidden, isDPoint);
        rows.push_back(std::move(cells));
        if (rows.size() % kRowsBetweenEvents == 0) {
            // A long fill keeps the window drawing and says so; clicks wait
            // until the list is complete. A page that fills at once shows no
            // please-wait window (showing it would cost more than the fill).
            if (started.elapsed() > kMsBeforeEvents) {
                // With 10 visible columns, 256 rows make 2560 cells and show no window; at 512
                // rows it is 5120, above the limit, and the window appears.
                if (GridPerform && qint64(rows.size()) * visibleCols > kLargeFillCells) notice.Show();
                // Painting and timers still run here, while the rows read so far are held in the
                // local list; the grid changes only after the loop.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            }
        }
        // Leaves before the next step, so the query stays on the last row taken and an appending
        // call continues right after it. With exactly maxRows rows in the query the result is
        // still true, and the following append finds none.
        if (maxRows > 0 && int(rows.size()) >= maxRows) {
            stopped = true;
            break;
        }
        more = srcQry.next();
    }

    const int fixed = sGrid->FixedRows();
    if (append) {
        // Nothing more to read: the grid is left untouched and false tells the caller that the
        // list is complete.
        if (rows.empty()) return false;
        // The rows read before stay (a first part always holds rows).
        const int before = sGrid->RowCount() - fixed;
        sGrid->BeginUpdate();
        sGrid->SetRowCount(fixed + before + int(rows.size()));
        for (int r = 0; r < int(rows.size()); ++r) sGrid->SetRows(fixed + before + r, rows[size_t(r)]);
        sGrid->EndUpdate();
        return stopped;
    }
    sGrid->BeginUpdate();
    if (rows.empty()) {
        // The one blank data row of an empty list keeps what the caller left in it.
        sGrid->SetRowCount(fixed + 1);
    } else {
        // The row count is set to the new size before the rows are written, which also removes
        // rows left from a longer list.
        sGrid->SetRowCount(fixed + int(rows.size()));
        for (int r = 0; r < int(rows.size()); ++r) sGrid->SetRows(fixed + r, rows[size_t(r)]);
    }
    sGrid->EndUpdate();
    // Tells whether maxRows cut the fill short, not whether it succeeded; a list read to its end
    // gives false.
    return stopped;
}

} // namespace

bool TMyGridConf::ApplyGridData(TStringGrid* sGrid, const TMyGridTitles& GridField, QSqlQuery& srcQry,
                                bool isDPoint, bool GridPerform, int maxRows, bool append)
{
    // To read a list in parts, call again with the same query and append set for as long as the
    // result is true.
    return FillGrid(*this, sGrid, GridField, srcQry, isDPoint, GridPerform, maxRows, append);
}

bool TMyGridConf::ApplyGridData(TStringGrid* sGrid, const TMyGridTitles& GridField, TReadRows& srcRows,
                                bool isDPoint, bool GridPerform, int maxRows, bool append)
{
    return FillGrid(*this, sGrid, GridField, srcRows, isDPoint, GridPerform, maxRows, append);
}

void TMyGridConf::GridAddRowData(TStringGrid* sGrid, const TMyGridTitles& GridField, const QSqlQuery& srcQry,
                                 int iRow, bool isDPoint)
{
    // The row must already exist and the query must stand on a record; it is not moved. Cells of
    // columns without a query value keep their text.
    if (!sGrid || !srcQry.isValid() || iRow < 0 || iRow >= sGrid->RowCount()) return;
    for (const TFillColumn& c : FillPlan(sGrid, GridField, srcQry.record()))
        if (c.value >= 0)
            sGrid->SetCells(c.col, iRow, GridCellText(GridField[size_t(c.entry)], srcQry.value(c.value), c.hidden, isDPoint));
}

// ================================================================ finding columns

int TMyGridConf::GetCol(const TMyGridTitles& GridFields, const QString& FieldName)
{
    // An empty set, as before the first layout, gives column 0, while a name missing from a filled
    // set gives -1.
    if (GridFields.empty()) return 0;
    return GetSeqColOfGrid(GridFields, FieldName);
}

int TMyGridConf::GetSeqColOfGrid(const TMyGridTitles& GridField, const QString& srcFieldName)
{
    // Answers the grid column after reordering, which may differ from the entry's index that
    // GetIndexOfGrid gives.
    for (const TMyGridTitle& t : GridField)
        if (t.sFieldName.compare(srcFieldName, Qt::CaseInsensitive) == 0) return t.iSequence;
    return -1;
}

int TMyGridConf::GetiSetUnitAsGrid(const TMyGridTitles& GridField, const QString& srcFieldName)
{
    for (const TMyGridTitle& t : GridField)
        if (t.sFieldName.compare(srcFieldName, Qt::CaseInsensitive) == 0) return t.iSetUnit;
    return -1;
}

int TMyGridConf::GetIndexOfGrid(const TMyGridTitles& GridField, const QString& srcFieldName)
{
    const QString name = srcFieldName.toUpper();
    for (int i = 0; i < int(GridField.size()); ++i)
        if (GridField[size_t(i)].sFieldName == name) return i;
    // An unknown name gives 0, the same answer as for the first entry.
    return 0;
}

QString TMyGridConf::GetDispLabelOfGrid(const TMyGridTitles& GridField, const QString& srcFieldName)
{
    const QString name = srcFieldName.toUpper();
    for (const TMyGridTitle& t : GridField)
        if (t.sFieldName == name) return t.sFieldLabel;
    // An unknown field comes back as it was passed, so the caller has a text to show.
    return srcFieldName;
}

QString TMyGridConf::GetFieldName(const TMyGridTitles& GridFields, int seq)
{
    for (const TMyGridTitle& t : GridFields)
        if (t.iSequence == seq) return t.sFieldName;
    return QString();
}

int TMyGridConf::GetFieldTypeAsGrid(const TMyGridTitles& GridField, int srcCol)
{
    // Quantities and amounts give 2, whole numbers 1, and everything else 3, including a column
    // that belongs to no entry.
    for (const TMyGridTitle& t : GridField) {
        if (t.iSequence != srcCol) continue;
        if (t.iDataType == dkQuantity || t.iDataType == dkMoney) return 2;
        if (t.iDataType == dkInteger) return 1;
        return 3;
    }
    return 3;
}

QString TMyGridConf::GetSetGridSortField(TStringGrid* sGrid, const TMyGridTitles& GridField, const QString& SortField)
{
    if (!sGrid || sGrid->RowCount() < 1) return SortField;
    // The first marked header wins. A header reading "Name▲" over the field CUSTNAME gives
    // "CUSTNAME DESC", and "▼" gives the bare name. Without a mark the caller's SortField is
    // returned.
    for (int c = sGrid->FixedCols(); c < sGrid->ColCount(); ++c) {
        const QString header = sGrid->Cells(c, 0);
        const bool up = header.contains(kSortAscending);
        const bool down = header.contains(kSortDescending);
        if (!up && !down) continue;
        const QString name = GetFieldName(GridField, c);
        if (name.isEmpty()) return SortField;
        return up ? name : name + QStringLiteral(" DESC");
    }
    return SortField;
}

// ================================================================ editable grids

bool TMyGridConf::sGridKeyPress(TStringGrid* Sender, int Key)
{
    if (!Sender) return false;
    if (Sender->EditorMode() && Sender->Options().testFlag(goEditing)) {
        // Both Qt's key codes and the plain character code 13 are accepted, as is 27 for Escape
        // below.
        if (Key == Qt::Key_Return || Key == Qt::Key_Enter || Key == 13) {
            // The cell editor stores its text first; then the next row.
            QPointer<TStringGrid> grid = Sender;
            QTimer::singleShot(0, Sender, [grid] {
                if (!grid) return;
                // On the last row there is nowhere to go, so editing ends instead.
                if (grid->Row() < grid->RowCount() - 1) grid->SetRow(grid->Row() + 1);
                else grid->SetEditorMode(false);
            });
            return true;
        }
        if (Key == Qt::Key_Escape || Key == 27) {
            // Puts back the text remembered before editing began, then closes the editor.
            Sender->SetCells(Sender->Col(), Sender->Row(), My->OldValue);
            Sender->SetEditorMode(false);
            return true;
        }
        return false;
    }
    // Outside editing each key press remembers the current cell's text, so the key that opens the
    // editor leaves the old text for Escape. OldValue is one value shared through My, not one for
    // each grid.
    My->OldValue = Sender->Cells(Sender->Col(), Sender->Row());
    return false;
}

void TMyGridConf::HookGridKeyPress(TStringGrid* Sender)
{
    if (!Sender) return;
    // The cell editor leaves Enter to the grid; Escape it handles itself,
    // leaving the cell as it was.
    Sender->SetKeyHook(QStringLiteral("sGridKeyPress"), [this](TStringGrid* grid, QKeyEvent* event) {
        return sGridKeyPress(grid, event->key());
    });
}

// ================================================================ the setup dialog

bool TMyGridConf::OpenGridSet(const QString& FormName, TStringGrid* Sender, TMyGridTitles& sGridField,
                              const QStringList& sTable, bool isEditForm, int FixRows)
{
    // The dialog is reached through a function set elsewhere; while none is set the answer is
    // false and the column set stays unchanged.
    if (!Sender || !TServices::OpenGridSetup) return false;
    return TServices::OpenGridSetup(FormName, Sender, sGridField, sTable, isEditForm, FixRows);
}

bool TMyGridConf::WindowOptionSet(const QString& FormName, const QList<QComboBox*>& ComboBoxs,
                                  const QStringList& ComboCaptions, const QList<QCheckBox*>& CheckBoxs,
                                  QLabel* LblLocation)
{
    // Works like OpenGridSet: without a registered dialog nothing is opened and the answer is
    // false.
    if (!TServices::OpenWindowOptions) return false;
    return TServices::OpenWindowOptions(FormName, ComboBoxs, ComboCaptions, CheckBoxs, LblLocation);
}
