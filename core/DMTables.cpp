/*
 * Fills combo boxes and check lists with values read from the main database. The fillers that run
 * their own SQL get the connection through Db, pass table and column names given by the caller
 * through NotAName because those go into the statement as text, and run the query before they
 * touch the widget. A failed query therefore returns false with the old entries still shown. Both
 * check lists share FillCheckItems, and isBeCheckedListBox later reads the check marks back.
 */
#include "core/DMTables.h"

#include "core/UnitDM.h"
#include "core/MyTables.h"
#include "core/UnitMy.h"

#include <QListWidget>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

TDatabase* Db(QString* error)
{
    return TMyTables::MainDb(error);
}

// The non-blank values of the query's first column as unchecked entries.
void FillCheckItems(QListWidget* objListBox, QSqlQuery& q)
{
    objListBox->clear();
    while (q.next()) {
        const QString v = TDatabase::Text(q.value(0));
        if (v.trimmed().isEmpty()) continue;
        // The list box passed as parent appends the item and owns it, so a later clear() deletes
        // it.
        auto* item = new QListWidgetItem(v, objListBox);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Qt draws no check box until a check state is stored, even when the item is
        // user-checkable.
        item->setCheckState(Qt::Unchecked);
    }
}

// True means the name was refused and the error is set, so callers leave with false when this
// returns true.
bool NotAName(const QString& name, QString* error)
{
    if (TMyTables::IsSqlName(name)) return false;
    TDatabase::Fail(error, QStringLiteral("Not a table or column name: %1").arg(name));
    return true;
}

} // namespace

bool TDMTables::FillClientComboBox(QComboBox* objComboBox, const QString& objFieldName, const QString& boolAll,
                                   bool MyCompMode, const QString& cfilter, QString* error) const
{
    TDatabase* db = Db(error);
    if (!db) return false;
    // Read before clear() empties the box, so that Reselect can look for the earlier choice in the
    // new list.
    const QString old = objComboBox->currentText();
    if (MyCompMode && objFieldName.isEmpty()) {
        QSqlQuery q = db->NewQuery();
        if (!db->Exec(q, QStringLiteral("SELECT CODE, NAME FROM CUSTOMER WHERE CODE = '0'"), {}, error)) return false;
        objComboBox->clear();
        // In this branch the entries carry a code as item data; the extra entry gets -1, which
        // tells it apart from the own company's 0.
        if (!boolAll.isEmpty()) objComboBox->addItem(boolAll, QStringLiteral("-1"));
        if (q.next() && !TDatabase::Text(q.value(1)).trimmed().isEmpty())
            objComboBox->addItem(TDatabase::Text(q.value(1)), TDatabase::Text(q.value(0)));
        TMyTables::Reselect(objComboBox, old);
        return true;
    }
    if (NotAName(objFieldName, error)) return false;
    QString sql = QStringLiteral("SELECT %1 FROM CUSTOMER WHERE CODE %2 '0'")
                      .arg(objFieldName, MyCompMode ? QStringLiteral("=") : QStringLiteral("<>"));
    // The filter has to go in before GROUP BY is appended, since it belongs to the WHERE clause.
    // It is SQL text, not a bound value.
    TMyTables::SetQryWhere(sql, cfilter, QStringLiteral(" AND "));
    sql += QStringLiteral(" GROUP BY %1 ORDER BY %1").arg(objFieldName);
    QSqlQuery q = db->NewQuery();
    if (!db->Exec(q, sql, {}, error)) return false;
    objComboBox->clear();
    if (!boolAll.isEmpty()) objComboBox->addItem(boolAll);
    while (q.next()) {
        const QString v = TDatabase::Text(q.value(0));
        if (!v.trimmed().isEmpty()) objComboBox->addItem(v);
    }
    TMyTables::Reselect(objComboBox, old);
    return true;
}

bool TDMTables::FillItemField(QComboBox* objComboBox, const QString& Fld_Name, bool isEquipmentMode,
                              const QString& boolAll, QString* error) const
{
    if (NotAName(Fld_Name, error)) return false;
    TDatabase* db = Db(error);
    if (!db) return false;
    // TYPE 50 and TYPE below 50 do not cover the whole table: an item with TYPE 100 shows up in
    // neither list.
    const QString sql = QStringLiteral("SELECT %1 FROM ITEM WHERE %2 GROUP BY %1 ORDER BY %1")
                            .arg(Fld_Name, isEquipmentMode ? QStringLiteral("TYPE = 50") : QStringLiteral("TYPE < 50"));
    QSqlQuery q = db->NewQuery();
    if (!db->Exec(q, sql, {}, error)) return false;
    TMyTables::FillItems(objComboBox, q, boolAll);
    return true;
}

bool TDMTables::FillListBox(QListWidget* objListBox, const QString& objDB, const QString& objFieldName,
                            QString* error) const
{
    if (NotAName(objDB, error) || NotAName(objFieldName, error)) return false;
    TDatabase* db = Db(error);
    if (!db) return false;
    QSqlQuery q = db->NewQuery();
    if (!db->Exec(q, QStringLiteral("SELECT %1 FROM %2 GROUP BY %1 ORDER BY %1").arg(objFieldName, objDB), {}, error))
        return false;
    FillCheckItems(objListBox, q);
    return true;
}

bool TDMTables::FillClientListBox(QListWidget* objListBox, bool MyCompMode, QString* error) const
{
    TDatabase* db = Db(error);
    if (!db) return false;
    QSqlQuery q = db->NewQuery();
    if (!db->Exec(q,
                  QStringLiteral("SELECT GROUP1 FROM CUSTOMER WHERE CODE %1 '0' GROUP BY GROUP1 ORDER BY GROUP1")
                      .arg(MyCompMode ? QStringLiteral("=") : QStringLiteral("<>")),
                  {}, error))
        return false;
    FillCheckItems(objListBox, q);
    return true;
}

void TDMTables::FillStatusBox(QComboBox* objComboBox, const QStringList& objArr, int DefaultItem,
                              const QString& boolAll)
{
    objComboBox->clear();
    if (!boolAll.isEmpty()) objComboBox->addItem(boolAll);
    objComboBox->addItems(objArr);
    // DefaultItem counts the boolAll entry too. With that entry and three statuses the count is 4:
    // 1 selects the first status, 3 the last, and 4 or -1 leaves nothing selected.
    objComboBox->setCurrentIndex(DefaultItem >= 0 && DefaultItem < objComboBox->count() ? DefaultItem : -1);
}

bool TDMTables::FillComboByTable(QComboBox* objComboBox, const QString& srcTableName, const QString& DefaultField,
                                 const QString& CustomStr, QString* error) const
{
    if (NotAName(srcTableName, error)) return false;
    TDatabase* db = Db(error);
    if (!db) return false;
    QSqlQuery q = db->NewQuery();
    // The row itself is not used. The statement is run for the column names of its result, which
    // are there for an empty table as well.
    if (!db->Exec(q, QStringLiteral("SELECT FIRST 1 * FROM %1").arg(srcTableName), {}, error)) return false;
    const QSqlRecord rec = q.record();
    QStringList names, labels;
    for (int i = 0; i < rec.count(); ++i) names << rec.fieldName(i).toUpper();
    q.finish();
    // Labels start as the column names and stay parallel to them by index, so a column without a
    // label of its own shows its name.
    labels = names;
    if (My) {
        My->SetTableFieldLabel(QStringLiteral("EXTRAFIELD"), labels);
        My->SetTableFieldLabel(srcTableName, labels);
    }

    // The users' own labels of the current language win.
    QSqlQuery s = db->NewQuery();
    if (!db->Exec(s,
                  QStringLiteral("SELECT AFIELDNAME, ADISPLABEL FROM SETFIELD WHERE ATABLENAME = :aTableName "
                                 "AND ADISPLABEL IS NOT NULL"),
                  {{QStringLiteral(":aTableName"), srcTableName}}, error))
        return false;
    // SETFIELD names carry the language tag in front: with the tag EN, a row ENNAME labels the
    // column NAME, and rows of other languages are skipped. Without My the tag is empty and the
    // whole field name is compared.
    const QString tag = My ? My->Lang_Type : QString();
    while (s.next()) {
        const QString field = TDatabase::Text(s.value(0));
        if (!field.startsWith(tag)) continue;
        const int i = names.indexOf(field.mid(tag.size()).toUpper());
        if (i >= 0) labels[i] = TDatabase::Text(s.value(1));
    }

    objComboBox->clear();
    if (!CustomStr.isEmpty()) objComboBox->addItem(CustomStr);
    for (int i = 0; i < names.size(); ++i) objComboBox->addItem(labels.at(i), names.at(i));
    // The names were turned to upper case above and this search is case-sensitive, so DefaultField
    // has to come in upper case to be found.
    const int def = names.indexOf(DefaultField);
    if (def >= 0) {
        // The custom entry sits at index 0 and moves the columns down by one: column 2 is then
        // entry 3.
        objComboBox->setCurrentIndex(def + (CustomStr.isEmpty() ? 0 : 1));
    } else if (objComboBox->isEditable()) {
        objComboBox->setEditText(DefaultField);
    } else {
        objComboBox->setCurrentIndex(-1);
        objComboBox->setPlaceholderText(DefaultField);
    }
    return true;
}

bool TDMTables::FillKeyComboBox(QComboBox* objComboBox, const QString& objDB, const QString& KeyField,
                                const QStringList& DispField, TComboBoxArr& objArr, const QString& boolAll,
                                int CustomerFilter, QString* error) const
{
    return My->FillKeyComboBox(objComboBox, objDB, KeyField, DispField, objArr, boolAll, CustomerFilter, error, true);
}

bool TDMTables::isBeCheckedListBox(const QListWidget* objListBox)
{
    int checked = 0;
    for (int i = 0; i < objListBox->count(); ++i)
        if (objListBox->item(i)->checkState() == Qt::Checked) ++checked;
    // An empty list gives false, and so does a fully checked one; two of three checked gives true.
    return checked > 0 && checked < objListBox->count();
}
