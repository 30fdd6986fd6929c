/*
 * Checks how pictures and rich-text memos travel between widgets and the database, and how the
 * picture viewer edits a record's pictures. Tests drive the real forms and DM calls, then read the
 * PICTURE table back with plain SQL, so a wrong write shows even when the form looks right. An
 * image's Tag carries its row number (IINDEX) from load to save, with -1 for no row. A fresh
 * database is built before a test and dropped after it. Answers for modal dialogs and file prompts
 * must be queued before the click that opens them, because that call blocks.
 */
#include "core/MyData.h"
#include "core/Prompts.h"
#include "core/MyPicture.h"
#include "core/UnitDM.h"
#include "core/forms/UnitMemoEditer.h"
#include "core/UnitMy.h"
#include "core/forms/UnitRichEditer.h"
#include "core/forms/UnitViewImage.h"
#include "FirebirdLocks.h"
#include "platform/Controls.h"
#include "platform/Image.h"
#include "platform/StringGrid.h"
#include "support/ModalAnswer.h"
#include "support/TestEnv.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

#include <memory>

namespace {
// Encodes a square of one colour in memory. The same arguments are expected to give the same bytes
// again, which lets a test compare a stored picture with a second call. Colour checks stay with
// PNG, since JPG is lossy and may shift the value slightly.
QByteArray PictureBytes(const QColor& color, const char* format = "PNG", int size = 8)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Reads the top left pixel, which is enough for one-colour pictures. Bytes that do not decode give
// an invalid QColor, so a comparison with a real colour fails instead of reading a pixel of a null
// image.
QColor ColorOf(const QByteArray& bytes)
{
    QImage image;
    image.loadFromData(bytes);
    return image.isNull() ? QColor() : image.pixelColor(0, 0);
}

// The answer to the subject prompt of "New".
TModalAnswerer::TAnswer Subject(const QString& text)
{
    // The text is captured by value because the answer runs later, when the dialog opens and the
    // argument of Subject is gone.
    return [text](QWidget* w) {
        // The cast is unchecked, so this answer may be queued only for a prompt that is a
        // QInputDialog.
        auto* dialog = static_cast<QInputDialog*>(w);
        // Hangul comes through the input method, not as key presses.
        dialog->findChild<QLineEdit*>()->insert(text);
        dialog->accept();
    };
}
}

// The slots share no rows: init and cleanup also run around each data row of a data-driven test,
// so fixed numbers such as 1 or 7 can be inserted again and again.
class TstPicture : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TTestEnv> m_env;
    TDatabase& Db() { return DM->DBERP; }

    // Returns 1 when the row is found and 0 when it is missing or the query fails; on 0 the output
    // arguments keep their old values. Check the result before trusting a variable that was filled
    // by an earlier call.
    int PictureRow(int index, QString* subject = nullptr, QByteArray* picture = nullptr, QString* owner = nullptr)
    {
        QSqlQuery q = Db().NewQuery();
        if (!Db().Exec(q, "SELECT SUBJECT, PICTURE, OBJTABLE, CODE FROM PICTURE WHERE IINDEX = :I", {{":I", index}}) || !q.next())
            return 0;
        if (subject) *subject = TDatabase::Text(q.value(0));
        // NULL is turned into an empty array, so an isEmpty check on the result means "no picture
        // stored" for both NULL and a blob of length zero.
        if (picture) *picture = q.value(1).isNull() ? QByteArray() : q.value(1).toByteArray();
        // Table and code are joined for a single comparison, for example CUSTOMER/C9.
        if (owner) *owner = TDatabase::Text(q.value(2)) + "/" + TDatabase::Text(q.value(3));
        return 1;
    }
    // The condition is pasted into the SQL as it stands, so pass literal text written in the test.
    // The default 1=1 is true for any row and counts the whole table.
    int Count(const QString& where = QString("1=1"))
    {
        return TDatabase::Int(Db().Scalar("SELECT COUNT(*) FROM PICTURE WHERE " + where));
    }
    // Inserts a row behind the viewer's back, as another workstation would. The memo is derived
    // from the subject: "front" gives "memo front", which the viewer test expects. Pass a null
    // QByteArray variant for a row without a picture. A failed check returns from this helper
    // alone, and the calling test carries on.
    void AddPicture(int index, const QString& table, const QString& code, const QString& subject, const QVariant& picture)
    {
        QVERIFY2(Db().Exec("INSERT INTO PICTURE (IINDEX, OBJTABLE, CODE, SUBJECT, HIPERLINK, MEMO, PICTURE) "
                           "VALUES (:I, :T, :C, :S, 'https://example.com/a', :M, :P)",
                           {{":I", index}, {":T", table}, {":C", code}, {":S", subject},
                            {":M", QString("memo " + subject).toUtf8()}, {":P", picture}}),
                 qPrintable(Db().LastError()));
    }
    // The file is closed when f goes out of scope on return, so the bytes are flushed before the
    // caller hands the path to the viewer.
    QString WriteFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_env->Home().File(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Stands in for the file dialog: whatever is asked, the path is given and true reports that a
    // choice was made. The handler stays installed for later prompts until it is replaced or
    // cleanup removes it.
    void ChooseFileAnswer(const QString& path)
    {
        TPrompts::SetFileHandler([path](TPrompts::TFileChoice, const QString&, const QString&, const QString&, QString& answer) {
            answer = path;
            return true;
        });
    }
    // The viewer is a global that is null again after cleanup, so call DM->ViewImage in the test
    // before using this or Grid.
    TFormViewImage* Viewer() { return FormViewImage; }
    TStringGrid* Grid() { return Viewer()->GridTitle; }

private slots:
    // Runs once, ahead of the first init, so the lock setting is in place before a database is
    // opened.
    void initTestCase() { UsePrivateFirebirdLocks(); }

    void init()
    {
        TTestEnv::TOptions options;
        options.schema = true;
        m_env = std::make_unique<TTestEnv>(options);
        QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
        QVERIFY(Db().Connected() || Db().Connect());
        My->LoadSharedMessages();
        My->curUserID = "kim";
        // 15 is 1 + 2 + 4 + 8, that is read, write, delete and output, so rights refuse nothing
        // unless a test lowers a cell.
        My->curAuthorize.fill(15);
        // The viewer's title shows this name after the code, as "E1 - Pump P-100".
        QVERIFY(Db().Exec("INSERT INTO ITEM (CODE, NAME, UNIT) VALUES ('E1', 'Pump P-100', 'EA')"));
    }
    void cleanup()
    {
        // The handler would otherwise answer file prompts in the next test with a path from this
        // one's home folder.
        TPrompts::SetFileHandler(nullptr);
        m_env.reset();
        // Dropping the environment must also take the viewer with it; one left over would carry
        // its record into the next test.
        QVERIFY(!FormViewImage);
    }

    // ---- a record's main picture

    void mainPictureStoredReadBackAndCleared()
    {
        TImage image;
        QCOMPARE(DM->LoadBasicImage(&image, "ITEM", "E1"), -1);
        QVERIFY(!image.HasGraphic());
        QCOMPARE(image.Tag(), -1);

        // An empty picture still gets its row, without a picture.
        QVERIFY(DM->SaveBasicImage(&image, "ITEM", "E1"));
        // Kept to prove that the later saves update this row instead of adding a second one.
        const int index = image.Tag();
        QVERIFY(index > 0);
        QByteArray stored;
        QCOMPARE(PictureRow(index, nullptr, &stored), 1);
        QVERIFY(stored.isEmpty());

        // A picture from a file is stored in its own format, in the same row.
        const QByteArray jpeg = PictureBytes(Qt::blue, "JPG", 16);
        QVERIFY(image.LoadFromBytes(jpeg));
        QVERIFY(DM->SaveBasicImage(&image, "ITEM", "E1"));
        QCOMPARE(image.Tag(), index);
        QCOMPARE(Count(), 1);
        QVERIFY(PictureRow(index, nullptr, &stored));
        // Compares bytes, not pixels: encoding the JPG anew on the way in would change them and
        // fail here.
        QCOMPARE(stored, jpeg);

        TImage again;
        QCOMPARE(DM->LoadBasicImage(&again, "ITEM", "E1"), index);
        QCOMPARE(again.Tag(), index);
        QCOMPARE(again.GraphicBytes(), jpeg);
        // The main picture is matched exactly on table and code.
        TImage other;
        QCOMPARE(DM->LoadBasicImage(&other, "item", "e1"), -1);

        // Cleared and saved: the row stays, without a picture.
        again.ClearPicture();
        // The save finds the row through the Tag that LoadBasicImage set, so ClearPicture must
        // leave the Tag alone.
        QVERIFY(DM->SaveBasicImage(&again, "ITEM", "E1"));
        QVERIFY(PictureRow(index, nullptr, &stored));
        QVERIFY(stored.isEmpty());
        QCOMPARE(Count(), 1);
    }

    // A pixmap set directly brings no file bytes along, so the save has to encode it itself. PNG
    // is lossless, which is why the exact green can be expected afterwards.
    void aPastedPictureIsStoredAsPng()
    {
        TImage image;
        image.setPixmap(QPixmap::fromImage(QImage::fromData(PictureBytes(Qt::green))));   // as the picture menu pastes
        QVERIFY(DM->SaveBasicImage(&image, "WAREHOUSE", "W1"));
        QByteArray stored;
        QVERIFY(PictureRow(image.Tag(), nullptr, &stored));
        // The first four bytes of the PNG signature. The hex escape ends after 89 because P is not
        // a hex digit.
        QVERIFY(stored.startsWith("\x89PNG"));
        QCOMPARE(ColorOf(stored), QColor(Qt::green));
    }

    void aTagOfAnotherRecordsRowIsNotOverwritten()
    {
        // Row 7 now belongs to another record (its key was freed and taken again).
        AddPicture(7, "CUSTOMER", "C9", "theirs", PictureBytes(Qt::red));
        TImage image;
        // Simulates a window that still holds number 7 from earlier. The save must check that row
        // 7 belongs to ITEM/E1, and since it belongs to CUSTOMER/C9, store the picture under a new
        // number.
        image.SetTag(7);
        QVERIFY(image.LoadFromBytes(PictureBytes(Qt::blue)));
        QVERIFY(DM->SaveBasicImage(&image, "ITEM", "E1"));
        QVERIFY(image.Tag() != 7);
        QByteArray theirs;
        QString owner;
        QVERIFY(PictureRow(7, nullptr, &theirs, &owner));
        QCOMPARE(owner, QString("CUSTOMER/C9"));
        QCOMPARE(ColorOf(theirs), QColor(Qt::red));
        QVERIFY(PictureRow(image.Tag(), nullptr, nullptr, &owner));
        QCOMPARE(owner, QString("ITEM/E1"));
    }

    // SaveBasicImage has to take part in a transaction that is already open. If it committed on
    // its own, the row would survive the rollback and the last count would be 1.
    void aPictureSavedInARolledBackSaveIsNotKept()
    {
        TImage image;
        QVERIFY(image.LoadFromBytes(PictureBytes(Qt::blue)));
        {
            // No commit is called in this block, so leaving it rolls the work back through the
            // destructor. The count of 1 inside shows that the row really was written first.
            TDatabase::TTransaction save(Db());   // the work window's save
            QVERIFY(save.Started());
            QVERIFY(DM->SaveBasicImage(&image, "INSTALLINF", "I1"));
            QCOMPARE(Count(), 1);
        }   // rolled back: a later step of the save failed
        QCOMPARE(Count(), 0);
    }

    void aPictureThatDoesNotReadShowsNone()
    {
        AddPicture(3, "ITEM", "E1", "broken", QByteArray("not a picture at all"));
        TImage image;
        // The row number 3 comes back although nothing can be drawn. This keeps "row with
        // unreadable data" apart from "no row", which gives -1, so a later save can still address
        // the row.
        QCOMPARE(DM->LoadBasicImage(&image, "ITEM", "E1"), 3);
        QVERIFY(!image.HasGraphic());
    }

    // ---- rich-text memos

    void memoColumnsHoldRtf()
    {
        QTextEdit edit;
        QTextCursor c(edit.document());
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        c.insertText(QStringLiteral("설치 완료 "), bold);
        c.insertText("ok");
        TParams params{{":C", "I1"}};
        // SaveRTF adds the memo to params under the name :M. It must run before the INSERT, which
        // binds both :C and :M from the same map.
        DM->SaveRTF(&edit, params, ":M");
        QVERIFY(Db().Exec("INSERT INTO INSTALLINF (CODE, CUSTOMERCODE, ITEMCODE, MEMO) VALUES (:C, 'C1', 'E1', :M)", params));
        QSqlQuery q = Db().NewQuery();
        QVERIFY(Db().Exec(q, "SELECT MEMO FROM INSTALLINF WHERE CODE = 'I1'"));
        QVERIFY(q.next());
        QVERIFY(q.value(0).toByteArray().startsWith("{\\rtf1"));
        QTextEdit back;
        DM->LoadRTF(&back, q, "MEMO");
        QCOMPARE(back.toPlainText(), QStringLiteral("설치 완료 ok"));
        // The first fragment of the first block is the bold run, so this proves that formatting
        // survives the round trip along with the text.
        QCOMPARE(back.document()->begin().begin().fragment().charFormat().fontWeight(), int(QFont::Bold));

        // An older memo of plain text shows as it is; none empties the editor.
        DM->LoadRTF(&back, QVariant(QByteArray("plain note")));
        QCOMPARE(back.toPlainText(), QString("plain note"));
        // The editor still holds "plain note" here, so an empty result shows that a null value
        // clears old text.
        DM->LoadRTF(&back, QVariant(QMetaType(QMetaType::QByteArray)));
        QVERIFY(back.toPlainText().isEmpty());
    }

    void richTextEditorTakesTheEditOverOnlyOnClose_data()
    {
        QTest::addColumn<bool>("closeButton");
        QTest::newRow("닫기 takes the edit over") << true;
        QTest::newRow("the window's X discards it") << false;
    }
    // WorkByRichEdit blocks while its window is open, so the queued answer does the editing from
    // inside. The source must follow the edit, text and bold alike, when the Close button ends it,
    // and keep its old text otherwise.
    void richTextEditorTakesTheEditOverOnlyOnClose()
    {
        QFETCH(bool, closeButton);
        QTextEdit source;
        source.setPlainText("check the filter");
        TModalAnswerer answer("FormRichEditer");
        answer.Add([closeButton](QWidget* w) {
            auto* editor = static_cast<TFormRichEditer*>(w);
            QCOMPARE(editor->MemoContent->toPlainText(), QString("check the filter"));
            editor->MemoContent->selectAll();
            editor->BoldButton->click();
            // Moving the cursor drops the selection; without this the typed text would replace the
            // whole memo instead of extending it.
            editor->MemoContent->moveCursor(QTextCursor::End);
            QTest::keyClicks(editor->MemoContent, " now");
            if (closeButton) editor->BtnClose->click();
            else editor->close();
        });
        DM->WorkByRichEdit(&source);
        // Proves that the window opened and used its answer. Without it the discard case would
        // pass even if no editor had appeared.
        QVERIFY(answer.Done());
        if (closeButton) {
            QCOMPARE(source.toPlainText(), QString("check the filter now"));
            QCOMPARE(source.document()->begin().begin().fragment().charFormat().fontWeight(), int(QFont::Bold));
        } else {
            QCOMPARE(source.toPlainText(), QString("check the filter"));
        }
    }

    void memoEditorCopiesBackOnOk_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("after");
        QTest::newRow("Ok") << "BtnOk" << "old text, added";
        QTest::newRow("Cancel") << "BtnCancel" << "old text";
    }
    void memoEditorCopiesBackOnOk()
    {
        QFETCH(QString, button);
        QFETCH(QString, after);
        QPlainTextEdit memo;
        memo.setPlainText("old text");
        TModalAnswerer answer("FormMemoEditer");
        answer.Add([button](QWidget* w) {
            auto* editor = static_cast<TFormMemoEditer*>(w);
            editor->Memo->moveCursor(QTextCursor::End);
            QTest::keyClicks(editor->Memo, ", added");
            // The button is looked up by object name, so the names in the data rows must match
            // those in the form.
            editor->findChild<QPushButton*>(button)->click();
        });
        TFormMemoEditer::EditMemo(&memo);
        QCOMPARE(memo.toPlainText(), after);
    }

    // ---- the viewer

    void viewerListsTheRecordsPictures()
    {
        AddPicture(1, "ITEM", "E1", "front", PictureBytes(Qt::red));
        AddPicture(2, "item", "e1", "written in lower case", QVariant(QMetaType(QMetaType::QByteArray)));
        AddPicture(3, "ITEM", "E2", "another item", PictureBytes(Qt::blue));
        DM->ViewImage("ITEM", "E1", nullptr);
        QVERIFY(Viewer() && Viewer()->isVisible());
        QVERIFY(Viewer()->PanelTitle->Caption().endsWith(":  E1 - Pump P-100"));
        // Row 0 of the grid is the heading, so mid(1) skips it and picture rows count from 1.
        QCOMPARE(Grid()->Cols(1).mid(1), QStringList({"front", "written in lower case"}));
        // The first row is shown.
        QCOMPARE(Viewer()->EditLink->text(), QString("https://example.com/a"));
        QCOMPARE(Viewer()->EditMemo->toPlainText(), QString("memo front"));
        QCOMPARE(ColorOf(Viewer()->ImageView->GraphicBytes()), QColor(Qt::red));
        // The arguments are column, then row. DisplayImage is then called for the same row, so the
        // grid's current row and the shown details agree.
        Grid()->SetCurrent(1, 2);
        Viewer()->DisplayImage(2);
        // Row 2 has no picture, so the red one from row 1 must not stay on screen.
        QVERIFY(!Viewer()->ImageView->HasGraphic());

        // Minimised, it is only restored: it still shows the first record.
        Viewer()->showMinimized();
        DM->ViewImage("ITEM", "E2", nullptr);
        QVERIFY(!Viewer()->isMinimized());
        QCOMPARE(Viewer()->Code, QString("E1"));
    }

    // Numbers shown for new rows are provisional. The test lets another writer take one of them
    // before the save, then checks that the viewer picks free numbers and leaves the other row
    // alone.
    void newPicturesGetTheirOwnNumbersAtTheSave()
    {
        DM->ViewImage("INSTALLINF", "I7", nullptr);
        TImage callerImage;   // the installation window's picture
        // Links the viewer to the image of the calling window, so that a save can pass the row
        // number back through its Tag.
        Viewer()->orgImage = &callerImage;
        TModalAnswerer subject("InputSubject");
        // The answers are used in order, one for each click on New.
        subject.Add(Subject(QStringLiteral("설치 전")));
        subject.Add(Subject("after"));
        Viewer()->BtnNew->click();
        const QString red = WriteFile("red.png", PictureBytes(Qt::red));
        ChooseFileAnswer(red);
        Viewer()->BtnPictureChange->click();
        Viewer()->BtnNew->click();
        QVERIFY(subject.Done());
        QCOMPARE(Grid()->Cols(1).mid(1), QStringList({QStringLiteral("설치 전"), "after"}));
        // Neither row is in the table yet, so the second number cannot come from the stored
        // maximum alone; the rows already in the grid count too.
        QVERIFY(Grid()->Cells(0, 1) != Grid()->Cells(0, 2));
        QCOMPARE(Count(), 0);   // nothing is written before "Save"

        // Another workstation takes the number shown for the first row meanwhile.
        const int shown = Grid()->Cells(0, 1).toInt();
        AddPicture(shown, "ITEM", "E1", "elsewhere", QVariant(QMetaType(QMetaType::QByteArray)));

        Grid()->SetCurrent(1, 1);
        Viewer()->DisplayImage(1);
        // The picture is chosen again for row 1, because the second New and the reload of the row
        // came after the first choice without a save.
        ChooseFileAnswer(red);
        Viewer()->BtnPictureChange->click();
        Viewer()->BtnSave->click();
        Grid()->SetCurrent(1, 2);
        Viewer()->DisplayImage(2);
        QTest::keyClicks(Viewer()->EditLink, "https://example.com/after");
        Viewer()->BtnSave->click();

        QCOMPARE(Count("OBJTABLE = 'INSTALLINF' AND CODE = 'I7'"), 2);
        // Read again after the saves: column 0 now holds the numbers really stored, which differ
        // from the one shown before.
        const int first = Grid()->Cells(0, 1).toInt();
        const int second = Grid()->Cells(0, 2).toInt();
        QVERIFY(first != shown && second != shown && first != second);
        QString subjectText;
        QByteArray picture;
        QVERIFY(PictureRow(first, &subjectText, &picture));
        QCOMPARE(subjectText, QStringLiteral("설치 전"));
        QCOMPARE(picture, PictureBytes(Qt::red));   // the chosen file's own bytes
        QVERIFY(PictureRow(shown, &subjectText));
        QCOMPARE(subjectText, QString("elsewhere"));   // untouched
        // The caller's picture now refers to the row saved last.
        QCOMPARE(callerImage.Tag(), second);
    }

    void savingNeedsTheWriteRight()
    {
        AddPicture(1, "ITEM", "E1", "front", PictureBytes(Qt::red));
        DM->ViewImage("ITEM", "E1", nullptr);
        // 1 | 8 gives 9, which lacks the write bit 2. It is set after the viewer is open, so the
        // buttons have to check the right at the click.
        My->curAuthorize[27] = 1 | 8;   // read and output only
        TMessageRecorder rec;
        Viewer()->BtnClear->click();
        Viewer()->BtnSave->click();
        Viewer()->BtnNew->click();
        // Three clicks give two refusals. The subject prompt has no queued answer here, so New
        // must stop before asking for one.
        QCOMPARE(rec.texts, QStringList({"kim : " + My->msgs[14], "kim : " + My->msgs[14]}));
        QByteArray picture;
        QVERIFY(PictureRow(1, nullptr, &picture));
        QCOMPARE(ColorOf(picture), QColor(Qt::red));
    }

    void clearedOrPastedPicturesAreSaved()
    {
        AddPicture(1, "ITEM", "E1", "front", PictureBytes(Qt::red));
        DM->ViewImage("ITEM", "E1", nullptr);
        Viewer()->BtnClear->click();
        Viewer()->BtnSave->click();
        QByteArray picture;
        QVERIFY(PictureRow(1, nullptr, &picture));
        QVERIFY(picture.isEmpty());

        QGuiApplication::clipboard()->setImage(QImage::fromData(PictureBytes(Qt::green)));
        // The paste key goes to this button, so the viewer has to handle the shortcut while one of
        // its buttons has the focus.
        Viewer()->BtnPictureChange->setFocus();
        QTest::keySequence(Viewer()->BtnPictureChange, QKeySequence::Paste);
        Viewer()->BtnSave->click();
        QVERIFY(PictureRow(1, nullptr, &picture));
        QCOMPARE(ColorOf(picture), QColor(Qt::green));
    }

    void aFileThatIsNoPictureChangesNothing()
    {
        AddPicture(1, "ITEM", "E1", "front", PictureBytes(Qt::red));
        DM->ViewImage("ITEM", "E1", nullptr);
        // The name ends in .png but the content is text, so the decision must rest on reading the
        // bytes. One message appears and the picture on screen stays.
        ChooseFileAnswer(WriteFile("notes.png", "just text"));
        TMessageRecorder rec;
        Viewer()->BtnPictureChange->click();
        QCOMPARE(rec.texts.size(), 1);
        QCOMPARE(ColorOf(Viewer()->ImageView->GraphicBytes()), QColor(Qt::red));
    }

    void deletingAPicture_data()
    {
        QTest::addColumn<int>("answer");
        // The expected number of rows afterwards. It also serves as a flag: 1 means the caller
        // keeps Tag 1 and its picture, 0 means Tag -1 and none.
        QTest::addColumn<int>("left");
        QTest::newRow("confirmed") << int(QMessageBox::Yes) << 0;
        QTest::newRow("not confirmed") << int(QMessageBox::No) << 1;
    }
    void deletingAPicture()
    {
        QFETCH(int, answer);
        QFETCH(int, left);
        AddPicture(1, "ITEM", "E1", "front", PictureBytes(Qt::red));
        TImage callerImage;
        QCOMPARE(DM->LoadBasicImage(&callerImage, "ITEM", "E1"), 1);
        DM->ViewImage("ITEM", "E1", &callerImage);
        TMessageRecorder rec;
        // Set before the click, since Delete asks its question at once and acts on this reply.
        rec.Answer(answer);
        Viewer()->BtnDelete->click();
        QCOMPARE(rec.texts, QStringList{My->msgs[18]});
        QCOMPARE(Count(), left);
        // The window that showed it no longer points at a row that is gone.
        QCOMPARE(callerImage.Tag(), left ? 1 : -1);
        QCOMPARE(callerImage.HasGraphic(), bool(left));
    }

    void linksOpenOnlyAsWebPagesOrFilesThatArePrograms_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("opens");
        QTest::newRow("https page") << "https://tovrix.example/manual" << true;
        QTest::newRow("http page") << "http://192.168.0.10/status" << true;
        QTest::newRow("other scheme") << "ftp://server/file" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        // Names starting with @ are placeholders that the test swaps for real paths, because the
        // home folder is not known until the test runs.
        QTest::newRow("existing file") << "@file" << true;
        QTest::newRow("existing folder") << "@folder" << true;
        QTest::newRow("program") << "@program" << false;
        QTest::newRow("missing file") << "/no/such/file.pdf" << false;
        // The same file name passes with its full path in the "existing file" row; without a
        // folder it is refused.
        QTest::newRow("relative path") << "manual.pdf" << false;
    }
    void linksOpenOnlyAsWebPagesOrFilesThatArePrograms()
    {
        QFETCH(QString, link);
        QFETCH(bool, opens);
        if (link == "@file") link = WriteFile("manual.pdf", "%PDF");
        if (link == "@folder") link = m_env->Home().Path();
        if (link == "@program") {
            link = WriteFile("run.sh", "#!/bin/sh\n");
            // The owner's execute permission is set so that the file counts as a program on
            // systems that use such a bit. It exists and has a full path, so neither of those can
            // explain the refusal.
            QFile::setPermissions(link, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        QCOMPARE(TMyPicture::IsOpenableLink(link), opens);
    }
};

// The class with Q_OBJECT is declared in a .cpp, so the generated .moc must be included below it
// or the slots would have no meta-object code.
QTEST_MAIN(TstPicture)
#include "tst_picture.moc"
