/*
 * Puts the program's texts into the chosen language: messages, captions, hints, list items and
 * column labels. Texts come from sections of a language file, and column labels can be replaced by
 * the users' own from SETFIELD in the main database. A lookup loads the file, finds a section,
 * filters each line by the current tag in GetCapton and splits it at "=". The tag is
 * My->Lang_Type, so InitVarAsLanguage has to run before any lookup. Where nothing is found, the
 * key, the column name or the design text stays.
 */
#include "core/MyLanguage.h"
#include "core/MyTables.h"

#include "core/db/Database.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "platform/Controls.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QUrl>
#include <QWidget>

namespace {

const QString kCommonSection = QStringLiteral("COMMON");
const QString kSharedSection = QStringLiteral("DM");
// Serves twice: as a section of the language file and as an ATABLENAME in SETFIELD. Both hold
// labels that apply when the named tables have none.
const QString kExtraField = QStringLiteral("EXTRAFIELD");

// The file as lines; false when it is missing or unreadable (nothing is
// translated then and every text keeps its design value). Every list and
// window reads it: its lines are kept until the file changes.
bool LoadLanguageFile(QStringList& lines)
{
    // The size starts at -1, which no file has, so the first call reads the file.
    struct TCache
    {
        QString path;
        qint64 size = -1;
        QDateTime modified;
        QStringList lines;
    };
    static TCache cache;
    const QFileInfo info(TMyLanguage::LanguageFilePath());
    // Path, size and time must all agree, so both an edited file and a change to another folder
    // lead to a new read. Handing out the kept list is cheap, as Qt shares its data until someone
    // changes it.
    if (info.filePath() == cache.path && info.size() == cache.size && info.lastModified() == cache.modified
        && info.exists()) {
        lines = cache.lines;
        return true;
    }
    QFile f(info.filePath());
    if (!f.open(QIODevice::ReadOnly)) return false;
    QString text = QString::fromUtf8(f.readAll());
    // A byte order mark left in front would keep a section header on the first line from being
    // recognised.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    lines = text.split(QLatin1Char('\n'));
    // Files with Windows line ends would otherwise carry a carriage return at the end of each
    // text.
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    cache = {info.filePath(), info.size(), info.lastModified(), lines};
    return true;
}

bool IsSectionLine(const QString& line)
{
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'));
}

// The lines [first, end) of a section after its header line.
bool FindSection(const QStringList& lines, const QString& name, int& first, int& end)
{
    const QString header = QLatin1Char('[') + name + QLatin1Char(']');
    for (int i = 0; i < lines.size(); ++i) {
        // The first header of that name counts, whatever its case; a second section with the same
        // name is not read.
        if (lines.at(i).trimmed().compare(header, Qt::CaseInsensitive) != 0) continue;
        first = i + 1;
        // With the header at index 4 and the next header at 8, first is 5 and end is 8. An empty
        // section gives first equal to end, so the callers' loops simply do not run.
        end = first;
        while (end < lines.size() && !IsSectionLine(lines.at(end))) ++end;
        return true;
    }
    return false;
}

// Key and text of an entry. A line without "=" or with nothing before it is
// no entry: it would otherwise pour its whole text into an empty message or
// onto the first unnamed control.
bool SplitEntry(const QString& line, QString& key, QString& text)
{
    // Only the first "=" divides, so a text may contain more of them: "A=B=C" gives the key "A"
    // and the text "B=C". Neither part is trimmed here.
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0) return false;
    key = line.left(eq);
    text = line.mid(eq + 1);
    return true;
}

// The page widget of a tab: its caption is the tab's text.
QTabWidget* TabWidgetOf(QWidget* page, int& index)
{
    // QTabWidget keeps its pages in an inner stacked widget, so the tab widget is the grandparent
    // of a page. indexOf gives -1 for a widget that sits there without being a page.
    QWidget* stack = page->parentWidget();
    if (!stack) return nullptr;
    auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
    if (!tabs) return nullptr;
    index = tabs->indexOf(page);
    return index >= 0 ? tabs : nullptr;
}

// Which control kinds take a caption: the window translation sets more kinds
// than the column labels, and the users' labels leave radio buttons alone.
enum class TCaptionUse { Translation, FileLabel, UserLabel };

// Returns whether the object took the text. The order of the tests matters, because an object can
// pass several of them and the first one that fits decides.
bool SetCaption(QObject* o, const QString& text, TCaptionUse use)
{
    // Comes before the widget cast because a QAction is not a widget and would be turned away
    // there.
    if (auto* action = qobject_cast<QAction*>(o)) {
        if (use != TCaptionUse::Translation) return false;
        action->setText(text);
        return true;
    }
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return false;
    int tab = -1;
    // Tested before the widget's own kind: a panel used as a tab page gets its text on the tab and
    // not on the panel.
    if (QTabWidget* tabs = TabWidgetOf(w, tab)) {
        tabs->setTabText(tab, text);
        return true;
    }
    if (auto* edit = qobject_cast<TLabeledEdit*>(w)) {
        edit->SetLabelCaption(text);
        return true;
    }
    if (auto* panel = qobject_cast<TPanel*>(w)) {
        panel->SetCaption(text);
        return true;
    }
    if (auto* label = qobject_cast<QLabel*>(w)) {
        label->setText(text);
        return true;
    }
    // A radio button is also a QAbstractButton, so it has to be caught before the general button
    // test, or the exception for users' labels would have no effect.
    if (qobject_cast<QRadioButton*>(w)) {
        if (use == TCaptionUse::UserLabel) return false;
        static_cast<QAbstractButton*>(w)->setText(text);
        return true;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
        button->setText(text);
        return true;
    }
    // From here on only group boxes and menus are left, and column labels never rename those.
    if (use != TCaptionUse::Translation) return false;
    if (auto* group = qobject_cast<QGroupBox*>(w)) {
        group->setTitle(text);
        return true;
    }
    if (auto* menu = qobject_cast<QMenu*>(w)) {
        menu->setTitle(text);
        return true;
    }
    return false;
}

// Edits and combo boxes show a hint as their grey placeholder text.
void SetHint(QObject* o, const QString& text)
{
    // Actions have no placeholder; their hint goes to the tool tip and to the status bar text.
    if (auto* action = qobject_cast<QAction*>(o)) {
        action->setToolTip(text);
        action->setStatusTip(text);
        return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(o)) {
        edit->setPlaceholderText(text);
        return;
    }
    if (auto* labeled = qobject_cast<TLabeledEdit*>(o)) {
        labeled->Edit()->setPlaceholderText(text);
        return;
    }
    if (auto* combo = qobject_cast<QComboBox*>(o)) {
        // An editable combo box shows the placeholder of its inner line edit, a fixed one its own.
        if (combo->isEditable() && combo->lineEdit()) combo->lineEdit()->setPlaceholderText(text);
        else combo->setPlaceholderText(text);
        return;
    }
    if (auto* w = qobject_cast<QWidget*>(o)) w->setToolTip(text);
}

// A combo box or a radio group (a group box of radio buttons) has the first
// of its items equal to item renamed.
void TranslateItem(QObject* o, const QString& item, const QString& text)
{
    if (auto* combo = qobject_cast<QComboBox*>(o)) {
        for (int i = 0; i < combo->count(); ++i) {
            if (combo->itemText(i) != item) continue;
            combo->setItemText(i, text);
            return;
        }
        return;
    }
    if (auto* group = qobject_cast<QGroupBox*>(o)) {
        // Only direct children are looked at, so the buttons of a group nested inside this one are
        // not mistaken for its items.
        for (QRadioButton* r : group->findChildren<QRadioButton*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (r->text() != item) continue;
            r->setText(text);
            return;
        }
    }
}

// The window's controls and menu items in creation order.
QList<QObject*> Components(QWidget* form)
{
    QList<QObject*> out;
    // findChildren goes down through all levels but does not return the window itself, so its own
    // title cannot be reached through this list.
    for (QObject* o : form->findChildren<QObject*>())
        if (o->isWidgetType() || qobject_cast<QAction*>(o)) out << o;
    return out;
}

// The part of a name after "TABLE.", if it is written so.
QString ColumnPart(const QString& name)
{
    // Cuts at the first dot: "ITEM.QTY" gives "QTY", and a name without a dot comes back as it is.
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot >= 0 ? name.mid(dot + 1) : name;
}

// Labels from one table section of the file. An element that already has its
// label (done) is left alone, so a label from an earlier table is neither cut
// at a "." nor looked up again in a later one.
void ApplyTableSection(const QStringList& lines, const QString& table, QString* names, int high,
                       std::vector<bool>* done)
{
    int first = 0, end = 0;
    // high is the last index and not a count, so a negative value means that there are no names.
    if (!names || high < 0 || !FindSection(lines, table, first, end)) return;
    // Prepared once: the section is read for every name.
    std::vector<std::pair<QString, QString>> entries;
    for (int i = first; i < end; ++i) {
        QString key, text;
        // A line tagged for another language comes back with its tag still on it, so its key
        // begins with that tag and matches no plain column name.
        if (SplitEntry(My->GetCapton(lines.at(i)), key, text)) entries.emplace_back(key, text);
    }
    for (int j = 0; j <= high; ++j) {
        if (done && (*done)[j]) continue;
        // The cut stays even when no entry fits, so "ITEM.QTY" without a label ends up as "QTY".
        names[j] = ColumnPart(names[j]);
        // The match is exact, case included, and of two entries with the same key the first one
        // wins.
        for (const auto& e : entries) {
            if (e.first != names[j]) continue;
            names[j] = e.second;
            if (done) (*done)[j] = true;
            break;
        }
    }
}

// SETFIELD's users' labels: rows (AFIELDNAME, ADISPLABEL) of the given tables
// for the current language, EXTRAFIELD rows first so that a table's own label
// is the one that stays.
bool ReadUserLabels(const QStringList& tables, std::vector<std::pair<QString, QString>>& rows, QString* error)
{
    // Also gives rows with an empty label; it is up to the callers to pass over them.
    TDatabase* db = TMyTables::MainDb(error);
    if (!db) return false;
    TParams params{{QStringLiteral(":TAG"), My->Lang_Type}};
    // This literal has to stay the same as kExtraField, which sorts the rows further down.
    QStringList marks{QStringLiteral("'EXTRAFIELD'")};
    for (int i = 0; i < tables.size(); ++i) {
        const QString mark = QStringLiteral(":T%1").arg(i);
        marks << mark;
        params.emplace_back(mark, tables.at(i));
    }
    QSqlQuery q = db->NewQuery();
    // The tag is compared with the first four characters of the stored name, so "{$E}QTY" is read
    // when the current tag is "{$E}".
    const QString sql = QStringLiteral("SELECT ATABLENAME, AFIELDNAME, ADISPLABEL FROM SETFIELD WHERE ATABLENAME IN (")
                        + marks.join(QStringLiteral(", "))
                        + QStringLiteral(") AND SUBSTRING(AFIELDNAME FROM 1 FOR 4) = :TAG");
    if (!db->Exec(q, sql, params, error)) return false;
    // The query has no fixed order, so the rows are collected in two lists and joined afterwards:
    // two EXTRAFIELD rows and three own rows put the own ones at 2 to 4.
    std::vector<std::pair<QString, QString>> extra, own;
    while (q.next()) {
        auto row = std::make_pair(TDatabase::Text(q.value(1)), TDatabase::Text(q.value(2)));
        if (TDatabase::Text(q.value(0)) == kExtraField) extra.push_back(row);
        else own.push_back(row);
    }
    rows = std::move(extra);
    rows.insert(rows.end(), own.begin(), own.end());
    return true;
}

// Built once, on the first call. The names are in upper case, so callers must convert theirs
// before they look them up.
const QSet<QString>& CommonLabelNames()
{
    static const QSet<QString> names = [] {
        QSet<QString> s;
        const QString list = QStringLiteral(
            "LBLTAXRATE,LBLCUSTOMER,LBLCOUNT,LBLQTY,LBLCOST,LBLPURCHASEPRICE,LBLPRICE,LBLTAX,LBLSUBTOTAL,LBLTOTAL,"
            "LBLDATE,LBLREMARK,LBLVENDORNAME,LBLCUSTOMERNAME,LBLTAXNAME,LBLCURRENCY,LBLBARCODE,LBLPROJECT,LBLSTATUS,"
            "LBLSUMUP,LBLCEO,LBLBUSINESSTYPE,LBLBUSINESSITEM,LBLPHONE,LBLFAX,LBLMOBILE,LBLADDRESS,LBLGROUP1,"
            "LBLGROUP2,LBLBUSINESSNO,LBLSUBBUSINESSNO,LBLE_MAIL,LBLSTAFFNAME,LBLITEMCODE,LBLITEMNAME,LBLCATEGORY,"
            "LBLDESCRIPTION,LBLSUBCLASS,LBLUNIT,LBLPURCHASEPRICE,LBLVOLUME,LBLVOLUMEUNIT,LBLWEIGHT,LBLWEIGHTUNIT,"
            "LBLPAYMENT,LBLBALANCE,LBLSAFETYSTOCK,LBLCSMINSOUNIT,LBLLEADTIME,LBLVENDOR,LBLPREFIELD,LBLLINK");
        for (const QString& n : list.split(QLatin1Char(','))) s.insert(n);
        return s;
    }();
    return names;
}

// Common labels whose column is not simply the name without "LBL".
QString MappedCommonColumn(const QString& upperName)
{
    static const std::vector<std::pair<QString, QString>> map{
        {QStringLiteral("LBLSUMQTY"), QStringLiteral("QTY")},
        {QStringLiteral("LBLSUMPURCHASEPRICE"), QStringLiteral("PURCHASEPRICE")},
        {QStringLiteral("LBLSUMPRICE"), QStringLiteral("PRICE")},
        {QStringLiteral("LBLSUMTAX"), QStringLiteral("TAX")},
        {QStringLiteral("LBLACCREMARK"), QStringLiteral("REMARK")},
        {QStringLiteral("LBLLOCATION"), QStringLiteral("LOCATIONNAME")},
        {QStringLiteral("LBLLOCATIONIN"), QStringLiteral("LOCATIONINNAME")},
        {QStringLiteral("LBLLOCATIONOUT"), QStringLiteral("LOCATIONOUTNAME")},
    };
    // The match is exact and needs an upper-case name. An empty result means that the label has no
    // special column.
    for (const auto& m : map)
        if (m.first == upperName) return m.second;
    return QString();
}

} // namespace

QString TMyLanguage::LanguageFilePath()
{
    const QString name = QStringLiteral("TOV_RIX.LNG");
    // Works before My is set, by taking the program folder in its place.
    const QString dir = My ? My->currentDir : TMy::ProgramFolder();
    const QString home = QDir(dir).filePath(name);
    // The second place depends on applicationDirPath, which needs an application object; without
    // one the first path is returned, whether or not the file is there.
    if (QFileInfo::exists(home) || !QCoreApplication::instance()) return home;
    // A home folder of its own (TOV_RIX_HOME) without a language file reads
    // the one shipped beside the program.
    const QString shipped = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    // With no file in either place the result is still the home path, and opening it then fails in
    // LoadLanguageFile.
    return QFileInfo::exists(shipped) ? shipped : home;
}

// Swaps the translation of Qt's own texts, such as standard dialog buttons. The installed
// translator is remembered between calls, so that at most one of them is active.
bool TMyLanguage::InstallQtTranslations(int SetLanguage)
{
    static QTranslator* installed = nullptr;
    // The old one goes before anything is checked, so Qt is back to its built-in English even if
    // the new language cannot be loaded.
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    static const char* const locales[4] = {"en", "ko", "zh_CN", "ja"};
    // Language 0 is English, which Qt has built in: nothing is loaded and the result is true.
    // Numbers outside 0 to 3 give false, and so does a missing application object for 1 to 3.
    if (SetLanguage <= 0 || SetLanguage > 3 || !QCoreApplication::instance()) return SetLanguage == 0;
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // For language 1 this looks for the Korean qtbase file in Qt's translations folder.
    if (!translator->load(QLocale(QString::fromLatin1(locales[SetLanguage])), QStringLiteral("qtbase"),
                          QStringLiteral("_"), folder)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    // Remembered only after a successful load; the translator that failed was deleted above and
    // must not be kept.
    installed = translator;
    return true;
}

// Sets the defaults that go with a language. It overwrites curUserID too, so a call later in a
// session replaces the user name held there.
void TMyLanguage::InitVarAsLanguage(int SetLanguage)
{
    struct TLanguageConstants
    {
        QLocale::Language language;
        QLocale::Territory territory;
        const char* curr;
        const char* unit;
        const char* admin;
        const char* tag;
        const char* units[9];
    };
    // The row number is the language number and must agree with the locales in
    // InstallQtTranslations: 0 English, 1 Korean, 2 Chinese, 3 Japanese. Each tag must have
    // exactly four characters, because GetCapton and the SETFIELD queries compare that many.
    static const TLanguageConstants table[4] = {
        {QLocale::English, QLocale::UnitedStates, "$", "EA", "Admin", "{$E}", {"1", "10", "100", "K", "10K", "100K", "M", "10M", "100M"}},
        {QLocale::Korean, QLocale::SouthKorea, "원", "EA", "관리자", "{$K}", {"일", "십", "백", "천", "만", "십만", "백만", "천만", "억"}},
        {QLocale::Chinese, QLocale::China, "元", "个", "管理员", "{$C}", {"一", "十", "百", "千", "万", "十万", "百万", "千万", "亿"}},
        {QLocale::Japanese, QLocale::Japan, "円", "個", "管理者", "{$J}", {"一", "十", "百", "千", "万", "十万", "百万", "千万", "亿"}},
    };
    // An unknown number changes nothing, so the previous language stays complete.
    if (SetLanguage < 0 || SetLanguage > 3) return;
    const TLanguageConstants& c = table[SetLanguage];
    My->DefaultCurr = QString::fromUtf8(c.curr);
    My->DefaultUnit = QString::fromUtf8(c.unit);
    My->curUserID = QString::fromUtf8(c.admin);
    My->Lang_Type = QString::fromUtf8(c.tag);
    // The program knows no web address of its own: the home page (and the
    // forum) are the user's settings, read by the main window.
    My->HomePage.clear();
    // In the same order as the units in the table: position 4 is def_unit_10000, which is "10K" in
    // English and "만" in Korean.
    QString* units[9] = {&My->def_unit_0,      &My->def_unit_10,      &My->def_unit_100,
                         &My->def_unit_1000,   &My->def_unit_10000,   &My->def_unit_100000,
                         &My->def_unit_1000000, &My->def_unit_10000000, &My->def_unit_100000000};
    for (int i = 0; i < 9; ++i) *units[i] = QString::fromUtf8(c.units[i]);
    // Numbers are written as the program's language writes them ("1,234.57"),
    // whatever the desktop's own locale (a bare C locale groups nothing).
    QLocale::setDefault(QLocale(c.language, c.territory));
}

// With the tag "{$E}" the line "{$E}Qty= Quantity " gives "Qty= Quantity", a "//" line gives an
// empty string, and any other line comes back unchanged. Untagged lines therefore serve all
// languages. Lines of another language keep their tag, which keeps them from matching a plain key.
QString TMyLanguage::GetCapton(const QString& line) const
{
    if (line.startsWith(QLatin1String("//"))) return QString();
    if (line.left(4) == My->Lang_Type) return line.mid(4).trimmed();
    return line;
}

// Goes through [COMMON] and then the window's section, or [DM] without a window. In each section
// the plain entries are used for the messages first, then the marked ones for the controls: "&"
// sets a caption, "$" a hint, and all three marks can rename a list item. messages holds the keys
// on entry and the texts on return; high is its last index.
void TMyLanguage::ApplyLocalLanguage(QWidget* form, QString* messages, int high)
{
    QStringList lines;
    if (!LoadLanguageFile(lines)) return;
    // Without messages the loop over them must not run; -1 also gives the list below a size of 0.
    if (!messages) high = -1;
    // A message once translated is no longer a key: a text that happens to
    // equal a later key is not translated again, and [COMMON] wins.
    std::vector<bool> translated(std::size_t(high + 1), false);
    const QList<QObject*> components = form ? Components(form) : QList<QObject*>();
    const QStringList sections{kCommonSection, form ? form->objectName() : kSharedSection};
    for (const QString& section : sections) {
        int first = 0, end = 0;
        // A window without an object name has no section of its own and gets only the common
        // texts.
        if (section.isEmpty() || !FindSection(lines, section, first, end)) continue;
        for (int i = first; i < end; ++i) {
            const QString line = GetCapton(lines.at(i));
            if (line.isEmpty()) continue;
            const QChar kind = line.at(0);
            // Marked lines are meant for controls and wait for the second pass.
            if (kind == QLatin1Char('&') || kind == QLatin1Char('$') || kind == QLatin1Char('*')) continue;
            QString key, text;
            if (!SplitEntry(line, key, text)) continue;
            // One entry translates one message only: the first one still open that equals the key.
            // If the same key stands twice in messages, the second needs another entry.
            for (int m = 0; m <= high; ++m) {
                if (translated[std::size_t(m)] || messages[m] != key) continue;
                messages[m] = text;
                translated[std::size_t(m)] = true;
                break;
            }
        }
        if (!form) continue;
        for (int i = first; i < end; ++i) {
            const QString line = GetCapton(lines.at(i));
            if (line.isEmpty()) continue;
            const QChar kind = line.at(0);
            if (kind != QLatin1Char('&') && kind != QLatin1Char('$') && kind != QLatin1Char('*')) continue;
            QString name, text;
            // mid(1) drops the mark, so "&Title=Name" looks for a control called "Title".
            if (!SplitEntry(line.mid(1), name, text)) continue;
            // From the last control to the first: of two controls with one
            // name the later one is meant.
            for (int c = components.size() - 1; c >= 0; --c) {
                QObject* o = components.at(c);
                // The name of an entry can also be the text of a list item. Each control passed on
                // the way is tried for such an item, until one with that object name ends the
                // search.
                if (o->objectName() != name) {
                    TranslateItem(o, name, text);
                    continue;
                }
                if (kind == QLatin1Char('&')) SetCaption(o, text, TCaptionUse::Translation);
                else if (kind == QLatin1Char('$')) SetHint(o, text);
                // Under "*" a control of that name takes no text; it only stops the search.
                break;
            }
        }
    }
}

void TMyLanguage::ApplyLocalLanguage(QWidget* form, QStringList& messages)
{
    // data() gives access to the caller's own list, so the texts are replaced in place. An empty
    // list is passed as null, which leaves only the controls to translate.
    ApplyLocalLanguage(form, messages.isEmpty() ? nullptr : messages.data(), int(messages.size()) - 1);
}

void TMyLanguage::SetTableFieldLabel(const QString& table, QString* names, int high)
{
    QStringList lines;
    if (!LoadLanguageFile(lines)) return;
    // With no done list nothing is remembered between calls: a second call for another table cuts
    // the names at a dot and looks them up again, even those that already have a label.
    ApplyTableSection(lines, table, names, high, nullptr);
}

void TMyLanguage::SetTableFieldLabel(const QString& table, QStringList& names)
{
    if (names.isEmpty()) return;
    SetTableFieldLabel(table, names.data(), int(names.size()) - 1);
}

// Looks in three places, each stronger than the one before: the column name, the language file,
// the users' labels. If the database cannot be read, the label found so far is returned and error
// tells why.
QString TMyLanguage::GetDispFieldLabel(const QString& TableName, const QString& FieldName, QString* error)
{
    QString label = FieldName;
    QStringList lines;
    if (LoadLanguageFile(lines)) {
        // Shared by both calls, so a label from the table's section is not replaced by one from
        // EXTRAFIELD.
        std::vector<bool> done(1, false);
        ApplyTableSection(lines, TableName, &label, 0, &done);
        ApplyTableSection(lines, kExtraField, &label, 0, &done);
    }
    std::vector<std::pair<QString, QString>> rows;
    if (!ReadUserLabels({TableName}, rows, error)) return label;
    // The table's own row before an EXTRAFIELD row of the same name.
    const QString wanted = My->Lang_Type + FieldName.toUpper();
    // The table's own rows stand at the end of the list, so reading backwards meets them first.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (it->first != wanted) continue;
        // An empty label leaves the file's text in place but still ends the search, so an
        // EXTRAFIELD row of that name is not used instead.
        if (!it->second.isEmpty()) label = it->second;
        break;
    }
    return label;
}

// Each entry pairs a column name with the control that shows its label. Captions are set twice,
// first from the file and then from the users' labels, so a false result still leaves the file's
// captions in place.
bool TMyLanguage::SetDispFieldLabel(const TLabelCaption& LabelCaption, const QStringList& tables, QString* error)
{
    const int high = int(LabelCaption.size()) - 1;
    if (high < 0) return true;
    QStringList names;
    for (const auto& entry : LabelCaption) names << entry.first;
    QStringList lines;
    if (LoadLanguageFile(lines)) {
        std::vector<bool> done(names.size(), false);
        // The order of tables matters: the first one with a label for a column settles it, and
        // EXTRAFIELD comes last.
        for (const QString& table : tables) ApplyTableSection(lines, table, names.data(), high, &done);
        ApplyTableSection(lines, kExtraField, names.data(), high, &done);
    }
    // Every control is given a caption here: a name that found no label is shown as the bare
    // column name.
    for (int j = 0; j <= high; ++j)
        if (LabelCaption[std::size_t(j)].second)
            SetCaption(LabelCaption[std::size_t(j)].second, names.at(j), TCaptionUse::FileLabel);

    std::vector<std::pair<QString, QString>> rows;
    if (!ReadUserLabels(tables, rows, error)) return false;
    // Later rows overwrite earlier ones. As the EXTRAFIELD rows come first, a table's own label
    // has the last word.
    for (const auto& row : rows) {
        if (row.second.isEmpty()) continue;
        // Takes off the tag, so "{$E}QTY" is compared as "QTY".
        const QString column = row.first.mid(4, 20);
        for (const auto& entry : LabelCaption) {
            if (ColumnPart(entry.first).compare(column, Qt::CaseInsensitive) != 0) continue;
            if (entry.second) SetCaption(entry.second, row.second, TCaptionUse::UserLabel);
            // A users' label goes to the first entry with that column; further entries for the
            // same column keep the file's label.
            break;
        }
    }
    return true;
}

// Finds its controls by object name alone, so renaming a label in a window can take it out of this
// translation.
bool TMyLanguage::SetCommonLabelCaption(QWidget* form, QString* error)
{
    if (!form) return true;
    TLabelCaption list;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!qobject_cast<QLabel*>(w) && !qobject_cast<TPanel*>(w) && !qobject_cast<TLabeledEdit*>(w)) continue;
        const QString name = w->objectName().toUpper();
        if (name.isEmpty()) continue;
        // Drops "LBL" to get the column: "LBLTAXRATE" becomes "TAXRATE".
        if (CommonLabelNames().contains(name)) list.emplace_back(name.mid(3, 20), w);
        else if (!MappedCommonColumn(name).isEmpty()) list.emplace_back(MappedCommonColumn(name), w);
    }
    // A window without such labels succeeds without touching the database.
    if (list.empty()) return true;
    // For the file's labels the tables are tried in this order, so a column found in several of
    // them takes its label from the earliest.
    return SetDispFieldLabel(list,
                             {QStringLiteral("TABLENAME"), QStringLiteral("LOCATION"), QStringLiteral("TAXRATE"),
                              QStringLiteral("CUSTOMER"), QStringLiteral("CUSTOMERSTAFF"), QStringLiteral("ITEM"),
                              QStringLiteral("ACCOUNT")},
                             error);
}

// Opens a web page or a local file and returns false when there is nothing that can be opened.
bool TMyLanguage::ShowMsgHelp(const QString& HelpURL)
{
    const QString target = HelpURL.trimmed();
    if (target.isEmpty()) return false;
    const QUrl url(target, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // An http address without a host does not pass; it is then tried as a file name, like anything
    // else. A path such as "C:/help.htm" has "c" as its scheme and goes the same way.
    if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && url.isValid()
        && !url.host().isEmpty())
        return QDesktopServices::openUrl(url);
    // Anything else opens only as a file that is there.
    QString path = scheme == QLatin1String("file") ? url.toLocalFile() : target;
    if (path.isEmpty()) return false;
    // Relative names count from currentDir and not from the process's working folder, which can
    // change while the program runs.
    if (QFileInfo(path).isRelative()) path = QDir(My->currentDir).filePath(path);
    const QFileInfo file(path);
    // Refuses folders as well as missing files.
    if (!file.isFile()) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()));
}

// The order is fixed: LoadSharedMessages copies the keys by position, so a key put in the middle
// moves all later messages to another index. The spelling must match the language file exactly,
// odd as some of it looks.
QStringList TMyLanguage::SharedMessageKeys()
{
    return {QStringLiteral("All"),           QStringLiteral("Select"),          QStringLiteral("NoSelect"),
            QStringLiteral("Worker"),        QStringLiteral("DBPath"),          QStringLiteral("FailDataOpen"),
            QStringLiteral("Permission"),    QStringLiteral("NoAuthorize"),     QStringLiteral("SelBackFolder"),
            QStringLiteral("Restore"),       QStringLiteral("InvalidPW"),       QStringLiteral("CustomerInfo"),
            QStringLiteral("ItemInfo"),      QStringLiteral("NoAuthDelete"),    QStringLiteral("NoAuthWrite"),
            QStringLiteral("rightFind"),     QStringLiteral("FindYesNo"),       QStringLiteral("FinishSearch"),
            QStringLiteral("AskDelete"),     QStringLiteral("FailFileOpen"),    QStringLiteral("DataLoading"),
            QStringLiteral("FailOfSave"),    QStringLiteral("CorrectCode"),     QStringLiteral("InCorrectCode"),
            QStringLiteral("DuplicateCode"), QStringLiteral("NotDuplicate"),    QStringLiteral("OptimizComplete"),
            QStringLiteral("OptimizFail"),   QStringLiteral("BackupComplete"),  QStringLiteral("BackupFail"),
            QStringLiteral("CanNotDelete"),  QStringLiteral("NeedSave"),        QStringLiteral("InputTitle"),
            QStringLiteral("notDeleteable"), QStringLiteral("DefaultStr"),      QStringLiteral("InRequiredItem"),
            QStringLiteral("AuthFirstSetInfo"), QStringLiteral("Copy"),         QStringLiteral("Paste"),
            QStringLiteral("Clear"),         QStringLiteral("Addup"),           QStringLiteral("Chart"),
            QStringLiteral("AutoWidth"),     QStringLiteral("goTop"),           QStringLiteral("goBottom"),
            QStringLiteral("NoInfoField"),   QStringLiteral("NonTaxable"),      QStringLiteral("mustBalanceIs0"),
            QStringLiteral("HasPicture"),    QStringLiteral("InputCode"),       QStringLiteral("QustionUsesAcc"),
            QStringLiteral("ChangeAll"),     QStringLiteral("RtTax"),           QStringLiteral("RtCash"),
            QStringLiteral("ImportExcel"),   QStringLiteral("Monday"),          QStringLiteral("Tuesday"),
            QStringLiteral("Wednesday"),     QStringLiteral("Thursday"),        QStringLiteral("Friday"),
            QStringLiteral("Saturday"),      QStringLiteral("Sunday"),          QStringLiteral("RequiredModule"),
            QStringLiteral("EquipmentUsed")};
}

// The same five keys are written out again in LoadStatusLists, so a change to one of them has to
// be made in both places.
std::vector<std::pair<QString, int>> TMyLanguage::StatusListKeys()
{
    return {{QStringLiteral("WarehouseType"), 4},
            {QStringLiteral("EquStatusType"), 6},
            {QStringLiteral("InsStatusType"), 3},
            {QStringLiteral("MaintenanceType"), 3},
            {QStringLiteral("RptStatusType"), 4}};
}

void TMyLanguage::LoadSharedMessages()
{
    const QStringList keys = SharedMessageKeys();
    // Starts from the keys each time, because after a first translation the old texts would no
    // longer match any key. msgs must not have more entries than there are keys, as at() does not
    // allow an index past the end.
    for (std::size_t i = 0; i < My->msgs.size(); ++i) My->msgs[i] = keys.at(int(i));
    ApplyLocalLanguage(nullptr, My->msgs);
}

// Looks only in [COMMON] and then in [DM]; a key found in neither comes back unchanged.
QString TMyLanguage::LanguageText(const QString& key)
{
    QString text = key;
    ApplyLocalLanguage(nullptr, &text, 0);
    return text;
}

// Reads a single section of the caller's choice. An entry with nothing after "=" gives an empty
// text, while a missing file, section or key gives the key back.
QString TMyLanguage::SectionText(const QString& section, const QString& key)
{
    QStringList lines;
    int first = 0, end = 0;
    if (!LoadLanguageFile(lines) || !FindSection(lines, section, first, end)) return key;
    for (int i = first; i < end; ++i) {
        const QString line = GetCapton(lines.at(i));
        QString k, text;
        if (!line.isEmpty() && SplitEntry(line, k, text) && k == key) return text;
    }
    return key;
}

void TMyLanguage::LoadStatusLists()
{
    // Nothing is loaded as long as DM is not set, so this has to be called after that, and again
    // after a change of language.
    if (!DM) return;
    // If the file has no entry, the key itself is handed on as the definition, as LanguageText
    // returns it unchanged.
    TDM::ApplyTypeDefine(LanguageText(QStringLiteral("WarehouseType")), DM->WarehouseType);
    TDM::ApplyTypeDefine(LanguageText(QStringLiteral("EquStatusType")), DM->EquStatusType);
    TDM::ApplyTypeDefine(LanguageText(QStringLiteral("InsStatusType")), DM->InsStatusType);
    TDM::ApplyTypeDefine(LanguageText(QStringLiteral("MaintenanceType")), DM->MaintenanceType);
    TDM::ApplyTypeDefine(LanguageText(QStringLiteral("RptStatusType")), DM->RptStatusType);
}
