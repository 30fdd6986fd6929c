/*
 * Builds the labelled edit, caption above and input below; focus given to the control goes to the
 * input.
 */
#include "platform/Controls.h"

#include <QVBoxLayout>

TLabeledEdit::TLabeledEdit(QWidget* parent) : QWidget(parent)
{
    m_label = new QLabel(this);
    m_edit = new QLineEdit(this);
    m_label->setBuddy(m_edit);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(1);
    lay->addWidget(m_label);
    lay->addWidget(m_edit);
    setFocusProxy(m_edit);
}
