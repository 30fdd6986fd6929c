/*
 * Keeps local settings in a database file: named values in INIFILE, and numbered lists of
 * databases and files. The typed readers and writers convert to text and go through ReadIniData
 * and WriteIniData; window, panel, tree and font routines build on those, while grid columns are
 * handled in bulk. Routines that make several keyed calls take one TConnectionHold and pass false
 * for NeedDBConnect to the calls inside. GetForm also hooks a window's grids and pictures to
 * shared popup menus, whose clicks act on the control remembered at the right click.
 */
#include "core/UnitFDINI.h"

#include "core/Messages.h"
#include "core/MyGridConf.h"
#include "core/Services.h"
#include "platform/UnitMessage.h"
#include "core/UnitMy.h"
#include "platform/Controls.h"
#include "platform/SecretBox.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QAtomicInt>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QSqlError>
#include <QSqlQuery>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

#include <memory>

TFDINI* FDINI = nullptr;

namespace {
constexpr int kRegCfgPageBuffers = 64;
// Stored spelling of booleans. ReadIniBool compares with it exactly, so another spelling here
// would turn the stored settings into false.
const QString kTrue = QStringLiteral("True");
const QString kFalse = QStringLiteral("False");
// IFKEY and IFVALUE together identify a row, so one statement both creates and overwrites a
// setting.
const QString kUpsertIni = QStringLiteral(
    "UPDATE OR INSERT INTO INIFILE (IFKEY, IFVALUE, IFDATA) VALUES (:IFKEY, :IFVALUE, :IFDATA) "
    "MATCHING (IFKEY, IFVALUE)");

// Shared message: the grid has no code column for the info menu items.

QString NextConnectionName()
{
    // Qt tells SQL connections apart by name; the counter gives DBReg0, then DBReg1, so two stores
    // in one process do not share one.
    static QAtomicInt n;
    return QStringLiteral("DBReg%1").arg(n.fetchAndAddRelaxed(1));
}

// The Firebird driver binds a null text as NULL; the lists keep empty texts.
QString NotNull(const QString& s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

// The two lists the list operations may address; anything else is refused.
QString ListTable(const QString& tableName)
{
    // The result is joined into SQL text, where a table name cannot be a bound value, so it must
    // be one of these two literals. "TovFilePath" gives TOVFILEPATH; another name gives an empty
    // text, which callers test before building a statement.
    const QString t = tableName.trimmed().toUpper();
    if (t == QLatin1String("TOVDATABASE") || t == QLatin1String("TOVFILEPATH")) return t;
    return QString();
}

// Window state as the settings keep it: 0 normal, 1 minimised, 2 maximised.
int WindowStateNumber(const QWidget* form)
{
    const Qt::WindowStates s = form->windowState();
    // Minimised is tested first because a window can carry both flags: minimised from maximised
    // counts as 1. Full screen is kept as 2, so it comes back maximised.
    if (s & Qt::WindowMinimized) return 1;
    if (s & (Qt::WindowMaximized | Qt::WindowFullScreen)) return 2;
    return 0;
}

// The area spans the whole virtual desktop, not just the screen under the form. Without a screen
// the rectangle is empty, and then no stored position passes the bounds tests of
// ApplyWindowBounds.
QRect Desktop(const QWidget* form)
{
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->virtualGeometry() : QRect(0, 0, 0, 0);
}

// A size that a fixed-size control would ignore on resize() is set as its fixed size.
void ApplyWidth(QWidget* w, int width)
{
    if (w->minimumWidth() == w->maximumWidth()) w->setFixedWidth(width);
    else w->resize(width, w->height());
}

void ApplyHeight(QWidget* w, int height)
{
    if (w->minimumHeight() == w->maximumHeight()) w->setFixedHeight(height);
    else w->resize(w->width(), height);
}

// Delphi-style colour number (red in the low byte) so that a colour reads back the same.
int ColorNumber(const QColor& c)
{
    // QColor(255, 128, 0) gives 255 + 128 * 256 = 33023, which ColorOfNumber splits again into
    // 255, 128 and 0. The alpha value is not kept.
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

QColor ColorOfNumber(int n)
{
    return QColor(n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF);
}

// One bit for each style: bold and underlined is 1 + 4 = 5. LoadFont tests the same bits, so both
// must change together.
int FontStyle(const QFont& f)
{
    return (f.bold() ? 1 : 0) | (f.italic() ? 2 : 0) | (f.underline() ? 4 : 0) | (f.strikeOut() ? 8 : 0);
}

// The shared messages carry a "%s" where the caller's text goes.
QString FormatMessage(const QString& text, const QString& arg)
{
    QString s = text;
    // Only the first "%s" is replaced, by position, so an argument that itself holds "%s" is not
    // expanded again. A text with neither mark comes back unchanged and the argument is dropped.
    if (s.contains(QLatin1String("%s"))) return s.replace(s.indexOf(QLatin1String("%s")), 2, arg);
    if (s.contains(QLatin1String("%1"))) return s.arg(arg);
    return s;
}

// Grid names and keys are identifiers, but "_" is a wildcard of LIKE.
QString LikePrefix(const QString& prefix)
{
    // The backslash is doubled first; done later, it would double the ones added for "_" and "%".
    // "Grid_1" becomes "GRID\_1%", and the query must name the backslash in its ESCAPE clause.
    QString p = prefix.toUpper();
    p.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    p.replace(QLatin1Char('_'), QLatin1String("\\_"));
    p.replace(QLatin1Char('%'), QLatin1String("\\%"));
    return p + QLatin1Char('%');
}

// The header texts of the sorted column begin with a sort mark.
QString WithoutSortMark(QString text)
{
    // The marks are removed wherever they stand, and trimming drops the blank left beside them, so
    // ShowInfoColumn can compare the bare header.
    text.remove(QChar(0x25BC));
    text.remove(QChar(0x25B2));
    return text.trimmed();
}

} // namespace

TFDINI::TFDINI(QObject* parent) : QObject(parent), DBReg(NextConnectionName())
{
    setObjectName(QStringLiteral("FDINI"));
    // The menus are widgets: a program without a widget application (a
    // command-line tool, a test without windows) has the store without them.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) CreateMenus();
}

// The menus have no parent widget, so Qt would not delete them. The global is cleared only when it
// points to this store, so deleting a second one leaves it alone.
TFDINI::~TFDINI()
{
    DBReg.Disconnect();
    delete PopupMenu;
    delete PopupImage;
    if (FDINI == this) FDINI = nullptr;
}

// Builds both popup menus. The actions are kept in members because the click handlers recognise
// the chosen entry by its pointer, not by its caption.
void TFDINI::CreateMenus()
{
    auto item = [](QMenu* menu, const char* name, const QString& caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    PopupMenu = new QMenu;
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    MenuCopy = item(PopupMenu, "MenuCopy", QStringLiteral("&Copy"));
    MenuPaste = item(PopupMenu, "MenuPaste", QStringLiteral("&Paste"));
    PopupMenu->addSeparator();
    MenuAddup = item(PopupMenu, "MenuAddup", QStringLiteral("&Add up"));
    MenuChart = item(PopupMenu, "MenuChart", QStringLiteral("Chart"));
    PopupMenu->addSeparator();
    MenuAutoWidth = item(PopupMenu, "MenuAutoWidth", QStringLiteral("Auto Width"));
    MenugoTop = item(PopupMenu, "MenugoTop", QStringLiteral("go Top"));
    MenugoBottom = item(PopupMenu, "MenugoBottom", QStringLiteral("go Bottom"));
    PopupMenu->addSeparator();
    MenuCustInfo = item(PopupMenu, "MenuCustInfo", QStringLiteral("Customer Info"));
    MenuItemInfo = item(PopupMenu, "MenuItemInfo", QStringLiteral("Item Info"));

    PopupImage = new QMenu;
    PopupImage->setObjectName(QStringLiteral("PopupImage"));
    MenuImageCopy = item(PopupImage, "MenuImageCopy", QStringLiteral("&Copy"));
    MenuImagePaste = item(PopupImage, "MenuImagePaste", QStringLiteral("&Paste"));
    PopupImage->addSeparator();
    MenuImageClear = item(PopupImage, "MenuImageClear", QStringLiteral("C&lear"));
    // Each connection passes its own action on, so a single handler serves the whole menu.
    for (QAction* a : {MenuCopy, MenuPaste, MenuAddup, MenuChart, MenuAutoWidth, MenugoTop, MenugoBottom,
                       MenuCustInfo, MenuItemInfo})
        connect(a, &QAction::triggered, this, [this, a]() { MenuCopyClick(a); });
    // The customer and item editors these open belong to the master data,
    // which registers them at start: enabled when the menu pops up.
    for (QAction* a : {MenuImageCopy, MenuImagePaste, MenuImageClear})
        connect(a, &QAction::triggered, this, [this, a]() { MenuImageClick(a); });
}

// ------------------------------------------------------------------ REG.CFG

QString TFDINI::RegCfgFileName()
{
    return QStringLiteral("REG.CFG");
}

QString TFDINI::LoginKeyFileName()
{
    return QStringLiteral("LOGIN.KEY");
}

QString TFDINI::RegCfgPath()
{
    // Works before the shared routines exist: without My the program's folder takes the place of
    // its currentDir.
    const QString folder = My ? My->currentDir : TMy::ProgramFolder();
    return QDir(folder).filePath(RegCfgFileName());
}

void TFDINI::SetRegCfgParams()
{
    DBReg.Disconnect();
    const TDbSecrets secrets = My ? My->secrets : TDbSecrets::Defaults();
    DBReg.SetParams(QString(), RegCfgPath(), secrets.adminUser, secrets.adminPassword);
}

bool TFDINI::CreateRegCfgWhenMissing(QString* error)
{
    // An empty name means that no parameters were set yet; the existence test below needs the path
    // from them.
    if (DBReg.DatabaseName().isEmpty()) SetRegCfgParams();
    if (QFile::exists(DBReg.DatabaseName())) return true;
    // The settings are read and written a few rows at a time, and the file is
    // opened for every action: a cache of 64 pages opens it faster than the
    // engine's default of 2048.
    return TDatabase::CreateDatabaseFile(DBReg.DatabaseName(), DBReg.User(), DBReg.Password(), error)
           && TDatabase::SetPageBuffers(DBReg.DatabaseName(), DBReg.User(), DBReg.Password(), kRegCfgPageBuffers, error);
}

// Gate at the start of a store operation: true when the connection can be used. Nested holds do
// not clear the message, so an error of an inner call stays readable after the outer operation
// ends.
bool TFDINI::Held(const TConnectionHold& c)
{
    // The last error is the outermost operation's: it starts empty.
    if (c.Outermost()) m_lastError.clear();
    if (!c.Ok()) SetError(c.Error());
    return c.Ok();
}

// A positive ExeMode gives one window several sets of settings by a number at the end of the key:
// "FormList" with 2 is "FormList2", with 0 it stays "FormList".
QString TFDINI::Section(const QString& ifKey, int ExeMode) const
{
    return ExeMode > 0 ? ifKey + QString::number(ExeMode) : ifKey;
}

// Writes one row and commits nothing; the caller must hold the connection and own the transaction.
// The names go in as upper case because MATCHING compares them as stored, so "Top" and "TOP" stay
// one row.
bool TFDINI::PutValue(const QString& section, const QString& key, const QString& data, QString* error)
{
    QSqlQuery q = DBReg.NewQuery();
    return DBReg.Exec(q, kUpsertIni,
                      {{QStringLiteral(":IFKEY"), section.toUpper()},
                       {QStringLiteral(":IFVALUE"), key.toUpper()},
                       {QStringLiteral(":IFDATA"), NotNull(data)}},
                      error);
}

// ------------------------------------------------------------- keyed values

QString TFDINI::ReadIniData(const QString& ifKey, const QString& ifValue, const QString& def, bool NeedDBConnect,
                            int ExeMode)
{
    // The default comes back without a connection, after a failed statement, for a missing row and
    // for a null or empty value. A setting stored as empty text therefore cannot be told from one
    // that was never stored.
    TConnectionHold c(DBReg, NeedDBConnect);
    if (!Held(c)) return def;
    QSqlQuery q = DBReg.NewQuery();
    QString error;
    if (!DBReg.Exec(q,
                    QStringLiteral("SELECT IFDATA FROM INIFILE WHERE (UPPER(IFKEY) = :IFKEY) AND "
                                   "(UPPER(IFVALUE) = :IFVALUE)"),
                    {{QStringLiteral(":IFKEY"), Section(ifKey, ExeMode).toUpper()},
                     {QStringLiteral(":IFVALUE"), ifValue.toUpper()}},
                    &error)) {
        SetError(error);
        return def;
    }
    if (!q.next() || q.value(0).isNull()) return def;
    // Not TDatabase::Text: a value may end in a blank on purpose (the separator).
    const QString value = q.value(0).toString();
    return value.isEmpty() ? def : value;
}

bool TFDINI::WriteIniData(const QString& ifKey, const QString& ifValue, const QString& ifData, bool NeedDBConnect,
                          int ExeMode)
{
    TConnectionHold c(DBReg, NeedDBConnect);
    if (!Held(c)) return false;
    // A setting that cannot be written is not worth a message: it rolls back.
    TDatabase::TTransaction tx(DBReg);
    if (!tx.Started()) return false;
    if (!PutValue(Section(ifKey, ExeMode), ifValue, ifData, nullptr)) return false;
    return tx.Commit();
}

int TFDINI::ReadIniInteger(const QString& ifKey, const QString& ifValue, int def, bool NeedDBConnect, int ExeMode)
{
    // The default travels through ReadIniData as text, so a missing setting parses back to def.
    // The test of ok catches stored text that is no whole number: "12x" fails and def is returned.
    bool ok = false;
    const int value = ReadIniData(ifKey, ifValue, QString::number(def), NeedDBConnect, ExeMode).trimmed().toInt(&ok);
    return ok ? value : def;
}

bool TFDINI::WriteIniInteger(const QString& ifKey, const QString& ifValue, int value, bool NeedDBConnect, int ExeMode)
{
    return WriteIniData(ifKey, ifValue, QString::number(value), NeedDBConnect, ExeMode);
}

double TFDINI::ReadIniFloat(const QString& ifKey, const QString& ifValue, double def, bool NeedDBConnect, int ExeMode)
{
    // The default locale converts in both directions, and def passes through the same conversion,
    // so a decimal comma is written and read by one rule.
    QLocale loc;
    bool ok = false;
    const double value = loc.toDouble(ReadIniData(ifKey, ifValue, loc.toString(def, 'g', 15), NeedDBConnect, ExeMode)
                                          .trimmed(),
                                      &ok);
    return ok ? value : def;
}

bool TFDINI::WriteIniFloat(const QString& ifKey, const QString& ifValue, double value, bool NeedDBConnect,
                           int ExeMode)
{
    QLocale loc;
    // Without this, 1234.5 could be written with a thousands mark, as "1,234.5".
    loc.setNumberOptions(QLocale::OmitGroupSeparator);
    return WriteIniData(ifKey, ifValue, loc.toString(value, 'g', 15), NeedDBConnect, ExeMode);
}

bool TFDINI::ReadIniBool(const QString& ifKey, const QString& ifValue, bool def, bool NeedDBConnect, int ExeMode)
{
    // Only the exact text "True" is true; other stored text, such as "true" or "1", reads as false
    // and not as def.
    return ReadIniData(ifKey, ifValue, def ? kTrue : kFalse, NeedDBConnect, ExeMode) == kTrue;
}

bool TFDINI::WriteIniBool(const QString& ifKey, const QString& ifValue, bool value, bool NeedDBConnect, int ExeMode)
{
    return WriteIniData(ifKey, ifValue, value ? kTrue : kFalse, NeedDBConnect, ExeMode);
}

void TFDINI::DeleteIniKey(const QString& ifKey, const QString& ifValue, bool NeedDBConnect, int ExeMode)
{
    TConnectionHold c(DBReg, NeedDBConnect);
    if (!Held(c)) return;
    TDatabase::TTransaction tx(DBReg);
    if (!tx.Started()) return;
    QString sql = QStringLiteral("DELETE FROM INIFILE WHERE (UPPER(IFKEY) = :IFKEY)");
    TParams params{{QStringLiteral(":IFKEY"), Section(ifKey, ExeMode).toUpper()}};
    // Without ifValue the condition names the section only, so the whole section is deleted; with
    // it, a single setting goes.
    if (!ifValue.isEmpty()) {
        sql += QStringLiteral(" AND (UPPER(IFVALUE) = :IFVALUE)");
        params.push_back({QStringLiteral(":IFVALUE"), ifValue.toUpper()});
    }
    QSqlQuery q = DBReg.NewQuery();
    if (DBReg.Exec(q, sql, params)) tx.Commit();
}

// ------------------------------------------------------------------ windows

void TFDINI::StoreWindowBounds(QWidget* form, const QString& section)
{
    // Position is the frame's and size is the client area's, which is what move() and resize()
    // take back. The false arguments rely on a hold taken by the caller.
    WriteIniInteger(section, QStringLiteral("Top"), form->y(), false);
    WriteIniInteger(section, QStringLiteral("Left"), form->x(), false);
    WriteIniInteger(section, QStringLiteral("Width"), form->width(), false);
    WriteIniInteger(section, QStringLiteral("Height"), form->height(), false);
}

// Reads the four bounds with the present ones as defaults. With clampToOne a stored Top of -20
// becomes 1; without it, a value of 0 or less leaves that coordinate alone.
void TFDINI::ApplyWindowBounds(QWidget* form, const QString& section, bool clampToOne)
{
    const QRect desk = Desktop(form);
    int top = ReadIniInteger(section, QStringLiteral("Top"), form->y(), false);
    int left = ReadIniInteger(section, QStringLiteral("Left"), form->x(), false);
    const int width = ReadIniInteger(section, QStringLiteral("Width"), form->width(), false);
    const int height = ReadIniInteger(section, QStringLiteral("Height"), form->height(), false);
    if (clampToOne) {
        top = qMax(top, 1);
        left = qMax(left, 1);
    }
    // A position off the desktop (another monitor set-up) is ignored.
    QPoint pos = form->pos();
    // Each axis is judged by itself. On a desktop 1920 wide and 1080 high, Left 2500 and Top 100
    // change only the vertical position.
    if (top > 0 && top < desk.height()) pos.setY(top);
    if (left > 0 && left < desk.width()) pos.setX(left);
    form->move(pos);
    form->resize(width > 0 ? width : form->width(), height > 0 ? height : form->height());
}

// Stores the window with one connection held over the whole walk. The window's object name is the
// section and a child's object name forms its key, so renaming either loses the stored values.
void TFDINI::SetForm(QWidget* form, bool IncludeGrid)
{
    if (!form) return;
    TConnectionHold c(DBReg, true);
    if (!Held(c)) return;
    const QString section = form->objectName();
    const int state = WindowStateNumber(form);
    WriteIniInteger(section, QStringLiteral("WindowState"), state, false);
    // The bounds of a maximised window are those it had before; keep the stored ones.
    if (state == 0) StoreWindowBounds(form, section);
    // findChildren goes down the whole tree, so controls inside panels and pages are reached. A
    // child without a name has no key of its own and is passed over.
    for (QObject* o : form->findChildren<QObject*>()) {
        if (o->objectName().isEmpty()) continue;
        if (auto* grid = AsGrid(o)) {
            // The 3 matches none of the size tests in SetGridSize, so only the column widths are
            // stored.
            if (IncludeGrid) SetGridSize(form, grid, 0, false, 3);
        } else if (auto* tree = qobject_cast<QTreeView*>(o)) {
            SetTreeViewSize(form, tree, 0, false);
        } else if (auto* edit = qobject_cast<TButtonedEdit*>(o)) {
            WriteIniData(section, edit->objectName(), edit->text(), false);
        } else if (auto* panel = qobject_cast<TPanel*>(o); panel && Tag(panel) == 100) {
            const TPanel::TAlign a = panel->Align();
            // A docked panel has one free dimension: the width at the left or right edge, the
            // height at the top or bottom. Other alignments store nothing.
            if (a == TPanel::TAlign::Left || a == TPanel::TAlign::Right) SetPanelSize(form, panel, 0, false, 0);
            else if (a == TPanel::TAlign::Top || a == TPanel::TAlign::Bottom) SetPanelSize(form, panel, 0, false, 1);
        }
    }
}

// Restores bounds and state first, then fills and hooks the children. Even without IncludeGrid the
// grids get their keys and menus; leftOutGrid keeps the keys but gets no popup menu, and
// restoreChoices decides about combo boxes and check boxes.
void TFDINI::GetForm(QWidget* form, bool IncludeGrid, TStringGrid* leftOutGrid, bool restoreChoices)
{
    if (!form) return;
    // The main windows have many grids: say that something is happening.
    std::unique_ptr<TFormMessage> wait;
    const QString upperName = form->objectName().toUpper();
    if (qobject_cast<QApplication*>(QCoreApplication::instance())
        && (upperName == QLatin1String("FORMMAIN") || upperName == QLatin1String("FORMACCOUNTMAIN"))) {
        wait = std::make_unique<TFormMessage>();
        wait->setWindowTitle(QApplication::applicationDisplayName() + QStringLiteral(" Information"));
        wait->LblMessage->setText(QStringLiteral("Now loading ") + QApplication::applicationDisplayName()
                                  + QStringLiteral(" Data ..."));
        wait->LblMessage2->setText(QStringLiteral("Wait a moment."));
        wait->ProgressBar1->hide();
        wait->show();
        // repaint() draws at once instead of queueing, and the event run below leaves out user
        // input so that no click reaches a window only half restored.
        wait->repaint();
        // Painted before the long work starts, not after it.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    TConnectionHold c(DBReg, true);
    if (!Held(c)) {
        // Without the settings the window keeps its design sizes, but its grids and pictures keep their menus.
        for (QObject* o : form->findChildren<QObject*>()) {
            if (auto* grid = AsGrid(o)) HookGrid(grid, grid != leftOutGrid);
            else if (IsImage(o)) HookImage(static_cast<QLabel*>(o));
        }
        return;
    }
    const QString section = form->objectName();
    int state = ReadIniInteger(section, QStringLiteral("WindowState"), 0, false);
    if (state == 1) state = 0;  // a window never reopens minimised
    // The bounds go first so that a maximised window returns to them when restored.
    ApplyWindowBounds(form, section, false);
    // Only these three flags are cleared, so that a window now maximised can come back as normal
    // when state is 0; other flags stay.
    Qt::WindowStates ws = form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
    if (state == 2) ws |= Qt::WindowMaximized;
    if (state == 0 || state == 2) form->setWindowState(ws);

    // Grids and pictures are handled before the name test, because they need their hooks even when
    // unnamed and nothing can be stored for them.
    for (QObject* o : form->findChildren<QObject*>()) {
        if (auto* grid = AsGrid(o)) {
            if (IncludeGrid && !o->objectName().isEmpty()) GetGridSize(form, grid, 0, false, 3);
            HookGrid(grid, grid != leftOutGrid);
            continue;
        }
        if (IsImage(o)) {
            HookImage(static_cast<QLabel*>(o));
            continue;
        }
        if (o->objectName().isEmpty()) continue;
        if (auto* tree = qobject_cast<QTreeView*>(o)) {
            GetTreeViewSize(form, tree, 0, false);
        } else if (auto* edit = qobject_cast<TButtonedEdit*>(o)) {
            edit->setText(ReadIniData(section, edit->objectName(), edit->text(), false));
        } else if (auto* combo = qobject_cast<QComboBox*>(o)) {
            if (restoreChoices) GetComboBox(form, combo, 0, false);
        } else if (auto* box = qobject_cast<QCheckBox*>(o)) {
            if (restoreChoices) GetCheckBox(form, box, 0, false);
        } else if (auto* panel = qobject_cast<TPanel*>(o); panel && Tag(panel) == 100) {
            const TPanel::TAlign a = panel->Align();
            if (a == TPanel::TAlign::Left || a == TPanel::TAlign::Right) GetPanelSize(form, panel, 0, false, 0);
            else if (a == TPanel::TAlign::Top || a == TPanel::TAlign::Bottom) GetPanelSize(form, panel, 0, false, 1);
        }
    }
}

void TFDINI::SetFormSize(QWidget* form, bool NeedDBConnect, int ExeMode)
{
    if (!form) return;
    TConnectionHold c(DBReg, NeedDBConnect);
    if (!Held(c)) return;
    StoreWindowBounds(form, Section(form->objectName(), ExeMode));
}

// Unlike GetForm it asks for the clamp, so a stored position of 0 or less still moves the window,
// to 1. ExeMode must be the one given to SetFormSize.
void TFDINI::GetFormSize(QWidget* form, bool NeedDBConnect, int ExeMode)
{
    if (!form) return;
    TConnectionHold c(DBReg, NeedDBConnect);
    if (!Held(c)) return;
    ApplyWindowBounds(form, Section(form->objectName(), ExeMode), true);
}

// which chooses the dimension: 0 width, 1 height, 2 both, anything else none. WriteIniInteger adds
// ExeMode to the section, so section must stay the plain object name here or the number would be
// appended twice.
void TFDINI::SetPanelSize(QWidget* form, QWidget* panel, int ExeMode, bool NeedDBConnect, int which)
{
    if (!form || !panel) return;
    TConnectionHold c(DBReg, NeedDBConnect);
    if (!Held(c)) return;
    const QString section = form->objectName();
    if (which == 0 || which == 2)
        WriteIniInteger(section, panel->objectName() + QStringLiteral("_Width"), panel->width(), false, ExeMode);
    if (which == 1 || which == 2)
        WriteIniInteger(section, panel->objectName() + QStringLiteral("_Height"), panel->height(), false, ExeMode);
}

void TFDINI::GetPanelSize(QWidget* form, QWidget* panel, int ExeMode, bool NeedDBConnect, int which)
{
    if (!form || !panel) return;
    TConnectionHold c(DBReg, NeedDBConnect);
    if (!Held(c)) return;
    const QString section = form->objectName();
    if (which == 0 || which == 2)
        ApplyWidth(panel, ReadIniInteger(section, panel->objectName() + QStringLiteral("_Width"), panel->width(),
                                         false, ExeMode));
    if (which == 1 || which == 2)
        ApplyHeight(panel, ReadIniInteger(section, panel->objectName() + QStringLiteral("_Height"), panel->height(),
                                          false, ExeMode));
}

// Each column has a key with its number: a tree named "TreeMain" writes TreeMain_ColWidths0,
// TreeMain_ColWidths1 and so on. The header's count sets the range, so the columns must exist
// before the call.
void TFDINI::SetTreeViewSize(QWidget* form, QTreeView* tree, int ExeMode, bool NeedDBConnect)
{
    if (!form || !tree) return;
    TConnectionHold c(DBReg, NeedDBConnect);
    if (!Held(c)) return;
    const QString section = form->objectName();
    const int count = tree->header()->count();
    for (int i = 0; i < count; ++i)
        WriteIniInteger(section, tree->objectName() + QStringLiteral("_ColWidths") + QString::number(i),
                        tree->columnWidth(i), false, ExeMode);
}

// Goes by the columns the tree has now: stored widths beyond its count are not read, and a column
// without one keeps its width. A negative number is skipped, while 0 is applied.
void TFDINI::GetTreeViewSize(QWidget* form, QTreeView* tree, int ExeMode, bool NeedDBConnect)
{
    if (!form || !tree) return;
    TConnectionHold c(DBReg, NeedDBConnect);
    if (!Held(c)) return;
    const QString section = form->objectName();
    const int count = tree->header()->count();
    for (int i = 0; i < count; ++i) {
        const int w = ReadIniInteger(section, tree->objectName() + QStringLiteral("_ColWidths") + QString::number(i),
                                     tree->columnWidth(i), false, ExeMode);
        if (w >= 0) tree->setColumnWidth(i, w);
    }
}

void TFDINI::GetComboBox(QWidget* form, QComboBox* combo, int ExeMode, bool NeedDBConnect, int /*currentIndex*/)
{
    if (!form || !combo) return;
    const QString text = ReadIniData(form->objectName(), combo->objectName(), QString(), NeedDBConnect, ExeMode);
    if (combo->isEditable()) {
        combo->setEditText(text);
        return;
    }
    // A stored text that is no longer in the list gives -1, and the present selection stays.
    const int i = combo->findText(text, Qt::MatchExactly);
    if (i >= 0) combo->setCurrentIndex(i);
}

void TFDINI::SetCheckBox(QWidget* form, QCheckBox* box, int ExeMode, bool NeedDBConnect)
{
    if (!form || !box) return;
    WriteIniBool(form->objectName(), box->objectName(), box->isChecked(), NeedDBConnect, ExeMode);
}

// Without a default from the caller the box's present state serves, so a missing setting changes
// nothing. The null test must come first because isChecked() is called here.
void TFDINI::GetCheckBox(QWidget* form, QCheckBox* box, int ExeMode, bool NeedDBConnect)
{
    if (box) GetCheckBox(form, box, ExeMode, NeedDBConnect, box->isChecked());
}

void TFDINI::GetCheckBox(QWidget* form, QCheckBox* box, int ExeMode, bool NeedDBConnect, bool def)
{
    if (!form || !box) return;
    box->setChecked(ReadIniBool(form->objectName(), box->objectName(), def, NeedDBConnect, ExeMode));
}

void TFDINI::SetSpeedButton(QWidget* form, QToolButton* button, int ExeMode, bool NeedDBConnect)
{
    if (!form || !button) return;
    WriteIniBool(form->objectName(), button->objectName(), button->isChecked(), NeedDBConnect, ExeMode);
}

// Follows the default rule of GetCheckBox: the button's present state.
void TFDINI::GetSpeedButton(QWidget* form, QToolButton* button, int ExeMode, bool NeedDBConnect)
{
    if (button) GetSpeedButton(form, button, ExeMode, NeedDBConnect, button->isChecked());
}

void TFDINI::GetSpeedButton(QWidget* form, QToolButton* button, int ExeMode, bool NeedDBConnect, bool def)
{
    if (!form || !button) return;
    button->setChecked(ReadIniBool(form->objectName(), button->objectName(), def, NeedDBConnect, ExeMode));
}

void TFDINI::GetOptions(QWidget* form, const QList<QComboBox*>& combos, const QList<QCheckBox*>& boxes,
                        QLineEdit* location)
{
    if (!form) return;
    TConnectionHold c(DBReg, true);
    if (!Held(c)) return;
    for (QComboBox* combo : combos) GetComboBox(form, combo, 0, false);
    for (QCheckBox* box : boxes) GetCheckBox(form, box, 0, false);
    if (location)
        location->setText(ReadIniData(form->objectName(), QStringLiteral("LOCATIONCODE"), location->text(), false));
}

// -------------------------------------------------------------------- fonts

void TFDINI::SaveFont(const QString& section, const QFont& font, const QColor& color)
{
    TConnectionHold c(DBReg, true);
    if (!Held(c)) return;
    WriteIniData(section, QStringLiteral("Name"), font.family(), false);
    // Fonts here carry no character set; 1 is the "default" set of the design.
    WriteIniInteger(section, QStringLiteral("CharSet"), 1, false);
    WriteIniInteger(section, QStringLiteral("Color"), ColorNumber(color), false);
    // A font set in pixels has no point size and gives -1; LoadFont takes only sizes above 0, so
    // there the font passed in keeps its own size.
    const int size = font.pointSize() > 0 ? font.pointSize() : qRound(font.pointSizeF());
    WriteIniInteger(section, QStringLiteral("Size"), size, false);
    WriteIniInteger(section, QStringLiteral("Style"), FontStyle(font), false);
}

void TFDINI::LoadFont(const QString& section, QFont& font)
{
    QColor color(Qt::black);
    LoadFont(section, font, color);
}

void TFDINI::LoadFont(const QString& section, QFont& font, QColor& color)
{
    TConnectionHold c(DBReg, true);
    if (!Held(c)) return;
    // Each part falls back to the font and colour passed in, so these must hold sensible values
    // before the call. When the connection fails both stay untouched.
    const QString name = ReadIniData(section, QStringLiteral("Name"), font.family(), false);
    ReadIniInteger(section, QStringLiteral("CharSet"), 1, false);
    const int colorNumber = ReadIniInteger(section, QStringLiteral("Color"), ColorNumber(color), false);
    const int size = ReadIniInteger(section, QStringLiteral("Size"), font.pointSize(), false);
    const int style = ReadIniInteger(section, QStringLiteral("Style"), FontStyle(font), false);
    if (!name.isEmpty()) font.setFamily(name);
    if (size > 0) font.setPointSize(size);
    // Undoes FontStyle: 5 has the bits 1 and 4, so the font becomes bold and underlined, not
    // italic and not struck out.
    font.setBold(style & 1);
    font.setItalic(style & 2);
    font.setUnderline(style & 4);
    font.setStrikeOut(style & 8);
    color = ColorOfNumber(colorNumber);
}

// ----------------------------------------------------- databases and files

int TFDINI::GetMaxDBIndex(const QString& tableName)
{
    // Returns the next free index, not the highest one in use: 4 when the highest is 3, and 1 for
    // an empty table. 0 means a refused name or a failed read; UpdateTovFilePath takes that as a
    // request to find the key itself.
    const QString table = ListTable(tableName);
    if (table.isEmpty()) return 0;
    TConnectionHold c(DBReg, true);
    if (!Held(c)) return 0;
    QString error;
    // The table name comes from the two names above, never from the caller's text.
    const QVariant v = DBReg.Scalar(QStringLiteral("SELECT MAX(IINDEX) FROM ") + table, {}, &error);
    if (!error.isEmpty()) {
        SetError(error);
        return 0;
    }
    return v.isNull() ? 1 : TDatabase::Int(v) + 1;
}

bool TFDINI::UpdateTovDataBase(const QString& name, const QString& host, const QString& folder, int index)
{
    TConnectionHold c(DBReg, true);
    if (!Held(c)) return false;
    TDatabase::TTransaction tx(DBReg);
    if (!tx.Started()) return false;
    QSqlQuery q = DBReg.NewQuery();
    // A changed entry may point at another database: its saved login goes.
    if (!DBReg.Exec(q,
                    QStringLiteral("UPDATE OR INSERT INTO TovDataBase (IINDEX, NAME, HOSTNAME, DBPATH, ID, PASSWORD) "
                                   "VALUES (:IINDEX, :NAME, :HOSTNAME, :DBPATH, :ID, :PASSWORD) MATCHING (IINDEX)"),
                    {{QStringLiteral(":IINDEX"), index},
                     {QStringLiteral(":NAME"), NotNull(name)},
                     {QStringLiteral(":HOSTNAME"), NotNull(host)},
                     {QStringLiteral(":DBPATH"), NotNull(folder)},
                     {QStringLiteral(":ID"), QStringLiteral("")},
                     {QStringLiteral(":PASSWORD"), QStringLiteral("")}}))
        return false;
    return tx.Commit();
}

// host and folder are both input and output: a stored entry overwrites them, and a missing or
// unreadable one leaves the caller's values.
void TFDINI::ReadTovDataBase(QString& host, QString& folder, const QString& name, int index)
{
    TConnectionHold c(DBReg, true);
    if (!Held(c)) return;
    QSqlQuery q = DBReg.NewQuery();
    QString error;
    if (!DBReg.Exec(q, QStringLiteral("SELECT IINDEX, HOSTNAME, DBPATH FROM TovDataBase WHERE IINDEX = :IINDEX"),
                    {{QStringLiteral(":IINDEX"), index}}, &error)) {
        SetError(error);
        return;
    }
    if (q.next()) {
        host = TDatabase::Text(q.value(1));
        folder = TDatabase::Text(q.value(2));
        return;
    }
    // The reading statement is ended before the write below opens its transaction on the same
    // connection. Only entry 0 is created on the spot, from the caller's values; another missing
    // index stays missing.
    q.finish();
    if (index == 0) UpdateTovDataBase(name, host, folder, 0);
}

bool TFDINI::DeleteDatabase(int index, const QString& tableName)
{
    const QString table = ListTable(tableName);
    if (table.isEmpty()) return false;
    TConnectionHold c(DBReg, true);
    if (!Held(c)) return false;
    TDatabase::TTransaction tx(DBReg);
    if (!tx.Started()) return false;
    QSqlQuery q = DBReg.NewQuery();
    // Only the one row goes. The other entries keep their indexes, so a gap may remain in the
    // numbers.
    if (!DBReg.Exec(q, QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE IINDEX = :IINDEX"),
                    {{QStringLiteral(":IINDEX"), index}}))
        return false;
    return tx.Commit();
}

namespace {
// Fills a choice from (IINDEX, NAME) rows; without rows the default name stands for entry 0.
void FillChoice(QComboBox* combo, QSqlQuery& q, bool readOk, TDataBaseArr& arr, const QString& defaultName,
                const QString& remembered)
{
    // Rows are collected first because the size of arr depends on how many have a name. Entries
    // without one cannot be shown and are left out.
    QList<QPair<int, QString>> rows;
    while (readOk && q.next()) {
        const QString name = TDatabase::Text(q.value(1));
        if (!name.isEmpty()) rows.append({TDatabase::Int(q.value(0)), name});
    }
    // arr translates a combo position into an IINDEX and has one element more than there are rows.
    // Rows (0, Main) and (3, Branch) give 0, 3, 0; with no rows the single 0 stands for the
    // default entry.
    arr = TDataBaseArr(rows.size() + 1, 0);
    if (rows.isEmpty()) {
        combo->addItem(defaultName, 0);
    } else {
        for (int i = 0; i < rows.size(); ++i) {
            combo->addItem(rows[i].second, rows[i].first);
            arr[i] = rows[i].first;
        }
    }
    // The selection is kept by its text since positions may have shifted; a name that is gone
    // falls back to the first entry.
    const int i = combo->findText(remembered, Qt::MatchExactly);
    combo->setCurrentIndex(i >= 0 ? i : 0);
}
}

void TFDINI::FillKeyDataBase(QComboBox* combo, TDataBaseArr& arr, const QString& defaultName)
{
    if (!combo) return;
    // The selected text has to be taken before clear(), which would lose it. When the settings
    // cannot be read the combo still gets defaultName, because FillChoice then skips the rows.
    const QString remembered = combo->currentText();
    combo->clear();
    TConnectionHold c(DBReg, true);
    QSqlQuery q = DBReg.NewQuery();
    QString error;
    const bool ok =
        Held(c) && DBReg.Exec(q, QStringLiteral("SELECT IINDEX, NAME FROM TovDataBase ORDER BY IINDEX"), {}, &error);
    if (!error.isEmpty()) SetError(error);
    FillChoice(combo, q, ok, arr, defaultName, remembered);
}

void TFDINI::ReadIDPassword(QString& id, QString& password, int index)
{
    // Cleared first, so a failure at a later step leaves both empty instead of keeping what the
    // caller passed in.
    id.clear();
    password.clear();
    TConnectionHold c(DBReg, true);
    if (!Held(c)) return;
    QSqlQuery q = DBReg.NewQuery();
    QString error;
    if (!DBReg.Exec(q, QStringLiteral("SELECT IINDEX, ID, PASSWORD FROM TovDataBase WHERE IINDEX = :IINDEX"),
                    {{QStringLiteral(":IINDEX"), index}}, &error)) {
        SetError(error);
        return;
    }
    if (!q.next()) return;
    id = TDatabase::Text(q.value(1));
    const QString sealed = TDatabase::Text(q.value(2));
    if (sealed.isEmpty()) return;
    // The key file lies beside REG.CFG, and WriteIDPassword builds the same path; the two must
    // agree or a text sealed by one could not be opened by the other.
    const TSecretBox box(QDir(QFileInfo(RegCfgPath()).path()).filePath(LoginKeyFileName()));
    password = box.Open(sealed);
    if (box.KeyReplaced()) TellLoginKeyReplaced();
}

void TFDINI::TellLoginKeyReplaced()
{
    // Without My the message's key itself is shown. The file name is filled in only if the text
    // has a place for it, since arg() on a text without a marker logs a warning.
    const QString text = My ? My->SectionText(QStringLiteral("FILES"), QStringLiteral("LoginKeyReplaced"))
                            : QStringLiteral("LoginKeyReplaced");
    TMessages::Show(text.contains(QLatin1String("%1")) ? text.arg(LoginKeyFileName()) : text, TMsgKind::Warning);
}

bool TFDINI::WriteIDPassword(const QString& id, const QString& password, int index)
{
    // Never stored as typed: sealed with this installation's key, or not at all.
    QString sealed;
    // An empty password is stored as empty text and not sealed, which is how ReadIDPassword knows
    // that none was saved.
    if (!password.isEmpty()) {
        const TSecretBox box(QDir(QFileInfo(RegCfgPath()).path()).filePath(LoginKeyFileName()));
        sealed = box.Seal(password);
        if (box.KeyReplaced()) TellLoginKeyReplaced();
    }
    TConnectionHold c(DBReg, true);
    if (!Held(c)) return false;
    TDatabase::TTransaction tx(DBReg);
    if (!tx.Started()) return false;
    QSqlQuery q = DBReg.NewQuery();
    // A plain UPDATE creates nothing, so the entry has to exist already. UpdateTovDataBase empties
    // these two columns, so a login must be written after the entry, not before.
    if (!DBReg.Exec(q, QStringLiteral("UPDATE TovDataBase SET ID = :ID, PASSWORD = :PASSWORD WHERE IINDEX = :IINDEX"),
                    {{QStringLiteral(":ID"), NotNull(id)},
                     {QStringLiteral(":PASSWORD"), NotNull(sealed)},
                     {QStringLiteral(":IINDEX"), index}}))
        return false;
    return tx.Commit();
}

bool TFDINI::UpdateTovFilePath(int fileType, const QString& dispName, const QString& fileName, int index)
{
    if (fileName.isEmpty() || dispName.isEmpty() || dispName == QLatin1String("0")) return false;
    TConnectionHold c(DBReg, true);
    if (!Held(c)) return false;
    TDatabase::TTransaction tx(DBReg);
    if (!tx.Started()) return false;
    const TParams values{{QStringLiteral(":FILETYPE"), fileType},
                         {QStringLiteral(":NAME"), dispName},
                         {QStringLiteral(":FILENAME"), fileName}};
    // Without an index the entry is looked for by type and name, so saving the same name again
    // changes its row instead of adding a second one. values[0] and values[1] rely on the order of
    // the list above.
    if (index <= 0) {
        QString error;
        const QVariant found =
            DBReg.Scalar(QStringLiteral("SELECT IINDEX FROM TovFilePath WHERE FILETYPE = :FILETYPE AND NAME = :NAME"),
                         {values[0], values[1]}, &error);
        if (!error.isEmpty()) return false;
        if (!found.isNull()) index = TDatabase::Int(found);
    }
    QSqlQuery q = DBReg.NewQuery();
    TParams params = values;
    // The index was either given or just found; the type, name and file passed in replace what is
    // stored under it.
    if (index > 0) {
        params.push_back({QStringLiteral(":IINDEX"), index});
        if (!DBReg.Exec(q,
                        QStringLiteral("UPDATE OR INSERT INTO TovFilePath (IINDEX, FILETYPE, NAME, FILENAME) "
                                       "VALUES (:IINDEX, :FILETYPE, :NAME, :FILENAME) MATCHING (IINDEX)"),
                        params))
            return false;
    } else {
        // A new entry takes the next key inside this transaction and is inserted.
        if (!DBReg.Exec(q,
                        QStringLiteral("INSERT INTO TovFilePath (IINDEX, FILETYPE, NAME, FILENAME) "
                                       "SELECT COALESCE(MAX(IINDEX), 0) + 1, :FILETYPE, :NAME, :FILENAME "
                                       "FROM TovFilePath"),
                        params))
            return false;
    }
    return tx.Commit();
}

// Types below 100 are read by index and give name and file; the others are read by type and name
// and give only the file. When nothing is found, the values passed in become a new entry, so this
// read can write.
void TFDINI::ReadTovFilePath(int fileType, QString& dispName, QString& fileName, int index)
{
    TConnectionHold c(DBReg, true);
    if (!Held(c)) return;
    QSqlQuery q = DBReg.NewQuery();
    QString error;
    bool found = false;
    if (fileType < 100) {
        if (!DBReg.Exec(q, QStringLiteral("SELECT NAME, FILENAME FROM TovFilePath WHERE IINDEX = :IINDEX"),
                        {{QStringLiteral(":IINDEX"), index}}, &error)) {
            SetError(error);
            return;
        }
        if ((found = q.next())) {
            dispName = TDatabase::Text(q.value(0));
            fileName = TDatabase::Text(q.value(1));
        }
    } else {
        if (!DBReg.Exec(q, QStringLiteral("SELECT FILENAME FROM TovFilePath WHERE FILETYPE = :FILETYPE AND NAME = :NAME"),
                        {{QStringLiteral(":FILETYPE"), fileType}, {QStringLiteral(":NAME"), NotNull(dispName)}},
                        &error)) {
            SetError(error);
            return;
        }
        if ((found = q.next())) fileName = TDatabase::Text(q.value(0));
    }
    // Both branches end their query here, before the insert starts its transaction. If
    // GetMaxDBIndex fails with 0, UpdateTovFilePath looks by type and name and otherwise picks the
    // next key itself.
    q.finish();
    if (!found && !dispName.isEmpty() && !fileName.isEmpty())
        UpdateTovFilePath(fileType, dispName, fileName, GetMaxDBIndex(QStringLiteral("TovFilePath")));
}

// Goes the other way from ReadTovFilePath, from the file to its name. The path is compared as text
// and not resolved, so a relative and an absolute spelling of one file count as different.
QString TFDINI::GetDispName(int fileType, const QString& filePath)
{
    TConnectionHold c(DBReg, true);
    if (!Held(c)) return QString();
    QString error;
    const QVariant v = DBReg.Scalar(
        QStringLiteral("SELECT NAME FROM TovFilePath WHERE FILETYPE = :FILETYPE AND FILENAME = :FILENAME"),
        {{QStringLiteral(":FILETYPE"), fileType}, {QStringLiteral(":FILENAME"), NotNull(filePath)}}, &error);
    if (!error.isEmpty()) SetError(error);
    return TDatabase::Text(v);
}

void TFDINI::FillKeyFilePath(int fileType, QComboBox* combo, const QString& defaultName, TDataBaseArr& arr)
{
    if (!combo) return;
    // An empty combo has nothing to remember, so defaultName is preselected when the list contains
    // it.
    const QString remembered = combo->currentText().isEmpty() ? defaultName : combo->currentText();
    combo->clear();
    TConnectionHold c(DBReg, true);
    QSqlQuery q = DBReg.NewQuery();
    QString error;
    const bool ok = Held(c)
                    && DBReg.Exec(q,
                                  QStringLiteral("SELECT IINDEX, NAME FROM TovFilePath WHERE FILETYPE = :FILETYPE "
                                                 "AND NAME <> '' AND FILENAME <> '' ORDER BY IINDEX"),
                                  {{QStringLiteral(":FILETYPE"), fileType}}, &error);
    if (!error.isEmpty()) SetError(error);
    FillChoice(combo, q, ok, arr, defaultName, remembered);
}

// ------------------------------------------------------------ shared menus

bool TFDINI::IsImage(const QObject* o) const
{
    // The pictures of records are TImage controls (labels showing a picture).
    return o && o->inherits("TImage") && qobject_cast<const QLabel*>(o);
}

// From here the picture's events pass through eventFilter. Hooking again does no harm, because Qt
// moves a filter already installed to the front instead of adding it twice.
void TFDINI::HookImage(QLabel* image)
{
    if (image) image->installEventFilter(this);
}

bool TFDINI::eventFilter(QObject* watched, QEvent* event)
{
    // IsImage also makes sure that the object is a QLabel, which the static_cast depends on. The
    // press is not swallowed: the base filter returns false and the picture still gets it.
    if (event->type() == QEvent::MouseButtonPress && IsImage(watched))
        SetImageMouseDown(static_cast<QLabel*>(watched), static_cast<QMouseEvent*>(event));
    return QObject::eventFilter(watched, event);
}

void TFDINI::SetImageMouseDown(QLabel* image, QMouseEvent* event)
{
    if (!image || !event || event->button() != Qt::RightButton || !PopupImage) return;
    // popup() returns at once, so the picture is remembered for MenuImageClick, which runs later
    // when an entry is chosen.
    ImagePopup = image;
    PopupImage->popup(event->globalPosition().toPoint());
}

void TFDINI::MenuImageClick(QAction* sender)
{
    QLabel* image = ImagePopup;
    if (!image || !sender) return;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (sender == MenuImageCopy) {
        // An empty picture leaves the clipboard alone instead of wiping what the user had there.
        if (!image->pixmap().isNull()) clipboard->setPixmap(image->pixmap());
    } else if (sender == MenuImagePaste) {
        const QMimeData* mime = clipboard->mimeData();
        // URLs are looked at before image data, and only the first one counts. One that is not
        // local, or a file that load() cannot read, leaves the picture as it is.
        if (mime && mime->hasUrls() && !mime->urls().isEmpty()) {
            // A file copied in the file manager: its picture, when it is one.
            const QUrl url = mime->urls().first();
            QPixmap pixmap;
            if (url.isLocalFile() && pixmap.load(url.toLocalFile())) image->setPixmap(pixmap);
        } else if (mime && mime->hasImage()) {
            image->setPixmap(QPixmap::fromImage(clipboard->image()));
        }
    } else if (sender == MenuImageClear) {
        image->setPixmap(QPixmap());
    }
}

// -------------------------------------------------------------------- grids

TStringGrid* TFDINI::AsGrid(QObject* o)
{
    return qobject_cast<TStringGrid*>(o);
}

// Writes the widths from firstCol on and commits nothing: the caller opens the transaction and
// must leave it uncommitted on false, or part of the columns would be stored.
bool TFDINI::StoreGridColumns(const QString& section, TStringGrid* grid, const QString& keyPrefix, int firstCol)
{
    // One prepared statement for all the columns of the grid.
    QSqlQuery q = DBReg.NewQuery();
    if (!q.prepare(kUpsertIni)) {
        SetError(q.lastError().text());
        return false;
    }
    const QString upperSection = section.toUpper();
    for (int c = std::max(0, firstCol); c < grid->ColCount(); ++c) {
        // Follows the upper-case rule of PutValue, which is bypassed here; with the prefix
        // "List_ColWidths" column 2 becomes LIST_COLWIDTHS2.
        q.bindValue(QStringLiteral(":IFKEY"), upperSection);
        q.bindValue(QStringLiteral(":IFVALUE"), (keyPrefix + QString::number(c)).toUpper());
        q.bindValue(QStringLiteral(":IFDATA"), QString::number(grid->ColWidths(c)));
        if (!q.exec()) {
            SetError(QStringLiteral("%1\nin the statement: %2").arg(q.lastError().text(), kUpsertIni));
            return false;
        }
    }
    return true;
}

// Stores sizes and columns in one transaction, so a return at a failed step keeps the earlier set
// whole. which is 0 for the width, 1 for the height, 2 for both; 3 writes the columns only.
void TFDINI::SetGridSize(QWidget* form, TStringGrid* grid, int ExeMode, bool NeedDBConnect, int which)
{
    if (!form || !grid) return;
    TConnectionHold c(DBReg, NeedDBConnect);
    if (!Held(c)) return;
    const QString section = Section(form->objectName(), ExeMode);
    const QString name = grid->objectName();
    const QString tagText = grid->Tag() >= 1 ? QString::number(grid->Tag()) : QString();
    TDatabase::TTransaction tx(DBReg);
    if (!tx.Started()) return;
    QString error;
    if ((which == 0 || which == 2)
        && !PutValue(section, name + QStringLiteral("_Width"), QString::number(grid->width()), &error))
        return SetError(error);
    if ((which == 1 || which == 2)
        && !PutValue(section, name + QStringLiteral("_Height"), QString::number(grid->height()), &error))
        return SetError(error);
    // Called on its own it keeps the widths the user can change; inside SetForm every column.
    const int firstCol = NeedDBConnect ? grid->FixedCols() : 0;
    if (!StoreGridColumns(section, grid, name + tagText + QStringLiteral("_ColWidths"), firstCol)) return;
    tx.Commit();
}

void TFDINI::GetGridSize(QWidget* form, TStringGrid* grid, int ExeMode, bool NeedDBConnect, int which)
{
    if (!form || !grid) return;
    TConnectionHold c(DBReg, NeedDBConnect);
    if (!Held(c)) return;
    const QString section = Section(form->objectName(), ExeMode);
    const QString name = grid->objectName();
    // The setup dialog stores the switch under the grid's key, which names
    // the grid's tag when it has one.
    const bool fixedWidths =
        ReadIniBool(QStringLiteral("GridFixColWidth"), TMyGridConf::GridKey(form->objectName(), grid), false, false);
    TGridOptions options = grid->Options();
    // With the switch set, the user cannot drag the column borders; the other options stay.
    options.setFlag(goColSizing, !fixedWidths);
    grid->SetOptions(options);

    // One query brings all the keys, and LIKE may return more rows than wanted; storedInt later
    // picks the exact ones. The escape matters because a plain "_" matches any character, so
    // LIST_1 would also match LISTA1.
    QString sql = QStringLiteral("SELECT IFVALUE, IFDATA FROM INIFILE WHERE (UPPER(IFKEY) = :IFKEY) AND "
                                 "(UPPER(IFVALUE) LIKE :COLS ESCAPE '\\'");
    TParams params{{QStringLiteral(":IFKEY"), section.toUpper()},
                   {QStringLiteral(":COLS"), LikePrefix(name + QStringLiteral("_ColWidths"))}};
    if (which == 0 || which == 2) {
        sql += QStringLiteral(" OR UPPER(IFVALUE) LIKE :WIDTH ESCAPE '\\'");
        params.push_back({QStringLiteral(":WIDTH"), LikePrefix(name + QStringLiteral("_Width"))});
    }
    if (which == 1 || which == 2) {
        sql += QStringLiteral(" OR UPPER(IFVALUE) LIKE :HEIGHT ESCAPE '\\'");
        params.push_back({QStringLiteral(":HEIGHT"), LikePrefix(name + QStringLiteral("_Height"))});
    }
    // Closes the bracket around the OR terms; without it they would reach into other sections.
    sql += QLatin1Char(')');
    QSqlQuery q = DBReg.NewQuery();
    QString error;
    if (!DBReg.Exec(q, sql, params, &error)) return SetError(error);
    QHash<QString, QString> stored;
    int colKeys = 0;
    while (q.next()) {
        const QString key = TDatabase::Text(q.value(0)).toUpper();
        stored.insert(key, TDatabase::Text(q.value(1)));
        if (key.contains(QLatin1String("_COLWIDTHS"))) ++colKeys;
    }
    // Leaves value alone and returns false when the key is missing or its text is no number, so a
    // size is applied only when one was stored.
    auto storedInt = [&stored](const QString& key, int& value) {
        bool ok = false;
        const int v = stored.value(key.toUpper()).trimmed().toInt(&ok);
        if (ok) value = v;
        return ok;
    };
    int size = 0;
    if ((which == 0 || which == 2) && storedInt(name + QStringLiteral("_Width"), size)) ApplyWidth(grid, size);
    if ((which == 1 || which == 2) && storedInt(name + QStringLiteral("_Height"), size)) ApplyHeight(grid, size);
    // A grid that had more columns when it was stored gets them back.
    if (grid->ColCount() < colKeys) grid->SetColCount(colKeys);
    // Starts after the fixed columns, whose widths are left alone here, as is a column without a
    // stored number.
    for (int col = grid->FixedCols(); col < grid->ColCount(); ++col) {
        int w = grid->ColWidths(col);
        if (storedInt(name + QStringLiteral("_ColWidths") + QString::number(col), w)) grid->SetColWidths(col, w);
    }
}

// Unlike GetGridSize it asks for exact keys, so it reads just the grid's present columns and never
// changes their number.
void TFDINI::LoadGridColumns(const QString& section, TStringGrid* grid, const QString& keyPrefix)
{
    QStringList keys;
    for (int c = grid->FixedCols(); c < grid->ColCount(); ++c) keys << (keyPrefix + QString::number(c)).toUpper();
    QHash<QString, QString> stored;
    // IN lists of bound values, at most 1500 a statement.
    for (int from = 0; from < keys.size(); from += 1500) {
        // mid() cuts the last part short: 3200 keys give parts of 1500, 1500 and 200.
        const QStringList part = keys.mid(from, 1500);
        QStringList holders;
        TParams params{{QStringLiteral(":IFKEY"), section.toUpper()}};
        for (int i = 0; i < part.size(); ++i) {
            // Names start again at :V0 in each statement. Only these placeholders are joined into
            // the SQL; the keys themselves are bound.
            holders << QStringLiteral(":V%1").arg(i);
            params.push_back({holders.last(), part[i]});
        }
        QSqlQuery q = DBReg.NewQuery();
        QString error;
        if (!DBReg.Exec(q,
                        QStringLiteral("SELECT IFVALUE, IFDATA FROM INIFILE WHERE (UPPER(IFKEY) = :IFKEY) AND "
                                       "(UPPER(IFVALUE) IN (%1))")
                            .arg(holders.join(QStringLiteral(", "))),
                        params, &error))
            return SetError(error);
        while (q.next()) stored.insert(TDatabase::Text(q.value(0)).toUpper(), TDatabase::Text(q.value(1)));
    }
    // Widths are set after all parts were read, so a failed statement leaves the grid unchanged.
    for (int c = grid->FixedCols(); c < grid->ColCount(); ++c) {
        bool ok = false;
        const int w = stored.value((keyPrefix + QString::number(c)).toUpper()).trimmed().toInt(&ok);
        if (ok) grid->SetColWidths(c, w);
    }
}

void TFDINI::SetGetGridColSize(QWidget* form, TStringGrid* grid, bool store)
{
    if (!form || !grid) return;
    TConnectionHold c(DBReg, true);
    if (!Held(c)) return;
    const QString section = form->objectName();
    // The tag keeps several width sets for one grid: "Grid" with tag 2 uses keys like
    // Grid2_ColWidths3, and with tag 0 Grid_ColWidths3. Storing and loading share this prefix, so
    // one finds what the other wrote.
    const QString tagText = grid->Tag() != 0 ? QString::number(grid->Tag()) : QString();
    const QString keyPrefix = grid->objectName() + tagText + QStringLiteral("_ColWidths");
    if (!store) return LoadGridColumns(section, grid, keyPrefix);
    TDatabase::TTransaction tx(DBReg);
    if (!tx.Started()) return;
    if (StoreGridColumns(section, grid, keyPrefix, grid->FixedCols())) tx.Commit();
}

// Switches the grid to another width set. The order matters because the tag is part of the key:
// the present widths are saved under the old tag, then the new tag is set and its widths are read.
// Going from 1 to 2, columns without a width under 2 keep the ones from 1.
void TFDINI::AppayGridColSize(QWidget* form, TStringGrid* grid, int newTag)
{
    if (!form || !grid) return;
    TConnectionHold c(DBReg, true);
    if (!Held(c)) return;
    SetGetGridColSize(form, grid, true);
    grid->SetTag(newTag);
    SetGetGridColSize(form, grid, false);
}

// ------------------------------------------------- grid keys, clicks, menu

void TFDINI::HookGrid(TStringGrid* grid, bool menus)
{
    if (!grid) return;
    const QString hook = QStringLiteral("FDINI");
    grid->SetKeyHook(hook, [this](TStringGrid* g, QKeyEvent* e) { return SetCopyAndPaste(g, e); });
    if (!menus) {
        grid->SetMouseDownHook(hook, nullptr);
        return;
    }
    grid->SetMouseDownHook(hook, [this](TStringGrid* g, QMouseEvent* e) {
        if (e->button() != Qt::RightButton) return false;
        SetGridMouseDown(g, e);
        return true;
    });
    // Hooking again (a window shown a second time) must not connect twice.
    if (!grid->property("FDINIClick").toBool()) {
        grid->setProperty("FDINIClick", true);
        connect(grid, &TStringGrid::Click, this, [this, grid]() { SetGridOnClick(grid); });
    }
}

bool TFDINI::SetCopyAndPaste(TStringGrid* grid, QKeyEvent* event)
{
    if (!grid || !event) return false;
    // Ctrl must be the only modifier, so Ctrl+Shift+C is not taken; the keypad flag is masked out
    // because it tells where the key sits, not what was held down.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier) return false;
    if (event->key() == Qt::Key_C) {
        TMyGrid::GridCopySelection(grid);
        return true;
    }
    if (event->key() == Qt::Key_V) {
        TMyGrid::GridPasteClipboard(grid);
        return true;
    }
    return false;
}

void TFDINI::SetGridOnClick(TStringGrid* grid)
{
    if (grid) grid->viewport()->update();
}

void TFDINI::SetGridMouseDown(TStringGrid* grid, QMouseEvent* event)
{
    if (!grid || !event || event->button() != Qt::RightButton || !PopupMenu) return;
    // Must be set before the menu opens, because MenuCopyClick works on this grid and not on the
    // one with the focus.
    GridPopup = grid;
    // Asked at each popup, since the services may be registered after this menu was built. bool()
    // on a std::function tells whether a target is set.
    MenuCustInfo->setEnabled(bool(TServices::OpenCustomer));
    MenuItemInfo->setEnabled(bool(TServices::OpenItem));
    PopupMenu->popup(event->globalPosition().toPoint());
}

void TFDINI::GridSelectionChart(TStringGrid* grid)
{
    // Calling an empty std::function throws, so the test turns a chart window that is not
    // registered into no action.
    if (TServices::GridSelectionChart) TServices::GridSelectionChart(grid);
}

// Finds a column by its header and returns the current row's text in it. fields must not be empty,
// as first() is called; its first name also labels the message. The names are tried in order, so a
// grid holding both ITEMCODE and EQUIPMENTCODE answers with ITEMCODE.
QString TFDINI::ShowInfoColumn(TStringGrid* grid, const QString& table, const QStringList& fields)
{
    const QString label = My ? My->GetDispFieldLabel(table, fields.first()) : fields.first();
    for (const QString& field : fields) {
        const QString title = My ? My->GetDispFieldLabel(table, field) : field;
        for (int c = 0; c < grid->ColCount(); ++c) {
            const QString header = WithoutSortMark(grid->Cells(c, 0));
            // A header may show the raw field name or the label from My, so both are compared. A
            // current row inside the fixed rows is no record: with one fixed row, row 0 gives an
            // empty text and no message, because the column was found.
            if (header == field || header == title)
                return grid->Row() >= grid->FixedRows() ? grid->Cells(c, grid->Row()).trimmed() : QString();
        }
    }
    // Reached only when no header matched. Without My, or with an empty text there, the message's
    // key is shown.
    const QString text = My ? My->msgs[TSharedMsg::NoInfoField] : QString();
    TMessages::Show(FormatMessage(text.isEmpty() ? QStringLiteral("NoInfoField") : text, label), TMsgKind::Information,
                    grid->window());
    return QString();
}

void TFDINI::MenuCopyClick(QAction* sender)
{
    TStringGrid* grid = GridPopup;
    if (!grid || !sender) return;
    if (sender == MenuCopy) {
        TMyGrid::GridCopySelection(grid);
    } else if (sender == MenuPaste) {
        TMyGrid::GridPasteClipboard(grid);
    } else if (sender == MenuAddup) {
        TMyGrid::GridSumSelection(grid);
    } else if (sender == MenuChart) {
        GridSelectionChart(grid);
    } else if (sender == MenuAutoWidth) {
        TMyGrid::GridAutoColWidths(grid, {}, grid->parentWidget() ? grid->parentWidget()->width() : 0);
    } else if (sender == MenugoTop) {
        // A grid with only fixed rows has no record to go to. With ten rows, one of them fixed,
        // the top is row 1 and the bottom row 9.
        if (grid->RowCount() > grid->FixedRows()) grid->SetRow(grid->FixedRows());
    } else if (sender == MenugoBottom) {
        if (grid->RowCount() > grid->FixedRows()) grid->SetRow(grid->RowCount() - 1);
    } else if (sender == MenuCustInfo) {
        // The customer or item of the current row's code, in its editor.
        const QString code = ShowInfoColumn(grid, QStringLiteral("CUSTOMER"), {QStringLiteral("CUSTOMERCODE")});
        // An empty code opens nothing: either ShowInfoColumn has shown its message, or the row
        // holds no code. The false asks for the customer editor without its contact page.
        if (!code.isEmpty() && TServices::OpenCustomer)
            TServices::OpenCustomer(code, false, grid->window()->objectName(), grid->window());
    } else if (sender == MenuItemInfo) {
        // The work lists name their item column after the equipment.
        const QString code =
            ShowInfoColumn(grid, QStringLiteral("ITEM"), {QStringLiteral("ITEMCODE"), QStringLiteral("EQUIPMENTCODE")});
        if (!code.isEmpty() && TServices::OpenItem)
            TServices::OpenItem(code, grid->window()->objectName(), grid->window());
    }
}
