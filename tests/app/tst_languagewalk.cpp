// Every built window in each of the four languages: no text it shows is a
// bare key of the language file (a message key or a column name left
// untranslated), no Korean design text shows in another language, and every
// entry of the language file has its text in all four languages.
//
// A new window joins the walk with one row in Windows() below.
#include "accounting/UnitDeposit.h"
#include "core/forms/UnitAbout.h"
#include "core/forms/UnitChangePW.h"
#include "core/UnitDM.h"
#include "core/UnitFDINI.h"
#include "core/UnitMy.h"
#include "core/forms/UnitPassword.h"
#include "masterdata/UnitBasicSetup.h"
#include "masterdata/UnitMoreItems.h"
#include "masterdata/UnitPreference.h"
#include "platform/StringGrid.h"
#include "support/TestEnv.h"
#include "work/UnitMain.h"
#include "work/UnitMaintenance.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabWidget>
#include <QtTest>

#include <functional>
#include <map>
#include <memory>
#include <set>

namespace {
struct TWindowRow
{
    const char* name;
    std::function<QWidget*()> make;
};

// The windows built so far; add a row for each new one.
std::vector<TWindowRow> Windows()
{
    return {
        {"FormMain", [] { return static_cast<QWidget*>(new TFormMain); }},
        {"FormPreference", [] { return static_cast<QWidget*>(new TFormPreference); }},
        {"FormBasicSetup", [] { return static_cast<QWidget*>(new TFormBasicSetup); }},
        {"FormMaintenance", [] { return static_cast<QWidget*>(new TFormMaintenance); }},
        {"FormDeposit", [] { return static_cast<QWidget*>(new TFormDeposit); }},
        {"FormMoreItems", [] { return static_cast<QWidget*>(new TFormMoreItems); }},
        {"FormPassword", [] { return static_cast<QWidget*>(new TFormPassword); }},
        {"FormChangePW", [] { return static_cast<QWidget*>(new TFormChangePW); }},
        {"FormAbout", [] { return static_cast<QWidget*>(new TFormAbout); }},
    };
}

const char* const kTags[4] = {"{$E}", "{$K}", "{$C}", "{$J}"};

// The language file as the walk needs it: every key, and per language the
// texts the file gives (a text may equal its key where the file says so).
struct TLanguageFile
{
    std::set<QString> keys;                      // upper case
    std::set<QString> texts[4];                  // per language
    std::map<QString, std::set<int>> languages;  // "[SECTION]key" -> languages given
    bool Load(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return false;
        QString section;
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        for (QString line : lines) {
            line = line.trimmed();
            if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
                section = line;
                continue;
            }
            for (int l = 0; l < 4; ++l) {
                if (!line.startsWith(QLatin1String(kTags[l]))) continue;
                const QString entry = line.mid(4);
                const int eq = entry.indexOf(QLatin1Char('='));
                if (eq <= 0) break;
                QString key = entry.left(eq);
                const QString text = entry.mid(eq + 1).trimmed();
                languages[section + key].insert(l);
                for (const QString& t : text.split(QLatin1Char(';'))) texts[l].insert(Plain(t));
                texts[l].insert(Plain(text));
                const bool control = key.startsWith(QLatin1Char('&')) || key.startsWith(QLatin1Char('$'))
                                     || key.startsWith(QLatin1Char('*'));
                if (!control) keys.insert(key.toUpper());
                break;
            }
        }
        return true;
    }
    static QString Plain(QString text)
    {
        text.remove(QLatin1Char('&'));
        return text.trimmed();
    }
};

// What a person reads on the window: captions, titles, tabs, menu items,
// list entries and grid titles of what is shown.
QStringList ShownTexts(QWidget* window)
{
    QStringList out{window->windowTitle()};
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window)) continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (!Qt::mightBeRichText(l->text())) out << l->text();
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            out << b->text();
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            out << g->title();
        } else if (auto* t = qobject_cast<QTabWidget*>(w)) {
            for (int i = 0; i < t->count(); ++i)
                if (t->isTabVisible(i)) out << t->tabText(i);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            out << e->placeholderText();
        } else if (auto* grid = qobject_cast<TStringGrid*>(w)) {
            for (int c = 0; c < grid->ColCount(); ++c)
                if (grid->ColWidths(c) > 0)
                    for (int r = 0; r < grid->FixedRows(); ++r) out << grid->Cells(c, r);
        }
    }
    for (QAction* a : window->findChildren<QAction*>())
        if (a->isVisible() && !a->isSeparator()) out << a->text();
    for (QMenu* m : window->findChildren<QMenu*>()) out << m->title();
    for (QString& t : out) {
        t = TLanguageFile::Plain(t);
        // Sort marks and the keyboard hint after a tab are not words.
        t.remove(QChar(0x25BC));
        t.remove(QChar(0x25B2));
        t = t.section(QLatin1Char('\t'), 0, 0).trimmed();
    }
    out.removeAll(QString());
    out.removeDuplicates();
    return out;
}

void SetLanguage(int language)
{
    My->useLanguage = language;
    My->InitVarAsLanguage(language);
    My->LoadSharedMessages();
    My->LoadStatusLists();
}
}

class TstLanguageWalk : public QObject
{
    Q_OBJECT
    std::unique_ptr<TTestEnv> m_env;
    std::unique_ptr<TMessageRecorder> m_msgs;
    TLanguageFile m_file;

private slots:
    void init()
    {
        TTestEnv::TOptions o;
        o.schema = true;
        m_env = std::make_unique<TTestEnv>(o);
        QVERIFY2(m_env->Ok(), qPrintable(m_env->Error()));
        QVERIFY(m_file.Load(TMyLanguage::LanguageFilePath()));
        m_msgs = std::make_unique<TMessageRecorder>();
        My->curAuthorize.fill(15);
        My->curAuthorize[7] = 0;   // no backup when the main window closes
        My->isAdminUser = true;
        My->usesOption = -1;
    }

    void cleanup()
    {
        FormMain = nullptr;
        m_msgs.reset();
        m_env.reset();
    }

    void everyEntryInFourLanguages()
    {
        QStringList missing;
        for (const auto& entry : m_file.languages)
            if (entry.second.size() != 4) missing << entry.first;
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
    }

    void windowsShowOneLanguage_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("language");
        const auto rows = Windows();
        for (int w = 0; w < int(rows.size()); ++w)
            for (int l = 0; l < 4; ++l)
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(rows[size_t(w)].name, kTags[l]))) << w << l;
    }

    void windowsShowOneLanguage()
    {
        QFETCH(int, window);
        QFETCH(int, language);
        SetLanguage(language);
        std::unique_ptr<QWidget> w(Windows()[size_t(window)].make());
        if (auto* main = qobject_cast<TFormMain*>(w.get())) FormMain = main;
        w->show();
        QCoreApplication::processEvents();
        // Every page of every tab control, one after the other.
        QStringList shown = ShownTexts(w.get());
        for (QTabWidget* tabs : w->findChildren<QTabWidget*>()) {
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabVisible(i)) continue;
                tabs->setCurrentIndex(i);
                QCoreApplication::processEvents();
                shown << ShownTexts(w.get());
            }
        }
        shown.removeDuplicates();
        if (qEnvironmentVariableIsSet("WALK_DUMP")) qInfo().noquote() << "SHOWN" << shown.join(QStringLiteral(" | "));
        QStringList bare, korean, english;
        static const QRegularExpression hangul(QStringLiteral("[\\x{AC00}-\\x{D7A3}]"));
        for (const QString& t : shown) {
            if (m_file.keys.count(t.toUpper()) && !m_file.texts[language].count(t)) bare << t;
            if (language != 1 && t.contains(hangul)) korean << t;
            // An English text of the file shown in another language was left untranslated.
            if (language != 0 && m_file.texts[0].count(t) && !m_file.texts[language].count(t)) english << t;
        }
        w->close();
        FormMain = nullptr;
        QVERIFY2(bare.isEmpty(), qPrintable(QStringLiteral("keys shown: ") + bare.join(QStringLiteral(" | "))));
        QVERIFY2(english.isEmpty(), qPrintable(QStringLiteral("English shown: ") + english.join(QStringLiteral(" | "))));
        QVERIFY2(korean.isEmpty(), qPrintable(QStringLiteral("Korean shown: ") + korean.join(QStringLiteral(" | "))));
    }
};

QTEST_MAIN(TstLanguageWalk)
#include "tst_languagewalk.moc"
