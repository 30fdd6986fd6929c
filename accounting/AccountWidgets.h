#pragma once

#include "accounting/AccountDetailData.h"
#include "accounting/AccountKinds.h"
#include "core/db/Money.h"
#include "core/UnitMy.h"
#include "platform/StringGrid.h"

#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>

// The seven sum boxes under a grid: charged, paid and open amounts.
struct TSumBoxes
{
    QLineEdit* price = nullptr;
    QLineEdit* tax = nullptr;
    QLineEdit* totalPrice = nullptr;
    QLineEdit* payment = nullptr;
    QLineEdit* paymentTax = nullptr;
    QLineEdit* totalPayment = nullptr;
    QLineEdit* balance = nullptr;
    void Show(const TAccountSums& s) const;
    void Clear() const { Show(TAccountSums()); }
};

// Controls of the receivables windows, each named by its member name.
namespace TAccountWidgets {
inline QPushButton* Button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}
inline QLabel* Label(QWidget* parent, const char* name, const QString& caption)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}
// A read-only amount box.
inline QLineEdit* AmountBox(QWidget* parent, const char* name, bool bold = false)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (bold) {
        QFont f = e->font();
        f.setBold(true);
        e->setFont(f);
    }
    return e;
}
inline QString Money(TMoney m, bool isTax = false)
{
    return My ? My->MyCurrToStr(m, 10, isTax) : m.ToText(2);
}
inline QDateEdit* DateBox(QWidget* parent, const char* name)
{
    auto* d = new QDateEdit(QDate::currentDate(), parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return d;
}
// A list grid with one title row and the key column fixed, whole rows selected.
inline TStringGrid* ListGrid(QWidget* parent, const char* name, int cols)
{
    auto* g = new TStringGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->SetColCount(cols);
    g->SetRowCount(2);
    g->SetFixedRows(1);
    g->SetFixedCols(1);
    g->SetOptions(g->Options() | goColSizing | goRowSelect);
    return g;
}
// A row of commands laid out in row: those on the left, the space, those on the right.
inline QHBoxLayout* ToolRow(QWidget* row, std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> right,
                            const QMargins& margins = QMargins())
{
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(margins);
    for (QWidget* w : left) h->addWidget(w);
    h->addStretch(1);
    for (QWidget* w : right) h->addWidget(w);
    return h;
}
// The print and Excel buttons of a grid: the grid (as grid() names it at the
// click) printed whole or sent to the export.
inline void PrintButtons(QWidget* owner, QPushButton* print, QPushButton* excel, std::function<TStringGrid*()> grid)
{
    QObject::connect(print, &QPushButton::clicked, owner, [grid] { TAccountGrid::PrintOrExport(grid(), false); });
    QObject::connect(excel, &QPushButton::clicked, owner, [grid] { TAccountGrid::PrintOrExport(grid(), true); });
}
// A grid with its commands above it and its sums below, laid out in column.
inline void GridColumn(QWidget* column, QWidget* tools, QWidget* grid, QWidget* sums)
{
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(tools);
    v->addWidget(grid, 1);
    v->addWidget(sums);
}
// The list's rows are written: n data rows (one blank at least), the first blanked.
inline void BeginRows(TStringGrid* grid, int n)
{
    grid->BeginUpdate();
    grid->SetRowCount(grid->FixedRows() + std::max(1, n));
    grid->ClearRow(grid->FixedRows());
}

// The row of seven captioned sum boxes (price, tax, total, payment, its tax,
// its total, balance) laid out in parent; the totals and the balance bold.
// Each label and box is stored through its pointer and named as given.
inline TSumBoxes SumRow(QWidget* parent, const std::array<QLabel**, 7>& labels, const std::array<QLineEdit**, 7>& edits,
                        const std::array<const char*, 7>& labelNames, const std::array<const char*, 7>& editNames,
                        const QMargins& margins = QMargins())
{
    auto* g = new QGridLayout(parent);
    g->setContentsMargins(margins);
    static const char* captions[7] = {"Price", "Tax", "Total", "Payment", "Tax", "Total", "Balance"};
    for (int i = 0; i < 7; ++i) {
        *labels[size_t(i)] = Label(parent, labelNames[size_t(i)], QString::fromLatin1(captions[i]));
        *edits[size_t(i)] = AmountBox(parent, editNames[size_t(i)], i == 2 || i == 5 || i == 6);
        g->addWidget(*labels[size_t(i)], 0, i);
        g->addWidget(*edits[size_t(i)], 1, i);
    }
    return {*edits[0], *edits[1], *edits[2], *edits[3], *edits[4], *edits[5], *edits[6]};
}
}

inline void TSumBoxes::Show(const TAccountSums& s) const
{
    using TAccountWidgets::Money;
    price->setText(Money(s.price));
    tax->setText(Money(s.tax, true));
    totalPrice->setText(Money(s.TotalPrice()));
    payment->setText(Money(s.paid));
    paymentTax->setText(Money(s.paidTax, true));
    totalPayment->setText(Money(s.TotalPaid()));
    balance->setText(Money(s.Balance()));
}
