#pragma once

#include "core/db/Database.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <vector>

class QSqlQuery;
class QTextEdit;
class TImage;

// Pictures and rich-text memos of records.
// A part of the data module TDM (see UnitDM.h); its routines reach the data
// module through the global DM.
//
// A record's pictures are PICTURE rows found by its table name (OBJTABLE) and
// code (CODE); its main picture is the first of them, and the picture control
// showing it keeps that row's IINDEX in its Tag. Memos of receipts,
// installations, maintenance records and requests are RTF text (TRtfCodec).
// One stored picture of a record, as the picture viewer edits it.
struct TPictureRow
{
    int index = -1;          // PICTURE.IINDEX; -1 for a picture not stored yet
    QString objTable, code;  // the record it belongs to
    QString subject, link, memo;
    QByteArray picture;      // empty: none
};
struct TPictureTitle
{
    int index = 0;
    QString subject;
};

class TDMPicture
{
public:
    TDMPicture() = default;
    ~TDMPicture();
    TDMPicture(const TDMPicture&) = delete;
    TDMPicture& operator=(const TDMPicture&) = delete;

    // Shows the main picture of (objTable, Code) and returns its IINDEX (also
    // put into the Tag); with no row, or a picture that does not read, the
    // control is emptied; -1 (Tag -1) when there is no row.
    int LoadBasicImage(TImage* srcImage, const QString& objTable, const QString& Code, QString* error = nullptr);
    // Writes the control's picture (NULL when empty) as the record's main
    // picture, inside the caller's transaction when one is open (else in its
    // own). The row named by the Tag is updated when it still belongs to this
    // record; otherwise a new row is inserted with a new IINDEX, which the Tag
    // then carries.
    bool SaveBasicImage(TImage* srcImage, const QString& objTable, const QString& Code, QString* error = nullptr);
    // The control's picture as the value bound to the parameter AValue (NULL when empty).
    static void SaveImage(TImage* srcImage, TParams& params, const QString& AValue);
    // Shows the picture held in a blob field of the current row; NULL empties it.
    static void LoadImage(TImage* srcImage, const QSqlQuery& srcQry, const QString& FieldName);
    // IINDEX of the first picture of (TblName, Code), else the next free IINDEX.
    int GetPictureiIndex(const QString& TblName, const QString& Code, QString* error = nullptr);

    // ---- the picture viewer's rows, each in one transaction scope
    // The name of the record the pictures belong to (customers, items, a
    // customer's staff), empty for other tables.
    static QString PictureOwnerName(const QString& objTable, const QString& code, QString* error = nullptr);
    static bool ListPictures(const QString& objTable, const QString& code, std::vector<TPictureTitle>& titles,
                             QString* error);
    // *found false (true returned) when the row is gone.
    static bool LoadPicture(int index, TPictureRow& row, bool* found, QString* error);
    // A new row (index -1) takes a new IINDEX with INSERT; a stored one is
    // written over. row.index changes only after the commit.
    static bool SavePicture(TPictureRow& row, QString* error);
    static bool DeletePicture(int index, QString* error);

    // Opens the picture viewer on the pictures of (TblName, code); a minimised
    // viewer is only restored. srcImage (or none) gets the picture saved there.
    void ViewImage(const QString& TblName, const QString& code, TImage* srcImage);
    // Shows the control's picture in the viewer, modally when it is not open.
    void ViewOriginalImage(TImage* srcImage);

    // A memo from a text blob: RTF as it is stored; an older plain-text memo
    // shows as plain text; NULL empties the editor.
    static void LoadRTF(QTextEdit* srcEdit, const QVariant& value);
    static void LoadRTF(QTextEdit* srcEdit, const QSqlQuery& srcQry, const QString& FieldName);
    // The editor's content as RTF, bound to the parameter ImgFieldName.
    static void SaveRTF(QTextEdit* srcEdit, TParams& params, const QString& ImgFieldName);
    static QByteArray RichEditRtf(QTextEdit* srcEdit);

    // Edits a rich edit's content in the larger rich-text editor (created once);
    // the content comes back only on its "닫기". A minimised editor is only restored.
    void WorkByRichEdit(QTextEdit* srcRichEdit);
};
