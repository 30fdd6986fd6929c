// The free-text search of the main window's lists: the words of EditFilter in
// the column chosen in EditSelFilter, or in every listed column.
//
// Reading every row of a large list with all its joined tables is slow, so a
// joined table's columns are searched in that table first: the keys of its
// matching rows become an IN list on the driving table's column that joins
// it (through one more joined table when that is where the key is read).
// Only the driving table's own columns are compared on every row. When a
// table matches too many rows, its columns are compared on every row after all.
#include "work/UnitMain.h"
#include "core/db/SearchCondition.h"

#include "core/Messages.h"
#include "core/UnitMy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {
// "C.NAME" -> C and NAME; false for anything but a plain column of an alias.
bool SplitColumn(const QString& expr, QString& alias, QString& column)
{
    static const QRegularExpression plain(QStringLiteral("^([A-Z][A-Z0-9_]*)\\.([A-Z][A-Z0-9_]*)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = plain.match(expr);
    if (!m.hasMatch()) return false;
    alias = m.captured(1);
    column = m.captured(2);
    return true;
}

QString DrivingAlias(const TMainListDef& def)
{
    return def.base.trimmed().section(QLatin1Char(' '), -1);
}

const TMainListJoin* JoinOf(const TMainListDef& def, const QString& alias)
{
    for (const TMainListJoin& j : def.joins)
        if (j.alias.compare(alias, Qt::CaseInsensitive) == 0 && !j.table.isEmpty()) return &j;
    return nullptr;
}

// What a search needs on the way: the statement's bound values and names.
struct TSearch
{
    TMainListQuery& q;
    const TMainListDef& def;
    QString driving;
    int n = 0;        // words bound so far
    int lists = 0;    // key lists bound so far
    bool perRow = false;   // a condition reads more than the driving table's indexed keys
    bool prefix = false;   // the first answer: starts of codes and names through their indexes
    QString ListPrefix() { return QStringLiteral("FTK%1X").arg(lists++); }
};

// The condition that a row reaches one of the keys of join j, as IN lists
// on the driving table's indexed columns: empty when no row can, none when
// the keys lead to too many rows of a table in between (the joined table's
// rows are then searched one by one).
std::optional<QString> KeysCondition(TSearch& s, const TMainListJoin& j, const QStringList& keys)
{
    QStringList values;
    for (const QString& k : keys) values << j.sourcePrefix + k;
    QString alias, column;
    if (!SplitColumn(j.source, alias, column)) return std::nullopt;
    if (alias == s.driving) return TMainListSql::InCodesCondition(s.q.params, j.source, values, s.ListPrefix());
    // The key is read from another joined table: its rows that hold the keys
    // lead on to the driving table.
    const TMainListJoin* via = JoinOf(s.def, alias);
    if (!via || !j.sourcePrefix.isEmpty()) return std::nullopt;
    TParams params;
    QStringList viaKeys;
    const QString condition = TMainListSql::InCodesCondition(params, column, values, s.ListPrefix());
    if (!TMainListSql::ReadKeys(via->table, via->key, condition, params, &viaKeys)) return std::nullopt;
    if (viaKeys.isEmpty()) return QString();
    return KeysCondition(s, *via, viaKeys);
}

// The condition for the searched columns of one joined table (empty when
// none of its rows can match): through its keys, or on every row when too
// many of its rows match.
QString JoinedCondition(TSearch& s, const TMainListJoin& j, const QStringList& columns, const QStringList& words)
{
    TParams params;
    QStringList own;
    for (const QString& c : columns)
        own << (s.prefix ? TSearchCondition::AnyWordStarting(c, words, params, s.n) : TSearchCondition::AnyWord(c, words, params, s.n));
    QStringList keys;
    if (TMainListSql::ReadKeys(j.table, j.key, own.join(QStringLiteral(" OR ")), params, &keys)) {
        if (keys.isEmpty()) return QString();
        if (const std::optional<QString> byKeys = KeysCondition(s, j, keys)) return *byKeys;
    }
    // The first answer reads no row by row: the complete answer brings these.
    if (s.prefix) return QString();
    s.perRow = true;
    QStringList perRow;
    for (const QString& c : columns) perRow << TSearchCondition::AnyWord(j.alias + QLatin1Char('.') + c, words, s.q.params, s.n);
    return perRow.join(QStringLiteral(" OR "));
}
}

bool TFormMain::AddKeptTextFilter(TMainListQuery& q, const TMainListDef& def, const QStringList& exprs,
                                  const QStringList& words)
{
    if (!SearchByKept || !def.kept || !TKeptListText::Answers(words)) return false;
    // The kept text holds every listed column: it answers a search in all of
    // them (a column chosen alone, or a column setup that searches others,
    // compares the columns themselves).
    auto upper = [](QStringList list) {
        for (QString& e : list) e = e.toUpper();
        list.removeDuplicates();
        list.sort();
        return list;
    };
    if (upper(exprs) != upper(def.kept->columns)) return false;
    TParams params;
    int n = 0;
    QString condition = QLatin1Char('(') + TKeptListText::AnyWord(words, params, n) + QLatin1Char(')');
    if (!def.kept->status.isEmpty()) {
        // The kept status is the A/S record's: the rows of the checked boxes
        // only (all or none checked: every status).
        QStringList numbers;
        const auto boxes = ASStatusBoxes();
        for (const auto& b : boxes)
            if (b.first->isChecked()) numbers << QString::number(b.second);
        if (!numbers.isEmpty() && numbers.size() < int(boxes.size()))
            condition = QStringLiteral("K.%1 IN (%2) AND ").arg(def.kept->status, numbers.join(QLatin1Char(','))) + condition;
    }
    QStringList keys;
    if (!TMainListSql::ReadKeys(def.kept->table + QStringLiteral(" K"), QStringLiteral("K.") + def.kept->key, condition,
                                params, &keys))
        return false;
    // No row found: a key is never null, and its index says so at once.
    TMyTables::SetQryWhere(q.where,
                           keys.isEmpty() ? def.kept->listKey + QStringLiteral(" IS NULL")
                                          : TMainListSql::InCodesCondition(q.params, def.kept->listKey, keys,
                                                                           QStringLiteral("FTKT")),
                           QStringLiteral(" AND "));
    q.keyed = true;
    q.perRow = false;
    return true;
}

void TFormMain::AddFreeTextFilter(TMainListQuery& q, const TMainListDef& def)
{
    const QString text = m_searchTextSet ? m_searchText : EditFilter->text();
    if (text.trimmed().isEmpty()) return;
    // The column chosen in EditSelFilter, or every listed column for "All".
    QStringList names;
    if (EditSelFilter->currentIndex() <= 0) {
        for (int i = 1; i < EditSelFilter->count(); ++i) names << EditSelFilter->itemData(i).toString();
    } else {
        names << EditSelFilter->itemData(EditSelFilter->currentIndex()).toString();
    }
    const QString sep = My->Deliminater.isEmpty() ? QStringLiteral(" ") : My->Deliminater;
    QStringList words;
    for (const QString& w : text.split(sep))
        if (!w.trimmed().isEmpty()) words << w.trimmed();
    words.removeDuplicates();
    if (words.size() > TMainListSql::MaxSearchWords) {
        const int all = int(words.size());
        words = words.mid(0, TMainListSql::MaxSearchWords);
        if (m_cutSearchText != text) {
            m_cutSearchText = text;
            TMessages::Show(My->SectionText(QStringLiteral("SEARCH"), QStringLiteral("SearchWordsCut"))
                                .arg(TMainListSql::MaxSearchWords)
                                .arg(all),
                            TMsgKind::Information, this);
        }
    } else {
        m_cutSearchText.clear();
    }

    TSearch s{q, def, DrivingAlias(def)};
    s.prefix = m_firstAnswer;
    if (!s.prefix) {
        QStringList exprs;
        for (const QString& name : names) {
            const TMainListColumn* c = def.Find(name);
            if (c && c->names == TMainListColumn::None && !def.excluded.contains(c->alias, Qt::CaseInsensitive))
                exprs << c->expr;
        }
        if (AddKeptTextFilter(q, def, exprs, words)) return;
    }
    QStringList clauses;
    // Joined tables in the list's order, each with the columns searched in it.
    std::vector<std::pair<const TMainListJoin*, QStringList>> joined;
    bool searched = false;
    for (const QString& name : names) {
        const TMainListColumn* c = def.Find(name);
        // Only plain columns of this list are searched; status numbers have no text to search.
        if (!c || c->names != TMainListColumn::None || def.excluded.contains(c->alias, Qt::CaseInsensitive)) continue;
        if (s.prefix && !def.prefixColumns.contains(c->expr, Qt::CaseInsensitive)) continue;
        searched = true;
        QString alias, column;
        const TMainListJoin* j = SplitColumn(c->expr, alias, column) && alias != s.driving ? JoinOf(def, alias) : nullptr;
        if (!j) {
            // The driving table's columns of a first answer have indexes.
            s.perRow = s.perRow || !s.prefix;
            clauses << (s.prefix ? TSearchCondition::AnyWordStarting(c->expr, words, q.params, s.n)
                                 : TSearchCondition::AnyWord(c->expr, words, q.params, s.n));
            continue;
        }
        auto it = std::find_if(joined.begin(), joined.end(), [j](const auto& e) { return e.first == j; });
        if (it == joined.end()) joined.push_back({j, {column}});
        else it->second << column;
    }
    for (const auto& [j, columns] : joined) {
        const QString condition = JoinedCondition(s, *j, columns, words);
        if (!condition.isEmpty()) clauses << condition;
    }
    // Columns were searched and none of them can match: no row shows.
    if (searched && clauses.isEmpty()) clauses << QStringLiteral("1 = 0");
    if (s.prefix) m_firstAnswerAny = searched;
    if (clauses.isEmpty()) return;
    TMyTables::SetQryWhere(q.where, clauses.join(QStringLiteral(" OR ")), QStringLiteral(" AND "));
    q.keyed = !s.perRow;
    q.perRow = s.perRow;
}
