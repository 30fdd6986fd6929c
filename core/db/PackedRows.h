#pragma once

#include "core/db/Database.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

// One row of a packed read: each value as the engine writes it as text (a
// number in its digits, a text in its UTF-8 bytes), or none. Valid only
// during the call that hands it over.
class TPackedRow
{
public:
    int Count() const { return int(m_values.size()); }
    bool IsNull(int i) const { return m_null[size_t(i)] != 0; }
    // Empty for none.
    QByteArrayView Bytes(int i) const { return m_values[size_t(i)]; }
    QString Text(int i) const { return QString::fromUtf8(Bytes(i)); }
    // 0 for none or no number.
    qint64 Int64(int i) const;
    double Float(int i) const;

private:
    friend struct TPackedReader;
    std::vector<QByteArrayView> m_values;
    std::vector<char> m_null;
};

// Reads the rows of a SELECT of many short rows in packs: an EXECUTE BLOCK
// runs the statement and joins the values of the rows into texts of some
// thousand bytes, each of which it hands out as one row. The embedded
// engine spends about as much on handing out a row as on reading it from
// its table and working out its columns, so a statement of 100,000 short
// rows comes back in about two thirds of the time.
namespace TPackedRows {
// The longest value a column may give, in bytes of its text (a text column
// of 30 characters, each of four bytes in UTF-8 at most).
constexpr int kValueBytes = 120;
// select: the statement, of `columns` columns, without an end mark; its
// named parameters (":Name", no "?") get the values of params: whole numbers,
// doubles, texts or dates. Each is an input of the block of its value's own
// type (where a statement's parameter takes the type of the column it is
// compared with): give a date for a date column, a text for a text column.
// onRow takes each row in the statement's order. False with *error when the
// statement failed, a value was longer than kValueBytes, a parameter is of
// no type named here or there are more than 88 columns.
bool Read(TDatabase& db, const QString& select, int columns, const TParams& params,
          const std::function<void(const TPackedRow&)>& onRow, QString* error);
// The block Read runs and the values it binds to it in their order (values
// may be null); empty with *error for a parameter it cannot take.
QString Block(const QString& select, int columns, const TParams& params, QVariantList* values, QString* error);
}
