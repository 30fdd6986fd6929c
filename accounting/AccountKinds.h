#pragma once

#include "accounting/AccountDetailData.h"
#include "core/db/Money.h"
#include "core/MyGridConf.h"
#include "core/MyTables.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class QWidget;
class TStringGrid;

// What the receivables windows share about charges: the three kinds this
// program writes, their document prefixes and labels, the split of a payment
// into supply and tax, and the way their grids are laid out and filled from
// amounts held in memory (never read back from the cell texts, which may show "*").
namespace TAccountKinds {
constexpr int Receipt = 101;
constexpr int Installation = 102;
constexpr int Maintenance = 103;

// "WH_", "II_", "AS_"; empty for any other kind.
QString Prefix(int psType);
// WAREHOUSE, INSTALLINF, MAINTENANCE: the field of the table-name labels.
QString LabelField(int psType);
// The kind's label in the user's language, as last read by RefreshLabels
// (each list reads them once when it is drawn, not once a row).
QString Label(int psType);
void RefreshLabels();
// The kind whose label this is; -1 when none is.
int KindOfLabel(const QString& label);
// The key the journal lines of a payment are filed under: prefix + source code + "." + payment.
QString PaymentKey(int psType, const QString& sourceCode, int paymentIndex);

// Supply share of a payment in the charge's own proportion, rounded to
// 1/10000 with halves to even; the tax is the rest, so supply + tax is the
// payment. A charge of amount 0 takes the whole payment as supply.
void Split(TMoney payment, TMoney price, TMoney tax, TMoney* supply, TMoney* payTax);

// Amounts of another currency in the default currency by the exchange-rate
// table (unchanged without a rate).
TMoney ToDefault(TMoney amount, const QString& currency);
}

// One column of a receivables grid: its field name and data kind.
struct TAccountColumn
{
    QString name;
    int kind = TMyGridConf::dkText;
};

namespace TAccountGrid {
// Lays the grid out over these columns (stored user setup applied), rows blanked.
void Layout(QWidget* form, TStringGrid* grid, TMyGridTitles& fields, const std::vector<TAccountColumn>& columns,
            const QStringList& tables, const QStringList& hidden, const QStringList& keys);
// Widens the shown columns to their texts, unless the user's stored setup
// gave the widths (or the list is too long to measure quickly).
void FitColumns(TStringGrid* grid);
// Writes one value into the row's cell of a field, formatted as the column's kind says.
void Put(TStringGrid* grid, const TMyGridTitles& fields, int row, const QString& field, const QVariant& value);
void PutMoney(TStringGrid* grid, const TMyGridTitles& fields, int row, const QString& field, TMoney value);
// The amount cells of a row, those of them the grid has: PRICE, TAX, SUBTOTAL
// (price + tax), DEPOSIT (paid), PAYMENTTAX (paid tax), PAYMENTTOTAL (paid +
// paid tax) and BALANCE (what is still open).
void PutAmounts(TStringGrid* grid, const TMyGridTitles& fields, int row, TMoney price, TMoney tax, TMoney paid,
                TMoney paidTax);
// A charge's own cells, those of them the grid has: its key, date, kind
// (kindLabel and the number), source document, amounts, currency, due date and remark.
void PutCharge(TStringGrid* grid, const TMyGridTitles& fields, int row, const TDetailCharge& c,
               const QString& kindLabel);
// Draws the grid's cells as their columns' kinds say (the column list is
// read at each paint, so it may be laid out again); with boldTotals the last
// data row, the totals, is drawn bold.
void DrawCells(TStringGrid* grid, const TMyGridTitles* fields, bool boldTotals);
// Prints the whole grid (without title, header or footer) or sends it to the
// export, with the output right of the payments row of the rights editor.
void PrintOrExport(TStringGrid* grid, bool toExcel);
// The text of a field's cell; empty when the grid has no such column.
QString Cell(TStringGrid* grid, const TMyGridTitles& fields, int row, const QString& field);
// The cell as a whole number, -1 when it is none.
int CellInt(TStringGrid* grid, const TMyGridTitles& fields, int row, const QString& field);
}

// The payment dialog, registered by the area that owns it. depositIndex -1
// opens a new payment of the charge, else that stored payment; bcType is the
// document prefix of the charge's kind. Returns the dialog's modal result
// (1 when a payment was saved). Unregistered: nothing opens (2).
namespace TAccountHooks {
inline std::function<int(int accIndex, int depositIndex, const QString& bcType, QWidget* parent)> PaymentDialogHook;
// Report Print on the source documents of charges (print type 2 receipts,
// 15 the others), registered by the reports area.
inline std::function<void(int printType, const QStringList& codes, QWidget* parent)> ReportPrintHook;
// Opens the window of a charge's source document (receipt, installation or
// maintenance) through the services of the work windows.
void OpenSource(int psType, const QString& sourceCode, const QString& callForm, QWidget* parent);
}
