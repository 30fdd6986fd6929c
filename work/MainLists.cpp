// The three lists of the main window: their statements, filters, paging and
// the refresh of single rows after another window saved a record.
#include "work/UnitMain.h"
#include "core/UnitFDINI.h"
#include "core/db/SearchCondition.h"

#include "core/Messages.h"
#include "core/MyCode.h"
#include "core/Services.h"
#include "core/UnitDM.h"
#include "core/forms/UnitGetCode.h"
#include "core/UnitMy.h"
#include "platform/Controls.h"
#include "platform/StringGrid.h"
#include "masterdata/MasterServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlRecord>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {
// A first width never takes more than this, so one long remark leaves room for the rest.
constexpr int kFitWidthLimit = 360;
// The rows whose values a first width fits.
constexpr int kFitWidthRows = 100;
// The rows of a page painted before the rest is read: more than a screen
// holds, and those a first width fits.
constexpr int kFirstPaintRows = kFitWidthRows;
QString All()
{
    return My ? My->msgs[TSharedMsg::All] : QStringLiteral("All");
}

// The codes of a list the multi-select look-up wrote: 'A','B''s' -> A, B's.
QStringList QuotedCodes(const QString& text)
{
    QStringList codes;
    QString current;
    bool inQuote = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\'')) {
            if (inQuote && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\'')) {
                current += c;
                ++i;
            } else if (inQuote) {
                codes << current;
                current.clear();
                inQuote = false;
            } else {
                inQuote = true;
            }
        } else if (inQuote) {
            current += c;
        }
    }
    return codes;
}

TMainListColumn Col(const char* alias, const char* expr, TMainListColumn::TNames names = TMainListColumn::None)
{
    return {QString::fromLatin1(alias), QString::fromLatin1(expr), names};
}

TMainListJoin Join(const char* alias, const char* sql, bool required, const char* dependsOn, const char* table,
                   const char* key, const char* source, const char* sourcePrefix = "")
{
    return {QString::fromLatin1(alias),  QString::fromLatin1(sql), required,
            QString::fromLatin1(dependsOn), QString::fromLatin1(table), QString::fromLatin1(key),
            QString::fromLatin1(source), QString::fromLatin1(sourcePrefix)};
}

QString StatusName(TMainListColumn::TNames names, int n)
{
    auto pick = [n](const auto& list) -> QString {
        return n >= 0 && n < int(list.size()) ? list[size_t(n)] : QString::number(n);
    };
    switch (names) {
    case TMainListColumn::InsStatus: return pick(DM->InsStatusType);
    case TMainListColumn::WarehouseType: return pick(DM->WarehouseType);
    case TMainListColumn::EquStatus: return pick(DM->EquStatusType);
    case TMainListColumn::RptStatus: return pick(DM->RptStatusType);
    case TMainListColumn::MaintenanceType: return pick(DM->MaintenanceType);
    case TMainListColumn::ImptDegree: {
        static const std::array<QString, 3> degrees = {QStringLiteral("Moner"), QStringLiteral("Normal"),
                                                       QStringLiteral("Critical")};
        return pick(degrees);
    }
    case TMainListColumn::None: break;
    }
    return QString::number(n);
}
}

// ================================================================ list descriptions

QString TMainListDef::SelectText() const
{
    QStringList items;
    for (const TMainListColumn& c : columns) items << c.expr + QLatin1Char(' ') + c.alias;
    return items.join(QStringLiteral(", "));
}

const TMainListColumn* TMainListDef::Find(const QString& alias) const
{
    for (const TMainListColumn& c : columns)
        if (c.alias.compare(alias, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

int TMainListDef::Position(const QString& alias) const
{
    for (int i = 0; i < int(columns.size()); ++i)
        if (columns[size_t(i)].alias.compare(alias, Qt::CaseInsensitive) == 0) return i + 1;
    return 0;
}

namespace {
QString InnerSql(const TMainListJoin& j, const QStringList& inner)
{
    if (!inner.contains(j.alias) || !j.sql.startsWith(QLatin1String(" LEFT JOIN "))) return j.sql;
    return QStringLiteral(" JOIN ") + j.sql.mid(11);
}
}

QString TMainListDef::From(const QStringList& inner) const
{
    QString sql = base;
    for (const TMainListJoin& j : joins) sql += InnerSql(j, inner);
    return sql;
}

QString TMainListDef::CountFrom(const QString& where, const QStringList& inner) const
{
    // A lookup join changes no count unless a condition reads it: it joins
    // one row (its key) or none. Counting without it reads one table less per row.
    QSet<QString> needed;
    for (const TMainListJoin& j : joins) {
        const QRegularExpression used(QStringLiteral("\\b%1\\.").arg(j.alias));
        if (j.required || inner.contains(j.alias) || where.contains(used)) needed.insert(j.alias);
    }
    for (int pass = 0; pass < int(joins.size()); ++pass)
        for (const TMainListJoin& j : joins)
            if (needed.contains(j.alias) && !j.dependsOn.isEmpty()) needed.insert(j.dependsOn);
    QString sql = base;
    for (const TMainListJoin& j : joins)
        if (needed.contains(j.alias)) sql += InnerSql(j, inner);
    return sql;
}

// Customers, items and installations are looked up with outer joins: a row
// whose customer or item is gone still shows (with empty names), so the count
// of the driving table is the count of the list.
const TMainListDef& TFormMain::WarehouseList()
{
    static const TMainListDef def = [] {
        TMainListDef d;
        d.columns = {Col("SERIALNO", "D.SERIALNO"),
                     Col("INSTYPE", "D.CURSTATUS", TMainListColumn::InsStatus),
                     Col("WAREHOUSECODE", "W.CODE"),
                     Col("PURCHASEDATE", "W.DDAY"),
                     Col("WHDATE", "W.WHDATE"),
                     Col("CATEGORY", "I.CATEGORY"),
                     Col("EQUIPMENTCODE", "W.ITEMCODE"),
                     Col("EQUIPMENTNAME", "I.NAME"),
                     Col("WHTYPE", "W.WHTYPE", TMainListColumn::WarehouseType),
                     Col("STAFFNAME", "W.STAFFNAME"),
                     Col("CUSTOMERCODE", "W.CUSTOMERCODE"),
                     Col("CUSTOMERNAME", "C.NAME"),
                     Col("LOCATIONCODE", "W.LOCATIONCODE"),
                     Col("REMARK", "D.REMARK")};
        // One row per serial number received: the receipt's serial links carry
        // the receipt's code behind the prefix "WH_", in receipt order.
        d.base = QStringLiteral(" FROM SERIALJOIN J");
        d.joins = {Join("D", " JOIN SERIALINFO D ON D.SERIALNO = J.SERIALNO", true, "", "SERIALINFO", "SERIALNO",
                        "J.SERIALNO"),
                   Join("W", " LEFT JOIN WAREHOUSE W ON W.CODE = SUBSTRING(J.BCCODE FROM 4)", false, "", "WAREHOUSE",
                        "CODE", "J.BCCODE", "WH_"),
                   Join("I", " LEFT JOIN ITEM I ON I.CODE = W.ITEMCODE", false, "W", "ITEM", "CODE", "W.ITEMCODE"),
                   Join("C", " LEFT JOIN CUSTOMER C ON C.CODE = W.CUSTOMERCODE", false, "W", "CUSTOMER", "CODE",
                        "W.CUSTOMERCODE")};
        d.fixedOrder = QStringLiteral("J.BCCODE, J.SERIALNO");
        d.reverseOrder = QStringLiteral("J.BCCODE DESC, J.SERIALNO DESC");
        d.sortedOrder = QStringLiteral("J.BCCODE || '', J.SERIALNO");
        d.srcTables = QStringList{"WAREHOUSE", "SERIALINFO", "ITEM"};
        d.hidden = QStringList{"CODE", "CUSTOMERCODE", "ITEMCODE"};
        d.keys = QStringList{"CODE", "CUSTOMERCODE", "ITEMCODE", "SERIALNO", "WAREHOUSECODE", "EQUIPMENTCODE"};
        d.excluded = QStringList{"INSTYPE", "CODE", "CUSTOMERCODE", "ITEMCODE", "WHTYPE"};
        d.prefixColumns = QStringList{"D.SERIALNO", "W.CODE", "W.ITEMCODE", "I.NAME", "W.CUSTOMERCODE", "C.NAME"};
        d.kept = &TKeptListText::Stock();
        return d;
    }();
    return def;
}

const TMainListDef& TFormMain::InstallInfList()
{
    static const TMainListDef def = [] {
        TMainListDef d;
        d.columns = {Col("INSTALLCODE", "I.CODE"),
                     Col("CURSTATUS", "I.CURSTATUS", TMainListColumn::EquStatus),
                     Col("GROUP1", "C.GROUP1"),
                     Col("CUSTOMERCODE", "I.CUSTOMERCODE"),
                     Col("CUSTOMERNAME", "C.NAME"),
                     Col("ADDRESS", "C.ADDRESS"),
                     Col("EQUIPMENTCODE", "I.ITEMCODE"),
                     Col("EQUIPMENTNAME", "E.NAME"),
                     Col("BARCODE", "E.BARCODE"),
                     Col("DESCRIPTION", "E.DESCRIPTION"),
                     Col("SERIALNO", "I.SERIALNO"),
                     Col("ITYPE", "I.ITYPE"),
                     Col("SALEDATE", "I.SALEDATE"),
                     Col("INSTALLDATE", "I.INSTALLDATE"),
                     Col("SETUPLC", "I.SETUPLC"),
                     Col("VENDOR", "E.VENDOR"),
                     Col("INAME", "I.INAME"),
                     Col("CLIENTSN", "I.CLIENTSN")};
        d.base = QStringLiteral(" FROM INSTALLINF I");
        d.joins = {Join("C", " LEFT JOIN CUSTOMER C ON C.CODE = I.CUSTOMERCODE", false, "", "CUSTOMER", "CODE",
                        "I.CUSTOMERCODE"),
                   Join("E", " LEFT JOIN ITEM E ON E.CODE = I.ITEMCODE", false, "", "ITEM", "CODE", "I.ITEMCODE")};
        d.fixedOrder = QStringLiteral("I.CODE");
        d.reverseOrder = QStringLiteral("I.CODE DESC");
        d.sortedOrder = QStringLiteral("I.CODE || ''");
        d.srcTables = QStringList{"INSTALLINF", "EQUIPMENT", "CUSTOMER", "ITEM"};
        d.hidden = QStringList{"INSTALLCODE", "ITEMCODE", "CUSTOMERCODE", "EQUIPMENTCODE"};
        d.keys = QStringList{"INSTALLCODE", "ITEMCODE", "CUSTOMERCODE", "EQUIPMENTCODE", "SERIALNO", "CURSTATUS"};
        d.excluded = QStringList{"CURSTATUS"};
        d.prefixColumns = QStringList{"I.CODE", "I.CUSTOMERCODE", "C.NAME", "I.ITEMCODE", "E.NAME", "I.SERIALNO"};
        d.kept = &TKeptListText::Installs();
        return d;
    }();
    return def;
}

const TMainListDef& TFormMain::CurASList()
{
    static const TMainListDef def = [] {
        TMainListDef d;
        d.columns = {Col("IINDEX", "COALESCE(R.IINDEX, -1)"),
                     Col("INSTALLCODE", "M.INSTALLCODE"),
                     Col("MAINTENANCECODE", "M.CODE"),
                     Col("JOBTYPE", "M.JOBTYPE"),
                     Col("USERNAME", "M.USERNAME"),
                     Col("WORKERNAME", "M.WORKERNAME"),
                     Col("OCCURDATE", "M.OCCURDATE"),
                     Col("RDATE", "R.RDATE"),
                     Col("RNAME", "R.RNAME"),
                     Col("CUSTOMERCODE", "I.CUSTOMERCODE"),
                     Col("CUSTOMERNAME", "C.NAME"),
                     Col("CATEGORY", "E.CATEGORY"),
                     Col("EQUIPMENTCODE", "I.ITEMCODE"),
                     Col("EQUIPMENTNAME", "E.NAME"),
                     Col("ERRORCODE", "M.ERRORCODE"),
                     Col("JOBTITLE", "M.JOBTITLE"),
                     Col("PRICE", "M.PRICE"),
                     Col("ASSTATUS", "R.STATUS", TMainListColumn::RptStatus),
                     Col("MTSTATUS", "M.STATUS", TMainListColumn::MaintenanceType),
                     Col("IMPTDEGREE", "M.IMPTDEGREE", TMainListColumn::ImptDegree),
                     Col("WRITEDATE", "M.WRDATE")};
        // A maintenance record shows with or without the A/S request it came from.
        d.base = QStringLiteral(" FROM MAINTENANCE M");
        d.joins = {Join("I", " LEFT JOIN INSTALLINF I ON I.CODE = M.INSTALLCODE", false, "", "INSTALLINF", "CODE",
                        "M.INSTALLCODE"),
                   Join("E", " LEFT JOIN ITEM E ON E.CODE = I.ITEMCODE", false, "I", "ITEM", "CODE", "I.ITEMCODE"),
                   Join("C", " LEFT JOIN CUSTOMER C ON C.CODE = I.CUSTOMERCODE", false, "I", "CUSTOMER", "CODE",
                        "I.CUSTOMERCODE"),
                   // No index on the record's request number: a search reads the request of each record.
                   Join("R", " LEFT JOIN RECEPT R ON R.IINDEX = M.RECEPTIONNO", false, "", "", "", "")};
        // Records of one day keep their time and code order, so the pages never overlap.
        d.fixedOrder = QStringLiteral("M.OCCURDATE, M.OCCURTIME, M.CODE");
        d.reverseOrder = QStringLiteral("M.OCCURDATE DESC, M.OCCURTIME DESC, M.CODE DESC");
        d.sortedOrder = QStringLiteral("M.OCCURDATE + 0, M.OCCURTIME, M.CODE");
        d.srcTables = QStringList{"MAINTENANCE", "RECEPT", "ITEM", "CUSTOMER"};
        d.hidden = QStringList{"IINDEX", "INSTALLCODE", "MAINTENANCECODE"};
        d.keys = QStringList{"IINDEX", "INSTALLCODE", "MAINTENANCECODE", "PRICE", "EQUIPMENTCODE"};
        d.excluded = QStringList{"MAINTENANCECODE", "INSTALLCODE", "CUSTOMERCODE", "ITEMCODE", "IINDEX",
                                 "ASSTATUS",        "MTSTATUS",    "IMPTDEGREE"};
        d.prefixColumns = QStringList{"M.JOBTYPE", "C.NAME", "E.NAME"};
        d.kept = &TKeptListText::Maintenance();
        return d;
    }();
    return def;
}

// ================================================================ conditions

void TFormMain::AddCheckedIn(TMainListQuery& q, const QString& expr,
                             const std::vector<std::pair<QCheckBox*, int>>& boxes)
{
    QStringList numbers;
    for (const auto& b : boxes)
        if (b.first->isChecked()) numbers << QString::number(b.second);
    // With no box checked every status shows. With every box checked too,
    // for a status of the list's own rows (always one of the boxes' values):
    // the engine then need not test each row. A status read from a joined
    // row keeps its condition, which also leaves out rows without that row.
    if (numbers.isEmpty()) return;
    if (numbers.size() == int(boxes.size()) && !expr.startsWith(QLatin1String("W."))) return;
    TMyTables::SetQryWhere(q.where, expr + QStringLiteral(" IN (") + numbers.join(QLatin1Char(',')) + QLatin1Char(')'),
                           QStringLiteral(" AND "));
}

void TFormMain::AddGroupFilters(TMainListQuery& q, const QString& categoryExpr)
{
    const QString all = All();
    const std::pair<QComboBox*, QString> groups[] = {{EditGroup1, QStringLiteral("C.GROUP1 = :Group1")},
                                                     {EditGroup2, QStringLiteral("C.GROUP2 = :Group2")},
                                                     {EditCategory, categoryExpr + QStringLiteral(" = :Category")}};
    const char* params[] = {":Group1", ":Group2", ":Category"};
    for (int i = 0; i < 3; ++i) {
        const QString text = groups[i].first->currentText();
        if (text == all) continue;
        TMyTables::SetQryWhere(q.where, groups[i].second, QStringLiteral(" AND "));
        q.params.push_back({QString::fromLatin1(params[i]), TMyTables::TextParam(text)});
        // Only a row with that customer or item can match.
        q.inner << groups[i].second.section(QLatin1Char('.'), 0, 0);
    }
}

QString TMainListSql::InCodesCondition(TParams& params, const QString& expr, const QStringList& codes,
                                   const QString& prefix)
{
    QStringList parts;
    for (int start = 0, k = 0; start < codes.size(); start += TMyTables::MaxInList, ++k) {
        // Letters name the chunk (A, B, ..., BA, ...): no chunk reuses another's names.
        QString letters;
        for (int n = k; letters.isEmpty() || n > 0; n /= 26) letters.prepend(QLatin1Char(char('A' + n % 26)));
        const QString chunkPrefix = prefix + letters;
        for (const TInList& chunk : TMyTables::InListChunks(codes.mid(start, TMyTables::MaxInList), chunkPrefix)) {
            parts << expr + QStringLiteral(" IN (") + chunk.placeholders + QLatin1Char(')');
            params.insert(params.end(), chunk.params.begin(), chunk.params.end());
        }
    }
    return parts.isEmpty() ? QStringLiteral("1 = 0") : parts.join(QStringLiteral(" OR "));
}

bool TMainListSql::ReadKeys(const QString& table, const QString& key, const QString& condition,
                            const TParams& params, QStringList* keys)
{
    TDatabase* db = TMyTables::MainDb();
    if (!db) return false;
    QSqlQuery query = db->NewQuery();
    const QString sql =
        QStringLiteral("SELECT FIRST %1 %2 FROM %3 WHERE ").arg(MaxLookupCodes + 1).arg(key, table) + condition;
    if (!db->Exec(query, sql, params)) return false;
    while (query.next()) {
        *keys << TDatabase::Text(query.value(0)).trimmed();
        if (keys->size() > MaxLookupCodes) return false;
    }
    return true;
}

bool TFormMain::MatchingCodes(const QString& text, const QString& prefix, QStringList* codes)
{
    // The quoted list of codes chosen in the multi-select look-up ('A','B'):
    // exact codes. A name that holds an apostrophe (O'Neil) is a name.
    const QString t = text.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('\'')) && t.endsWith(QLatin1Char('\''))) {
        *codes = QuotedCodes(text);
        return true;
    }
    // The customers or items whose name holds the text are few beside the records.
    const bool customer = prefix == QLatin1String("CUS");
    TParams params;
    const QString condition = TSearchCondition::Containing(QStringLiteral("NAME"), QStringLiteral(":NAME"), text, params);
    return TMainListSql::ReadKeys(customer ? QStringLiteral("CUSTOMER") : QStringLiteral("ITEM"), QStringLiteral("CODE"),
                                  condition, params, codes);
}

bool TFormMain::AddCodeOrNameFilter(TMainListQuery& q, const QString& text, const QString& codeExpr,
                                    const QString& nameExpr, const QString& prefix, QStringList* found)
{
    if (text.isEmpty()) return false;
    QStringList codes;
    // Their codes are found first and the records by their code's index.
    if (MatchingCodes(text, prefix, &codes)) {
        TMyTables::SetQryWhere(q.where, TMainListSql::InCodesCondition(q.params, codeExpr, codes, prefix), QStringLiteral(" AND "));
        q.inner << codeExpr.section(QLatin1Char('.'), 0, 0);
        if (found) *found = codes;
        return true;
    }
    // So many names match that the list itself is read, with the condition on each row.
    TMyTables::SetQryWhere(q.where,
                           TSearchCondition::Containing(nameExpr, QLatin1Char(':') + prefix + QStringLiteral("NAME"),
                                                        text, q.params),
                           QStringLiteral(" AND "));
    q.inner << nameExpr.section(QLatin1Char('.'), 0, 0);
    return false;
}

void TFormMain::Finish(TMainListQuery& q, const TMainListDef& def)
{
    q.inner.removeDuplicates();
    q.from = def.From(q.inner);
    q.countFrom = def.CountFrom(q.where, q.inner);
}

void TFormMain::KeysFirst(TMainListQuery& q, const QString& key) const
{
    // A search that compares every row reads the keys of the rows it finds
    // with only the joins its conditions name; the page then reads those rows
    // by their key, with every lookup, instead of looking up the installation,
    // customer and equipment of each row it compares.
    if (!SearchByKeys || !q.perRow || q.where.isEmpty()) return;
    QStringList keys;
    const QString from = q.countFrom.mid(QStringLiteral(" FROM ").size());
    const QString condition = q.where.mid(QStringLiteral(" WHERE ").size());
    if (!TMainListSql::ReadKeys(from, key, condition, q.params, &keys)) return;
    TParams params;
    q.where.clear();
    // No row found: a key is never null, and its index says so at once (the
    // engine would test "1 = 0" on every row).
    TMyTables::SetQryWhere(q.where,
                           keys.isEmpty() ? key + QStringLiteral(" IS NULL")
                                          : TMainListSql::InCodesCondition(params, key, keys, QStringLiteral("FTR")),
                           QStringLiteral(" AND "));
    q.params = params;
    q.perRow = false;
    q.keyed = true;
}

TMainListQuery TFormMain::WarehouseQuery()
{
    const TMainListDef& def = WarehouseList();
    TMainListQuery q{def.SelectText(), QString(), QString(), {}, QString(), {}, false};
    TMyTables::SetQryWhere(q.where, QStringLiteral("J.BCCODE STARTING WITH 'WH_'"), QStringLiteral(" AND "));
    const int state = BtnRdoInstall->isChecked() ? 1 : BtnRdoExhaust->isChecked() ? 2 : 0;
    TMyTables::SetQryWhere(q.where, QStringLiteral("D.CURSTATUS = %1").arg(state), QStringLiteral(" AND "));
    AddCheckedIn(q, QStringLiteral("W.WHTYPE"), {{ChkstPurchase, 0}, {ChkstProduct, 1}, {ChkstReturn, 2}, {ChkstEtc, 3}});
    AddGroupFilters(q, QStringLiteral("I.CATEGORY"));
    QStringList customers, items;
    const bool byCustomers = AddCodeOrNameFilter(q, EditCustomer->text(), QStringLiteral("W.CUSTOMERCODE"),
                                                 QStringLiteral("C.NAME"), QStringLiteral("CUS"), &customers);
    const bool byItems = AddCodeOrNameFilter(q, EditEquipment->text(), QStringLiteral("W.ITEMCODE"),
                                             QStringLiteral("I.NAME"), QStringLiteral("EQU"), &items);
    AddFreeTextFilter(q, def);
    // The receipts of the chosen customers or equipment are found first (by
    // the receipts' customer index): their serial links are then read by the
    // links' index, instead of every link being joined to its receipt to
    // test the receipt's customer. The receipts' own condition stays.
    bool byReceipts = false;
    if (byCustomers || byItems) {
        TParams params;
        QStringList conditions, receipts;
        if (byCustomers)
            conditions << TMainListSql::InCodesCondition(params, QStringLiteral("CUSTOMERCODE"), customers, QStringLiteral("RCU"));
        if (byItems)
            conditions << TMainListSql::InCodesCondition(params, QStringLiteral("ITEMCODE"), items, QStringLiteral("REQ"));
        if (TMainListSql::ReadKeys(QStringLiteral("WAREHOUSE"), QStringLiteral("CODE"),
                                   QLatin1Char('(') + conditions.join(QStringLiteral(") AND (")) + QLatin1Char(')'), params,
                                   &receipts)) {
            QStringList links;
            for (const QString& r : receipts) links << QStringLiteral("WH_") + r;
            // No receipt: a link's receipt code is never null, and its index says so at once.
            TMyTables::SetQryWhere(q.where,
                                   links.isEmpty() ? QStringLiteral("J.BCCODE IS NULL")
                                                   : TMainListSql::InCodesCondition(q.params, QStringLiteral("J.BCCODE"),
                                                                                    links, QStringLiteral("RWH")),
                                   QStringLiteral(" AND "));
            byReceipts = true;
        }
    }
    // The searched serial numbers or receipts are few: they, not the prefix
    // that every receipt's links share, lead the statement to its rows.
    if (q.keyed || byReceipts)
        q.where.replace(QStringLiteral("J.BCCODE STARTING WITH"), QStringLiteral("J.BCCODE || '' STARTING WITH"));
    Finish(q, def);
    return q;
}

TMainListQuery TFormMain::InstallInfQuery()
{
    const TMainListDef& def = InstallInfList();
    TMainListQuery q{def.SelectText(), QString(), QString(), {}, QString(), {}, false};
    // The own company's installations never show.
    TMyTables::SetQryWhere(q.where, QStringLiteral("I.CUSTOMERCODE <> '0'"), QStringLiteral(" AND "));
    AddCheckedIn(q, QStringLiteral("I.CURSTATUS"),
                 {{ChkNormal, 1}, {ChkTrans, 2}, {ChkPause, 3}, {ChkExhaust, 4}, {ChkReturn, 5}, {ChkFixing, 0}});
    AddGroupFilters(q, QStringLiteral("E.CATEGORY"));
    const bool byCustomers = AddCodeOrNameFilter(q, EditCustomer->text(), QStringLiteral("I.CUSTOMERCODE"),
                                                 QStringLiteral("C.NAME"), QStringLiteral("CUS"));
    const bool byItems = AddCodeOrNameFilter(q, EditEquipment->text(), QStringLiteral("I.ITEMCODE"),
                                             QStringLiteral("E.NAME"), QStringLiteral("EQU"));
    const bool byCodes = byCustomers || byItems;
    AddFreeTextFilter(q, def);
    // Chosen customers or equipment (or the keys a search found) narrow the
    // list far more than the statuses: the statement then finds the rows by
    // the codes' index, not the statuses'.
    if (q.keyed || byCodes)
        q.where.replace(QStringLiteral("I.CURSTATUS IN ("), QStringLiteral("I.CURSTATUS + 0 IN ("));
    Finish(q, def);
    KeysFirst(q, QStringLiteral("I.CODE"));
    return q;
}

std::vector<std::pair<QCheckBox*, int>> TFormMain::ASStatusBoxes() const
{
    return {{ChkUnderRepair, 0}, {ChkRequestRepair, 1}, {ChkCompleteRepair, 2}};
}

TMainListQuery TFormMain::CurASQuery()
{
    const TMainListDef& def = CurASList();
    TMainListQuery q{def.SelectText(), QString(), QString(), {}, QString(), {}, false};
    AddCheckedIn(q, QStringLiteral("M.STATUS"), ASStatusBoxes());
    const QString all = All();
    if (EditASJobType->currentText() != all) {
        TMyTables::SetQryWhere(q.where, QStringLiteral("M.JOBTYPE = :JobType"), QStringLiteral(" AND "));
        q.params.push_back({QStringLiteral(":JobType"), TMyTables::TextParam(EditASJobType->currentText())});
    }
    if (EditASUserName->currentText() != all) {
        TMyTables::SetQryWhere(q.where, QStringLiteral("M.USERNAME = :UserName"), QStringLiteral(" AND "));
        q.params.push_back({QStringLiteral(":UserName"), TMyTables::TextParam(EditASUserName->currentText())});
    }
    AddGroupFilters(q, QStringLiteral("E.CATEGORY"));
    AddFreeTextFilter(q, def);
    const bool byCustomers = AddCodeOrNameFilter(q, EditCustomer->text(), QStringLiteral("I.CUSTOMERCODE"),
                                                 QStringLiteral("C.NAME"), QStringLiteral("CUS"));
    const bool byItems = AddCodeOrNameFilter(q, EditEquipment->text(), QStringLiteral("I.ITEMCODE"),
                                             QStringLiteral("E.NAME"), QStringLiteral("EQU"));
    const bool byCodes = byCustomers || byItems;
    // Chosen customers or equipment, or the keys a search found, narrow the
    // records far more than the statuses.
    if (q.keyed || byCodes) q.where.replace(QStringLiteral("M.STATUS IN ("), QStringLiteral("M.STATUS + 0 IN ("));
    // A customer or equipment condition reads the installation behind the record.
    for (const QString& a : {QStringLiteral("C"), QStringLiteral("E")})
        if (q.inner.contains(a)) q.inner << QStringLiteral("I");
    Finish(q, def);
    // With chosen customers or equipment the statement starts from their
    // installations (by the codes' index) and reaches the records by the
    // installation code's index. The installation cannot be looked up from
    // the record, so the engine cannot start from the records instead.
    if (byCodes) {
        const QString byRecord = QStringLiteral(" JOIN INSTALLINF I ON I.CODE = M.INSTALLCODE");
        const QString byInstall = QStringLiteral(" JOIN INSTALLINF I ON M.INSTALLCODE = I.CODE || ''");
        q.from.replace(byRecord, byInstall);
        q.countFrom.replace(byRecord, byInstall);
    }
    KeysFirst(q, QStringLiteral("M.CODE"));
    return q;
}

// ================================================================ paging

int TFormMain::PageSize()
{
    const int size = TMyGrid::StrToIntLocal(EditTabSet->text().trimmed(), 0);
    if (size > 0) return size;
    // A page size that does not read as a positive number would page nothing;
    // the default takes its place, visibly.
    EditTabSet->setText(QString::number(DefaultPageSize));
    return DefaultPageSize;
}

void TFormMain::RebuildTabs(QTabBar* tabs, int pageCount)
{
    const bool blocked = tabs->blockSignals(true);
    while (tabs->count() > pageCount) tabs->removeTab(tabs->count() - 1);
    while (tabs->count() < pageCount) tabs->addTab(QString::number(tabs->count() + 1));
    tabs->setCurrentIndex(0);
    tabs->blockSignals(blocked);
    tabs->setVisible(pageCount > 1);
}

QString TFormMain::OrderBy(TStringGrid* grid, const TMyGridTitles& fields, const TMainListDef& def, bool NewQry)
{
    const QString fixed = QStringLiteral(" ORDER BY ") + def.fixedOrder;
    if (NewQry) return fixed;
    const QString mark = TMyGridConf::GetSetGridSortField(grid, fields, QString()).trimmed();
    if (mark.isEmpty()) return fixed;
    const bool desc = mark.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive);
    const QString field = desc ? mark.left(mark.size() - 5).trimmed() : mark;
    // The sort mark names a column of the grid; the statement orders by its
    // place in the select list, so no alias can be taken for another table's column.
    const int pos = def.Position(field);
    if (pos <= 0) return fixed;
    return QStringLiteral(" ORDER BY %1%2").arg(pos).arg(desc ? QStringLiteral(" DESC") : QString());
}

void TFormMain::ReportError(const QString& text)
{
    TMessages::ShowError(QStringLiteral("EDatabaseError"), text, this);
}

void TFormMain::ShowStatusNames(TStringGrid* grid, const TMyGridTitles& fields, const TMainListDef& def,
                                int firstRow, int lastRow)
{
    if (!DM) return;
    for (const TMyGridTitle& t : fields) {
        const TMainListColumn* c = def.Find(t.sFieldName);
        if (!c || c->names == TMainListColumn::None) continue;
        if (t.iSequence < 0 || t.iSequence >= grid->ColCount()) continue;
        for (int r = firstRow; r <= lastRow && r < grid->RowCount(); ++r) {
            bool ok = false;
            const int n = grid->Cells(t.iSequence, r).trimmed().toInt(&ok);
            if (ok) grid->SetCells(t.iSequence, r, StatusName(c->names, n));
        }
    }
}

void TFormMain::RestoreGridWidths(TStringGrid* grid)
{
    auto it = m_storedWidths.find(grid);
    if (it == m_storedWidths.end()) return;
    const std::vector<int> widths = it->second;
    m_storedWidths.erase(it);
    // Only the widths of columns shown now: what the setup hides stays hidden,
    // what it shows is never hidden by an older width. A column never sized
    // by the user fits its title and the values of the first rows (more than
    // a screen holds: measuring every row of a page costs as much as reading it).
    for (int c = grid->FixedCols(); c < grid->ColCount(); ++c) {
        if (grid->ColWidths(c) <= 0) continue;
        const int stored = c < int(widths.size()) ? widths[size_t(c)] : 0;
        grid->SetColWidths(c, stored > 0 ? stored : TMyGrid::GridFitWidth(grid, c, kFitWidthLimit, kFitWidthRows));
    }
}

bool TFormMain::FillListGrid(TStringGrid* grid, TMyGridTitles& fields, const TMainListDef& def, QSqlQuery& query,
                             const QStringList& excludedFromSearch, int firstRows, bool* more)
{
    if (more) *more = false;
    fields.assign(size_t(query.record().count()), TMyGridTitle());
    My->GridFieldsInit(grid, fields);
    QString error;
    My->DrawGridNewTitle(this, grid, query, fields, def.srcTables, def.hidden, def.keys, &error);
    if (!error.isEmpty()) {
        ReportError(error);
        return false;
    }
    // Status columns arrive as numbers and show as the names of the user's language.
    for (TMyGridTitle& t : fields) {
        const TMainListColumn* c = def.Find(t.sFieldName);
        if (c && c->names != TMainListColumn::None) t.iDataType = TMyGridConf::dkText;
    }
    const bool stopped = My->ApplyGridData(grid, fields, query, true, true, firstRows);
    if (more) *more = stopped;
    ShowStatusNames(grid, fields, def, grid->FixedRows(), grid->RowCount() - 1);
    // The history has no search column list of its own.
    if (grid != GridMaintenance)
        TMyTables::SelFilter(EditSelFilter, fields, excludedFromSearch, All());
    RestoreGridWidths(grid);
    return true;
}

void TFormMain::FillRestOfPage(TStringGrid* grid, const TMyGridTitles& fields, const TMainListDef& def, QSqlQuery& query)
{
    const int first = grid->RowCount();
    const int row = grid->Row(), top = grid->TopRow();
    My->ApplyGridData(grid, fields, query, true, true, -1, true);
    ShowStatusNames(grid, fields, def, first, grid->RowCount() - 1);
    // The rows added after those on screen move neither the selection nor the view.
    if (grid->Row() != row) grid->SetRow(row);
    if (grid->TopRow() != top) grid->SetTopRow(top);
}

bool TFormMain::CountList(TStringGrid* grid, QTabBar* tabs, const TMainListQuery& q, qint64 size)
{
    // A first page that is not full holds the whole list: its rows are the
    // count, and the list is read once (a search seldom fills a page).
    const int rows = TMyGrid::GridHasRowData(grid);
    if (rows < size) {
        m_laterCounts.Drop(quintptr(grid));
        RecCNT = rows;
        m_listCount[grid] = RecCNT;
        RebuildTabs(tabs, int(std::max<qint64>(1, (RecCNT + size - 1) / size)));
        return true;
    }
    // The page shows first; the count of a large list follows once the page
    // is painted. Until then the list has its first page only, and no tabs
    // of an older query to turn to.
    RecCNT = rows;
    m_listCount[grid] = rows;
    RebuildTabs(tabs, 1);
    m_laterCounts.Post(quintptr(grid), [this, grid, tabs, q, size] { RunCount(grid, tabs, q, size); });
    return true;
}

void TFormMain::RunCount(TStringGrid* grid, QTabBar* tabs, const TMainListQuery& q, qint64 size)
{
    TDatabase* db = My ? TMyTables::MainDb() : nullptr;
    if (!db) return;
    QString error;
    const QVariant count =
        db->Scalar(QStringLiteral("SELECT COUNT(*) CNT") + q.countFrom + q.where, q.params, &error, QVariant());
    if (!error.isEmpty()) {
        ReportError(error);
        return;
    }
    const int n = TDatabase::Int(count);
    m_listCount[grid] = n;
    // A count that fills its last page exactly has no page after it; an empty
    // list keeps its one (hidden) page.
    RebuildTabs(tabs, int(std::max<qint64>(1, (n + size - 1) / size)));
    // RecCNT and the status bar are those of the list on show.
    if (ActiveGrid() == grid) {
        RecCNT = n;
        ShowPosition(grid, grid->Row());
    }
}

bool TFormMain::CountPending(TStringGrid* grid) const
{
    if (grid) return m_laterCounts.Pending(quintptr(grid)) || m_laterSearches.Pending(quintptr(grid));
    return m_laterCounts.Pending() || m_laterSearches.Pending() || m_laterHistory.Pending();
}

void TFormMain::RunPendingHistory()
{
    DrawGridMaintenance(CellOf(GridInstallInf, QStringLiteral("INSTALLCODE")));
    if (ActiveGrid() == GridInstallInf) ShowPosition(GridInstallInf, GridInstallInf->Row());
}

void TFormMain::FinishCounts()
{
    m_laterHistory.Finish();
    // A complete answer posts its own count, which then runs with the others.
    m_laterSearches.Finish();
    m_laterCounts.Finish();
}

bool TFormMain::DrawList(TStringGrid* grid, QTabBar* tabs, TMyGridTitles& fields, const TMainListDef& def,
                         const TMainListQuery& q, bool NewQry, bool withCount)
{
    // A new query answers instead of the complete search still to come.
    if (NewQry) m_laterSearches.Drop(quintptr(grid));
    QString why;
    TDatabase* db = My ? TMyTables::MainDb(&why) : nullptr;
    if (!db) {
        ReportError(why);
        return false;
    }
    const qint64 size = PageSize();
    QString error;
    // The header's sort mark names the order of the page; it stays on the new page.
    QString markedField;
    QChar mark;
    for (int c = grid->FixedCols(); !NewQry && c < grid->ColCount() && grid->RowCount() > 0; ++c) {
        const QString header = grid->Cells(c, 0);
        for (const QChar m : {QChar(0x25BC), QChar(0x25B2)}) {
            if (!header.contains(m)) continue;
            markedField = TMyGridConf::GetFieldName(fields, c);
            mark = m;
        }
        if (!markedField.isEmpty()) break;
    }
    const qint64 skip = NewQry ? 0 : size * std::max(0, tabs->currentIndex());
    const qint64 count = m_listCount.count(grid) ? m_listCount[grid] : RecCNT;
    // A page in the back half of a list in its fixed order is read from the
    // end, along the reversed order, instead of stepping over every row before it.
    const bool fromEnd = !NewQry && markedField.isEmpty() && !def.reverseOrder.isEmpty() && skip > 0 && 2 * skip > count;
    qint64 first = size, offset = skip;
    QString order = OrderBy(grid, fields, def, NewQry);
    if (NewQry && q.perRow && !def.sortedOrder.isEmpty()) order = QStringLiteral(" ORDER BY ") + def.sortedOrder;
    if (fromEnd) {
        first = std::clamp<qint64>(count - skip, 0, size);
        offset = std::max<qint64>(0, count - skip - first);
        order = QStringLiteral(" ORDER BY ") + def.reverseOrder;
    }
    QString sql = QStringLiteral("SELECT FIRST %1").arg(first);
    if (offset > 0) sql += QStringLiteral(" SKIP %1").arg(offset);
    sql += QLatin1Char(' ') + q.select + q.from + q.where + order;
    QSqlQuery query = db->NewQuery();
    if (!db->Exec(query, sql, q.params, &error)) {
        ReportError(error);
        return false;
    }
    // The rows of the first screen are painted as soon as they are read; the
    // rest of the page follows at once. A page read from the end is turned
    // round first, so it shows whole.
    const bool paintFirst = !fromEnd && grid->isVisible() && first > kFirstPaintRows;
    bool more = false;
    if (!FillListGrid(grid, fields, def, query, def.excluded, paintFirst ? kFirstPaintRows : -1, &more)) return false;
    const int markedCol = markedField.isEmpty() ? -1 : TMyGridConf::GetSeqColOfGrid(fields, markedField);
    if (markedCol >= 0) grid->SetCells(markedCol, 0, mark + grid->Cells(markedCol, 0));
    if (more) {
        grid->repaint();
        FillRestOfPage(grid, fields, def, query);
    }
    if (NewQry && withCount && !CountList(grid, tabs, q, size)) return false;
    if (NewQry && !withCount) {
        // The count comes with the complete answer.
        m_laterCounts.Drop(quintptr(grid));
        RecCNT = TMyGrid::GridHasRowData(grid);
        m_listCount[grid] = RecCNT;
        RebuildTabs(tabs, 1);
    }
    if (fromEnd) {
        const int rows = TMyGrid::GridHasRowData(grid);
        std::vector<int> reversed;
        for (int i = rows - 1; i >= 0; --i) reversed.push_back(i);
        if (rows > 1) grid->PermuteRows(grid->FixedRows(), reversed);
        grid->SetRow(grid->FixedRows());
    }
    return true;
}

TMainListQuery TFormMain::FirstAnswerQuery(TMainListQuery (TFormMain::*build)(), bool* any)
{
    m_firstAnswer = true;
    m_firstAnswerAny = false;
    TMainListQuery q = (this->*build)();
    m_firstAnswer = false;
    if (any) *any = m_firstAnswerAny;
    return q;
}

bool TFormMain::DrawSearchedList(TStringGrid* grid, QTabBar* tabs, TMyGridTitles& fields, const TMainListDef& def,
                                 TMainListQuery (TFormMain::*build)(), bool NewQry)
{
    if (!NewQry || m_fullSearchNow || EditFilter->text().trimmed().isEmpty()) return DrawList(grid, tabs, fields, def, (this->*build)(), NewQry);
    // The rows whose codes, serial numbers or names start with a word are
    // found through their indexes and show at once; the search in every
    // part of every column completes the list after the paint.
    bool any = false;
    const TMainListQuery first = FirstAnswerQuery(build, &any);
    if (!any) return DrawList(grid, tabs, fields, def, (this->*build)(), NewQry);
    if (!DrawList(grid, tabs, fields, def, first, NewQry, false)) return false;
    // The words of the first answer, even when the search box changes meanwhile.
    m_laterSearches.Post(quintptr(grid), [this, grid, text = EditFilter->text()] { RunFullSearch(grid, text); });
    return true;
}

void TFormMain::RunFullSearch(TStringGrid* grid, const QString& searchText)
{
    m_searchText = searchText;
    m_searchTextSet = true;
    m_fullSearchNow = true;
    if (grid == GridWarehouse) DrawGridWarehouse(true);
    else if (grid == GridInstallInf) DrawGridInstallInf(true);
    else if (grid == GridCurAS) DrawGridCurAS(true);
    m_fullSearchNow = false;
    m_searchTextSet = false;
    m_searchText.clear();
    if (ActiveGrid() == grid) ShowPosition(grid, grid->Row());
}

bool TFormMain::DrawGridOneLine(TStringGrid* sGrid, const TMainListDef& def, const QString& KeyCol,
                                const QString& KeyField, const QString& KeyFieldValue, const QString& QryGroup)
{
    TMyGridTitles* fields = FieldsOf(sGrid);
    // A list never drawn has no rows to refresh; it is drawn whole when it shows.
    if (!fields || fields->empty()) return true;
    const int keyCol = TMyGridConf::GetSeqColOfGrid(*fields, KeyCol);
    if (keyCol < 0) return true;
    TDatabase* db = TMyTables::MainDb();
    if (!db) return false;
    QSqlQuery q = db->NewQuery();
    QString error;
    const QString sql = QStringLiteral("SELECT ") + def.SelectText() + def.From() + QStringLiteral(" WHERE ") + KeyField
                        + QStringLiteral(" = :KEYVALUE") + QryGroup;
    if (!db->Exec(q, sql, {{QStringLiteral(":KEYVALUE"), KeyFieldValue}}, &error)) {
        ReportError(error);
        return false;
    }
    const int keyValueIndex = q.record().indexOf(KeyCol);
    while (q.next()) {
        const QString rowKey = TDatabase::Text(q.value(keyValueIndex)).trimmed();
        int row = -1;
        for (int r = sGrid->FixedRows(); r < sGrid->RowCount(); ++r) {
            if (sGrid->Cells(keyCol, r) == rowKey) {
                row = r;
                break;
            }
        }
        if (row < 0) {
            const int keep = sGrid->Row();
            row = TMyGrid::GridInsertRow(sGrid, true, sGrid->RowCount() - 1);
            if (keep >= sGrid->FixedRows() && keep < sGrid->RowCount() && keep != row) sGrid->SetRow(keep);
        }
        My->GridAddRowData(sGrid, *fields, q, row, true);
        ShowStatusNames(sGrid, *fields, def, row, row);
    }
    return true;
}

// ================================================================ the three lists

void TFormMain::DrawGridWarehouse(bool NewQry, const QString& KeyValue)
{
    TDrawing guard(this);
    if (!KeyValue.isEmpty()) {
        // A receipt has one row per serial number: every one of them is refreshed.
        DrawGridOneLine(GridWarehouse, WarehouseList(), QStringLiteral("SERIALNO"), QStringLiteral("W.CODE"), KeyValue);
        return;
    }
    DrawSearchedList(GridWarehouse, TabSetStockList, GridWarehouseFields, WarehouseList(), &TFormMain::WarehouseQuery,
                     NewQry);
}

void TFormMain::DrawGridInstallInf(bool NewQry, const QString& KeyValue)
{
    // The list and the history of its selected row are one action.
    TConnectionHold settings(FDINI ? &FDINI->DBReg : nullptr);
    {
        TDrawing guard(this);
        if (!KeyValue.isEmpty()) {
            DrawGridOneLine(GridInstallInf, InstallInfList(), QStringLiteral("INSTALLCODE"), QStringLiteral("I.CODE"),
                            KeyValue);
            // A changed status changes what may be done with the selected installation.
            if (CellOf(GridInstallInf, QStringLiteral("INSTALLCODE")) == KeyValue) ApplyInstallStatus(GridInstallInf->Row());
            return;
        }
        if (!DrawSearchedList(GridInstallInf, TabSetInstallInf, GridInstallInfFields, InstallInfList(),
                              &TFormMain::InstallInfQuery, NewQry))
            return;
    }
    m_lastInstallRow = GridInstallInf->Row();
    // The history of the selected installation is drawn once the page is
    // painted; until then it shows nothing of another installation.
    TMyGrid::GridClearRows(GridMaintenance, GridMaintenance->FixedRows());
    ClearMaintenanceInfo();
    m_laterHistory.Post(0, [this] { RunPendingHistory(); });
    ApplyInstallStatus(GridInstallInf->Row());
    const bool hasRows = TMyGrid::GridHasRowData(GridInstallInf) > 0;
    if (!hasRows) {
        SetCommandEnabled(BtnMoveInstall, false);
        SetCommandEnabled(BtnReturn, false);
    }
}

void TFormMain::DrawGridCurAS(bool NewQry, const QString& KeyValue)
{
    TDrawing guard(this);
    if (!KeyValue.isEmpty()) {
        DrawGridOneLine(GridCurAS, CurASList(), QStringLiteral("MAINTENANCECODE"), QStringLiteral("M.CODE"), KeyValue);
        return;
    }
    if (!DrawSearchedList(GridCurAS, TabSetCurAS, GridCurASFields, CurASList(), &TFormMain::CurASQuery, NewQry)) return;
    bool ok = false;
    const int index = CellOf(GridCurAS, QStringLiteral("IINDEX")).toInt(&ok);
    SetCommandEnabled(BtnEditRecept, ok && index >= 0);
}

void TFormMain::ApplyChangedGrid(const QString& KeyValue, int WorkType)
{
    TDrawing guard(this, false);
    QWidget* page = PageControl->currentWidget();
    if (WorkType == 1 && page == TabSheetInstallInf) DrawGridInstallInf(false, KeyValue);
    else if (WorkType == 0 && page == TabSheetWarehouse) DrawGridWarehouse(false, KeyValue);
    else if (WorkType == 3 && page == TabSheetCurAS) DrawGridCurAS(false, KeyValue);
}

// ================================================================ the window's list side

TMyGridTitles& TFormMain::GridMainFields()
{
    QWidget* page = PageControl->currentWidget();
    if (page == TabSheetWarehouse) return GridWarehouseFields;
    if (page == TabSheetCurAS) return GridCurASFields;
    return GridInstallInfFields;
}

TMyGridTitles* TFormMain::FieldsOf(TStringGrid* grid)
{
    if (grid == GridWarehouse) return &GridWarehouseFields;
    if (grid == GridInstallInf) return &GridInstallInfFields;
    if (grid == GridCurAS) return &GridCurASFields;
    if (grid == GridMaintenance) return &GridMaintenanceFields;
    return nullptr;
}

TStringGrid* TFormMain::ActiveGrid() const
{
    QWidget* page = PageControl->currentWidget();
    if (page == TabSheetWarehouse) return GridWarehouse;
    if (page == TabSheetInstallInf) return GridInstallInf;
    if (page == TabSheetCurAS) return GridCurAS;
    return nullptr;
}

QTabBar* TFormMain::TabSetOf(TStringGrid* grid) const
{
    if (grid == GridWarehouse) return TabSetStockList;
    if (grid == GridInstallInf) return TabSetInstallInf;
    if (grid == GridCurAS) return TabSetCurAS;
    return nullptr;
}

QString TFormMain::CellOf(TStringGrid* grid, const QString& field, int row)
{
    const TMyGridTitles* fields = FieldsOf(grid);
    if (!fields) return QString();
    const int col = TMyGridConf::GetSeqColOfGrid(*fields, field);
    if (row < 0) row = grid->Row();
    if (col < 0 || row < grid->FixedRows() || row >= grid->RowCount()) return QString();
    return grid->Cells(col, row).trimmed();
}

int TFormMain::GetIsStatus(int Line)
{
    const QString text = CellOf(GridInstallInf, QStringLiteral("CURSTATUS"), Line);
    if (!DM) return 1;
    for (int i = 0; i < int(DM->EquStatusType.size()); ++i)
        if (text == DM->EquStatusType[size_t(i)].trimmed()) return i;
    return 1;
}

void TFormMain::ShowPosition(TStringGrid* grid, int row)
{
    QTabBar* tabs = TabSetOf(grid);
    if (!tabs) return;
    // An empty list has no current row: "0 / 0", not a position in nothing.
    const bool empty = TMyGrid::GridHasRowData(grid) == 0;
    const qint64 position = empty ? 0 : qint64(PageSize()) * std::max(0, tabs->currentIndex()) + row;
    QString text = QStringLiteral("%1 / %2").arg(position).arg(empty ? 0 : RecCNT);
    // The count is on its way: the rows so far are at least that many.
    if (CountPending(grid)) text += QChar(0x2026);
    if (grid == GridInstallInf) {
        const int history = TMyGrid::GridHasRowData(GridMaintenance);
        text += QStringLiteral(", %1 / %2").arg(history == 0 ? 0 : GridMaintenance->Row()).arg(history);
    }
    StatusPanel2->setText(text);
}

void TFormMain::DrawGrid()
{
    TDrawing guard(this);
    QWidget* page = PageControl->currentWidget();
    SetCommandEnabled(ActionMaintenance, page == TabSheetInstallInf);
    SetCommandEnabled(ActionPrintEHC, page == TabSheetInstallInf);
    if (page == TabSheetInstallInf) {
        DrawGridInstallInf(true);
        ShowPosition(GridInstallInf, GridInstallInf->Row());
        const int status = GetIsStatus(GridInstallInf->Row());
        SetCommandEnabled(ToolBtnMaintenance, status == 0 || status == 1);
        SetCommandEnabled(SubMenuMaintenance, status == 0 || status == 1);
    } else if (page == TabSheetWarehouse) {
        DrawGridWarehouse(true);
        ShowPosition(GridWarehouse, GridWarehouse->Row());
    } else if (page == TabSheetCurAS) {
        DrawGridCurAS(true);
        ShowPosition(GridCurAS, GridCurAS->Row());
    } else {
        StatusPanel2->clear();
        ShowHomePage();
    }
    StatusPanel1->setText(PageControl->tabText(PageControl->currentIndex()));
}

void TFormMain::BtnRefreshClick()
{
    if (!isDrawingState) DrawGrid();
}

void TFormMain::BtnRdoStockClick()
{
    // The receipt types still filter while they cannot be changed.
    const bool stock = BtnRdoStock->isChecked();
    for (QCheckBox* b : {ChkstReturn, ChkstPurchase, ChkstProduct}) b->setEnabled(stock);
    BtnRefreshClick();
}

void TFormMain::FillComboBox()
{
    if (!My) return;
    TDrawing guard(this, false);
    QWidget* page = PageControl->currentWidget();
    // The drop-downs are read when they are opened: the groups from the home
    // page on, the category for the page on show, the job types with their
    // pages, the maintenance values whenever their page shows.
    if (page == TabSheetHome || EditGroup1->count() == 0 || EditGroup2->count() == 0) {
        PrepareFilterValues(EditGroup1);
        PrepareFilterValues(EditGroup2);
    }
    PrepareFilterValues(EditCategory);
    if (page == TabSheetInstallInf || EditJobType->count() == 0) {
        PrepareFilterValues(EditJobType);
        PrepareFilterValues(EditErrorCode);
    }
    if (page == TabSheetCurAS || EditASJobType->count() == 0) {
        PrepareFilterValues(EditASJobType);
        PrepareFilterValues(EditASUserName);
    }
    BtnReportPrint->setVisible(page == TabSheetInstallInf);
    PanelBottom->setVisible(page != TabSheetHome);
}

void TFormMain::PrepareFilterValues(TLazyComboBox* combo)
{
    if (combo->count() == 0) combo->addItem(All());
    combo->MarkStale();
    // A choice made stays only while it is among the values (the list reads it).
    if (combo->currentText() != All()) combo->EnsureFilled();
}

void TFormMain::FillFilterValues(TLazyComboBox* combo)
{
    if (!My) return;
    const QString all = All();
    QString table, column, filter;
    if (combo == EditGroup1 || combo == EditGroup2) {
        // Maintenance vendors and customers.
        table = QStringLiteral("CUSTOMER");
        column = combo == EditGroup1 ? QStringLiteral("GROUP1") : QStringLiteral("GROUP2");
        filter = QStringLiteral("COMPTYPE IN (101, 102)");
    } else if (combo == EditCategory) {
        // Every item's category on the home page, the equipment's on the lists.
        table = QStringLiteral("ITEM");
        column = QStringLiteral("CATEGORY");
        if (PageControl->currentWidget() != TabSheetHome) filter = QStringLiteral("TYPE = 50");
    } else if (combo == EditJobType || combo == EditASJobType) {
        table = QStringLiteral("FIELDITEMS");
        column = QStringLiteral("TYPENAME");
        filter = QStringLiteral("WHATKINDOF = 1");
    } else {
        table = QStringLiteral("MAINTENANCE");
        column = combo == EditErrorCode ? QStringLiteral("ERRORCODE") : QStringLiteral("USERNAME");
    }
    QString error;
    if (!My->FillComboBox(combo, table, column, all, filter, &error)) ReportError(error);
}

void TFormMain::PageControlChange()
{
    // Before the window first shows, its show draws the page chosen by then.
    if (!m_shownOnce) return;
    const QString caption = PageControl->tabText(PageControl->currentIndex());
    if (StatusPanel1->text() == caption) return;
    TConnectionHold settings(FDINI ? &FDINI->DBReg : nullptr);
    StatusPanel1->setText(caption);
    FillComboBox();
    if (PageControl->currentWidget() != TabSheetHome) DrawGrid();
    else {
        StatusPanel2->clear();
        ShowHomePage();
    }
}

void TFormMain::TabSetStockListClick(QTabBar* sender)
{
    if (isDrawingState) return;
    if (sender == TabSetStockList) {
        DrawGridWarehouse(false);
        ShowPosition(GridWarehouse, GridWarehouse->Row());
    } else if (sender == TabSetInstallInf) {
        DrawGridInstallInf(false);
        ShowPosition(GridInstallInf, GridInstallInf->Row());
    } else if (sender == TabSetCurAS) {
        DrawGridCurAS(false);
        ShowPosition(GridCurAS, GridCurAS->Row());
    }
}

void TFormMain::BtnFilterClick(QToolButton* sender)
{
    const bool customer = sender == BtnCustomer;
    QLineEdit* edit = customer ? EditCustomer : EditEquipment;
    const int kind = customer ? (PageControl->currentWidget() == TabSheetWarehouse ? 1 : 24) : 21;
    if (MultiSelectCode(edit, kind)) BtnRefreshClick();
}

void TFormMain::EditFilterEnter(QLineEdit* sender)
{
    if (sender == EditCustomer || sender == EditEquipment) {
        const bool customer = sender == EditCustomer;
        const int kind = customer ? (PageControl->currentWidget() == TabSheetWarehouse ? 1 : 24) : 21;
        MultiSelectCode(sender, kind);
    }
    BtnRefreshClick();
}

void TFormMain::BtnSearchClick()
{
    TStringGrid* grid = ActiveGrid();
    if (grid && DM) DM->SearchToGrid(grid, EditSearch->text(), false);
}

