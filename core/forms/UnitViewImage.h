#pragma once

#include <QDialog>
#include <QPoint>
#include <QPointer>
#include <QStringList>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QRect;
class QToolButton;
class TImage;
class TPanel;
class TStringGrid;

// The picture viewer: the pictures of one record (PICTURE rows of its table
// name and code) in a list, each with its subject, link, memo and picture;
// pictures are added, replaced, pasted, cleared, deleted, saved, written to a
// file and printed here. Shown modeless and kept to the end of the program.
class TFormViewImage : public QDialog
{
    Q_OBJECT
public:
    explicit TFormViewImage(QWidget* parent = nullptr);
    ~TFormViewImage() override;

    // The record whose pictures are shown.
    QString ObjTable;
    QString Code;
    // The calling window's picture control, updated by a save (or none).
    QPointer<TImage> orgImage;
    // Dragging the picture with the left button.
    bool MouseDowning = false;
    QPoint OldPoint;

    TPanel* PanelTitle = nullptr;
    TStringGrid* GridTitle = nullptr;
    TImage* ImageView = nullptr;
    QLineEdit* EditLink = nullptr;
    QToolButton* BtnLinkPath = nullptr;
    QPushButton* BtnGo = nullptr;
    QPlainTextEdit* EditMemo = nullptr;
    QPushButton* BtnMemo = nullptr;
    QPushButton* BtnNew = nullptr;
    QPushButton* BtnDelete = nullptr;
    QPushButton* BtnPictureChange = nullptr;
    QPushButton* BtnSaveToFile = nullptr;
    QPushButton* BtnClear = nullptr;
    QPushButton* BtnSave = nullptr;
    QToolButton* BtnOriginalSize = nullptr;
    QToolButton* BtnWindowSize = nullptr;
    QToolButton* BtnStayOnTop = nullptr;
    QLineEdit* EditFilePath = nullptr;
    QToolButton* BtnOpenFile = nullptr;
    QComboBox* CBSelPrintDevice = nullptr;
    QPushButton* BtnImgPrint = nullptr;
    QPushButton* BtnPreview = nullptr;

    // Shows the pictures of (TblName, strCode), the window modeless.
    void ViewImage(const QString& TblName, const QString& strCode);
    // Writes the current list row (subject, link, memo, picture) in one
    // transaction; a new row gets its IINDEX here. Needs the write right of cell 27.
    bool SaveImage();
    // Empties link, memo and picture.
    void ClearEdit();
    // Fills the list from the database (table and code in any case).
    void DrawGridTitle();
    // Shows the stored picture of a list row.
    void DisplayImage(int ARow);
    // The handler of New, Delete, Picture Change, Save to File, "..." (link) and Clear.
    void BtnNewClick(QAbstractButton* Sender);
    // Preview (BtnPreview) or output through CBSelPrintDevice (BtnImgPrint);
    // needs the output right of cell 27.
    void BtnImgPrintClick(QAbstractButton* Sender);
    void BtnOpenFileClick();
    // Ctrl+V: a picture (or the first picture file) from the clipboard; Ctrl+C: the picture to it.
    void PastePicture();
    void CopyPicture();
    // The picture card as printed: title, subject, link, memo and picture.
    void DrawCard(QPainter& painter, const QRect& page) const;

    // The texts of this window (keys until translated).
    QStringList m_msgs;
    enum TMsg { msgNotPicture, msgSaved, msgLinkRefused, msgSaveFailed, msgCount };

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    QString TitleText() const;
    QString SubjectForSave(int row) const;
    bool IsNewRow(int row) const;
    int NextFreeIndex() const;
    void SetStayOnTop(bool on);
    void SaveCardTo(int device);
    QString m_pickedFile;   // the file of the last "Picture Change"
    bool m_drawing = false;
};

// The viewer, created after the login (or on first use) and kept.
extern TFormViewImage* FormViewImage;
