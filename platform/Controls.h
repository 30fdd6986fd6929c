#pragma once

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QString>
#include <QToolButton>
#include <QVariant>
#include <QWidget>

// Small controls the windows are designed with that Qt has no class for.

// The integer "Tag" every control of the design carries (a dynamic property).
inline int Tag(const QObject* o)
{
    return o ? o->property("Tag").toInt() : 0;
}
inline void SetTag(QObject* o, int tag)
{
    if (o) o->setProperty("Tag", tag);
}

// A control created in code carries its design name as its objectName, by
// which the language file and the settings store address it.
template <class T>
T* Named(T* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// A panel: a frame that may carry a caption (shown centred when no child covers it)
// and an alignment ("alLeft", "alRight", "alTop", "alBottom", "alClient" or "alNone")
// that decides whether its width or its height is the size kept in the settings.
class TPanel : public QFrame
{
    Q_OBJECT
public:
    enum class TAlign { None, Left, Right, Top, Bottom, Client };
    explicit TPanel(QWidget* parent = nullptr) : QFrame(parent)
    {
        m_label = new QLabel(this);
        m_label->setAlignment(Qt::AlignCenter);
        m_label->hide();
    }
    QString Caption() const { return m_label->text(); }
    void SetCaption(const QString& text)
    {
        m_label->setText(text);
        m_label->setVisible(!text.isEmpty());
        m_label->setGeometry(rect());
    }
    QLabel* CaptionLabel() const { return m_label; }
    TAlign Align() const { return m_align; }
    void SetAlign(TAlign a) { m_align = a; }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QFrame::resizeEvent(e);
        m_label->setGeometry(rect());
    }

private:
    QLabel* m_label = nullptr;
    TAlign m_align = TAlign::None;
};

// An edit with its own caption label above it; the label is part of the control.
class TLabeledEdit : public QWidget
{
    Q_OBJECT
public:
    explicit TLabeledEdit(QWidget* parent = nullptr);
    QLabel* EditLabel() const { return m_label; }
    QLineEdit* Edit() const { return m_edit; }
    QString text() const { return m_edit->text(); }
    void setText(const QString& t) { m_edit->setText(t); }
    QString LabelCaption() const { return m_label->text(); }
    void SetLabelCaption(const QString& t) { m_label->setText(t); }

private:
    QLabel* m_label = nullptr;
    QLineEdit* m_edit = nullptr;
};

// An edit with a button at its right end (a look-up or folder button);
// its text is one of the things a window keeps in the settings.
class TButtonedEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TButtonedEdit(QWidget* parent = nullptr) : QLineEdit(parent)
    {
        m_button = addAction(QIcon(), QLineEdit::TrailingPosition);
        m_button->setText(QStringLiteral("..."));
        connect(m_button, &QAction::triggered, this, &TButtonedEdit::RightButtonClick);
    }
    QAction* RightButton() const { return m_button; }

signals:
    void RightButtonClick();

private:
    QAction* m_button = nullptr;
};

// A window kept between openings comes forward: restored when minimised,
// shown otherwise, raised and made active.
inline void ShowKeptWindow(QWidget* w)
{
    if (!w) return;
    if (w->isMinimized()) w->showNormal();
    else w->show();
    w->raise();
    w->activateWindow();
}
