/*
 * Runs a dialog that shows, edits and prints the pictures stored for one record of a table.
 * ViewImage sets the table and code, DrawGridTitle lists the picture rows, and DisplayImage loads
 * the selected row into the link, memo and image controls. Edits stay in those controls until
 * SaveImage writes them back. Three pieces of state tie the steps together: the mark on grid rows
 * not saved yet, m_pickedFile naming the file the shown picture came from, and m_drawing muting
 * the grid's selection handler during a refill. Printing, preview and the PDF and JPEG files share
 * DrawCard, which draws from the controls and so includes unsaved edits.
 */
#include "core/forms/UnitViewImage.h"

#include "core/Messages.h"
#include "core/Prompts.h"
#include "core/MyData.h"
#include "core/MyGrid.h"
#include "core/MyPicture.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/forms/UnitMemoEditer.h"
#include "core/UnitMy.h"
#include "platform/Controls.h"
#include "platform/GridExport.h"
#include "platform/Image.h"
#include "platform/StringGrid.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QSqlQuery>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

// The destructor resets this pointer only when it points to the instance being destroyed, so a
// second instance can go away without disturbing it.
TFormViewImage* FormViewImage = nullptr;

namespace {
constexpr int ColIndex = 0;
constexpr int ColSubject = 1;
// Stored as the object of a row's ColIndex cell, not as its text. The cell text holds a number for
// saved and unsaved rows alike, so only this mark tells them apart.
const QString NewRowMark = QStringLiteral("new");

QString ReportSection()
{
    return QStringLiteral("Report");
}

QString DefaultTemplate()
{
    return QDir(My->currentDir).filePath(QStringLiteral("Report/ItemInfo.fr3"));
}
}

TFormViewImage::TFormViewImage(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormViewImage"));
    setWindowTitle(QStringLiteral("원본 이미지 보기"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setModal(false);
    // The controls must exist first: the language, settings and stay-on-top steps below all work
    // on them.
    BuildControls();
    // The order must match the msg... constants, because the rest of the class picks messages by
    // position. The same holds for the English list below.
    m_msgs = {QStringLiteral("NotPicture"), QStringLiteral("PictureSaved"), QStringLiteral("LinkRefused"),
              QStringLiteral("PictureSaveFailed")};
    // A copy of the untranslated keys. An entry that still equals its key after ApplyLocalLanguage
    // got no translation and takes the English text instead, for example when the entry still
    // reads "PictureSaved".
    const QStringList keys = m_msgs;
    if (My) My->ApplyLocalLanguage(this, m_msgs);
    static const char* english[msgCount] = {
        "The file %1 holds no picture that can be read.", "The picture is saved.",
        "Only a web address (http, https) or a file or folder on this computer that is no program opens here.",
        "The picture could not be saved:"};
    for (int i = 0; i < msgCount; ++i)
        if (m_msgs[i] == keys[i]) m_msgs[i] = QString::fromLatin1(english[i]);
    if (FDINI) {
        EditFilePath->setText(FDINI->ReadIniData(ReportSection(), QStringLiteral("ItemInfo"), DefaultTemplate()));
        FDINI->GetSpeedButton(this, BtnStayOnTop);
    }
    // Called directly because the toggled signal comes only when the checked state changes; a
    // button that keeps its initial state would send none.
    SetStayOnTop(BtnStayOnTop->isChecked());
}

TFormViewImage::~TFormViewImage()
{
    // Leaves no dangling global pointer behind, and leaves the pointer alone if it names another
    // instance.
    if (FormViewImage == this) FormViewImage = nullptr;
}

// Creates the controls first, then the layouts, then the connections. The controls start as
// children of the dialog; adding them to a splitter or to the layout of another widget moves them
// to that parent, and Qt's parent ownership deletes them with the dialog.
void TFormViewImage::BuildControls()
{
    resize(760, 560);
    PanelTitle = Named(new TPanel(this), "PanelTitle");
    PanelTitle->setFrameShape(QFrame::StyledPanel);
    PanelTitle->setMinimumHeight(26);
    PanelTitle->SetAlign(TPanel::TAlign::Top);

    GridTitle = Named(new TStringGrid(this), "GridTitle");
    GridTitle->SetColCount(2);
    GridTitle->SetRowCount(2);
    GridTitle->SetFixedRows(1);
    GridTitle->SetFixedCols(0);
    // The record number stays in this column's cells whatever its width, and DisplayImage,
    // SaveImage and the delete branch read it from there.
    GridTitle->SetColWidths(ColIndex, -1);
    GridTitle->SetColWidths(ColSubject, 180);
    GridTitle->SetOptions(GridTitle->Options() | goRowSelect);
    GridTitle->setMinimumWidth(190);

    ImageView = Named(new TImage(this), "ImageView");
    ImageView->setFrameShape(QFrame::Panel);
    ImageView->setFrameShadow(QFrame::Sunken);
    ImageView->setMinimumSize(240, 200);
    // Lets eventFilter see mouse presses and moves on the picture, for dragging it and for moving
    // the keyboard focus.
    ImageView->installEventFilter(this);

    EditLink = Named(new QLineEdit(this), "EditLink");
    EditLink->setMaxLength(255);
    BtnLinkPath = Named(new QToolButton(this), "BtnLinkPath");
    BtnLinkPath->setText(QStringLiteral("..."));
    BtnGo = Named(new QPushButton(QStringLiteral("go"), this), "BtnGo");
    EditMemo = Named(new QPlainTextEdit(this), "EditMemo");
    EditMemo->setMaximumHeight(90);
    BtnMemo = Named(new QPushButton(QStringLiteral("Memo"), this), "BtnMemo");

    BtnNew = Named(new QPushButton(QStringLiteral("&New"), this), "BtnNew");
    BtnDelete = Named(new QPushButton(QStringLiteral("&Delete"), this), "BtnDelete");
    BtnPictureChange = Named(new QPushButton(QStringLiteral("&Picture Change"), this), "BtnPictureChange");
    // Lets eventFilter catch the copy and paste keys. This button stands in as the keyboard target
    // for the picture, which hands it the focus when clicked.
    BtnPictureChange->installEventFilter(this);
    BtnSaveToFile = Named(new QPushButton(QStringLiteral("Save to File"), this), "BtnSaveToFile");
    BtnClear = Named(new QPushButton(QStringLiteral("&Clear"), this), "BtnClear");
    BtnSave = Named(new QPushButton(QStringLiteral("Save"), this), "BtnSave");
    BtnOriginalSize = Named(new QToolButton(this), "BtnOriginalSize");
    BtnOriginalSize->setText(QStringLiteral("Original Size"));
    BtnOriginalSize->setCheckable(true);
    BtnWindowSize = Named(new QToolButton(this), "BtnWindowSize");
    BtnWindowSize->setText(QStringLiteral("Window Size"));
    BtnWindowSize->setCheckable(true);
    BtnWindowSize->setChecked(true);
    // Auto-exclusive buttons with the same parent act as one group, so one of the two size modes
    // stays checked. BtnStayOnTop shares that parent but is not auto-exclusive, so it toggles on
    // its own.
    BtnWindowSize->setAutoExclusive(true);
    BtnOriginalSize->setAutoExclusive(true);
    BtnStayOnTop = Named(new QToolButton(this), "BtnStayOnTop");
    BtnStayOnTop->setText(QStringLiteral("To Stay on Top"));
    BtnStayOnTop->setCheckable(true);

    EditFilePath = Named(new QLineEdit(this), "EditFilePath");
    EditFilePath->setReadOnly(true);
    BtnOpenFile = Named(new QToolButton(this), "BtnOpenFile");
    BtnOpenFile->setText(QStringLiteral("..."));
    CBSelPrintDevice = Named(new QComboBox(this), "CBSelPrintDevice");
    // The position in this list is the device number that SaveCardTo receives: 0 printer, 1 PDF, 2
    // CSV, 3 JPEG. Reordering the entries means changing SaveCardTo as well.
    CBSelPrintDevice->addItems({QStringLiteral("Printer"), QStringLiteral("PDF"), QStringLiteral("CSV"),
                                QStringLiteral("JPEG")});
    BtnImgPrint = Named(new QPushButton(QStringLiteral("인쇄"), this), "BtnImgPrint");
    BtnPreview = Named(new QPushButton(QStringLiteral("Preview"), this), "BtnPreview");

    auto* right = new QWidget(this);
    auto* rl = new QGridLayout(right);
    rl->setContentsMargins(0, 0, 0, 0);
    auto* sizes = new QHBoxLayout;
    sizes->addWidget(BtnOriginalSize);
    sizes->addWidget(BtnWindowSize);
    sizes->addStretch(1);
    sizes->addWidget(BtnStayOnTop);
    rl->addLayout(sizes, 0, 0, 1, 3);
    rl->addWidget(ImageView, 1, 0, 1, 3);
    rl->setRowStretch(1, 1);
    rl->addWidget(EditLink, 2, 0);
    rl->addWidget(BtnLinkPath, 2, 1);
    rl->addWidget(BtnGo, 2, 2);
    rl->addWidget(EditMemo, 3, 0, 1, 2);
    rl->addWidget(BtnMemo, 3, 2, Qt::AlignTop);

    auto* split = new QSplitter(this);
    split->addWidget(GridTitle);
    split->addWidget(right);
    split->setStretchFactor(1, 1);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BtnNew, BtnDelete, BtnPictureChange, BtnSaveToFile, BtnClear, BtnSave}) buttons->addWidget(b);
    buttons->addStretch(1);
    auto* print = new QHBoxLayout;
    print->addWidget(EditFilePath, 1);
    print->addWidget(BtnOpenFile);
    print->addWidget(CBSelPrintDevice);
    print->addWidget(BtnPreview);
    print->addWidget(BtnImgPrint);

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(PanelTitle);
    lay->addWidget(split, 1);
    lay->addLayout(buttons);
    lay->addLayout(print);

    // One handler serves these buttons and tells them apart by the pointer passed in. BtnSave is
    // left out because it goes to SaveImage.
    for (QPushButton* b : {BtnNew, BtnDelete, BtnPictureChange, BtnSaveToFile, BtnClear})
        connect(b, &QPushButton::clicked, this, [this, b] { BtnNewClick(b); });
    connect(BtnLinkPath, &QToolButton::clicked, this, [this] { BtnNewClick(BtnLinkPath); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { SaveImage(); });
    connect(BtnGo, &QPushButton::clicked, this, [this] {
        // A blank link is ignored without a message; the warning appears only when OpenPictureLink
        // turns the link down.
        const QString link = EditLink->text().trimmed();
        if (link.isEmpty()) return;
        if (!TMyPicture::OpenPictureLink(link)) TMessages::Show(m_msgs[msgLinkRefused], TMsgKind::Warning, this);
    });
    connect(BtnMemo, &QPushButton::clicked, this, [this] { TFormMemoEditer::EditMemo(EditMemo); });
    connect(BtnOriginalSize, &QToolButton::clicked, this, [this] { ImageView->SetProportional(false); });
    connect(BtnWindowSize, &QToolButton::clicked, this, [this] { ImageView->SetProportional(true); });
    // Unlike clicked, toggled also fires when code changes the checked state, so the window flag
    // follows in both cases.
    connect(BtnStayOnTop, &QToolButton::toggled, this, [this](bool on) {
        SetStayOnTop(on);
        if (FDINI) FDINI->SetSpeedButton(this, BtnStayOnTop);
    });
    connect(BtnOpenFile, &QToolButton::clicked, this, &TFormViewImage::BtnOpenFileClick);
    connect(BtnImgPrint, &QPushButton::clicked, this, [this] { BtnImgPrintClick(BtnImgPrint); });
    connect(BtnPreview, &QPushButton::clicked, this, [this] { BtnImgPrintClick(BtnPreview); });
    // Selecting another cell of the current row must not reload it, since DisplayImage would
    // overwrite unsaved link, memo and picture edits. m_drawing keeps a refill of the grid from
    // loading records.
    connect(GridTitle, &TStringGrid::SelectCell, this, [this](int, int ARow, bool&) {
        if (!m_drawing && ARow != GridTitle->Row()) DisplayImage(ARow);
    });
}

// ---------------------------------------------------------------- showing a record

void TFormViewImage::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (My) {
        My->SetCommonLabelCaption(this);
        const QString clear = My->msgs[TSharedMsg::Clear];
        // The shared caption replaces the button text only if it is a real translation; otherwise
        // "&Clear" keeps its keyboard mnemonic.
        if (!clear.isEmpty() && clear != QLatin1String("Clear")) BtnClear->setText(clear);
    }
    SetStayOnTop(BtnStayOnTop->isChecked());
}

// Accepting and rejecting a QDialog both end here, so the template path and the form size are
// stored whichever way the dialog is closed.
void TFormViewImage::done(int result)
{
    if (FDINI) {
        FDINI->WriteIniData(ReportSection(), QStringLiteral("ItemInfo"), EditFilePath->text());
        FDINI->SetFormSize(this);
    }
    QDialog::done(result);
}

void TFormViewImage::SetStayOnTop(bool on)
{
    // Besides saving work, this check ends a loop: the show() below triggers showEvent, which
    // calls this method again, and by then the flag already matches.
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == on) return;
    // Changing a window flag hides a visible window, so its visibility is noted beforehand and
    // restored afterwards. A window that was hidden stays hidden.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown) show();
}

QString TFormViewImage::TitleText() const
{
    return PanelTitle->Caption();
}

// Entry point for callers. It may be called again while the dialog is open: title and list are
// then replaced in place, and edits not saved are lost when the first row is displayed.
void TFormViewImage::ViewImage(const QString& TblName, const QString& strCode)
{
    ObjTable = TblName;
    Code = strCode;
    // The title reads like "Item :  A1 - Bolt". SubjectForSave searches this text for " - ", so a
    // change to that separator must be made there too.
    QString title = My->GetDispFieldLabel(QStringLiteral("TABLENAME"), TblName) + QStringLiteral(" :  ") + strCode;
    // Upper-casing makes the comparison independent of how the caller spells the table name. Only
    // these three tables get an owner name added.
    const QString table = TblName.toUpper();
    if (table == QLatin1String("CUSTOMER") || table == QLatin1String("ITEM") || table == QLatin1String("CUSTOMERSTAFF"))
        title += QStringLiteral(" - ") + TDMPicture::PictureOwnerName(TblName, strCode);
    PanelTitle->SetCaption(title);
    // The stored form settings are applied only to a hidden window and before it appears, so a
    // window already open is not reset by a further call.
    if (!isVisible()) {
        if (FDINI) FDINI->GetForm(this);
        show();
    }
    raise();
    DrawGridTitle();
}

void TFormViewImage::DrawGridTitle()
{
    // From here until the flag is cleared, selection changes caused by rebuilding the rows do not
    // load pictures.
    m_drawing = true;
    GridTitle->BeginUpdate();
    TMyGrid::GridClearRows(GridTitle, 1);
    GridTitle->SetCells(ColIndex, 0, My->GetDispFieldLabel(QStringLiteral("PICTURE"), QStringLiteral("IINDEX")));
    GridTitle->SetCells(ColSubject, 0, My->GetDispFieldLabel(QStringLiteral("PICTURE"), QStringLiteral("SUBJECT")));
    QString error;
    std::vector<TPictureTitle> titles;
    TDMPicture::ListPictures(ObjTable, Code, titles, &error);
    int row = 1;
    for (const TPictureTitle& t : titles) {
        // The grid grows only when needed. With two fixed-size starting rows, the first title fits
        // in row 1; the second has row 2 >= 2, so the count becomes 3.
        if (row >= GridTitle->RowCount()) GridTitle->SetRowCount(row + 1);
        GridTitle->SetCells(ColIndex, row, QString::number(t.index));
        GridTitle->SetCells(ColSubject, row, t.subject);
        ++row;
    }
    GridTitle->EndUpdate();
    m_drawing = false;
    // Shown only after the grid is unlocked and m_drawing is off, so the grid works normally while
    // the message is open.
    if (!error.isEmpty()) TMessages::Show(error, TMsgKind::Warning, this);
    GridTitle->SetCurrent(ColSubject, 1);
    // Needed although SetCurrent may trigger the selection handler: that handler skips a row that
    // is already current. With an empty list, row 1 has no number and DisplayImage clears the
    // fields.
    DisplayImage(1);
}

void TFormViewImage::ClearEdit()
{
    EditLink->clear();
    EditMemo->clear();
    ImageView->ClearPicture();
    // Without this, SaveImage would read the forgotten file again and store its picture.
    m_pickedFile.clear();
}

bool TFormViewImage::IsNewRow(int row) const
{
    return GridTitle->Objects(ColIndex, row).toString() == NewRowMark;
}

void TFormViewImage::DisplayImage(int ARow)
{
    // A file picked for the previous row must not be saved with this one.
    m_pickedFile.clear();
    bool ok = false;
    const int index = GridTitle->Cells(ColIndex, ARow).toInt(&ok);
    // The number on an unsaved row is provisional, so it must not be looked up: another user's
    // record could already carry it. Such a row shows empty fields, as does a blank or
    // non-positive number.
    if (!ok || index <= 0 || IsNewRow(ARow)) {
        ClearEdit();
        return;
    }
    QString error;
    TPictureRow stored;
    bool found = false;
    // A failed load and a missing record both end in empty fields, without a message.
    if (!TDMPicture::LoadPicture(index, stored, &found, &error) || !found) {
        ClearEdit();
        return;
    }
    EditLink->setText(stored.link);
    EditMemo->setPlainText(stored.memo);
    // A picture that cannot be read shows as none.
    if (stored.picture.isEmpty()) ImageView->ClearPicture();
    else ImageView->LoadFromBytes(stored.picture);
}

// ---------------------------------------------------------------- the buttons

int TFormViewImage::NextFreeIndex() const
{
    // Shown for rows not saved yet; the number is taken for good at the save.
    int next = My->GetMaxSerialNo(QStringLiteral("PICTURE"), QStringLiteral("IINDEX"));
    // Steps past the numbers already shown on unsaved rows, which the database does not know. If
    // the starting value is 12 and unsaved rows show 12 and 13, next goes to 13 and then to 14.
    for (int r = 1; r < GridTitle->RowCount(); ++r)
        if (IsNewRow(r)) next = std::max(next, GridTitle->Cells(ColIndex, r).toInt() + 1);
    return next;
}

// Handles the editing buttons except Save, chosen by Sender. New, Delete and Picture Change check
// the user's rights first. Only Delete writes to the database here; the other branches change the
// grid or controls, or write a file.
void TFormViewImage::BtnNewClick(QAbstractButton* Sender)
{
    if (Sender == BtnNew) {
        if (!My->beAuthorizeWrite(TAuthCell::Pictures, true)) return;
        // The subject column holds 40 characters.
        QString typed;
        if (!TPrompts::AskText(QString(), My->msgs[TSharedMsg::InputTitle], typed, this, 40,
                               QStringLiteral("InputSubject")))
            return;
        // Trimming comes before the cut, so leading blanks do not use up the 40 characters. A
        // subject of blanks only adds no row.
        const QString subject = typed.trimmed().left(40);
        if (subject.isEmpty()) return;
        const int index = NextFreeIndex();
        const int row = TMyGrid::GridInsertRow(GridTitle, true, GridTitle->RowCount() - 1);
        GridTitle->SetCells(ColIndex, row, QString::number(index));
        // The mark must be set before SetCurrent, because the selection handler may run
        // DisplayImage at once, and that must already see the row as unsaved.
        GridTitle->SetObjects(ColIndex, row, NewRowMark);
        GridTitle->SetCells(ColSubject, row, subject);
        GridTitle->SetCurrent(ColSubject, row);
        DisplayImage(row);
    } else if (Sender == BtnDelete) {
        if (!My->beAuthorizeDelete(TAuthCell::Pictures, true)) return;
        const int row = GridTitle->Row();
        bool ok = false;
        const int index = GridTitle->Cells(ColIndex, row).toInt(&ok);
        // A row without a number, such as the blank row of an empty list, has nothing to delete.
        if (!ok) return;
        if (!TMessages::AskYesNo(My->msgs[TSharedMsg::AskDelete], this)) return;
        // An unsaved row exists only in the grid, so it skips the database. For a saved row, a
        // failed delete returns before the grid is touched and the row stays listed.
        if (!IsNewRow(row)) {
            QString error;
            if (!TDMPicture::DeletePicture(index, &error)) {
                TMessages::Show(error, TMsgKind::Warning, this);
                return;
            }
            // The calling window no longer shows a picture that is gone.
            if (orgImage && orgImage->Tag() == index) {
                orgImage->ClearPicture();
                orgImage->SetTag(-1);
            }
        }
        TMyGrid::GridDeleteRow(GridTitle, row);
        // The row position may now hold a different record, so the fields are loaded again from
        // whatever is current.
        DisplayImage(GridTitle->Row());
    } else if (Sender == BtnPictureChange) {
        if (!My->beAuthorizeWrite(TAuthCell::Pictures, true)) return;
        QString path;
        // The button caption doubles as the dialog title, where the "&" of the mnemonic would show
        // up as a character.
        if (!TPrompts::ChooseFile(TPrompts::TFileChoice::OpenFile, BtnPictureChange->text().remove(QLatin1Char('&')),
                                 QDir::currentPath(), TMyPicture::PictureFileFilter(), path, this))
            return;
        QFile f(path);
        QImage probe;
        // A file that cannot be opened and an empty file both give empty bytes and share one
        // message. Decoding into probe first means a rejected file leaves the displayed picture
        // untouched.
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        if (bytes.isEmpty() || !probe.loadFromData(bytes)) {
            TMessages::Show(m_msgs[msgNotPicture].arg(QDir::toNativeSeparators(path)), TMsgKind::Warning, this);
            return;
        }
        ImageView->LoadFromBytes(bytes);
        // Remembered so that SaveImage can store the file's own bytes.
        m_pickedFile = path;
    } else if (Sender == BtnSaveToFile) {
        if (!ImageView->HasGraphic()) return;
        QString path;
        const QString proposed = QDir::current().filePath(QStringLiteral("Picture.JPG"));
        if (!TPrompts::ChooseFile(TPrompts::TFileChoice::SaveFile, BtnSaveToFile->text(), proposed,
                                 TMyPicture::PictureFileFilter(), path, this))
            return;
        // QPixmap::save chooses the format from the suffix, so a name without one needs a default:
        // "photo" becomes "photo.JPG".
        if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".JPG");
        if (!ImageView->pixmap().save(path))
            TMessages::Show(m_msgs[msgSaveFailed] + QLatin1Char(' ') + QDir::toNativeSeparators(path), TMsgKind::Warning,
                            this);
    } else if (Sender == BtnLinkPath) {
        QString path;
        if (TPrompts::ChooseFile(TPrompts::TFileChoice::OpenFile, EditLink->objectName(), QDir::currentPath(),
                                QStringLiteral("All files (*)"), path, this))
            EditLink->setText(QDir::toNativeSeparators(path));
    } else if (Sender == BtnClear) {
        // Empties the picture area; "Save" then stores the row without a picture.
        ImageView->ClearPicture();
        m_pickedFile.clear();
    }
}

// Gives the subject to store for a row, falling back to the dialog title when the cell is blank.
// With the title "Item :  A1 - Bolt", the text after " - " is taken, giving "Bolt".
QString TFormViewImage::SubjectForSave(int row) const
{
    const QString subject = GridTitle->Cells(ColSubject, row).trimmed();
    if (!subject.isEmpty()) return subject.left(40);
    const QString title = TitleText();
    const int dash = title.indexOf(QStringLiteral(" - "));
    return (dash >= 0 ? title.mid(dash + 3) : title.mid(2)).left(38);
}

// Writes the current row with the contents of the controls and returns true only if the record was
// stored. On failure the grid, the caller's image and m_pickedFile are unchanged, so the user can
// try again.
bool TFormViewImage::SaveImage()
{
    if (!My->beAuthorizeWrite(TAuthCell::Pictures, true)) return false;
    const int row = GridTitle->Row();
    bool numbered = false;
    int index = GridTitle->Cells(ColIndex, row).toInt(&numbered);
    // A row also counts as new when its number is blank or not positive, so saving on the blank
    // row of an empty list creates a record.
    const bool isNew = IsNewRow(row) || !numbered || index <= 0;
    const QString subject = SubjectForSave(row);
    QByteArray picture;
    // The file is read again at save time. If it has been moved or cannot be read, picture stays
    // empty and the bytes come from the image control instead.
    if (!m_pickedFile.isEmpty() && QFileInfo(m_pickedFile).isFile()) {
        QFile f(m_pickedFile);
        if (f.open(QIODevice::ReadOnly)) picture = f.readAll();
    }
    // After Clear both sources are empty, which stores the row without a picture.
    if (picture.isEmpty()) picture = ImageView->GraphicBytes();

    TPictureRow stored;
    // -1 stands for a record that has no number yet; the provisional number in the grid is not
    // passed on.
    stored.index = isNew ? -1 : index;
    stored.objTable = ObjTable;
    stored.code = Code;
    stored.subject = subject;
    stored.link = EditLink->text().trimmed();
    stored.memo = EditMemo->toPlainText();
    stored.picture = picture;
    QString error;
    if (!TDMPicture::SavePicture(stored, &error)) {
        TMessages::Show(m_msgs[msgSaveFailed] + QLatin1Char('\n') + error, TMsgKind::Warning, this);
        return false;
    }
    // The number is read back from the saved record because it may differ from the provisional one
    // shown until now.
    index = stored.index;
    GridTitle->SetCells(ColIndex, row, QString::number(index));
    // Removing the mark turns this into a saved row: the next save uses its number, and Delete
    // goes to the database.
    GridTitle->SetObjects(ColIndex, row, QVariant());
    GridTitle->SetCells(ColSubject, row, subject);
    // Keeps the calling window's image in step with the record. Its tag holds the record number,
    // which the delete branch compares to decide whether to clear that image.
    if (orgImage) {
        if (picture.isEmpty() || !orgImage->LoadFromBytes(picture)) orgImage->ClearPicture();
        orgImage->SetTag(index);
    }
    m_pickedFile.clear();
    return true;
}

// ---------------------------------------------------------------- clipboard and dragging

void TFormViewImage::PastePicture()
{
    if (!My->beAuthorizeWrite(TAuthCell::Pictures, true)) return;
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (!mime) return;
    // Copied files take precedence over image data. Only the first URL counts, and the method
    // returns even if it is not local or not readable, so image data is not tried as a substitute.
    if (mime->hasUrls() && !mime->urls().isEmpty()) {
        const QUrl url = mime->urls().first();
        if (url.isLocalFile() && ImageView->LoadFromFile(url.toLocalFile())) m_pickedFile = url.toLocalFile();
        return;
    }
    if (mime->hasImage()) {
        ImageView->SetPicture(QPixmap::fromImage(QGuiApplication::clipboard()->image()));
        // Pasted pixels have no file behind them. A path left from an earlier pick would make
        // SaveImage store that file instead of the pasted picture.
        m_pickedFile.clear();
    }
}

void TFormViewImage::CopyPicture()
{
    if (ImageView->HasGraphic()) QGuiApplication::clipboard()->setPixmap(ImageView->pixmap());
}

// Handles copy and paste keys on BtnPictureChange and dragging on ImageView. Returning true
// consumes the key; mouse events are only observed and pass on to the image.
bool TFormViewImage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == BtnPictureChange && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste)) {
            PastePicture();
            return true;
        }
        if (key->matches(QKeySequence::Copy)) {
            CopyPicture();
            return true;
        }
    }
    if (watched == ImageView) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* m = static_cast<QMouseEvent*>(event);
            // Moves the focus to the button whose key presses are filtered, so copy and paste work
            // after a click on the picture.
            BtnPictureChange->setFocus();
            if (m->button() == Qt::LeftButton) {
                MouseDowning = true;
                OldPoint = m->globalPosition().toPoint();
            }
            break;
        }
        case QEvent::MouseMove: {
            auto* m = static_cast<QMouseEvent*>(event);
            // Dragging applies only at original size. Each move adds just the distance since the
            // last one: from (100,100) to (110,95) shifts the offset by (10,-5), and OldPoint then
            // becomes (110,95).
            if (MouseDowning && !ImageView->Proportional()) {
                const QPoint now = m->globalPosition().toPoint();
                ImageView->SetOffset(ImageView->Offset() + (now - OldPoint));
                OldPoint = now;
            }
            break;
        }
        case QEvent::MouseButtonRelease: MouseDowning = false; break;
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- printing

void TFormViewImage::BtnOpenFileClick()
{
    QString path;
    const QString filter = QApplication::applicationDisplayName() + QStringLiteral(" Report File (*.fr3)");
    if (TPrompts::ChooseFile(TPrompts::TFileChoice::OpenFile, BtnOpenFile->objectName(),
                            QDir(My->currentDir).filePath(QStringLiteral("Report")), filter, path, this))
        EditFilePath->setText(path);
}

// Lays out title, subject, link and memo from top to bottom and gives the remaining space to the
// picture. Works in the painter's own pixels, so page must be given in the coordinates of the
// target device.
void TFormViewImage::DrawCard(QPainter& painter, const QRect& page) const
{
    const int row = GridTitle->Row();
    // Spacing scales with the page: the JPEG page is 1123 - 96 = 1027 pixels high, which gives a
    // gap of 17.
    const int gap = page.height() / 60;
    QRect area = page;
    auto text = [&](const QString& s, int pointSize, bool bold) {
        // Blank fields take no space, not even a gap.
        if (s.trimmed().isEmpty()) return;
        QFont f = painter.font();
        f.setPointSize(pointSize);
        f.setBold(bold);
        painter.setFont(f);
        // Measured after the font is set and with the same flags as the drawing call, so the next
        // text starts just below what was really drawn.
        const QRect used = painter.boundingRect(area, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, s);
        painter.drawText(area, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, s);
        area.setTop(used.bottom() + gap);
    };
    text(TitleText(), 16, true);
    text(GridTitle->Cells(ColSubject, row), 12, true);
    text(EditLink->text(), 10, false);
    text(EditMemo->toPlainText(), 10, false);
    const QPixmap picture = ImageView->pixmap();
    // Long texts can use up the whole page, in which case the picture is left out.
    if (picture.isNull() || area.height() <= 0) return;
    // At original size, a picture that fits keeps its pixel size, and a larger one is reduced.
    // With 698 x 900 pixels left, a 1396 x 1000 picture is drawn at 698 x 500.
    QSize size = picture.size();
    // Stretched to the page while the window fits the picture to its area.
    if (ImageView->Proportional() || size.width() > area.width() || size.height() > area.height())
        size.scale(area.size(), Qt::KeepAspectRatio);
    painter.drawPixmap(QRect(area.topLeft(), size), picture);
}

// Sends the card to the device chosen by list position. 1 to 3 ask for a file name and write a
// file; any other value, including -1 for no selection, opens the print dialog.
void TFormViewImage::SaveCardTo(int device)
{
    // The template path supplies only the suggested file or document name here, such as "ItemInfo"
    // from "ItemInfo.fr3"; the layout comes from DrawCard.
    const QString name = QFileInfo(EditFilePath->text()).completeBaseName().isEmpty()
                             ? QStringLiteral("ItemInfo")
                             : QFileInfo(EditFilePath->text()).completeBaseName();
    if (device == 1 || device == 2 || device == 3) {
        const char* ext = device == 1 ? "pdf" : device == 2 ? "csv" : "jpg";
        QString path;
        if (!TPrompts::ChooseFile(TPrompts::TFileChoice::SaveFile, BtnImgPrint->text(),
                                 QDir::current().filePath(name + QLatin1Char('.') + QLatin1String(ext)),
                                 QStringLiteral("*.") + QLatin1String(ext), path, this))
            return;
        bool ok = false;
        if (device == 1) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            QPainter p;
            ok = p.begin(&printer);
            // The painter's origin already lies at the corner of the printable area, so the
            // rectangle is moved to (0,0). Otherwise the margins would be counted twice.
            if (ok) DrawCard(p, printer.pageLayout().paintRectPixels(printer.resolution()).translated(
                                    -printer.pageLayout().paintRectPixels(printer.resolution()).topLeft()));
        } else if (device == 2) {
            // Writes a single row of title, subject, link and memo, without the picture. Memo line
            // breaks become blanks to keep the record on one line.
            TCsvGridWriter writer;
            QSaveFile file(path);
            const int row = GridTitle->Row();
            // The order matters: QSaveFile replaces the target only on commit, which is reached
            // only after a successful write. A failure before that leaves an existing file as it
            // was.
            ok = file.open(QIODevice::WriteOnly)
                 && writer.Write({{TitleText(), GridTitle->Cells(ColSubject, row), EditLink->text(),
                                   EditMemo->toPlainText().replace(QLatin1Char('\n'), QLatin1Char(' '))}},
                                 file, nullptr)
                 && file.commit();
        } else {
            QImage image(794, 1123, QImage::Format_RGB32);   // A4 at 96 dots an inch
            // A new QImage has undefined pixels, so the page must be painted white before drawing.
            image.fill(Qt::white);
            QPainter p(&image);
            DrawCard(p, image.rect().adjusted(48, 48, -48, -48));
            // The painter has to finish before the image it draws on is saved.
            p.end();
            ok = image.save(path, "JPG");
        }
        if (!ok) TMessages::Show(m_msgs[msgSaveFailed] + QLatin1Char(' ') + QDir::toNativeSeparators(path), TMsgKind::Warning, this);
        return;
    }
    QPrinter printer;
    printer.setDocName(name);
    QPrintDialog dialog(&printer, this);
    // Cancelling the dialog prints nothing and shows no message.
    if (dialog.exec() != QDialog::Accepted) return;
    QPainter p(&printer);
    DrawCard(p, printer.pageLayout().paintRectPixels(printer.resolution()).translated(
                    -printer.pageLayout().paintRectPixels(printer.resolution()).topLeft()));
}

void TFormViewImage::BtnImgPrintClick(QAbstractButton* Sender)
{
    // The output right is checked once here, for both preview and SaveCardTo, which makes no check
    // of its own.
    if (!My->beAuthorizeOutput(TAuthCell::Pictures, true)) return;
    if (Sender == BtnPreview) {
        QPrintPreviewDialog preview(this);
        // The preview asks for the page again whenever its settings change, so drawing happens in
        // this callback and uses the printer it hands over.
        connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* printer) {
            QPainter p(printer);
            DrawCard(p, printer->pageLayout().paintRectPixels(printer->resolution()).translated(
                            -printer->pageLayout().paintRectPixels(printer->resolution()).topLeft()));
        });
        preview.exec();
        return;
    }
    SaveCardTo(CBSelPrintDevice->currentIndex());
}
