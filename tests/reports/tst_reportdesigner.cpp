/*
 * Qt Test suite that drives the report designer through its own calls and through synthetic mouse,
 * key and drop events, then checks the template in memory, the saved file and the windows built
 * around the designer. Tests that need a real template work on a writable copy of the shipped one
 * in a temporary folder, so edits and failed saves never touch the original. The designer's
 * questions and error messages go through static hooks that initTestCase replaces, with errors
 * collected in a list emptied before each test. Hooks and interface language are shared by the
 * whole run, so a test that changes them has to put them back.
 */
#include "platform/FormwrightWindow.h"
#include "platform/ReportDesigner.h"
#include "platform/ReportDesignerCanvas.h"
#include "platform/ReportDesignerTexts.h"
#include "platform/ReportPreview.h"
#include "reports/ReportShow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QMimeData>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {
// TOV_BIN_DIR must expand to a string literal, since it is joined to the rest of the path at
// compile time.
const QString kShipped = QStringLiteral(TOV_BIN_DIR "/Report/InstallInf.fr3");

// A file that cannot be opened and an empty file both give an empty array.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Compares position and size with a tolerance of 0.01 on each value: a left of 130.004 passes for
// 130, while 130.02 does not.
bool Near(const QRectF& a, const QRectF& b)
{
    return std::abs(a.left() - b.left()) < 0.01 && std::abs(a.top() - b.top()) < 0.01 &&
           std::abs(a.width() - b.width()) < 0.01 && std::abs(a.height() - b.height()) < 0.01;
}
}

class TstReportDesigner : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Texts passed to the ShowErrorMessage hook, in order. Tests compare its size, so each
    // reported failure must add exactly one entry.
    QStringList m_errors;
    // The path the AskSaveFile hook answers with; a test sets it before it triggers Save as.
    QString m_saveAs;

    // Gives the path of a fresh writable copy, or an empty string when the copy fails.
    QString CopyShipped(const QString& name)
    {
        const QString path = m_dir.filePath(name);
        // QFile::copy refuses to overwrite, so a copy left under the same name has to go first.
        QFile::remove(path);
        if (!QFile::copy(kShipped, path)) return {};
        // The copy takes over the permissions of its source, so a read-only shipped file would
        // otherwise block the tests that save.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QFile::exists(kShipped));
        TDesignerTexts::SetLanguage(TDesignerTexts::TLang::English);
        // The hooks are static, so they also serve the designers inside TForm1 and the dialog, and
        // no modal box waits for a user.
        TReportDesigner::ShowErrorMessage = [this](QWidget*, const QString& text) { m_errors << text; };
        TReportDesigner::AskSaveFile = [this](QWidget*, const QString&, const QString&) { return m_saveAs; };
        // Answer 1 lets a window with unsaved changes close; designFromTheProgram uses 2 for
        // cancel.
        TReportDesigner::AskSaveChanges = [](QWidget*) { return 1; };
    }
    // Runs before every test function and every data row, so error counts start at zero.
    void init() { m_errors.clear(); }

    // A memo and a barcode added to the delivery statement, moved and sized
    // by mouse, keys and the inspector, undone and redone, saved and read back.
    void editSaveAndReadBack()
    {
        const QString path = CopyShipped(QStringLiteral("delivery.fr3"));
        TReportDesigner d;
        d.resize(1000, 700);
        d.show();
        QVERIFY(d.LoadFile(path));
        // Loading leaves no undo step, so the undos below meet only edits made here.
        QVERIFY(!d.CanUndo());
        const QString memo = d.InsertObject(TRptObjectKind::Memo, QStringLiteral("ReportTitle1"), QRectF(10, 150, 40, 6),
                                            QStringLiteral("Note [Date]"));
        const QString bar = d.InsertObject(TRptObjectKind::Barcode, QStringLiteral("ReportTitle1"), QRectF(120, 150, 50, 15),
                                           QStringLiteral("INS-0001"));
        QVERIFY(!memo.isEmpty() && !bar.isEmpty() && memo != bar);
        // Inserting an object selects it and drops the earlier selection.
        QCOMPARE(d.Selection(), QStringList{bar});

        // Drag the barcode 10 mm right and 5 mm down on the canvas.
        TDesignCanvas* c = d.Canvas;
        // Object rectangles are in millimetres and mouse positions in pixels; k converts between
        // them.
        const double k = c->PxPerMM();
        const QRectF r = c->ObjectRect(bar);
        const QPoint from = (r.center() * k).toPoint();
        // Rounding to pixels makes the drag slightly inexact. With k at 3.78, 10 mm becomes 38 px,
        // or about 10.05 mm, and only snapping to the grid brings the result within Near's
        // tolerance.
        const QPoint to = from + QPoint(qRound(10 * k), qRound(5 * k));
        QTest::mousePress(c, Qt::LeftButton, Qt::NoModifier, from);
        // A move has no button of its own, so the held left button goes into the buttons argument.
        // sendEvent delivers at once, before the release.
        QMouseEvent move(QEvent::MouseMove, to, c->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(c, &move);
        QTest::mouseRelease(c, Qt::LeftButton, Qt::NoModifier, to);
        QVERIFY2(Near(d.Template().FindObject(bar)->rect, QRectF(130, 155, 50, 15)), "the drag moves by whole grid steps");

        // The memo: selected by a click, nudged with the arrow keys, resized in the inspector.
        d.SetSelection({memo});
        c->setFocus();
        // A plain arrow key moves the object by 1 mm and Shift with an arrow resizes it by 1 mm:
        // left goes from 10 to 11, height from 6 to 7.
        QTest::keyClick(c, Qt::Key_Right);
        QTest::keyClick(c, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(d.Template().FindObject(memo)->rect, QRectF(11, 150, 40, 7));
        QVERIFY(d.SetProperty(memo, QStringLiteral("Width"), QStringLiteral("60")));
        QString error;
        // A value that is not a number is refused with a message quoting it. It must change
        // nothing and leave no undo step, or the first undo below would not reach the resize.
        QVERIFY(!d.SetProperty(memo, QStringLiteral("Width"), QStringLiteral("wide"), &error));
        QVERIFY(error.contains(QStringLiteral("wide")));
        QCOMPARE(d.Template().FindObject(memo)->rect, QRectF(11, 150, 60, 7));

        // Undo walks back through the resize and the nudges; redo returns.
        d.Undo();
        QCOMPARE(d.Template().FindObject(memo)->rect, QRectF(11, 150, 40, 7));
        // Each key press is a step of its own, so two undos are needed to get from (11, 150, 40,
        // 7) back to (10, 150, 40, 6).
        d.Undo();
        d.Undo();
        QCOMPARE(d.Template().FindObject(memo)->rect, QRectF(10, 150, 40, 6));
        d.Redo();
        d.Redo();
        d.Redo();
        QCOMPARE(d.Template().FindObject(memo)->rect, QRectF(11, 150, 60, 7));
        QVERIFY(!d.CanRedo());

        // Names stay unique, whatever their letter case.
        QVERIFY(!d.Rename(memo, QStringLiteral("memomycoName"), &error));
        QVERIFY(error.contains(QStringLiteral("memomycoName")));
        // After this the variable bar holds an outdated name; later lookups use BarDocNo.
        QVERIFY(d.Rename(bar, QStringLiteral("BarDocNo")));
        d.SetSelection({QStringLiteral("BarDocNo")});
        d.Copy();
        d.Paste();
        // Pasting selects the copy, which gets a new name, so DeleteSelection below removes the
        // copy and leaves BarDocNo in place.
        QCOMPARE(d.Selection().size(), 1);
        QVERIFY(d.Selection().first().compare(QStringLiteral("BarDocNo"), Qt::CaseInsensitive) != 0);
        QVERIFY(d.Template().DuplicateName().isEmpty());
        d.DeleteSelection();

        QVERIFY(d.Modified());
        QVERIFY(d.SaveFile(path));
        QVERIFY(!d.Modified());
        // A separate template reads the file, so the checks rest on what was written and not on
        // the designer's memory.
        TReportTemplate back;
        QVERIFY(back.LoadFromFile(path, &error));
        const TRptObject* m = back.FindObject(memo);
        // The lower-case spelling is deliberate: lookup by name ignores letter case, as the
        // uniqueness rule does.
        const TRptObject* b = back.FindObject(QStringLiteral("bardocno"));
        QVERIFY(m && b);
        QCOMPARE(m->kind, TRptObjectKind::Memo);
        QCOMPARE(m->text, QStringLiteral("Note [Date]"));
        QVERIFY(Near(m->rect, QRectF(11, 150, 60, 7)));
        QCOMPARE(b->kind, TRptObjectKind::Barcode);
        QCOMPARE(b->text, QStringLiteral("INS-0001"));
        QVERIFY(Near(b->rect, QRectF(130, 155, 50, 15)));
        // Equal counts show that saving neither lost nor doubled an object and that the deleted
        // copy is not in the file.
        QCOMPARE(back.Objects().size(), d.Template().Objects().size());
        QVERIFY(back.FindObject(QStringLiteral("MemoMyCoName")));
        QVERIFY(m_errors.isEmpty());
    }

    // Bands, alignment, order, groups and find/replace on one small report.
    void bandsAlignGroupsAndReplace()
    {
        TReportDesigner d;
        d.show();
        d.NewReport();
        const QString band = d.InsertBand(TRptBandKind::PageFooter);
        QCOMPARE(d.Template().pages[0].bands.last().name, band);
        // A band's place follows from its kind, not from the order of the calls: the header is
        // inserted after the footer yet lands at index 1.
        const QString header = d.InsertBand(TRptBandKind::PageHeader);
        QCOMPARE(d.Template().pages[0].bands[1].name, header);
        QVERIFY(d.SetBandHeight(header, 12));
        QVERIFY(d.SetProperty(QStringLiteral("MasterData1"), QStringLiteral("DataSet"), QStringLiteral("DSQryReport")));
        const QString a = d.InsertObject(TRptObjectKind::Memo, QStringLiteral("MasterData1"), QRectF(5, 1, 20, 5), QStringLiteral("alpha"));
        const QString b = d.InsertObject(TRptObjectKind::Memo, QStringLiteral("MasterData1"), QRectF(40, 2, 30, 4), QStringLiteral("beta alpha"));
        d.SetSelection({a, b});
        d.AlignSelection(TReportDesigner::TAlign::Top);
        // The memos start at tops 1 and 2; aligning moves b up to 1.
        QCOMPARE(d.Template().FindObject(b)->rect.top(), 1.0);
        d.SendToBack();
        // The band's object list runs from back to front, and the two selected memos keep a ahead
        // of b.
        QCOMPARE(d.Template().FindBand(QStringLiteral("MasterData1"))->objects.first().name, a);
        d.Group();
        // Selecting one member of a group selects the whole group, hence the size of 2. Ungroup
        // then acts on both, and b can be selected alone again.
        d.SetSelection({b});
        QCOMPARE(d.Selection().size(), 2);
        d.Ungroup();
        d.SetSelection({b});
        QCOMPARE(d.Selection(), QStringList{b});
        // The search ignores case and the result counts replacements: one in "alpha" and one in
        // "beta alpha".
        QCOMPARE(d.ReplaceAll(QStringLiteral("ALPHA"), QStringLiteral("gamma")), 2);
        QCOMPARE(d.Template().FindObject(b)->text, QStringLiteral("beta gamma"));
        QVERIFY(d.FindNext(QStringLiteral("gamma")));
        QVERIFY(!d.FindNext(QStringLiteral("delta")));
        // A field of the data tree dropped on the data band makes a memo of it.
        d.SetDataSets({QStringLiteral("DSQryReport")});
        // SetDataSets gave only the name of the data set, so ItemName can come only from this
        // memo's expression. The lower-case query shows that the data set name is matched without
        // regard to case.
        d.SetProperty(a, QStringLiteral("Text"), QStringLiteral("[DSQryReport.\"ItemName\"]"));
        QCOMPARE(d.FieldsOf(QStringLiteral("dsqryreport")), QStringList{QStringLiteral("ItemName")});
        {
            TDesignCanvas* c = d.Canvas;
            const QRectF bandRect = c->BandRect(*d.Template().FindBand(QStringLiteral("MasterData1")));
            // The memos span 5 to 25 and 40 to 70 mm across, so a point 100 mm from the band's
            // left edge hits the bare band.
            const QPointF at = QPointF(bandRect.left() + 100, bandRect.top() + 1) * c->PxPerMM();
            // The events only borrow this object, so it has to outlive both the enter and the
            // drop.
            QMimeData mime;
            mime.setData(QStringLiteral("application/x-formwright-expression"), QByteArray("[DSQryReport.\"Qty\"]"));
            QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(c, &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(c, &drop);
            QCOMPARE(d.Selection().size(), 1);
            const TRptObject* dropped = d.Template().FindObject(d.Selection().first());
            QCOMPARE(dropped->kind, TRptObjectKind::Memo);
            QCOMPARE(dropped->text, QStringLiteral("[DSQryReport.\"Qty\"]"));
            // A dropped field joins the end of the list, in front of the other objects.
            QCOMPARE(d.Template().FindBand(QStringLiteral("MasterData1"))->objects.last().name, dropped->name);
        }
        QVERIFY(d.DeleteBand(header));
        QVERIFY(!d.Template().FindBand(header));
        d.Undo();
        QVERIFY(d.Template().FindBand(header));
        // Objects the format cannot hold are there, disabled, saying so.
        for (const char* n : {"InsertOleCmd", "InsertCrossCmd", "InsertChartCmd", "DatabaseCmd", "NewDialogCmd", "DotMatrixCmd", "EncryptCmd"}) {
            QAction* act = d.ActionNamed(QString::fromLatin1(n));
            // The command's name is the failure message, so a failed check tells which command it
            // was.
            QVERIFY2(act && !act->isEnabled() && !act->toolTip().isEmpty(), n);
        }
    }

    // A broken file and a failed save are reported and lose nothing.
    void brokenFileAndFailedSave()
    {
        const QString path = CopyShipped(QStringLiteral("keep.fr3"));
        // Taken before any edit, to prove later that the failed save left the file byte for byte
        // as it was.
        const QByteArray original = ReadAll(path);
        TReportDesigner d;
        QVERIFY(d.LoadFile(path));
        // This unsaved memo is the witness: if a failed load replaced the template, it would be
        // gone.
        const QString memo = d.InsertObject(TRptObjectKind::Memo, QStringLiteral("ReportTitle1"), QRectF(0, 0, 10, 5));
        const QString broken = m_dir.filePath(QStringLiteral("broken.fr3"));
        {
            QFile f(broken);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The text breaks off in the middle of an attribute, so it cannot be parsed as XML.
            f.write("<Report format=\"1\"><Page><Band kind=");
        }
        QVERIFY(!d.LoadFile(broken));
        QCOMPARE(m_errors.size(), 1);
        QVERIFY(d.Template().FindObject(memo));
        QCOMPARE(d.FileName(), QFileInfo(path).absoluteFilePath());
        QVERIFY(!d.LoadFile(m_dir.filePath(QStringLiteral("missing.fr3"))));
        QCOMPARE(m_errors.size(), 2);
        // A folder where the file should go: the save fails, the template is whole.
        const QString blocked = m_dir.filePath(QStringLiteral("keep.fr3/inside.fr3"));
        // keep.fr3 is a plain file, so nothing can be created beneath it and the save must fail.
        QVERIFY(!d.SaveFile(blocked));
        QCOMPARE(m_errors.size(), 3);
        QCOMPARE(ReadAll(path), original);
        // The edits still count as unsaved after the failure.
        QVERIFY(d.Modified());
    }

    // Formwright's window: the caption, the menu bound to the designer, the
    // preview prepared anew at every switch, Save as.
    void formwrightWindow()
    {
        const QString path = CopyShipped(QStringLiteral("my delivery statement.fr3"));
        TForm1 form(path);
        form.show();
        QVERIFY(form.Loaded());
        QCOMPARE(form.windowTitle(), QDir::toNativeSeparators(path));
        TReportDesigner* d = form.frxDesigner1;
        QAction* undo = d->ActionNamed(QStringLiteral("UndoCmd"));
        bool inMenu = false;
        // Looks for the very same QAction among the direct entries of each top-level menu, so its
        // enabled state is shared by menu and designer.
        for (QAction* top : form.menuBar()->actions())
            if (top->menu() && top->menu()->actions().contains(undo)) inMenu = true;
        QVERIFY(inMenu);
        QVERIFY(!undo->isEnabled());
        d->InsertObject(TRptObjectKind::Memo, QStringLiteral("ReportTitle1"), QRectF(0, 230, 80, 6), QStringLiteral("First edit"));
        QVERIFY(undo->isEnabled());

        // Preparing the preview hangs on the change of tab. QTabWidget signals only a real change,
        // so the test returns to the designer sheet before it switches here again.
        form.PageControl1->setCurrentWidget(form.PreviewSheet);
        QVERIFY(form.frxPreview1->Report().PageCount() >= 1);
        QVERIFY(form.frxPreview1->Report().PageTexts(0).contains(QStringLiteral("First edit")));
        // Empty memos show their names, so the sample tells where values go.
        QVERIFY(form.frxPreview1->Report().PageTexts(0).contains(QStringLiteral("MemoMyCoName")));
        form.PageControl1->setCurrentWidget(form.DesignerSheet);
        d->SetSelection({d->Selection()});
        QVERIFY(d->SetProperty(d->Selection().first(), QStringLiteral("Text"), QStringLiteral("Second edit")));
        form.PageControl1->setCurrentWidget(form.PreviewSheet);
        QVERIFY(form.frxPreview1->Report().PageTexts(0).contains(QStringLiteral("Second edit")));
        // The old text must be gone, which shows that the report is prepared afresh and not added
        // to.
        QVERIFY(!form.frxPreview1->Report().PageTexts(0).contains(QStringLiteral("First edit")));
        form.PageControl1->setCurrentWidget(form.DesignerSheet);

        // The name has no extension on purpose: Save as must add .fr3, and the window title and
        // WorkFileName must follow the final name.
        m_saveAs = m_dir.filePath(QStringLiteral("saved as copy"));
        d->ActionNamed(QStringLiteral("SaveAsCmd"))->trigger();
        const QString saved = m_saveAs + QStringLiteral(".fr3");
        QVERIFY(QFile::exists(saved));
        QCOMPARE(form.windowTitle(), QDir::toNativeSeparators(saved));
        QCOMPARE(form.WorkFileName, saved);
        QVERIFY(m_errors.isEmpty());
        form.close();
    }

    // The program started as a process with a path holding blanks ends cleanly;
    // a broken file is reported and the program still ends on its own.
    void formwrightProcess_data()
    {
        QTest::addColumn<bool>("broken");
        QTest::addColumn<int>("exitCode");
        // The columns are whether the file is broken and the exit code expected: 0 after a good
        // load, 2 after a failed one.
        QTest::newRow("template") << false << 0;
        QTest::newRow("broken file") << true << 2;
    }
    void formwrightProcess()
    {
        QFETCH(bool, broken);
        QFETCH(int, exitCode);
        const QString path = broken ? m_dir.filePath(QStringLiteral("not a template.fr3"))
                                    : CopyShipped(QStringLiteral("blank name template.fr3"));
        if (broken) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("garbage");
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child needs no display with the offscreen platform.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        // Arguments go as a list without a shell, so the blanks in the path do not split it.
        p.start(QStringLiteral(TOV_BIN_DIR "/Formwright"), {QStringLiteral("--lang=ko"), QStringLiteral("--quit-after-load"), path});
        // Waits at most 20 seconds; a program that hangs or does not start fails here.
        QVERIFY(p.waitForFinished(20000));
        // The exit code means something only after a normal exit, so this comes first.
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), exitCode);
        // The hooks of this process do not reach the child, so its report is read from standard
        // error.
        if (broken) QVERIFY(QString::fromLocal8Bit(p.readAllStandardError()).contains(QStringLiteral("not a template.fr3")));
    }

    // Tov_Rix's design button opens the same designer on the template.
    void designFromTheProgram()
    {
        const QString path = CopyShipped(QStringLiteral("from program.fr3"));
        // The call returns while the dialog is open, so the test can go on working with it.
        TReportDesignerDialog* dlg = TReportShow::Design(path, nullptr, false);
        QVERIFY(dlg);
        QVERIFY(dlg->isVisible());
        QCOMPARE(dlg->Designer->FileName(), QFileInfo(path).absoluteFilePath());
        QVERIFY(dlg->Designer->Template().FindObject(QStringLiteral("MemoMyCoName")));
        // Its menu holds the designer's commands, as Formwright's does.
        auto* bar = dlg->findChild<QMenuBar*>(QStringLiteral("MainMenu1"));
        QVERIFY(bar);
        bool hasPageSettings = false;
        for (QAction* top : bar->actions())
            if (top->menu() && top->menu()->actions().contains(dlg->Designer->ActionNamed(QStringLiteral("PageSettingsCmd"))))
                hasPageSettings = true;
        QVERIFY(hasPageSettings);
        // Turns null when the dialog is destroyed, which makes the check at the end possible
        // without touching a dead object.
        QPointer<TReportDesignerDialog> guard(dlg);
        // Unsaved changes: cancelling the question keeps the window open.
        dlg->Designer->InsertObject(TRptObjectKind::Memo, QStringLiteral("ReportTitle1"), QRectF(0, 0, 10, 5));
        TReportDesigner::AskSaveChanges = [](QWidget*) { return 2; };
        dlg->close();
        QVERIFY(dlg->isVisible());
        // Lets the dialog close, and also restores the shared hook for whatever runs next.
        TReportDesigner::AskSaveChanges = [](QWidget*) { return 1; };
        dlg->close();
        // No event loop runs here, so the dialog's deferred deletion has to be carried out by
        // hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
    }

    void textsInFourLanguages()
    {
        QString missing;
        // Complete puts what it misses into the string, which becomes the failure message.
        QVERIFY2(TDesignerTexts::Complete(&missing), qPrintable(missing));
        // A locale name with a country part is accepted, while an unknown code such as "xx" is
        // refused with false.
        QVERIFY(TDesignerTexts::SetLanguage(QStringLiteral("ko_KR")));
        QCOMPARE(TDesignerTexts::Text("SaveCmd"), QStringLiteral("저장"));
        QVERIFY(!TDesignerTexts::SetLanguage(QStringLiteral("xx")));
        // The language is static, so it goes back to the English set in initTestCase.
        TDesignerTexts::SetLanguage(TDesignerTexts::TLang::English);
    }
};

// Creates the application object that widgets need and runs the slots. The moc output is included
// below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstReportDesigner)
#include "tst_reportdesigner.moc"
