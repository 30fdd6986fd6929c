// Language texts: the file's sections and tags, the translation of windows
// and message lists, column labels from the file and from SETFIELD, the help
// links, and the shipped language file.
#include "core/DMStart.h"
#include "core/MyLanguage.h"
#include "core/UnitDM.h"
#include "core/UnitMy.h"
#include "platform/Controls.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDesktopServices>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

// Catches what the program asks the desktop to open.
class TUrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Addresses in the order they were opened; a refused target leaves the list empty.
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls the handler by its name, so this must stay a slot that takes one
    // QUrl.
    void Open(const QUrl& url) { urls << url; }
};

// The tests work on the globals My and DM, which belong to the program folder held in m_env. A
// test first calls UseEnv, then sets the language, writes the language file it needs and calls the
// translation. Language and file carry over between tests that share a folder, so each one sets
// what it relies on.
class TstLanguage : public QObject
{
    Q_OBJECT
private slots:
    void cleanupTestCase();
    void initVarAsLanguage_data();
    void initVarAsLanguage();
    void getCapton_data();
    void getCapton();
    void languageTag_data();
    void languageTag();
    void sectionPriorities();
    void missingFile();
    void brokenLines();
    void listItems();
    void translateWindow();
    void columnLabels_data();
    void columnLabels();
    void labelsOnControls();
    void commonLabels();
    void showMsgHelp_data();
    void showMsgHelp();
    void shippedFile_data();
    void shippedFile();

private:
    // One program folder serves the cases that need no database (each sets
    // the language and writes the file it needs); the others make their own.
    enum class TEnvKind { None, Plain, ColumnLabels, Shipped, Own };
    void UseEnv(TEnvKind kind);
    static TTestEnv::TOptions NoFiles();
    static void WriteLanguageFile(const QString& text);
    static std::unique_ptr<TTestEnv> LabelEnv(const QString& lng, const QStringList& setfieldRows);
    // Owns the program folder in use. It must be released before another is made.
    std::unique_ptr<TTestEnv> m_env;
    // Tells what m_env was built for, so that the rows of a data-driven test can share one folder.
    TEnvKind m_kind = TEnvKind::None;
};

// UseEnv frees a folder only when a later test asks for a different one, so the last one is
// released here.
void TstLanguage::cleanupTestCase()
{
    m_env.reset();
}

// Builds a folder only for Plain. For the other kinds it leaves m_env empty, and the caller must
// fill it before using My or DM.
void TstLanguage::UseEnv(TEnvKind kind)
{
    // Own is never reused, because such a test may change its database for good.
    if (kind == m_kind && kind != TEnvKind::Own && m_env) return;
    m_env.reset(); // the globals My and DM belong to one folder at a time
    m_kind = kind;
    if (kind == TEnvKind::Plain) m_env = std::make_unique<TTestEnv>(NoFiles());
}

// With neither a language file nor a main database, a test sees just the lines it writes itself.
TTestEnv::TOptions TstLanguage::NoFiles()
{
    TTestEnv::TOptions o;
    o.languageFile = false;
    o.mainDatabase = false;
    return o;
}

// Replaces the whole file. The path belongs to the current folder, so the folder must exist first.
// The QFile closes on return, so the text is on disk before the program reads it.
void TstLanguage::WriteLanguageFile(const QString& text)
{
    QFile f(TMyLanguage::LanguageFilePath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// A program folder with the given language file and a main database holding
// only SETFIELD with the given rows ("IINDEX, 'TABLE', 'TAG+FIELD', label").
std::unique_ptr<TTestEnv> TstLanguage::LabelEnv(const QString& lng, const QStringList& setfieldRows)
{
    TTestEnv::TOptions o;
    o.languageFile = false;
    auto env = std::make_unique<TTestEnv>(o);
    // A folder that could not be made is returned as it is. The caller checks Ok() and reports its
    // error.
    if (!env->Ok()) return env;
    WriteLanguageFile(lng);
    // DM now belongs to the folder just made, which is why the previous one must be gone before
    // this function is called.
    TDatabase& db = DM->DBERP;
    QString error;
    const bool made = db.Exec(QStringLiteral("CREATE TABLE SETFIELD (IINDEX INTEGER NOT NULL PRIMARY KEY, "
                                             "ATABLENAME VARCHAR(20) NOT NULL, AFIELDNAME VARCHAR(20) NOT NULL, "
                                             "AFIELDLABEL VARCHAR(30), ADISPLABEL VARCHAR(30))"),
                              {}, &error);
    if (!made) qWarning("%s", qPrintable(error));
    // A row is split at "|" into number, table, tagged field and label. Empty parts are kept, so
    // "3|ITEM|{$K}WEIGHT|" still has four parts and an empty label.
    for (const QString& row : setfieldRows) {
        const QStringList v = row.split(QLatin1Char('|'));
        // The word NULL becomes a database NULL. It has to differ from an empty label: NULL falls
        // back to the language file, while an empty label gives the column name.
        const QVariant label = v.at(3) == QLatin1String("NULL") ? QVariant() : QVariant(v.at(3));
        if (!db.Exec(QStringLiteral("INSERT INTO SETFIELD (IINDEX, ATABLENAME, AFIELDNAME, ADISPLABEL) "
                                    "VALUES (:I, :T, :F, :L)"),
                     {{":I", v.at(0).toInt()}, {":T", v.at(1)}, {":F", v.at(2)}, {":L", label}}, &error))
            qWarning("%s", qPrintable(error));
    }
    return env;
}

// ---------------------------------------------------------------- constants and lines

void TstLanguage::initVarAsLanguage_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("curr");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("admin");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("tenThousand");
    QTest::addColumn<QString>("hundredMillion");
    QTest::newRow("English") << 0 << "$" << "EA" << "Admin" << "{$E}" << "10K" << "100M";
    QTest::newRow("Korean") << 1 << "원" << "EA" << "관리자" << "{$K}" << "만" << "억";
    QTest::newRow("Chinese") << 2 << "元" << "个" << "管理员" << "{$C}" << "万" << "亿";
    QTest::newRow("Japanese") << 3 << "円" << "個" << "管理者" << "{$J}" << "万" << "亿";
    // Numbers 0 to 3 are the known languages. For 4 every field must keep the "x" it was given
    // beforehand.
    QTest::newRow("unknown number changes nothing") << 4 << "x" << "x" << "x" << "x" << "x" << "x";
}

void TstLanguage::initVarAsLanguage()
{
    QFETCH(int, language);
    UseEnv(TEnvKind::Plain);
    // Filling the fields with a marker shows up any field that the call leaves unset.
    My->DefaultCurr = My->DefaultUnit = My->curUserID = My->Lang_Type = My->def_unit_10000 =
        My->def_unit_100000000 = QStringLiteral("x");
    My->InitVarAsLanguage(language);
    QTEST(My->DefaultCurr, "curr");
    QTEST(My->DefaultUnit, "unit");
    QTEST(My->curUserID, "admin");
    QTEST(My->Lang_Type, "tag");
    QTEST(My->def_unit_10000, "tenThousand");
    QTEST(My->def_unit_100000000, "hundredMillion");
    if (language == 1) {
        QCOMPARE(My->def_unit_0, QString("일"));
        QCOMPARE(My->def_unit_1000, QString("천"));
    }
    // No language brings a web address of its own: the home page is the user's setting.
    if (language >= 0 && language <= 3) {
        // The address is set first, so that the check proves the call clears it and does not
        // merely find it empty.
        My->HomePage = QStringLiteral("https://example.com/");
        My->InitVarAsLanguage(language);
        QCOMPARE(My->HomePage, QString());
    }
}

// GetCapton prepares one raw line for the key search: a comment becomes empty, the program's own
// tag is cut off, and other text passes through.
void TstLanguage::getCapton_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("prepared");
    QTest::newRow("comment") << "{$K}" << "//Key=text" << "";
    QTest::newRow("own tag taken off and trimmed") << "{$K}" << "{$K}  Key=텍스트  " << "Key=텍스트";
    // The foreign tag stays in front, so the key would read {$E}Key and no lookup for Key can hit
    // it.
    QTest::newRow("other tag kept, so it matches nothing") << "{$K}" << "{$E}Key=text" << "{$E}Key=text";
    // Trimming happens only along with removing a tag. An untagged line keeps its spaces, and they
    // count as part of the key.
    QTest::newRow("untagged kept untrimmed") << "{$K}" << " Key=text " << " Key=text ";
    QTest::newRow("before the language is set") << "" << "{$K}Key=text" << "{$K}Key=text";
}

void TstLanguage::getCapton()
{
    QFETCH(QString, tag);
    QFETCH(QString, line);
    UseEnv(TEnvKind::Plain);
    // The tag is set directly and not through InitVarAsLanguage, so that the state before any
    // language is chosen can be tested too.
    My->Lang_Type = tag;
    QTEST(My->GetCapton(line), "prepared");
}

// An entry starting with & sets the caption of the control with that object name. When the line
// belongs to another language, the design text "OK" remains.
void TstLanguage::languageTag_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Korean line, Korean program") << 1 << "{$K}&BtnOk=확인" << "확인";
    QTest::newRow("Korean line, English program") << 0 << "{$K}&BtnOk=확인" << "OK";
    QTest::newRow("Korean line, Japanese program") << 3 << "{$K}&BtnOk=확인" << "OK";
    QTest::newRow("untagged line, English program") << 0 << "&BtnOk=Okay" << "Okay";
    QTest::newRow("untagged line, Chinese program") << 2 << "&BtnOk=Okay" << "Okay";
}

void TstLanguage::languageTag()
{
    QFETCH(int, language);
    QFETCH(QString, line);
    UseEnv(TEnvKind::Plain);
    My->InitVarAsLanguage(language);
    // The section is found by the window's object name and the entry by the control's, so both
    // names must match the objects made below.
    WriteLanguageFile("[FormTest]\n" + line + "\n");
    QWidget form;
    form.setObjectName("FormTest");
    auto* ok = new QPushButton("OK", &form);
    ok->setObjectName("BtnOk");
    My->ApplyLocalLanguage(&form);
    QTEST(ok->text(), "caption");
}

// ---------------------------------------------------------------- sections

void TstLanguage::sectionPriorities()
{
    UseEnv(TEnvKind::Plain);
    My->InitVarAsLanguage(1);
    // The same keys stand in several sections with different texts, so each result tells which
    // section it came from. The header in small letters has to be found as well.
    WriteLanguageFile("[common]\n"
                      "Msg=from common\n"
                      "A=B\n"
                      "B=second\n"
                      "&BtnOk=common caption\n"
                      "$EditA=common hint\n"
                      "[FormTest]\n"
                      "Msg=from form\n"
                      "Other=form only\n"
                      "&BtnOk=form caption\n"
                      "$EditA=form hint\n"
                      "[DM]\n"
                      "Msg=from dm\n"
                      "DmOnly=dm text\n");
    QWidget form;
    form.setObjectName("FormTest");
    form.setWindowTitle("Design title");
    auto* ok = new QPushButton("OK", &form);
    ok->setObjectName("BtnOk");
    auto* edit = new QLineEdit(&form);
    edit->setObjectName("EditA");
    QStringList msgs{"Msg", "Other", "DmOnly", "A", "B"};
    // The list goes in as keys and comes back as texts. "A" becomes "B" and stops there, although
    // "B" is a key itself, so a text already put in must not be looked up again. "DmOnly" stays
    // because [DM] is not searched when a window is given.
    My->ApplyLocalLanguage(&form, msgs);
    // [COMMON] wins for messages, the window's section for captions and hints.
    QCOMPARE(msgs, QStringList({"from common", "form only", "DmOnly", "B", "second"}));
    QCOMPARE(ok->text(), QString("form caption"));
    QCOMPARE(edit->placeholderText(), QString("form hint"));
    // No line is meant for the window itself, so its title is left alone.
    QCOMPARE(form.windowTitle(), QString("Design title"));

    // Without a window: [COMMON], then [DM].
    std::array<QString, 3> shared{"Msg", "DmOnly", "Other"};
    // With no window, [FormTest] is out of reach and "Other" remains its own key.
    My->ApplyLocalLanguage(nullptr, shared);
    QCOMPARE(shared[0], QString("from common"));
    QCOMPARE(shared[1], QString("dm text"));
    QCOMPARE(shared[2], QString("Other"));
}

// Without a language file the program must still have a text everywhere: messages fall back to
// their keys, controls keep their design text and a column shows its own name.
void TstLanguage::missingFile()
{
    UseEnv(TEnvKind::Plain);
    QFile::remove(TMyLanguage::LanguageFilePath());
    My->InitVarAsLanguage(1);
    My->LoadSharedMessages();
    const QStringList keys = TMyLanguage::SharedMessageKeys();
    // The loop below and My->msgs rely on this count.
    QCOMPARE(keys.size(), 64);
    for (int i = 0; i < 64; ++i) QCOMPARE(My->msgs[std::size_t(i)], keys.at(i));
    // Messages are used by position, so one position is pinned by name. A key inserted before it
    // would shift the messages after it.
    QCOMPARE(My->msgs[19], QString("FailFileOpen"));

    // A status list that is only its key: empty names, the key last.
    My->LoadStatusLists();
    // The key has no semicolon, so it is a single piece. That piece goes to the last entry, number
    // 5 here, and the entries before it are empty.
    for (int i = 0; i < 5; ++i) QVERIFY(DM->EquStatusType[std::size_t(i)].isEmpty());
    QCOMPARE(DM->EquStatusType[5], QString("EquStatusType"));
    QCOMPARE(DM->WarehouseType[3], QString("WarehouseType"));

    QWidget form;
    form.setObjectName("FormTest");
    auto* label = new QLabel("design", &form);
    label->setObjectName("LblName");
    My->ApplyLocalLanguage(&form);
    QCOMPARE(label->text(), QString("design"));
    QCOMPARE(My->GetDispFieldLabel("ITEM", "VOLUME"), QString("VOLUME")); // nor a database to ask
}

// Each odd line has something on the window or in the list that a careless match would hit, and
// all but "Real" must stay unchanged.
void TstLanguage::brokenLines()
{
    UseEnv(TEnvKind::Plain);
    My->InitVarAsLanguage(1);
    // "[NotASection" lacks its closing bracket and does not end [COMMON], so "Real" below it is
    // still found. Its value comes back as "ok", without the carriage return of the line ending.
    WriteLanguageFile("\xEF\xBB\xBF[COMMON]\r\n"
                      "NoEqualsHere\r\n"
                      "=starts with equals\r\n"
                      "//Commented=comment text\r\n"
                      "&NoEqualsCaption\r\n"
                      "&=nameless caption\r\n"
                      "*=itemless\r\n"
                      "[NotASection\r\n"
                      "Real=ok\r\n"
                      "Key = spaced\r\n");
    QWidget form;
    form.setObjectName("FormTest");
    // With no object name, this label would take the caption of the "&=" line if empty names were
    // matched. The empty combo item does the same for the "*=" line.
    auto* unnamed = new QLabel("design", &form);
    auto* combo = new QComboBox(&form);
    combo->setObjectName("ComboKind");
    combo->addItems({"", "Apple"});
    // "Key" stays as it is, because the space before the equals sign makes the file's key "Key "
    // and not "Key".
    QStringList msgs{"", "Commented", "Real", "Key"};
    My->ApplyLocalLanguage(&form, msgs);
    QCOMPARE(msgs, QStringList({"", "Commented", "ok", "Key"}));
    QCOMPARE(unnamed->text(), QString("design"));
    QCOMPARE(combo->itemText(0), QString());
}

// Entries starting with * translate items by their text and not by an object name, so one line
// serves several lists of the window.
void TstLanguage::listItems()
{
    UseEnv(TEnvKind::Plain);
    My->InitVarAsLanguage(1);
    // An untagged line and one with the Korean tag apply here. The Plum line is tagged for
    // English, so that item keeps its text.
    WriteLanguageFile("[FormTest]\n*Apple=사과\n{$K}*Pear=배\n{$E}*Plum=Prune\n");
    QWidget form;
    form.setObjectName("FormTest");
    auto* a = new QComboBox(&form);
    a->setObjectName("ComboA");
    a->addItems({"Apple", "Pear", "Plum"});
    auto* b = new QComboBox(&form);
    b->setObjectName("ComboB");
    b->addItems({"Pear", "Apple", "Apple"});
    // A group box with radio buttons is treated as a list whose items are the buttons.
    auto* group = new QGroupBox("Fruit", &form);
    group->setObjectName("RadioFruit");
    auto* lay = new QVBoxLayout(group);
    auto* rApple = new QRadioButton("Apple", group);
    auto* rPear = new QRadioButton("Pear", group);
    lay->addWidget(rApple);
    lay->addWidget(rPear);
    My->ApplyLocalLanguage(&form);
    QCOMPARE(a->itemText(0), QString("사과"));
    QCOMPARE(a->itemText(1), QString("배"));
    QCOMPARE(a->itemText(2), QString("Plum"));
    QCOMPARE(b->itemText(0), QString("배"));
    QCOMPARE(b->itemText(1), QString("사과"));
    QCOMPARE(b->itemText(2), QString("Apple")); // the first equal item of each list only
    QCOMPARE(rApple->text(), QString("사과"));
    QCOMPARE(rPear->text(), QString("배"));
}

// Goes through the kinds of control with their two sorts of entry: & for the caption and $ for the
// hint. Where the hint ends up depends on the control.
void TstLanguage::translateWindow()
{
    UseEnv(TEnvKind::Plain);
    My->InitVarAsLanguage(1);
    WriteLanguageFile("[FormTest]\n"
                      "{$K}&LblName=이름\n"
                      "{$K}&BtnOk=확인\n"
                      "{$K}&TabSheetB=두번째\n"
                      "{$K}&ActionOpen=열기\n"
                      "{$K}&MenuFile=파일\n"
                      "{$K}&EditCode=코드\n"
                      "{$K}&PanelTop=상단\n"
                      "{$K}&GroupBox1=묶음\n"
                      "{$K}&ChkA=선택\n"
                      "{$K}&RdoA=하나\n"
                      "{$K}&BtnTool=도구\n"
                      "{$K}&LblDup=나중\n"
                      "{$K}&EditPlain=바뀌면 안 됨\n"
                      "{$K}$EditSearch=검색어\n"
                      "{$K}$ComboKind=종류\n"
                      "{$K}$ComboFree=직접 입력\n"
                      "{$K}$EditCode=코드 입력\n"
                      "{$K}$BtnOk=저장하고 닫기\n"
                      "{$K}$ActionOpen=파일 열기\n");
    QWidget form;
    form.setObjectName("FormTest");
    // Names a control and puts it on the form in one step. It returns a plain QWidget, hence the
    // casts at the calls.
    auto make = [&form](QWidget* w, const char* name) {
        w->setObjectName(name);
        w->setParent(&form);
        return w;
    };
    auto* lbl = static_cast<QLabel*>(make(new QLabel("Name"), "LblName"));
    auto* ok = static_cast<QPushButton*>(make(new QPushButton("OK"), "BtnOk"));
    auto* tabs = static_cast<QTabWidget*>(make(new QTabWidget, "PageControl"));
    // The pages do not go through make, because addTab gives them their parent. The tab's text is
    // then found through the page's object name.
    auto* pageA = new QWidget;
    pageA->setObjectName("TabSheetA");
    auto* pageB = new QWidget;
    pageB->setObjectName("TabSheetB");
    tabs->addTab(pageA, "First");
    tabs->addTab(pageB, "Second");
    auto* menu = static_cast<QMenu*>(make(new QMenu("File"), "MenuFile"));
    // An action is not a widget, so make cannot take it. It becomes a child of the form directly,
    // which also gives it an owner.
    auto* open = new QAction("Open", &form);
    open->setObjectName("ActionOpen");
    menu->addAction(open);
    auto* code = static_cast<TLabeledEdit*>(make(new TLabeledEdit, "EditCode"));
    code->SetLabelCaption("Code");
    auto* panel = static_cast<TPanel*>(make(new TPanel, "PanelTop"));
    panel->SetCaption("Top");
    auto* group = static_cast<QGroupBox*>(make(new QGroupBox("Group"), "GroupBox1"));
    auto* chk = static_cast<QCheckBox*>(make(new QCheckBox("Check"), "ChkA"));
    auto* rdo = static_cast<QRadioButton*>(make(new QRadioButton("One"), "RdoA"));
    auto* tool = static_cast<QToolButton*>(make(new QToolButton, "BtnTool"));
    auto* dupFirst = static_cast<QLabel*>(make(new QLabel("first"), "LblDup"));
    auto* dupLast = static_cast<QLabel*>(make(new QLabel("last"), "LblDup"));
    auto* plain = static_cast<QLineEdit*>(make(new QLineEdit("typed"), "EditPlain"));
    auto* search = static_cast<QLineEdit*>(make(new QLineEdit, "EditSearch"));
    auto* kind = static_cast<QComboBox*>(make(new QComboBox, "ComboKind"));
    auto* free = static_cast<QComboBox*>(make(new QComboBox, "ComboFree"));
    // An editable box shows its hint in its inner line edit, a fixed one on the box itself, so
    // both kinds are tested.
    free->setEditable(true);
    form.show();

    My->ApplyLocalLanguage(&form);
    QCOMPARE(lbl->text(), QString("이름"));
    QCOMPARE(ok->text(), QString("확인"));
    // The file has no line for TabSheetA, so its tab keeps the design text.
    QCOMPARE(tabs->tabText(0), QString("First"));
    QCOMPARE(tabs->tabText(1), QString("두번째"));
    QCOMPARE(open->text(), QString("열기"));
    QCOMPARE(menu->title(), QString("파일"));
    QCOMPARE(code->LabelCaption(), QString("코드"));
    QCOMPARE(panel->Caption(), QString("상단"));
    QCOMPARE(group->title(), QString("묶음"));
    QCOMPARE(chk->text(), QString("선택"));
    QCOMPARE(rdo->text(), QString("하나"));
    QCOMPARE(tool->text(), QString("도구"));
    QCOMPARE(dupFirst->text(), QString("first")); // the later of two equal names is meant
    QCOMPARE(dupLast->text(), QString("나중"));
    QCOMPARE(plain->text(), QString("typed"));    // an edit has no caption
    QCOMPARE(search->placeholderText(), QString("검색어"));
    QCOMPARE(kind->placeholderText(), QString("종류"));
    QCOMPARE(free->lineEdit()->placeholderText(), QString("직접 입력"));
    // A labelled edit takes the caption on its label and the hint in its inner edit, so both
    // entries for EditCode apply side by side.
    QCOMPARE(code->Edit()->placeholderText(), QString("코드 입력"));
    // Buttons and actions have no placeholder, so their hint becomes the tool tip.
    QCOMPARE(ok->toolTip(), QString("저장하고 닫기"));
    QCOMPARE(open->toolTip(), QString("파일 열기"));
}

// ---------------------------------------------------------------- column labels

namespace {
// NAME stands in two sections to show that the table's own comes before [EXTRAFIELD]. The text
// "No. of units" has a dot in it, which must not be taken for the one between table and column.
const char* const kLabelFile = "[ITEM]\n"
                               "VOLUME=Volume (file)\n"
                               "NAME=Item name (file)\n"
                               "[CUSTOMER]\n"
                               "COUNT=No. of units\n"
                               "[EXTRAFIELD]\n"
                               "SUMQTY=Sum (extra)\n"
                               "NAME=Extra name\n";
// Rows 1 and 6 both label VOLUME in Korean, once for ITEM and once for EXTRAFIELD, to show which
// wins. Row 3 has an empty label and row 5 a NULL one.
const QStringList kLabelRows{"1|ITEM|{$K}VOLUME|사용자 부피", "2|ITEM|{$E}VOLUME|User volume",
                             "3|ITEM|{$K}WEIGHT|",          "4|EXTRAFIELD|{$K}SUMQTY|합계수량",
                             "5|ITEM|{$K}NAME|NULL",        "6|EXTRAFIELD|{$K}VOLUME|엑스트라 부피"};
}

// The label is sought in steps: the user's in SETFIELD under the language tag, then the file's
// section for the table, then [EXTRAFIELD], and at last the column name itself.
void TstLanguage::columnLabels_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("label");
    // The field is put in capitals for the search, so "Volume" finds {$K}VOLUME.
    QTest::newRow("user label looked up as tag + VOLUME") << 1 << "ITEM" << "Volume" << "사용자 부피";
    QTest::newRow("user label of another language") << 0 << "ITEM" << "VOLUME" << "User volume";
    // SETFIELD has no row with the Japanese tag, so the search goes on to the file.
    QTest::newRow("no user label: the file's") << 3 << "ITEM" << "VOLUME" << "Volume (file)";
    QTest::newRow("empty user label: the column") << 1 << "ITEM" << "WEIGHT" << "WEIGHT";
    QTest::newRow("null user label: the file's") << 1 << "ITEM" << "NAME" << "Item name (file)";
    QTest::newRow("extra field section") << 3 << "ITEM" << "SUMQTY" << "Sum (extra)";
    QTest::newRow("extra field user label") << 1 << "ITEM" << "SUMQTY" << "합계수량";
    // The part up to the dot is cut off before the search, so ITEM.NAME is looked up as NAME.
    QTest::newRow("table written before the column") << 3 << "ITEM" << "ITEM.NAME" << "Item name (file)";
    QTest::newRow("no label anywhere") << 1 << "CUSTOMER" << "CEO" << "CEO";
}

void TstLanguage::columnLabels()
{
    QFETCH(int, language);
    QFETCH(QString, table);
    QFETCH(QString, field);
    // The database is made for the first row and shared by the rest, which works because the test
    // only reads from it.
    if (m_kind != TEnvKind::ColumnLabels) {
        UseEnv(TEnvKind::ColumnLabels);
        m_env = LabelEnv(kLabelFile, kLabelRows);
    }
    QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
    My->InitVarAsLanguage(language);
    QString error;
    QTEST(My->GetDispFieldLabel(table, field, &error), "label");
    QVERIFY2(error.isEmpty(), qPrintable(error));

    QStringList names{"ITEM.NAME", "VOLUME", "NOPE"};
    // SetTableFieldLabel takes its texts from the file alone: VOLUME stays "Volume (file)" even in
    // Korean, where a user label exists. A name that is not found is left as it was.
    My->SetTableFieldLabel("ITEM", names);
    QCOMPARE(names, QStringList({"Item name (file)", "Volume (file)", "NOPE"}));
}

void TstLanguage::labelsOnControls()
{
    // This test drops SETFIELD further down, so it must not share its database with columnLabels.
    UseEnv(TEnvKind::Own);
    m_env = LabelEnv(kLabelFile, kLabelRows);
    QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
    My->InitVarAsLanguage(1);
    QWidget form;
    auto* volume = new QLabel(&form);
    auto* sum = new QRadioButton(&form);
    auto* name = new QCheckBox(&form);
    auto* weight = new TLabeledEdit(&form);
    auto* count = new QLabel(&form);
    auto* panel = new TPanel(&form);
    QString error;
    // Each column is sought in both tables: COUNT is found in CUSTOMER, VOLUME and NAME in ITEM.
    // The order of the tables does not keep a column of the second one from being found.
    QVERIFY2(My->SetDispFieldLabel({{"VOLUME", volume}, {"SUMQTY", sum}, {"NAME", name}, {"WEIGHT", weight},
                                    {"COUNT", count}, {"ITEM.NAME", panel}},
                                   {"CUSTOMER", "ITEM"}, &error),
             qPrintable(error));
    QCOMPARE(volume->text(), QString("사용자 부피")); // the table's own user label, not the extra field's
    QCOMPARE(sum->text(), QString("Sum (extra)"));  // radio buttons keep the file label
    QCOMPARE(name->text(), QString("Item name (file)"));
    // The user label is there but empty, so the control shows the column name.
    QCOMPARE(weight->LabelCaption(), QString("WEIGHT"));
    QCOMPARE(count->text(), QString("No. of units")); // a label of the first table is not cut at its "."
    QCOMPARE(panel->Caption(), QString("Item name (file)"));

    // A database error is reported; the file labels are on the controls.
    QVERIFY(DM->DBERP.Exec("DROP TABLE SETFIELD"));
    auto* again = new QLabel(&form);
    // Failure here means that the user labels could not be read. The file's labels are put on
    // regardless, so the window stays readable.
    QVERIFY(!My->SetDispFieldLabel({{"VOLUME", again}}, {"ITEM"}, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(again->text(), QString("Volume (file)"));
    // Cleared so that the next check sees an error from the second call and not the one left by
    // the first.
    error.clear();
    QCOMPARE(My->GetDispFieldLabel("ITEM", "VOLUME", &error), QString("Volume (file)"));
    QVERIFY(!error.isEmpty());
}

// SetCommonLabelCaption goes by object names: what follows "Lbl" leads to the column whose label
// the control gets, with no list from the caller.
void TstLanguage::commonLabels()
{
    UseEnv(TEnvKind::Own);
    // LOCATIONIN is a decoy: LblLocationIn has to take the text of LOCATIONINNAME.
    m_env = LabelEnv("[LOCATION]\n"
                        "LOCATIONIN=wrong column\n"
                        "LOCATIONINNAME=입고 창고\n"
                        "[ITEM]\n"
                        "QTY=수량\n"
                        "[TABLENAME]\n"
                        "CUSTOMER=거래처\n"
                        "[ACCOUNT]\n"
                        "REMARK=비고\n"
                        "PRICE=단가\n",
                        {"1|ITEM|{$K}QTY|사용자 수량"});
    QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
    My->InitVarAsLanguage(1);
    QWidget form;
    form.setObjectName("FormTest");
    auto named = [&form](QWidget* w, const char* name) {
        w->setObjectName(name);
        w->setParent(&form);
        return w;
    };
    auto* locIn = static_cast<QLabel*>(named(new QLabel("x"), "LblLocationIn"));
    auto* qty = static_cast<QLabel*>(named(new QLabel("x"), "LblQty"));
    // SumQty shares the label of QTY. It gets the file's text, because the user label has gone to
    // LblQty already.
    auto* sumQty = static_cast<QLabel*>(named(new QLabel("x"), "LblSumQty"));
    auto* customer = static_cast<TPanel*>(named(new TPanel, "LblCustomer"));
    auto* remark = static_cast<TLabeledEdit*>(named(new TLabeledEdit, "LblRemark"));
    auto* other = static_cast<QLabel*>(named(new QLabel("x"), "LblSomething"));
    // The file has a text for PRICE, so the button stays unchanged because of its type and not for
    // want of a label.
    auto* button = static_cast<QPushButton*>(named(new QPushButton("x"), "LblPrice"));
    QString error;
    QVERIFY2(My->SetCommonLabelCaption(&form, &error), qPrintable(error));
    QCOMPARE(locIn->text(), QString("입고 창고"));
    QCOMPARE(qty->text(), QString("사용자 수량"));
    QCOMPARE(sumQty->text(), QString("수량")); // a user label goes to the first control of its column
    QCOMPARE(customer->Caption(), QString("거래처"));
    QCOMPARE(remark->LabelCaption(), QString("비고"));
    QCOMPARE(other->text(), QString("x"));
    QCOMPARE(button->text(), QString("x")); // only labels, panels and labelled edits
}

// ---------------------------------------------------------------- help links

void TstLanguage::showMsgHelp_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("scheme");
    QTest::newRow("https address") << "https://example.org/help?page=1" << true << "https";
    // The spaces around the address are part of the test: they must be taken off before the scheme
    // is judged.
    QTest::newRow("http address") << " http://example.org/help " << true << "http";
    QTest::newRow("ftp refused") << "ftp://example.org/help" << false << "";
    QTest::newRow("script refused") << "javascript:alert(1)" << false << "";
    // This parses as an http address but names no host, so checking the scheme alone would let it
    // through.
    QTest::newRow("http without host refused") << "http:help" << false << "";
    QTest::newRow("file in the program folder") << "help.html" << true << "file";
    // The folder is not known when the rows are made, so this mark is replaced with the real file
    // address in the test.
    QTest::newRow("file url of an existing file") << "@file-url" << true << "file";
    QTest::newRow("missing file refused") << "nothere.html" << false << "";
    QTest::newRow("empty") << "" << false << "";
}

void TstLanguage::showMsgHelp()
{
    QFETCH(QString, target);
    QFETCH(bool, opened);
    QFETCH(QString, scheme);
    UseEnv(TEnvKind::Plain);
    // A bare file name is resolved against the program folder, so the help file has to lie there.
    const QString helpFile = QDir(My->currentDir).filePath("help.html");
    QFile help(helpFile);
    QVERIFY(help.open(QIODevice::WriteOnly));
    help.write("<html></html>");
    help.close();
    if (target == "@file-url") target = QUrl::fromLocalFile(helpFile).toString();
    TUrlCatcher catcher;
    // Handlers are set for the refused schemes too. If one were opened by mistake, the catcher
    // would count it and no outside program would start.
    for (const char* s : {"http", "https", "file", "ftp", "javascript"}) QDesktopServices::setUrlHandler(s, &catcher, "Open");
    const bool result = My->ShowMsgHelp(target);
    // The handlers are removed before the first check, because a failed check returns at once and
    // would leave them pointing at the destroyed catcher.
    for (const char* s : {"http", "https", "file", "ftp", "javascript"}) QDesktopServices::unsetUrlHandler(s);
    QCOMPARE(result, opened);
    QCOMPARE(catcher.urls.size(), opened ? 1 : 0);
    if (opened) {
        QCOMPARE(catcher.urls.first().scheme(), scheme);
        if (scheme == "file") QCOMPARE(catcher.urls.first().toLocalFile(), helpFile);
    }
}

// ---------------------------------------------------------------- the shipped file

void TstLanguage::shippedFile_data()
{
    QTest::addColumn<int>("language");
    QTest::newRow("English") << 0;
    QTest::newRow("Korean") << 1;
    QTest::newRow("Chinese") << 2;
    QTest::newRow("Japanese") << 3;
}

// Reads the shipped file a second time with a plain parser and compares that with what the program
// makes of it, so a missing or empty text is found for each language.
void TstLanguage::shippedFile()
{
    QFETCH(int, language);
    if (m_kind != TEnvKind::Shipped) {
        UseEnv(TEnvKind::Shipped);
        // The language file option keeps its default here, unlike in the other folders, so the
        // folder holds the shipped file.
        TTestEnv::TOptions o;
        o.mainDatabase = false;
        m_env = std::make_unique<TTestEnv>(o);
    }
    QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
    My->InitVarAsLanguage(language);

    // The file's own lines of this language, key -> text, read plainly.
    QFile f(TMyLanguage::LanguageFilePath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QHash<QString, QString> texts;
    QSet<QString> tableSections;
    QString section;
    for (const QString& raw : QString::fromUtf8(f.readAll()).split('\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith('[') && line.endsWith(']')) section = line.toUpper();
        // Untagged lines and those of other languages are passed over, so a text that exists only
        // without a tag counts as missing below.
        if (!line.startsWith(My->Lang_Type)) continue;
        // Each language tag is four characters long, such as {$E}.
        const QString entry = line.mid(4).trimmed();
        const int eq = entry.indexOf('=');
        // A tagged line must have an equals sign with a key before it. A position of 0 would be an
        // empty key and -1 no sign at all.
        QVERIFY2(eq > 0, qPrintable(raw));
        // Both sections go into one table, so a key that occurs twice keeps the text read last.
        if (section == "[COMMON]" || section == "[DM]") texts.insert(entry.left(eq), entry.mid(eq + 1));
        if (section == "[TABLENAME]") tableSections.insert(entry.left(eq));
    }

    My->LoadSharedMessages();
    const QStringList keys = TMyLanguage::SharedMessageKeys();
    for (int i = 0; i < keys.size(); ++i) {
        QVERIFY2(texts.contains(keys.at(i)), qPrintable(keys.at(i)));
        QVERIFY(!texts.value(keys.at(i)).isEmpty());
        QCOMPARE(My->msgs[std::size_t(i)], texts.value(keys.at(i)));
    }
    // Each pair holds the key of a status list and the number of names it must have.
    for (const auto& list : TMyLanguage::StatusListKeys()) {
        const QString text = My->LanguageText(list.first);
        QCOMPARE(text, texts.value(list.first));
        std::vector<QString> names(std::size_t(list.second));
        // The last argument is the highest index, not the count, so a list of six names passes 5.
        TDMStart::ApplyTypeDefine(text, names.data(), list.second - 1);
        // The count must match exactly: with too few parts some names would stay empty, and with
        // too many the last name would hold the rest, semicolons included.
        QCOMPARE(int(text.split(';').size()), list.second);
        for (const QString& n : names) QVERIFY2(!n.isEmpty() && !n.contains(';'), qPrintable(list.first));
    }
    My->LoadStatusLists();
    // The last name takes everything from the fourth part on, which is why section is called
    // without an end.
    QCOMPARE(DM->RptStatusType[3], texts.value("RptStatusType").section(';', 3));
    QCOMPARE(DM->EquStatusType[0], texts.value("EquStatusType").section(';', 0, 0));

    QStringList tables{"CUSTOMER", "ITEM",    "EQUIPMENT",     "WAREHOUSE",  "INSTALLINF", "MAINTENANCE",
                       "RECEPT",   "DEPOSIT", "ACCOUNT",       "STAFF",      "LOCATION",   "TAXRATE",
                       "CUSTOMERSTAFF", "SERIALINFO", "MOREITEMS", "ITEMVALUE", "PICTURE", "CODESET"};
    // A copy, because the call overwrites the names it is given. An entry that still equals its
    // table name afterwards was not translated.
    QStringList labels = tables;
    My->SetTableFieldLabel("TABLENAME", labels);
    for (int i = 0; i < tables.size(); ++i) {
        QVERIFY2(tableSections.contains(tables.at(i)), qPrintable(tables.at(i)));
        QVERIFY2(labels.at(i) != tables.at(i) && !labels.at(i).isEmpty(), qPrintable(tables.at(i)));
    }
}

QTEST_MAIN(TstLanguage)
#include "tst_language.moc"
