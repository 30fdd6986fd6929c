#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <utility>
#include <vector>

class QWidget;

// The controls a window puts column labels on: (column name, control). A
// column may be written "TABLE.COLUMN"; the label is looked up for COLUMN.
using TLabelCaption = std::vector<std::pair<QString, QWidget*>>;

// Language texts, window translation and column labels.
// A part of the global utility object TMy (see UnitMy.h); its routines reach
// the program's state through the global My.
//
// The texts come from TOV_RIX.LNG beside the program (UTF-8, read whole on
// every call, so a changed file shows at the next window). The column labels
// come from the same file and from SETFIELD, where users rename them.
// Indexes of the shared messages in My->msgs, named by their language-file keys.
namespace TSharedMsg {
enum : int {
    All, Select, NoSelect, Worker, DBPath, FailDataOpen,
    Permission, NoAuthorize, SelBackFolder, Restore, InvalidPW, CustomerInfo,
    ItemInfo, NoAuthDelete, NoAuthWrite, rightFind, FindYesNo, FinishSearch,
    AskDelete, FailFileOpen, DataLoading, FailOfSave, CorrectCode, InCorrectCode,
    DuplicateCode, NotDuplicate, OptimizComplete, OptimizFail, BackupComplete, BackupFail,
    CanNotDelete, NeedSave, InputTitle, notDeleteable, DefaultStr, InRequiredItem,
    AuthFirstSetInfo, Copy, Paste, Clear, Addup, Chart,
    AutoWidth, goTop, goBottom, NoInfoField, NonTaxable, mustBalanceIs0,
    HasPicture, InputCode, QustionUsesAcc, ChangeAll, RtTax, RtCash,
    ImportExcel, Monday, Tuesday, Wednesday, Thursday, Friday,
    Saturday, Sunday, RequiredModule, EquipmentUsed,
};
}

class TMyLanguage
{
public:
    // <program folder>/TOV_RIX.LNG; when the home folder holds none, the one
    // beside the program file.
    static QString LanguageFilePath();

    // Qt's own texts (Yes/No/OK/Cancel, the file and font dialogs) in the
    // program language 0..3, from the system's Qt translations; false when
    // the system has none for that language (the texts stay English).
    static bool InstallQtTranslations(int SetLanguage);

    // The language constants of 0 English, 1 Korean, 2 Chinese, 3 Japanese:
    // currency sign, unit word, administrator word (into curUserID), language
    // tag, home page and the number-unit words. Other values change nothing.
    void InitVarAsLanguage(int SetLanguage);

    // One language-file line as it is matched: "//" lines are empty, a line
    // tagged with the current language loses its tag (and is trimmed), any
    // other line stays as it is (so lines of another language match nothing).
    QString GetCapton(const QString& line) const;

    // Translates the window's controls (captions "&", hints "$", list items
    // "*") and its message keys messages[0..high], from [COMMON] and then the
    // window's own section ([objectName]). Without a window only the messages,
    // from [COMMON] and then [DM]. [COMMON] wins for messages, the window's
    // section for captions and hints. The window's own title is left alone.
    //   m_msgs = {"NoSelect", "AskDelete"};
    //   My->ApplyLocalLanguage(this, m_msgs);
    void ApplyLocalLanguage(QWidget* form, QString* messages, int high);
    void ApplyLocalLanguage(QWidget* form, QStringList& messages);
    template <std::size_t N>
    void ApplyLocalLanguage(QWidget* form, std::array<QString, N>& messages)
    {
        ApplyLocalLanguage(form, messages.data(), int(N) - 1);
    }
    void ApplyLocalLanguage(QWidget* form) { ApplyLocalLanguage(form, nullptr, -1); }

    // Replaces each of names[0..high] that is a column of the language file's
    // section [table] by its label ("TABLE.COLUMN" is looked up as COLUMN).
    void SetTableFieldLabel(const QString& table, QString* names, int high);
    void SetTableFieldLabel(const QString& table, QStringList& names);

    // The label of one column: the file's table section, then [EXTRAFIELD],
    // then the user's label in SETFIELD for the current language, else the
    // column name itself. Database errors leave the file label and are
    // reported through error.
    QString GetDispFieldLabel(const QString& TableName, const QString& FieldName, QString* error = nullptr);

    // Puts column labels on the given controls: file labels from the tables'
    // sections (in order) and [EXTRAFIELD], then the users' labels of SETFIELD
    // (radio buttons keep the file label). False with *error on a database error.
    bool SetDispFieldLabel(const TLabelCaption& LabelCaption, const QStringList& tables, QString* error = nullptr);

    // The labels, panels and labelled edits of a window named after a column
    // (LblQty, LblCustomerName, LblLocationIn, ...) show that column's label.
    bool SetCommonLabelCaption(QWidget* form, QString* error = nullptr);

    // Opens a help page or file in the desktop's viewer: only an http or https
    // address or an existing local file (relative paths are taken in the
    // program folder). False when refused or when nothing could open it.
    bool ShowMsgHelp(const QString& HelpURL);

    // The 64 shared message keys, index = position in My->msgs.
    static QStringList SharedMessageKeys();
    // The status lists of the data module with their number of names:
    // WarehouseType 4, EquStatusType 6, InsStatusType 3, MaintenanceType 3,
    // RptStatusType 4.
    static std::vector<std::pair<QString, int>> StatusListKeys();

    // Fills My->msgs with the shared message keys and translates them
    // ([COMMON], then [DM]).
    void LoadSharedMessages();
    // The text of one shared key ([COMMON], then [DM]); the key itself when
    // the file has none.
    QString LanguageText(const QString& key);
    // The text of key in one section of the language file; the key itself
    // when the file has none.
    QString SectionText(const QString& section, const QString& key);
    // The data module's status names (DM->WarehouseType, EquStatusType,
    // InsStatusType, MaintenanceType, RptStatusType) from their list keys,
    // split at ";" by TDM::ApplyTypeDefine.
    void LoadStatusLists();
};
