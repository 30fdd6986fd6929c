#pragma once

#include <QDialog>
#include <QWidget>

class QComboBox;
class QLabel;
class QStatusBar;
class QTextCharFormat;
class QTextEdit;
class QToolBar;
class QToolButton;

// The ruler over the rich-text editor: marks of the current paragraph's first,
// left and right indents.
class TRuler : public QWidget
{
    Q_OBJECT
public:
    explicit TRuler(QWidget* parent = nullptr);
    // Mark positions in pixels from the left edge.
    int FirstInd = 0;
    int LeftInd = 0;
    int RightInd = 0;
    QSize sizeHint() const override { return QSize(200, 18); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A rich edit's content edited in a larger window: bold, italic, underline,
// font name, size and dialog, alignment, bullets, undo, clipboard and print.
// "닫기" gives modal result 1 (the edit is taken over); closing the window
// any other way gives 2 and the edit is discarded.
class TFormRichEditer : public QDialog
{
    Q_OBJECT
public:
    explicit TFormRichEditer(QWidget* parent = nullptr);

    QToolBar* ToolBar = nullptr;
    QToolButton* BtnUndo = nullptr;
    QToolButton* BtnCut = nullptr;
    QToolButton* BtnCopy = nullptr;
    QToolButton* BtnPaste = nullptr;
    QToolButton* BtnPrint = nullptr;
    QComboBox* FontName = nullptr;
    QComboBox* FontSize = nullptr;
    QToolButton* BtnFont = nullptr;
    QToolButton* BoldButton = nullptr;
    QToolButton* ItalicButton = nullptr;
    QToolButton* UnderlineButton = nullptr;
    QToolButton* LeftAlign = nullptr;
    QToolButton* RightAlign = nullptr;
    QToolButton* CenterAlign = nullptr;
    QToolButton* BulletsButton = nullptr;
    QToolButton* BtnClose = nullptr;
    TRuler* Ruler = nullptr;
    QTextEdit* MemoContent = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* StatusLine = nullptr;

    // Formatting of the selection, or of what is typed next when nothing is selected.
    void BoldButtonClick();
    void ItalicButtonClick();
    void UnderlineButtonClick();
    void FontNameChange();
    void FontSizeChange();
    void SelectFont();
    // 0 left, 1 right, 2 centre.
    void AlignButtonClick(int alignment);
    void BulletsButtonClick();
    void PrintClick();
    // The tool buttons, font name and size, ruler and caret position follow the selection.
    void SelectionChange();

private:
    void Merge(const QTextCharFormat& format);
    bool m_updating = false;
};
