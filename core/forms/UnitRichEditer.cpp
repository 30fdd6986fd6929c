/*
 * A small rich-text editor around a QTextEdit, with a tool bar, an indent ruler and a status line.
 * Formatting goes one way, from a button or box through a character format and Merge into the
 * text, and comes back through SelectionChange, which sets the tools from the text at the caret.
 * The m_updating flag marks that way back, so that refreshed font boxes aren't taken for a user's
 * choice. The document itself is the only store of formatting; the tools merely show it.
 */
#include "core/forms/UnitRichEditer.h"
#include "core/Prompts.h"

#include "core/UnitMy.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TRuler::TRuler(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(18);
}

// Draws from the three public positions alone, so whoever changes them must call update()
// afterwards, as SelectionChange does.
void TRuler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().color(QPalette::Mid));
    // A tick stands at every 8 pixels and a long one at every 64: x = 64 gets 8 pixels of height,
    // x = 72 gets 3.
    for (int x = 0; x < width(); x += 8) p.drawLine(x, height() - (x % 64 == 0 ? 8 : 3), x, height() - 1);
    p.setPen(palette().color(QPalette::Text));
    p.setBrush(palette().color(QPalette::Text));
    // Each mark is a triangle with its base on an edge and its tip 5 pixels inwards. For x = 10 at
    // the top the corners are (6,0), (14,0) and (10,5); at the bottom of an 18-pixel ruler the tip
    // is at y = 12.
    auto mark = [&](int x, bool top) {
        const int y = top ? 0 : height() - 1;
        const int d = top ? 5 : -5;
        const QPoint pts[3] = {QPoint(x - 4, y), QPoint(x + 4, y), QPoint(x, y + d)};
        p.drawPolygon(pts, 3);
    };
    mark(FirstInd, true);
    mark(LeftInd, false);
    mark(RightInd, false);
}

namespace {
QToolButton* Tool(QToolBar* bar, const char* name, const QString& text, bool checkable = false)
{
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setCheckable(checkable);
    b->setAutoRaise(true);
    bar->addWidget(b);
    return b;
}
}

TFormRichEditer::TFormRichEditer(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormRichEditer"));
    setWindowTitle(QStringLiteral("Editer"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(720, 520);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    BtnUndo = Tool(ToolBar, "BtnUndo", QStringLiteral("Undo"));
    BtnCut = Tool(ToolBar, "BtnCut", QStringLiteral("Cut"));
    BtnCopy = Tool(ToolBar, "BtnCopy", QStringLiteral("Copy"));
    BtnPaste = Tool(ToolBar, "BtnPaste", QStringLiteral("Paste"));
    BtnPrint = Tool(ToolBar, "BtnPrint", QStringLiteral("Print"));
    ToolBar->addSeparator();
    FontName = new QComboBox(ToolBar);
    FontName->setObjectName(QStringLiteral("FontName"));
    QStringList families = QFontDatabase::families();
    // Sorted without regard to case, so that names starting with a small letter don't gather at
    // the end of the list.
    std::sort(families.begin(), families.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    FontName->addItems(families);
    FontName->setEditable(true);
    ToolBar->addWidget(FontName);
    FontSize = new QComboBox(ToolBar);
    FontSize->setObjectName(QStringLiteral("FontSize"));
    FontSize->setEditable(true);
    for (int s : {8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 36, 48, 72}) FontSize->addItem(QString::number(s));
    ToolBar->addWidget(FontSize);
    BtnFont = Tool(ToolBar, "BtnFont", QStringLiteral("&Font..."));
    ToolBar->addSeparator();
    BoldButton = Tool(ToolBar, "BoldButton", QStringLiteral("B"), true);
    ItalicButton = Tool(ToolBar, "ItalicButton", QStringLiteral("I"), true);
    UnderlineButton = Tool(ToolBar, "UnderlineButton", QStringLiteral("U"), true);
    ToolBar->addSeparator();
    LeftAlign = Tool(ToolBar, "LeftAlign", QStringLiteral("Left"), true);
    RightAlign = Tool(ToolBar, "RightAlign", QStringLiteral("Right"), true);
    CenterAlign = Tool(ToolBar, "CenterAlign", QStringLiteral("Center"), true);
    // The group is exclusive by default, so pressing one button releases the others. The ids are
    // the numbers AlignButtonClick expects and must stay in step with it.
    auto* aligns = new QButtonGroup(this);
    aligns->addButton(LeftAlign, 0);
    aligns->addButton(RightAlign, 1);
    aligns->addButton(CenterAlign, 2);
    BulletsButton = Tool(ToolBar, "BulletsButton", QStringLiteral("Bullets"), true);
    ToolBar->addSeparator();
    BtnClose = Tool(ToolBar, "BtnClose", QStringLiteral("닫기"));

    Ruler = new TRuler(this);
    Ruler->setObjectName(QStringLiteral("Ruler"));
    MemoContent = new QTextEdit(this);
    MemoContent->setObjectName(QStringLiteral("MemoContent"));
    MemoContent->setAcceptRichText(true);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    StatusLine = new QLabel(StatusBar);
    StatusLine->setObjectName(QStringLiteral("StatusLine"));
    StatusBar->addWidget(StatusLine, 1);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->setSpacing(2);
    lay->addWidget(ToolBar);
    lay->addWidget(Ruler);
    lay->addWidget(MemoContent, 1);
    lay->addWidget(StatusBar);

    connect(BtnUndo, &QToolButton::clicked, MemoContent, &QTextEdit::undo);
    connect(BtnCut, &QToolButton::clicked, MemoContent, &QTextEdit::cut);
    connect(BtnCopy, &QToolButton::clicked, MemoContent, &QTextEdit::copy);
    connect(BtnPaste, &QToolButton::clicked, MemoContent, &QTextEdit::paste);
    connect(BtnPrint, &QToolButton::clicked, this, &TFormRichEditer::PrintClick);
    connect(BoldButton, &QToolButton::clicked, this, &TFormRichEditer::BoldButtonClick);
    connect(ItalicButton, &QToolButton::clicked, this, &TFormRichEditer::ItalicButtonClick);
    connect(UnderlineButton, &QToolButton::clicked, this, &TFormRichEditer::UnderlineButtonClick);
    // textActivated comes only from a user's choice or Enter, not from each typed character, so a
    // half-typed size such as "1" on the way to "12" isn't applied.
    connect(FontName, &QComboBox::textActivated, this, &TFormRichEditer::FontNameChange);
    connect(FontSize, &QComboBox::textActivated, this, &TFormRichEditer::FontSizeChange);
    connect(BtnFont, &QToolButton::clicked, this, &TFormRichEditer::SelectFont);
    connect(aligns, &QButtonGroup::idClicked, this, &TFormRichEditer::AlignButtonClick);
    connect(BulletsButton, &QToolButton::clicked, this, &TFormRichEditer::BulletsButtonClick);
    connect(BtnClose, &QToolButton::clicked, this, [this] { done(mrOk); });
    connect(MemoContent, &QTextEdit::cursorPositionChanged, this, &TFormRichEditer::SelectionChange);
    // The format can change while the caret stays where it is, for example when Bold is clicked
    // without a selection, so the cursor signal alone would leave the buttons stale.
    connect(MemoContent, &QTextEdit::currentCharFormatChanged, this, &TFormRichEditer::SelectionChange);

    if (My) My->ApplyLocalLanguage(this);
    // Brings the tools in line with the empty document before the first signal arrives.
    SelectionChange();
}

// Merging changes only the properties set in the given format, so switching bold on leaves italic,
// font and size as they are. The handlers therefore fill in just their own property.
void TFormRichEditer::Merge(const QTextCharFormat& format)
{
    // With a selection it is formatted; without one, what is typed next.
    MemoContent->mergeCurrentCharFormat(format);
    // Clicking a tool or choosing in a box may take the focus; giving it back lets the user type
    // on at once.
    MemoContent->setFocus();
}

void TFormRichEditer::BoldButtonClick()
{
    QTextCharFormat f;
    // A checkable button has already flipped when clicked arrives, so its state is the wanted one,
    // not the old one.
    f.setFontWeight(BoldButton->isChecked() ? QFont::Bold : QFont::Normal);
    Merge(f);
}

void TFormRichEditer::ItalicButtonClick()
{
    QTextCharFormat f;
    f.setFontItalic(ItalicButton->isChecked());
    Merge(f);
}

void TFormRichEditer::UnderlineButtonClick()
{
    QTextCharFormat f;
    f.setFontUnderline(UnderlineButton->isChecked());
    Merge(f);
}

void TFormRichEditer::FontNameChange()
{
    // An emptied box is ignored, so no blank family name gets into the text.
    if (m_updating || FontName->currentText().trimmed().isEmpty()) return;
    QTextCharFormat f;
    f.setFontFamilies(QStringList{FontName->currentText().trimmed()});
    Merge(f);
}

void TFormRichEditer::FontSizeChange()
{
    if (m_updating) return;
    bool ok = false;
    const double size = FontSize->currentText().trimmed().toDouble(&ok);
    if (!ok || size <= 0 || size > 1638) {
        // Not a size: the box shows the current one again.
        SelectionChange();
        return;
    }
    QTextCharFormat f;
    f.setFontPointSize(size);
    Merge(f);
}

void TFormRichEditer::SelectFont()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, MemoContent->currentFont(), this);
    if (!ok) return;
    QTextCharFormat f;
    // setFont fills in the font's properties as a whole, so unlike the single buttons this also
    // replaces bold, italic and underline throughout the selection.
    f.setFont(font);
    Merge(f);
}

void TFormRichEditer::AlignButtonClick(int alignment)
{
    const Qt::Alignment a = alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
    // Without AlignAbsolute Qt swaps left and right in right-to-left text, and the buttons would
    // do the opposite of their captions. Numbers other than 1 and 2 mean left.
    MemoContent->setAlignment(a | Qt::AlignAbsolute);
    MemoContent->setFocus();
    // Changing the alignment moves no caret and changes no character format, so neither connected
    // signal would refresh the buttons.
    SelectionChange();
}

void TFormRichEditer::BulletsButtonClick()
{
    QTextCursor c = MemoContent->textCursor();
    QTextBlock block = c.block();
    // The paragraph at the caret decides: one that is in a list leaves it, whatever the button's
    // state.
    if (QTextList* list = block.textList()) {
        list->remove(block);
        // Read after remove, so that the format no longer carries the list membership. Qt turns
        // the list's indent into one of the paragraph, hence the reset to 0.
        QTextBlockFormat bf = block.blockFormat();
        bf.setIndent(0);
        c.setBlockFormat(bf);
    } else if (BulletsButton->isChecked()) {
        QTextListFormat lf;
        lf.setStyle(QTextListFormat::ListDisc);
        // With a selection, its paragraphs become items of one new list.
        c.createList(lf);
    }
    MemoContent->setFocus();
    SelectionChange();
}

void TFormRichEditer::PrintClick()
{
    QPrinter printer;
    // Set before the dialog opens, so the print job has its name from the start. Cancelling the
    // dialog prints nothing.
    printer.setDocName(QStringLiteral("Report"));
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    MemoContent->print(&printer);
}

void TFormRichEditer::SelectionChange()
{
    m_updating = true;
    const QTextCursor c = MemoContent->textCursor();
    const QTextCharFormat f = MemoContent->currentCharFormat();
    // Anything heavier than Medium counts as bold, so a DemiBold text shows the button pressed
    // too.
    BoldButton->setChecked(f.fontWeight() > QFont::Medium);
    ItalicButton->setChecked(f.fontItalic());
    UnderlineButton->setChecked(f.fontUnderline());
    const QFont font = MemoContent->currentFont();
    FontName->setEditText(font.family());
    FontSize->setEditText(QString::number(font.pointSizeF() > 0 ? font.pointSizeF() : font.pointSize()));
    const Qt::Alignment a = MemoContent->alignment();
    RightAlign->setChecked(a & Qt::AlignRight);
    CenterAlign->setChecked(a & Qt::AlignHCenter);
    // Left stands for whatever is neither right nor centred, so a justified paragraph shows as
    // Left as well.
    LeftAlign->setChecked(!(a & (Qt::AlignRight | Qt::AlignHCenter)));
    BulletsButton->setChecked(c.block().textList() != nullptr);

    // Indents in points, shown at 4/3 pixels a point as the ruler's scale.
    const QTextBlockFormat bf = c.blockFormat();
    // The casts cut fractions. A text indent of 18 points gives 24 pixels and a left margin of 36
    // gives 48, so FirstInd is 26 and LeftInd 48 + 24 + 2 = 74. A right margin of 36 on a ruler
    // 700 wide gives 700 - 54 - 6 = 640.
    const int first = int(bf.textIndent() * 4 / 3);
    const int left = int(bf.leftMargin() * 4 / 3);
    const int right = int(bf.rightMargin() * 4 / 3);
    Ruler->FirstInd = first + 2;
    Ruler->LeftInd = left + first + 2;
    Ruler->RightInd = Ruler->width() - (right + 6) - 6;
    Ruler->update();

    // Qt counts from 0, the display from 1. Line is the number of the paragraph, so a wrapped
    // paragraph counts once.
    StatusLine->setText(QString::asprintf("Line: %3d   Col: %3d", c.blockNumber() + 1, c.positionInBlock() + 1));
    m_updating = false;
}
