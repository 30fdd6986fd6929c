/*
 * Moves pictures and rich-text memos between the database and the controls on screen. A record's
 * main picture is loaded by LoadBasicImage, which leaves the row's IINDEX in the control's Tag;
 * SaveBasicImage reads that Tag later to choose between updating the row and inserting a new one,
 * so the Tag must survive from load to save. The viewer's functions work on TPictureRow values
 * instead and keep the number in row.index. Writes to PICTURE run inside a TTransaction and count
 * only after its commit. Windows such as the viewer and the large editor are reached through the
 * function hooks in TServices, which are tested before each call.
 */
#include "core/DMPicture.h"
#include "core/Prompts.h"

#include "core/UnitDM.h"
#include "core/Services.h"
#include "core/UnitMy.h"
#include "core/MyTables.h"
#include "platform/Image.h"
#include "platform/RtfCodec.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextEdit>

TDMPicture::~TDMPicture()
{
    // The hook may be unset, for instance in a program that installs no editors, so it is tested
    // before the call.
    if (TServices::FreeSharedEditors) TServices::FreeSharedEditors();
}

int TDMPicture::LoadBasicImage(TImage* srcImage, const QString& objTable, const QString& Code, QString* error)
{
    // Without a control there is nowhere to show the picture or keep its number, so the answer is
    // the same -1 as for a record with no row.
    if (!srcImage) return -1;
    // The control is emptied and its Tag reset before the database is asked. Every early return
    // below then leaves no picture of the previous record, and no old number that SaveBasicImage
    // could take for this record's row.
    srcImage->ClearPicture();
    srcImage->SetTag(-1);
    TDatabase* main = TMyTables::MainDb(error);
    if (!main) return -1;
    TDatabase& db = *main;
    QSqlQuery q = db.NewQuery();
    // The lowest IINDEX of the record is its main picture; the ORDER BY is what makes FIRST 1 pick
    // that row.
    if (!db.Exec(q, QStringLiteral("SELECT FIRST 1 IINDEX, PICTURE FROM PICTURE WHERE OBJTABLE = :T AND CODE = :C "
                                   "ORDER BY IINDEX"),
                 {{QStringLiteral(":T"), objTable}, {QStringLiteral(":C"), Code}}, error))
        return -1;
    if (!q.next()) return -1;
    const int index = TDatabase::Int(q.value(0), -1);
    const QVariant picture = q.value(1);
    // A picture that cannot be read shows as none; the row still belongs to the record.
    if (!picture.isNull()) srcImage->LoadFromBytes(picture.toByteArray());
    // The number is kept even when the row's picture is NULL or did not load, so the next save
    // updates this row instead of adding a second one.
    srcImage->SetTag(index);
    return index;
}

void TDMPicture::SaveImage(TImage* srcImage, TParams& params, const QString& AValue)
{
    // A null control and an empty one both give no bytes, and no bytes are bound as a typed NULL,
    // so saving an emptied control clears the stored picture. The value is only appended to
    // params; the caller's statement must use the same parameter name.
    const QByteArray bytes = srcImage ? srcImage->GraphicBytes() : QByteArray();
    params.push_back({AValue, bytes.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(bytes)});
}

bool TDMPicture::SaveBasicImage(TImage* srcImage, const QString& objTable, const QString& Code, QString* error)
{
    if (!srcImage) return TDatabase::Fail(error, QStringLiteral("no picture control"));
    TDatabase* main = TMyTables::MainDb(error);
    if (!main) return false;
    TDatabase& db = *main;
    TDatabase::TTransaction tx(db);   // a savepoint inside the caller's save
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error().isEmpty() ? db.LastError() : tx.Error());
    TParams picture;
    SaveImage(srcImage, picture, QStringLiteral(":P"));
    const int tag = srcImage->Tag();
    // Only a positive Tag names a row; -1 from LoadBasicImage goes straight to the insert.
    // Example: a control loaded from row 12 of code A is saved under code B. The UPDATE asks for
    // IINDEX 12 with code B and changes 0 rows, so a new row is inserted for B and A keeps its
    // picture.
    if (tag > 0) {
        // The row the control was loaded from, as long as it is still this record's.
        QSqlQuery q = db.NewQuery();
        TParams params = picture;
        params.push_back({QStringLiteral(":I"), tag});
        params.push_back({QStringLiteral(":T"), objTable});
        params.push_back({QStringLiteral(":C"), Code});
        if (!db.Exec(q, QStringLiteral("UPDATE PICTURE SET PICTURE = :P WHERE IINDEX = :I AND OBJTABLE = :T AND CODE = :C"),
                     params, error))
            return false;
        // No changed row is not an error here: the row was deleted or belongs to another record,
        // and the code goes on to the insert in the same transaction.
        if (q.numRowsAffected() > 0) return tx.Commit(error);
    }
    int key = 0;
    TParams params = picture;
    params.push_back({QStringLiteral(":T"), objTable});
    params.push_back({QStringLiteral(":C"), Code});
    // InsertWithNewKey supplies the :KEY value and hands the number back in key.
    const bool inserted = TMyTables::InsertWithNewKey(
        db, QStringLiteral("PICTURE"), QStringLiteral("IINDEX"),
        QStringLiteral("INSERT INTO PICTURE (IINDEX, OBJTABLE, CODE, PICTURE) VALUES (:KEY, :T, :C, :P)"), params, &key,
        error);
    // The Tag takes the new number only after a successful commit; after a failure it still holds
    // the value it had before.
    if (!inserted || !tx.Commit(error)) return false;
    srcImage->SetTag(key);
    return true;
}

void TDMPicture::LoadImage(TImage* srcImage, const QSqlQuery& srcQry, const QString& FieldName)
{
    if (!srcImage) return;
    // The query must already stand on a row, and the field is found by name, so the SELECT has to
    // return a column called FieldName.
    const QVariant v = srcQry.value(FieldName);
    if (v.isNull()) srcImage->ClearPicture();
    else srcImage->LoadFromBytes(v.toByteArray());
}

int TDMPicture::GetPictureiIndex(const QString& TblName, const QString& Code, QString* error)
{
    TDatabase* main = TMyTables::MainDb(error);
    if (!main) return 0;
    TDatabase& db = *main;
    const QVariant first =
        db.Scalar(QStringLiteral("SELECT MIN(IINDEX) FROM PICTURE WHERE OBJTABLE = :T AND CODE = :C"),
                  {{QStringLiteral(":T"), TblName}, {QStringLiteral(":C"), Code}}, error);
    // MIN over no rows still returns one row, holding NULL, so a NULL here means that the record
    // has no picture yet and a number for a new one is asked for.
    if (!first.isNull()) return TDatabase::Int(first);
    return My->GetMaxSerialNo(QStringLiteral("PICTURE"), QStringLiteral("IINDEX"), error);
}

void TDMPicture::ViewImage(const QString& TblName, const QString& code, TImage* srcImage)
{
    if (TServices::ViewImage) TServices::ViewImage(TblName, code, srcImage);
}

void TDMPicture::ViewOriginalImage(TImage* srcImage)
{
    if (srcImage && TServices::ViewOriginalImage) TServices::ViewOriginalImage(srcImage);
}

void TDMPicture::LoadRTF(QTextEdit* srcEdit, const QVariant& value)
{
    if (!srcEdit) return;
    // Clearing first means that a NULL value leaves an empty editor and not the memo of the record
    // shown before.
    srcEdit->clear();
    if (value.isNull()) return;
    // A binary blob is taken byte for byte; a value that arrives as text is turned into UTF-8, so
    // that the RTF test and the plain-text branch both work on the same kind of data.
    const QByteArray bytes = value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
    if (TRtfCodec::IsRtf(bytes)) TRtfCodec::Read(bytes, *srcEdit->document());
    else srcEdit->setPlainText(QString::fromUtf8(bytes));
}

void TDMPicture::LoadRTF(QTextEdit* srcEdit, const QSqlQuery& srcQry, const QString& FieldName)
{
    LoadRTF(srcEdit, srcQry.value(FieldName));
}

QByteArray TDMPicture::RichEditRtf(QTextEdit* srcEdit)
{
    // Without an editor the result is an empty array, which SaveRTF would bind as the memo's
    // value.
    return srcEdit ? TRtfCodec::Write(*srcEdit->document()) : QByteArray();
}

void TDMPicture::SaveRTF(QTextEdit* srcEdit, TParams& params, const QString& ImgFieldName)
{
    params.push_back({ImgFieldName, RichEditRtf(srcEdit)});
}

void TDMPicture::WorkByRichEdit(QTextEdit* srcRichEdit)
{
    if (srcRichEdit && TServices::EditRichText) TServices::EditRichText(srcRichEdit);
}

// ---------------------------------------------------------------- the picture viewer's rows

QString TDMPicture::PictureOwnerName(const QString& objTable, const QString& code, QString* error)
{
    // The table name is compared in upper case, so the caller's spelling does not matter. A table
    // outside the list gives an empty name and leaves error untouched.
    const QString table = objTable.toUpper();
    // Only the table names of this list reach a statement.
    QString sql;
    if (table == QLatin1String("CUSTOMER")) sql = QStringLiteral("SELECT NAME FROM CUSTOMER WHERE CODE = :C");
    else if (table == QLatin1String("ITEM")) sql = QStringLiteral("SELECT NAME FROM ITEM WHERE CODE = :C");
    else if (table == QLatin1String("CUSTOMERSTAFF"))
        sql = QStringLiteral("SELECT FIRST 1 NAME FROM CUSTOMERSTAFF WHERE CUSTOMERCODE = :C");
    else return QString();
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return QString();
    return TDatabase::Text(db->Scalar(sql, {{QStringLiteral(":C"), code}}, error));
}

bool TDMPicture::ListPictures(const QString& objTable, const QString& code, std::vector<TPictureTitle>& titles,
                              QString* error)
{
    // Emptied before anything can fail, so a false result never leaves the titles of another
    // record in the list.
    titles.clear();
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    QSqlQuery q = db->NewQuery();
    // Both sides are put in upper case, so rows stored with another spelling of the table name or
    // code are listed too.
    if (!db->Exec(q,
                  QStringLiteral("SELECT IINDEX, SUBJECT FROM PICTURE WHERE UPPER(OBJTABLE) = :T AND UPPER(CODE) = :C "
                                 "ORDER BY IINDEX"),
                  {{QStringLiteral(":T"), objTable.toUpper()}, {QStringLiteral(":C"), code.toUpper()}}, error))
        return false;
    while (q.next()) titles.push_back({TDatabase::Int(q.value(0)), TDatabase::Text(q.value(1))});
    return true;
}

bool TDMPicture::LoadPicture(int index, TPictureRow& row, bool* found, QString* error)
{
    // Set before the first possible failure. The caller can thus tell three cases apart: false is
    // a database error, true with found false is a row that is gone, true with found true is a
    // filled row.
    if (found) *found = false;
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    QSqlQuery q = db->NewQuery();
    if (!db->Exec(q, QStringLiteral("SELECT HIPERLINK, MEMO, PICTURE, OBJTABLE, CODE, SUBJECT FROM PICTURE "
                                    "WHERE IINDEX = :I"),
                  {{QStringLiteral(":I"), index}}, error))
        return false;
    if (!q.next()) return true;
    // The row is filled only once a record was fetched, so in the other two cases the caller's
    // values stay as they were.
    row.index = index;
    row.link = TDatabase::Text(q.value(0));
    row.memo = TDatabase::Text(q.value(1));
    row.picture = q.value(2).isNull() ? QByteArray() : q.value(2).toByteArray();
    row.objTable = TDatabase::Text(q.value(3));
    row.code = TDatabase::Text(q.value(4));
    row.subject = TDatabase::Text(q.value(5));
    if (found) *found = true;
    return true;
}

bool TDMPicture::SavePicture(TPictureRow& row, QString* error)
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    // Both statements below share these parameters. The memo goes in as UTF-8 bytes, and an empty
    // picture as a typed NULL.
    TParams params{{QStringLiteral(":T"), row.objTable},
                   {QStringLiteral(":C"), row.code},
                   {QStringLiteral(":S"), TMyTables::TextParam(row.subject)},
                   {QStringLiteral(":H"), TMyTables::TextParam(row.link)},
                   {QStringLiteral(":M"), row.memo.toUtf8()},
                   {QStringLiteral(":P"), row.picture.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray))
                                                                : QVariant(row.picture)}};
    TDatabase::TTransaction tx(*db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    // The number is worked on in a local copy, so a failed insert or commit leaves row.index as it
    // was and the same row can be saved again as new.
    int index = row.index;
    if (index <= 0) {
        // A new picture takes its number now, written with INSERT, so that two
        // pictures added before a save (or on two workstations) never share one.
        if (!TMyTables::InsertWithNewKey(*db, QStringLiteral("PICTURE"), QStringLiteral("IINDEX"),
                                         QStringLiteral("INSERT INTO PICTURE (IINDEX, OBJTABLE, CODE, SUBJECT, "
                                                        "HIPERLINK, MEMO, PICTURE) VALUES (:KEY, :T, :C, :S, :H, :M, :P)"),
                                         params, &index, error))
            return false;
    } else {
        // A stored row keeps its number. If row 7 was deleted since it was loaded, UPDATE OR
        // INSERT writes it again as number 7, where a plain UPDATE would change nothing and still
        // report success.
        params.push_back({QStringLiteral(":I"), index});
        if (!db->Exec(QStringLiteral("UPDATE OR INSERT INTO PICTURE (IINDEX, OBJTABLE, CODE, SUBJECT, HIPERLINK, MEMO, "
                                     "PICTURE) VALUES (:I, :T, :C, :S, :H, :M, :P) MATCHING (IINDEX)"),
                      params, error))
            return false;
    }
    if (!tx.Commit(error)) return false;
    row.index = index;
    return true;
}

bool TDMPicture::DeletePicture(int index, QString* error)
{
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    TDatabase::TTransaction tx(*db);
    if (!tx.Started()) return TDatabase::Fail(error, tx.Error());
    // The commit is reached only when the DELETE ran. Deleting a number that has no row is no
    // error and also returns true.
    return db->Exec(QStringLiteral("DELETE FROM PICTURE WHERE IINDEX = :I"), {{QStringLiteral(":I"), index}}, error)
           && tx.Commit(error);
}
