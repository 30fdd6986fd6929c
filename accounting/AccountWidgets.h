#pragma once

#include "core/db/Money.h"
#include "core/UnitMy.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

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
}
