/*
 * Builds a small world for testing grid layout: a program environment with its schema, a TSTLIST
 * table, a language file and a bare widget holding one string grid. The order of use is the
 * constructor, Ok, CreateList, StoreGridConf where a saved setup is wanted, and then Layout, which
 * queries the table, has My lay out the columns and fills the cells. Layout leaves its result in
 * the fields array, and the lookups by field name go through that array, so they have meaning only
 * after Layout has run.
 */
#pragma once

// A small list for the configurable-grid tests: a table of every column kind
// with a few rows, its labels in a language file of its own, a window with one
// list grid, and the stored setup read back from REG.CFG and the main database.

#include "core/db/Database.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "platform/StringGrid.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QLocale>
#include <QSqlRecord>
#include <QTest>
#include <QWidget>

#include <memory>

namespace gridfixture {

// SEL is a constant, not a field of the table. Sorting by CODE fixes the row order, so the first
// result row is C000000.
inline const char* kListSql =
    "SELECT '' AS SEL, CODE, NAME, QTY, PRICE, TAX, UNITCOST, COUNTER, MEMO, PIC, RDATE, PROJECTCODE, "
    "LOCATIONCODE, ILEVEL FROM TSTLIST ORDER BY CODE";

// Reads the pointer at each call instead of keeping it, so a later fixture gets the connection My
// holds at that time.
inline TDatabase& Db()
{
    return *My->DBTov;
}

inline bool Exec(TDatabase& db, const QString& sql, const TParams& params = {})
{
    QString error;
    const bool ok = db.Exec(sql, params, &error);
    if (!ok) qWarning("%s", qPrintable(error));
    return ok;
}

inline int Count(TDatabase& db, const QString& sql, const TParams& params = {})
{
    return TDatabase::Int(db.Scalar(sql, params, nullptr, 0));
}

// The labels of the list's columns: the table's section and EXTRAFIELD.
inline bool WriteLanguageFile(TTestEnv& env)
{
    QFile f(env.Home().File(QStringLiteral("TOV_RIX.LNG")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // NAME has different texts in the two sections, and a {$K} text as well, so a header shows
    // which entry it came from. TAX is labelled only under EXTRAFIELD, and UNITCOST has no label
    // at all.
    f.write("[TSTLIST]\n"
            "{$E}CODE=Code\n{$E}NAME=Name\n{$E}QTY=Quantity\n{$E}PRICE=Price\n{$E}COUNTER=Counter\n"
            "{$K}NAME=이름\n"
            "[EXTRAFIELD]\n"
            "{$E}TAX=Tax\n{$E}NAME=Extra name\n"
            "[FormSetCode]\n"
            "{$E}isVisibled=Shown\n{$E}notVisibled=Hidden\n{$E}UnitDefNone=Default\n"
            "{$E}InitCurSet=Reset?\n{$E}FinalValue=Last value\n");
    return true;
}

// One program folder and database with the list table and a window showing it.
struct TGridFixture
{
    // Declared before the widget and therefore destroyed after it.
    std::unique_ptr<TTestEnv> env;
    QWidget form;
    // Owned by form, its Qt parent; do not delete it here.
    TStringGrid* grid = nullptr;
    TMyGridTitles fields;
    QString error;

    TGridFixture()
    {
        TTestEnv::TOptions o;
        o.schema = true;
        env = std::make_unique<TTestEnv>(o);
        // StoreGridConf saves under 'FormTestGridList', which is this name joined to the grid's.
        // Change one and the other must follow.
        form.setObjectName(QStringLiteral("FormTest"));
        grid = new TStringGrid(&form);
        grid->setObjectName(QStringLiteral("GridList"));
        grid->SetRowCount(2);
        grid->SetFixedRows(1);
        grid->SetFixedCols(0);
        grid->SetOptions(grid->Options() | goColSizing);
        // Comes before the settings below so that it cannot overwrite them.
        My->InitVarAsLanguage(0);
        My->curAuthorize.fill(0);
        My->curAuthorize[1] = 15;   // may see amounts
        My->usesOption = 0;
        // Three different values, 2, 0 and 1, so that a formatted cell shows which setting was
        // applied.
        My->DecimalAmountPoint = 2;
        My->DecimalCurrencyPoint = 0;
        My->DecimalTaxPoint = 1;
        // The default locale belongs to the whole process. Pinning it keeps number and date texts
        // the same on every machine; the destructor then sets the C locale, not the one found
        // here.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    ~TGridFixture() { QLocale::setDefault(QLocale::c()); }

    bool Ok() const { return env->Ok(); }

    bool CreateList(int rows = 3)
    {
        if (!WriteLanguageFile(*env)) return false;
        if (!Exec(Db(), QStringLiteral("CREATE TABLE TSTLIST (CODE VARCHAR(30) NOT NULL PRIMARY KEY, NAME VARCHAR(60), "
                                       "QTY DOUBLE PRECISION, PRICE DECIMAL(18,4), TAX DECIMAL(18,4), "
                                       "UNITCOST DOUBLE PRECISION, COUNTER INTEGER, MEMO BLOB SUB_TYPE TEXT, "
                                       "PIC BLOB SUB_TYPE BINARY, RDATE DATE, PROJECTCODE VARCHAR(30), "
                                       "LOCATIONCODE VARCHAR(30), ILEVEL INTEGER)")))
            return false;
        // The table is created before this transaction opens, because Firebird accepts rows for a
        // new table only once its creation is committed.
        TDatabase::TTransaction tx(Db());
        for (int i = 0; i < rows; ++i) {
            // For i = 2 this gives C000002, "A&B 2" and a quantity of 1236.5. Zero padding keeps
            // text order equal to number order, and prices go in as text to stay exact decimals.
            if (!Exec(Db(),
                      QStringLiteral("INSERT INTO TSTLIST VALUES (:CODE, :NAME, :QTY, :PRICE, :TAX, :UNITCOST, :COUNTER, "
                                     ":MEMO, NULL, :RDATE, 'P1', 'L1', 2)"),
                      {{QStringLiteral(":CODE"), QStringLiteral("C%1").arg(i, 6, 10, QLatin1Char('0'))},
                       {QStringLiteral(":NAME"), QStringLiteral("A&B %1").arg(i)},
                       {QStringLiteral(":QTY"), 1234.5 + i},
                       {QStringLiteral(":PRICE"), QStringLiteral("1234567.5000")},
                       {QStringLiteral(":TAX"), QStringLiteral("123456.7500")},
                       {QStringLiteral(":UNITCOST"), 10.25},
                       {QStringLiteral(":COUNTER"), i},
                       {QStringLiteral(":MEMO"), QStringLiteral("memo %1").arg(i)},
                       {QStringLiteral(":RDATE"), QDate(2024, 3, 5)}}))
                return false;
        }
        return tx.Commit();
    }

    // The calling pattern of every list window.
    bool Layout(const QString& sql = QString::fromLatin1(kListSql), bool fill = true, bool isDPoint = false)
    {
        error.clear();
        QSqlQuery q = Db().NewQuery();
        if (!Db().Exec(q, sql, {}, &error)) return false;
        // Fresh entries, one per query column (14 for kListSql), so nothing from an earlier Layout
        // remains.
        fields.assign(size_t(q.record().count()), TMyGridTitle());
        My->GridFieldsInit(grid, fields);
        const bool applied = My->DrawGridNewTitle(&form, grid, q, fields, {QStringLiteral("TSTLIST")},
                                                  {QStringLiteral("MEMO")}, {QStringLiteral("CODE")}, &error);
        // Filling happens even if the layout step reported failure; the return value speaks for
        // the layout only.
        if (fill) My->ApplyGridData(grid, fields, q, isDPoint, false);
        return applied;
    }

    int Col(const char* field) const { return TMyGridConf::GetCol(fields, QString::fromLatin1(field)); }
    QString Header(const char* field) const { return grid->Cells(Col(field), 0); }
    QString Cell(const char* field, int row = 1) const { return grid->Cells(Col(field), row); }
    // A hidden column is still in the grid, with width 0.
    bool Shown(const char* field) const { return grid->ColWidths(Col(field)) > 0; }

    // A stored setup of the list: (name, sequence, visible, unit or null).
    bool StoreGridConf(const QList<std::tuple<QString, int, int, QString>>& rows)
    {
        TDatabase& reg = FDINI->DBReg;
        if (!reg.Connected() && !reg.Connect()) return false;
        // Clears the stored setup of every grid, not just this one.
        bool ok = Exec(reg, QStringLiteral("DELETE FROM GRIDCONF"));
        int i = 0;
        // IINDEX is the position in the given list, independent of the sequence value. After one
        // failure the remaining inserts are skipped.
        for (const auto& r : rows)
            ok = ok && Exec(reg,
                            QStringLiteral("INSERT INTO GRIDCONF (GRIDNAME, IINDEX, \"SEQUENCE\", NAME, BVISIBLE, SETUNIT) "
                                           "VALUES ('FormTestGridList', :I, :S, :N, :V, :U)"),
                            {{QStringLiteral(":I"), i++},
                             {QStringLiteral(":S"), std::get<1>(r)},
                             {QStringLiteral(":N"), std::get<0>(r)},
                             {QStringLiteral(":V"), std::get<2>(r)},
                             {QStringLiteral(":U"), std::get<3>(r)}});
        reg.Disconnect();
        return ok;
    }

    // Returns -1 if the database cannot be opened, which keeps that apart from a count of zero.
    int RegCount(const QString& sql)
    {
        TDatabase& reg = FDINI->DBReg;
        if (!reg.Connected() && !reg.Connect()) return -1;
        const int n = Count(reg, sql);
        reg.Disconnect();
        return n;
    }
};

} // namespace gridfixture
