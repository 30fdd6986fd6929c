#include "masterdata/EditorCommon.h"

#include "core/Messages.h"
#include "core/MyTables.h"
#include "core/UnitMy.h"
#include "platform/StringGrid.h"
#include "platform/ToolPrograms.h"

#include "platform/Controls.h"
#include "platform/Image.h"

#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

bool EditorRefuse(TEditorFail* fail, TEditorFail kind)
{
    if (fail) *fail = kind;
    return false;
}

bool EditorDbFail(TEditorFail* fail, QString* error, const QString& text)
{
    if (fail) *fail = TEditorFail::Database;
    return TDatabase::Fail(error, text);
}

QVariant EditorText(const QString& s, int length)
{
    return TMyTables::TextParam(s.left(length));
}

int EditorCodeTaken(TDatabase& db, const QString& table, const QString& code, QString* error)
{
    QString e;
    const QVariant n = db.Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CODE = :CODE").arg(table),
                                 {{QStringLiteral(":CODE"), code}}, &e);
    if (!e.isEmpty()) {
        if (error) *error = e;
        return -1;
    }
    return TDatabase::Int(n) > 0 ? 1 : 0;
}

QString EditorFailText(TEditorFail fail)
{
    if (!My) return QString();
    switch (fail) {
    case TEditorFail::BlankCode:
        return My->msgs[TSharedMsg::InRequiredItem];
    case TEditorFail::DuplicateCode:
        return My->msgs[TSharedMsg::DuplicateCode];
    case TEditorFail::NotStored:
        return My->msgs[TSharedMsg::NeedSave];
    case TEditorFail::None:
    case TEditorFail::Database:
        break;
    }
    return QString();
}

void ShowEditorFail(TEditorFail fail, const QString& error, QWidget* parent)
{
    const QString text = EditorFailText(fail);
    if (!text.isEmpty()) {
        TMessages::Show(text, TMsgKind::Warning, parent);
        return;
    }
    if (!error.isEmpty()) TMessages::ShowError(QStringLiteral("EDatabaseError"), error, parent);
}

namespace {
bool IsMailLink(const QString& link)
{
    const QUrl url(link.trimmed(), QUrl::StrictMode);
    return url.isValid() && url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0
           && !url.path().trimmed().isEmpty();
}
}

bool IsOpenableRecordLink(const QString& link)
{
    return IsMailLink(link) || TMyPicture::IsOpenableLink(link.trimmed());
}

bool OpenRecordLink(const QString& link)
{
    const QString t = link.trimmed();
    if (IsMailLink(t)) return QDesktopServices::openUrl(QUrl(t, QUrl::StrictMode));
    return TMyPicture::OpenPictureLink(t);
}

QString CharMapProgram()
{
    return TToolPrograms::Program(TToolPrograms::TTool::CharacterMap);
}

bool StartCharMap()
{
    return TToolPrograms::Start(TToolPrograms::TTool::CharacterMap);
}

QPushButton* NewEditorButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QLabel* NewEditorLabel(QWidget* parent, const char* name, const QString& caption)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

QLineEdit* NewEditorEdit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

QComboBox* NewEditorCombo(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    return c;
}

QPushButton* NewMemoLabel(QWidget* parent, const char* name)
{
    QPushButton* b = NewEditorButton(parent, name, QStringLiteral("Memo"));
    b->setFlat(true);
    return b;
}

QPlainTextEdit* NewMemo(QWidget* parent, const char* name)
{
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(QString::fromLatin1(name));
    m->setTabChangesFocus(true);
    return m;
}

TImage* NewRecordImage(QWidget* parent, const char* name)
{
    auto* i = new TImage(parent);
    i->setObjectName(QString::fromLatin1(name));
    i->setMinimumSize(160, 120);
    i->setFrameShape(QFrame::StyledPanel);
    i->SetTag(-1);
    i->setCursor(Qt::PointingHandCursor);
    return i;
}

void RefillKeepingText(QComboBox* combo, const std::function<void()>& fill)
{
    const QString text = combo->currentText();
    fill();
    combo->setCurrentText(text);
}

TEditorFrame BeginEditorFrame(QDialog* dialog)
{
    TEditorFrame f;
    f.panelTop = new TPanel(dialog);
    f.panelTop->setObjectName(QStringLiteral("PanelTop"));
    f.panelTop->SetAlign(TPanel::TAlign::Top);
    f.panelTop->setMinimumHeight(30);
    f.panelTop->setFrameShape(QFrame::StyledPanel);
    QFont big = f.panelTop->font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 2);
    f.panelTop->CaptionLabel()->setFont(big);
    f.pages = new QTabWidget(dialog);
    f.pages->setObjectName(QStringLiteral("PageControl1"));
    return f;
}

void FinishEditorFrame(QDialog* dialog, TEditorFrame& f, const std::function<bool()>& save)
{
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(6, 6, 6, 6);
    f.help = NewEditorButton(dialog, "BtnHelp", QStringLiteral("Help"));
    f.charMap = NewEditorButton(dialog, "BtnCharMap", QStringLiteral("문자표 실행"));
    f.newCode = NewEditorButton(dialog, "BtnNewCode", QStringLiteral("New"));
    f.save = NewEditorButton(dialog, "BtnSave", QStringLiteral("Save"));
    f.saveClose = NewEditorButton(dialog, "BtnSaveClose", QStringLiteral("Save / Close"));
    f.close = NewEditorButton(dialog, "BtnClose", QStringLiteral("Close"));
    bottom->addWidget(f.help);
    bottom->addWidget(f.charMap);
    bottom->addStretch(1);
    for (QPushButton* b : {f.newCode, f.save, f.saveClose, f.close}) bottom->addWidget(b);
    // Only where a character map is installed.
    f.charMap->setVisible(!CharMapProgram().isEmpty());

    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(f.panelTop);
    layout->addWidget(f.pages, 1);
    layout->addLayout(bottom);

    QObject::connect(f.charMap, &QPushButton::clicked, dialog, [] { StartCharMap(); });
    QObject::connect(f.save, &QPushButton::clicked, dialog, [save] { save(); });
    QObject::connect(f.saveClose, &QPushButton::clicked, dialog, [dialog, save] {
        if (save()) dialog->done(1);
    });
    QObject::connect(f.close, &QPushButton::clicked, dialog, [dialog] { dialog->done(2); });
}

TExtraFieldCells::TExtraFieldCells(QWidget* editor, TStringGrid* grid, QComboBox* valueList, QPushButton* more,
                                   int workType, std::function<QString()> storedCode)
    : QObject(editor), m_editor(editor), m_grid(grid), m_list(valueList), m_workType(workType),
      m_storedCode(std::move(storedCode))
{
    m_list->installEventFilter(this);
    connect(m_grid, &TStringGrid::SelectCell, this, [this](int ACol, int ARow, bool&) { SelectCell(ACol, ARow); });
    connect(more, &QPushButton::clicked, this, [this] {
        if (!My) return;
        // Extra values belong to a stored record.
        const QString code = m_storedCode();
        if (code.isEmpty()) {
            ShowEditorFail(TEditorFail::NotStored, QString(), m_editor);
            return;
        }
        My->MoreItems(m_workType, code);
        QString e;
        if (!My->DrawGridMoreItem(m_grid, m_workType, code, &e)) ShowEditorFail(TEditorFail::Database, e, m_editor);
    });
}

void TExtraFieldCells::SelectCell(int col, int row)
{
    if (!My || col != m_grid->ColCount() - 1) return;
    m_row = row;
    // After the grid has made the cell current.
    QTimer::singleShot(0, this, [this, row] {
        QString e;
        My->FillMoreItems(m_grid, m_list, m_workType, row, &e);
    });
}

void TExtraFieldCells::StoreValue()
{
    if (m_row >= 0 && m_row < m_grid->RowCount()) m_grid->SetCells(m_grid->ColCount() - 1, m_row, m_list->currentText());
    m_list->hide();
}

bool TExtraFieldCells::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::FocusOut) {
        StoreValue();
        return false;
    }
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            StoreValue();
            m_grid->setFocus();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
