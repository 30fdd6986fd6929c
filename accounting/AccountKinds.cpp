/*
 * Keeps the rules for the three kinds of charges and fills, draws and outputs the grids that show
 * them. The kind functions turn a number into a prefix or label, split payments and convert
 * currencies; the labels sit in a cache shared by the whole program. On the grid side Layout has
 * to run first: it fills the field list by which Put and Cell find their column, and leaves a
 * property on the grid that FitColumns reads. OpenSource goes through service functions that may
 * be unset.
 */
#include "accounting/AccountKinds.h"

#include "core/MyGrid.h"
#include "core/Services.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "platform/StringGrid.h"

#include <QWidget>

namespace TAccountKinds {

QString Prefix(int psType)
{
    // These prefixes are part of the journal keys that DeletePayment searches for, so a changed
    // prefix would no longer match lines filed under the old one.
    switch (psType) {
    case Receipt: return QStringLiteral("WH_");
    case Installation: return QStringLiteral("II_");
    case Maintenance: return QStringLiteral("AS_");
    default: return QString();
    }
}

QString LabelField(int psType)
{
    switch (psType) {
    case Receipt: return QStringLiteral("WAREHOUSE");
    case Installation: return QStringLiteral("INSTALLINF");
    case Maintenance: return QStringLiteral("MAINTENANCE");
    default: return QString();
    }
}

namespace {
// Indexed by kind minus Receipt, so 101 to 103 land on 0 to 2. This needs the kind numbers to stay
// consecutive, and a further kind needs a larger array.
QString g_labels[3];
bool g_labelsRead = false;
}

void RefreshLabels()
{
    for (int kind : {Receipt, Installation, Maintenance}) {
        // Without My the field name itself serves as the label, and stays cached until
        // RefreshLabels runs again.
        const QString field = LabelField(kind);
        g_labels[kind - Receipt] = My ? My->GetDispFieldLabel(QStringLiteral("TABLENAME"), field) : field;
    }
    g_labelsRead = true;
}

QString Label(int psType)
{
    // Also guards the array: kind 104 has no label field and returns here, before it could index
    // past the end.
    if (LabelField(psType).isEmpty()) return QString();
    if (!g_labelsRead) RefreshLabels();
    return g_labels[psType - Receipt];
}

int KindOfLabel(const QString& label)
{
    if (label.isEmpty()) return -1;
    // Should two kinds carry the same label, the lower number wins.
    for (int kind : {Receipt, Installation, Maintenance})
        if (Label(kind) == label) return kind;
    return -1;
}

QString PaymentKey(int psType, const QString& sourceCode, int paymentIndex)
{
    // Kind 102, source code A17 and payment 42 give II_A17.42.
    return Prefix(psType) + sourceCode + QLatin1Char('.') + QString::number(paymentIndex);
}

void Split(TMoney payment, TMoney price, TMoney tax, TMoney* supply, TMoney* payTax)
{
    // For price 100 and tax 10, a payment of 55 splits into 55 * 100 / 110 = 50 supply and 5 tax.
    const TMoney total = price + tax;
    TMoney s = payment;
    if (!total.IsZero()) {
        // The proportion keeps its sign when a charge is negative (a credit note).
        qint64 den = total.Units();
        // With a negative total both signs are turned, which keeps the divisor positive and the
        // ratio the same: price -100, tax -10 and payment -55 give supply -50 and tax -5.
        qint64 num = price.Units();
        if (den < 0) {
            den = -den;
            num = -num;
        }
        s = TMoney::FromUnits(TMyTables::MulDivHalfEven(payment.Units(), num, den));
    }
    if (supply) *supply = s;
    // Taken as the remainder and not rounded by itself, so both parts add up exactly: 1 paid on
    // price 2 and tax 1 gives 0.6667 and 0.3333.
    if (payTax) *payTax = payment - s;
}

TMoney ToDefault(TMoney amount, const QString& currency)
{
    // An amount with a blank currency counts as being in the default currency already. Codes are
    // trimmed so that padding does not make the default currency look foreign.
    if (!DM || !My || currency.trimmed().isEmpty() || currency.trimmed() == My->DefaultCurr) return amount;
    return DM->GetToDefaultCurr(amount, currency.trimmed());
}

} // namespace TAccountKinds

namespace TAccountGrid {

void Layout(QWidget* form, TStringGrid* grid, TMyGridTitles& fields, const std::vector<TAccountColumn>& columns,
            const QStringList& tables, const QStringList& hidden, const QStringList& keys)
{
    if (!grid || !My) return;
    fields.assign(columns.size(), {});
    for (size_t i = 0; i < columns.size(); ++i) {
        fields[i].iSequence = int(i);
        fields[i].sFieldName = columns[i].name.toUpper();
        fields[i].iDataType = columns[i].kind;
    }
    My->GridFieldsInit(grid, fields);
    for (size_t i = 0; i < columns.size(); ++i) {
        // Set again after GridFieldsInit, so the names and kinds are those of the caller's columns
        // whatever that call left in them.
        fields[i].sFieldName = columns[i].name.toUpper();
        fields[i].iDataType = columns[i].kind;
        if (fields[i].sFieldName == QLatin1String("SEL")) grid->SetColWidths(int(i), TMyGridConf::SelColWidth);
    }
    // A grid without fixed rows skips the title drawing and counts as having no stored setup.
    const bool stored = grid->FixedRows() > 0 && My->DrawGridTitleOnly(form, grid, fields, tables, hidden, keys);
    grid->setProperty("storedSetup", stored);
}

void FitColumns(TStringGrid* grid)
{
    // A grid that never went through Layout has no such property, which reads as false, so its
    // columns are still measured.
    if (!grid || grid->property("storedSetup").toBool() || grid->RowCount() > 3000) return;
    TMyGrid::GridAutoColWidths(grid, {}, 0);
    // Room for the painter's margins and the bold totals row.
    for (int c = 0; c < grid->ColCount(); ++c)
        if (grid->ColWidths(c) > TMyGridConf::SelColWidth) grid->SetColWidths(c, grid->ColWidths(c) + 14);
}

void Put(TStringGrid* grid, const TMyGridTitles& fields, int row, const QString& field, const QVariant& value)
{
    if (!grid || !My) return;
    // The comparison is exact and Layout stores names in upper case, so callers have to pass upper
    // case. A field the grid lacks is passed over silently, which lets PutCharge serve grids with
    // different columns.
    for (const TMyGridTitle& t : fields) {
        if (t.sFieldName != field) continue;
        if (t.iSequence < 0 || t.iSequence >= grid->ColCount() || row < 0 || row >= grid->RowCount()) return;
        // Dates are tested by the value's own type, ahead of the column kind; an invalid date
        // blanks the cell.
        QString text;
        if (value.metaType().id() == QMetaType::QDate)
            text = value.toDate().isValid() ? value.toDate().toString(QStringLiteral("yyyy-MM-dd")) : QString();
        else if (t.iDataType == TMyGridConf::dkMoney || t.iDataType == TMyGridConf::dkQuantity)
            text = My->GridCellText(t, value, false, true);
        else
            text = value.toString();
        grid->SetCells(t.iSequence, row, text);
        return;
    }
}

void PutMoney(TStringGrid* grid, const TMyGridTitles& fields, int row, const QString& field, TMoney value)
{
    Put(grid, fields, row, field, value.ToVariant());
}

void PutAmounts(TStringGrid* grid, const TMyGridTitles& fields, int row, TMoney price, TMoney tax, TMoney paid,
                TMoney paidTax)
{
    // For price 100, tax 10, paid 50 and paid tax 5 the derived cells are SUBTOTAL 110,
    // PAYMENTTOTAL 55 and BALANCE 55.
    PutMoney(grid, fields, row, QStringLiteral("PRICE"), price);
    PutMoney(grid, fields, row, QStringLiteral("TAX"), tax);
    PutMoney(grid, fields, row, QStringLiteral("SUBTOTAL"), price + tax);
    PutMoney(grid, fields, row, QStringLiteral("DEPOSIT"), paid);
    PutMoney(grid, fields, row, QStringLiteral("PAYMENTTAX"), paidTax);
    PutMoney(grid, fields, row, QStringLiteral("PAYMENTTOTAL"), paid + paidTax);
    PutMoney(grid, fields, row, QStringLiteral("BALANCE"), price + tax - paid - paidTax);
}

void PutCharge(TStringGrid* grid, const TMyGridTitles& fields, int row, const TDetailCharge& c,
               const QString& kindLabel)
{
    Put(grid, fields, row, QStringLiteral("IINDEX"), c.index);
    Put(grid, fields, row, QStringLiteral("ACCDATE"), c.accDate);
    Put(grid, fields, row, QStringLiteral("PSTYPE"), kindLabel);
    Put(grid, fields, row, QStringLiteral("PSTYPECODE"), c.psType);
    Put(grid, fields, row, QStringLiteral("SOURCECODE"), c.sourceCode);
    PutAmounts(grid, fields, row, c.price, c.tax, c.paid, c.paidTax);
    Put(grid, fields, row, QStringLiteral("CURRENCY"), c.currency);
    Put(grid, fields, row, QStringLiteral("NEXTPAYDATE"), c.nextPayDate);
    Put(grid, fields, row, QStringLiteral("REMARK"), c.remark);
}

void DrawCells(TStringGrid* grid, const TMyGridTitles* fields, bool boldTotals)
{
    // The handler keeps the pointer to the field list, so the list has to live as long as the grid
    // can paint. Call this once per grid, as each call connects another handler.
    QObject::connect(grid, &TStringGrid::DrawCell, grid,
                     [grid, fields, boldTotals](int ACol, int ARow, const QRect& rect, TGridDrawState state) {
                         // The second test keeps a title row from being drawn as totals when the
                         // grid has no data rows.
                         const bool totals = boldTotals && ARow == grid->RowCount() - 1 && ARow >= grid->FixedRows();
                         TMyGrid::GridDrawCellEx(grid, ACol, ARow, rect, state,
                                                 TMyGridConf::GetFieldTypeAsGrid(*fields, ACol), false, totals, false);
                     });
}

void PrintOrExport(TStringGrid* grid, bool toExcel)
{
    // The output right is asked for before either route, so printing and export are refused alike.
    if (!grid || !My || !My->beAuthorizeOutput(24, true)) return;
    if (toExcel)
        My->ReportSendToExcel(grid, 0, grid->RowCount() - 1, 0, grid->ColCount(), false, QString(), true);
    else
        My->ReportPrint(grid, QString(), QString(), QString(), false);
}

QString Cell(TStringGrid* grid, const TMyGridTitles& fields, int row, const QString& field)
{
    if (!grid) return QString();
    const int col = TMyGridConf::GetSeqColOfGrid(fields, field);
    if (col < 0 || col >= grid->ColCount() || row < 0 || row >= grid->RowCount()) return QString();
    return grid->Cells(col, row);
}

int CellInt(TStringGrid* grid, const TMyGridTitles& fields, int row, const QString& field)
{
    // Blank or non-numeric text gives -1, the same value that stands for no key, so callers need a
    // single test.
    bool ok = false;
    const int v = Cell(grid, fields, row, field).trimmed().toInt(&ok);
    return ok ? v : -1;
}

} // namespace TAccountGrid

namespace TAccountHooks {
void OpenSource(int psType, const QString& sourceCode, const QString& callForm, QWidget* parent)
{
    if (sourceCode.isEmpty()) return;
    switch (psType) {
    case TAccountKinds::Receipt:
        if (TServices::OpenWarehouse) TServices::OpenWarehouse(sourceCode, callForm, parent);
        break;
    case TAccountKinds::Installation:
        if (TServices::OpenInstallInf) TServices::OpenInstallInf(sourceCode, callForm, parent);
        break;
    case TAccountKinds::Maintenance:
        if (TServices::OpenMaintenance) {
            // The maintenance window also takes the installation code, which the charge does not
            // carry; it is looked up by the maintenance code and is empty without My.
            const QString install = My ? My->GetFieldValue(sourceCode, QStringLiteral("MAINTENANCE"), QStringLiteral("CODE"),
                                                           QStringLiteral("INSTALLCODE"), false)
                                       : QString();
            TServices::OpenMaintenance(sourceCode, install.trimmed(), 0, -1, callForm, false, parent);
        }
        break;
    default: break;
    }
}
}
