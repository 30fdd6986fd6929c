#include "core/db/PackedRows.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStringList>

#include <algorithm>

// A pack is the rows' values one after the other, each behind a mark byte:
// 1 for none, else 2 plus the length of its text. The marks stay below 128,
// so that a pack is UTF-8 as a whole (the driver hands it over as text).

qint64 TPackedRow::Int64(int i) const
{
    // The engine's digits are read here, anything else (a plus sign, blanks) by Qt.
    const QByteArrayView b = Bytes(i);
    const bool negative = !b.isEmpty() && b.front() == '-';
    const qsizetype from = negative ? 1 : 0;
    if (b.size() > from && b.size() - from <= 18) {
        qint64 v = 0;
        qsizetype k = from;
        for (; k < b.size() && b[k] >= '0' && b[k] <= '9'; ++k) v = v * 10 + (b[k] - '0');
        if (k == b.size()) return negative ? -v : v;
    }
    bool ok = false;
    const qint64 v = b.toLongLong(&ok);
    return ok ? v : 0;
}

double TPackedRow::Float(int i) const
{
    bool ok = false;
    const double v = Bytes(i).toDouble(&ok);
    return ok ? v : 0;
}

namespace {

// The variables of the block: none of them can meet an input's name, which
// has a letter after P$ (a parameter's name starts with one).
QString ValueVar(int i)
{
    return QStringLiteral("P$%1").arg(i);
}

// The block's input of a parameter: P$ and its name, which no word of the
// language can be ("Day", "Like" can be a parameter's).
QString InputName(const QString& parameter)
{
    return QStringLiteral("P$") + parameter.mid(1).toUpper();
}

// The statement with each of the parameters ":Name" named as the block's
// input; text in quotes stays as it is.
QString WithInputs(const QString& select, const TParams& params)
{
    QString out;
    out.reserve(select.size() + 8 * int(params.size()));
    auto isWord = [](QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); };
    for (qsizetype i = 0; i < select.size();) {
        const QChar c = select.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype end = select.indexOf(c, i + 1);
            end = end < 0 ? select.size() : end + 1;
            out += QStringView(select).sliced(i, end - i);
            i = end;
            continue;
        }
        if (c == QLatin1Char(':') && (i == 0 || !isWord(select.at(i - 1)))) {
            qsizetype end = i + 1;
            while (end < select.size() && isWord(select.at(end))) ++end;
            const QString name = select.sliced(i, end - i);
            const bool bound = std::any_of(params.cbegin(), params.cend(), [&](const auto& p) {
                return p.first.compare(name, Qt::CaseInsensitive) == 0;
            });
            out += bound ? QLatin1Char(':') + InputName(name) : name;
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

// The type of a block input that takes a parameter's value.
QString InputType(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QStringLiteral("BIGINT");
    case QMetaType::Double:
        return QStringLiteral("DOUBLE PRECISION");
    case QMetaType::QString:
        // Characters; a QString's length counts at least as many.
        return QStringLiteral("VARCHAR(%1)").arg(std::max<qsizetype>(1, v.toString().size()));
    case QMetaType::QDate:
        return QStringLiteral("DATE");
    default:
        return QString();
    }
}

} // namespace

QString TPackedRows::Block(const QString& select, int columns, const TParams& params, QVariantList* values, QString* error)
{
    static const QRegularExpression name(QStringLiteral("^:[A-Za-z][A-Za-z0-9_]{0,62}$"));
    QVariantList own;
    if (!values) values = &own;
    values->clear();
    QStringList inputs;
    for (const auto& p : params) {
        const QString type = InputType(p.second);
        if (!name.match(p.first).hasMatch() || type.isEmpty()) {
            TDatabase::Fail(error, QStringLiteral("The value of %1 cannot be read in packs.").arg(p.first));
            return QString();
        }
        inputs << InputName(p.first) + QLatin1Char(' ') + type + QStringLiteral(" = ?");
        values->append(p.second);
    }
    if (columns < 1) {
        TDatabase::Fail(error, QStringLiteral("A packed read needs a column."));
        return QString();
    }
    // A pack is handed out once it is within a row of its end: some thousand
    // bytes, or three rows of the longest values. A short pack costs the
    // engine less a row (each row added copies the text so far), a pack of
    // many rows less a hand-out.
    const int rowBytes = columns * (kValueBytes + 1);
    const int packBytes = std::max(1000, 3 * rowBytes);
    if (packBytes > 32000) {
        TDatabase::Fail(error, QStringLiteral("A packed read takes at most %1 columns.").arg(32000 / 3 / (kValueBytes + 1)));
        return QString();
    }
    QStringList declare, into, join;
    for (int i = 0; i < columns; ++i) {
        const QString v = ValueVar(i);
        declare << QStringLiteral("DECLARE %1 VARCHAR(%2) CHARACTER SET OCTETS;").arg(v).arg(kValueBytes);
        into << QLatin1Char(':') + v;
        join << QStringLiteral("IIF(%1 IS NULL, ASCII_CHAR(1), ASCII_CHAR(OCTET_LENGTH(%1) + 2) || %1)").arg(v);
    }
    return QStringLiteral("EXECUTE BLOCK") + (inputs.isEmpty() ? QString() : QStringLiteral(" (") + inputs.join(QStringLiteral(", ")) + QLatin1Char(')'))
           + QStringLiteral(" RETURNS (P$_PACK VARCHAR(%1) CHARACTER SET OCTETS) AS ").arg(packBytes)
           + declare.join(QLatin1Char(' ')) + QStringLiteral(" BEGIN P$_PACK = ''; FOR ") + WithInputs(select, params) + QStringLiteral(" INTO ")
           + into.join(QStringLiteral(", ")) + QStringLiteral(" DO BEGIN P$_PACK = P$_PACK || ") + join.join(QStringLiteral(" || "))
           + QStringLiteral("; IF (OCTET_LENGTH(P$_PACK) > %1) THEN BEGIN SUSPEND; P$_PACK = ''; END END "
                            "IF (OCTET_LENGTH(P$_PACK) > 0) THEN SUSPEND; END")
                 .arg(packBytes - rowBytes);
}

// Takes the packs apart into the row it hands on.
struct TPackedReader
{
    TPackedRow row;

    explicit TPackedReader(int columns)
    {
        row.m_values.resize(size_t(columns));
        row.m_null.resize(size_t(columns));
    }

    bool Pack(const QByteArray& pack, const std::function<void(const TPackedRow&)>& onRow)
    {
        const char* p = pack.constData();
        const char* const end = p + pack.size();
        while (p < end) {
            for (size_t i = 0; i < row.m_values.size(); ++i) {
                if (p >= end) return false;
                const int mark = static_cast<unsigned char>(*p++);
                row.m_null[i] = mark == 1;
                if (mark == 1) {
                    row.m_values[i] = QByteArrayView();
                    continue;
                }
                const qsizetype n = mark - 2;
                if (n < 0 || n > end - p) return false;
                row.m_values[i] = QByteArrayView(p, n);
                p += n;
            }
            onRow(row);
        }
        return true;
    }
};

bool TPackedRows::Read(TDatabase& db, const QString& select, int columns, const TParams& params,
                       const std::function<void(const TPackedRow&)>& onRow, QString* error)
{
    QVariantList values;
    const QString block = Block(select, columns, params, &values, error);
    if (block.isEmpty()) return false;
    QSqlQuery q = db.NewQuery();
    q.setForwardOnly(true);
    if (!db.ExecInOrder(q, block, values, error)) return false;
    TPackedReader reader(columns);
    QByteArray pack;
    while (q.next()) {
        const QVariant v = q.value(0);
        pack = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
        if (!reader.Pack(pack, onRow))
            return TDatabase::Fail(error, QStringLiteral("The rows of a statement came back damaged: %1").arg(select));
    }
    return TDatabase::RowsEnded(q, select, error);
}
