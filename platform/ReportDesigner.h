#pragma once

#include "platform/ReportPrepare.h"
#include "platform/ReportTemplate.h"

#include <QDialog>
#include <QHash>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;
class QMenuBar;
class QScrollArea;
class QSplitter;
class QTableWidget;
class QTreeWidget;
class TDesignCanvas;
class TDesignRuler;

// The report designer: one template page at a time with its margins and
// bands, objects placed on the bands, rulers and a snap grid in millimetres,
// an object inspector, a report tree and a data tree. Every command is an
// action (ActionNamed) so a host window can put them in its menus; their
// captions and enabled states follow the designer. Every change can be undone.
class TReportDesigner : public QWidget
{
    Q_OBJECT
public:
    explicit TReportDesigner(QWidget* parent = nullptr);
    ~TReportDesigner() override;

    TReportTemplate& Template() { return m_report; }
    const TReportTemplate& Template() const { return m_report; }
    QString FileName() const { return m_report.fileName; }
    bool Modified() const { return m_modified; }
    // The folder the open and save dialogs start in.
    void SetInitialFolder(const QString& folder) { m_folder = folder; }

    // Opens a template by path without a file dialog. A missing or broken
    // file is reported (ShowErrorMessage) and the design shown stays.
    bool LoadFile(const QString& path, QString* error = nullptr);
    // Writes a temporary file beside path and renames it over path, so a
    // failed save leaves the old file whole. Reported like LoadFile.
    bool SaveFile(const QString& path, QString* error = nullptr);
    // A new report: one A4 page, 10 mm margins, a title and a data band.
    void NewReport();
    void NewPage();

    // The page shown (index into the template's pages).
    int CurrentPage() const { return m_page; }
    void SetCurrentPage(int page);

    // Editing. Positions are millimetres relative to the band.
    QString InsertObject(TRptObjectKind kind, const QString& bandName, const QRectF& rect,
                         const QString& text = QString());
    QString InsertBand(TRptBandKind kind, const QString& dataSet = QString());
    bool DeleteBand(const QString& bandName);
    bool SetBandHeight(const QString& bandName, double heightMM);
    void SetSelection(const QStringList& names);
    QStringList Selection() const { return m_selection; }
    QString SelectedBand() const { return m_band; }
    void SelectBand(const QString& bandName);
    void MoveSelection(double dxMM, double dyMM);
    bool SetObjectRect(const QString& objectName, const QRectF& rect);
    // Renames an object or band; a name used elsewhere (in any letter case)
    // or an empty one is refused with the reason in error.
    bool Rename(const QString& oldName, const QString& newName, QString* error = nullptr);
    // Sets a property shown in the inspector by its caption; false with the
    // reason when the value does not fit.
    bool SetProperty(const QString& objectName, const QString& property, const QString& value,
                     QString* error = nullptr);
    enum class TAlign { Left, Right, Top, Bottom, SameWidth, SameHeight };
    void AlignSelection(TAlign how);
    void BringToFront();
    void SendToBack();
    void Group();
    void Ungroup();
    void Undo();
    void Redo();
    bool CanUndo() const { return !m_undo.isEmpty(); }
    bool CanRedo() const { return !m_redo.isEmpty(); }
    void Cut();
    void Copy();
    void Paste();
    void DeleteSelection();
    void SelectAll();
    // Selects the next memo (after the selected one) whose text holds text.
    bool FindNext(const QString& text);
    // Replaces text in every memo and rich text; the count replaced.
    int ReplaceAll(const QString& text, const QString& replacement);
    void SetPageSettings(const TRptPage& settings);
    void SetDataSets(const QStringList& names);
    void SetVariables(const QList<TRptVariable>& variables);
    void SetReportName(const QString& name);

    // The template prepared with sample values for its data sets (three rows
    // of "Field 1"-like values), empty memos showing their names.
    bool PrepareSample(TPreparedReport* report, QString* error = nullptr);
    // The fields of a data set that the template's expressions use.
    QStringList FieldsOf(const QString& dataSet) const;

    double Zoom() const { return m_zoom; }
    void SetZoom(double zoom);
    double GridMM() const { return m_gridMM; }
    void SetGridMM(double mm);
    bool SnapToGrid() const { return m_snap; }
    double Snap(double mm) const;
    QList<double> Guides() const { return m_guides; }
    void AddGuide(double xMM) { m_guides << xMM; UpdateViews(); }

    // The action of a command name ("SaveCmd", "UndoCmd", ...).
    QAction* ActionNamed(const QString& name) const { return m_actions.value(name); }
    QStringList ActionNames() const { return m_actionOrder; }
    // Fills a menu bar with the designer's actions; returns the File menu.
    QMenu* AddMenus(QMenuBar* menuBar);

    // Seams a program (or a test) points at its own message and file dialogs.
    static inline std::function<void(QWidget* parent, const QString& text)> ShowErrorMessage;
    static inline std::function<QString(QWidget* parent, const QString& filter, const QString& folder)> AskOpenFile;
    static inline std::function<QString(QWidget* parent, const QString& filter, const QString& suggested)> AskSaveFile;
    // A line of text (empty: cancelled).
    static inline std::function<QString(QWidget* parent, const QString& label, const QString& value)> AskText;
    // Unsaved changes before closing or opening another file: 0 save, 1 drop
    // them, 2 cancel.
    static inline std::function<int(QWidget* parent)> AskSaveChanges;
    // Asks about unsaved changes; false when the user cancelled or saving failed.
    bool ConfirmClose();
    // Arrow keys nudge the selection by a grid step (Shift: resize); true when used.
    bool HandleKey(QKeyEvent* event);

    // Controls.
    TDesignCanvas* Canvas = nullptr;
    QScrollArea* ScrollCanvas = nullptr;
    TDesignRuler* RulerTop = nullptr;
    TDesignRuler* RulerLeft = nullptr;
    QTableWidget* Inspector = nullptr;
    QTreeWidget* ReportTree = nullptr;
    QTreeWidget* DataTree = nullptr;

signals:
    void Changed();
    void FileNameChanged(const QString& fileName);

private:
    friend class TDesignCanvas;
    void BuildActions();
    void BuildControls();
    QAction* AddAction(const char* name, const std::function<void()>& run, const QKeySequence& key = {});
    // Keeps the state before a change for Undo.
    void BeginChange();
    void EndChange();
    void Restore(const QByteArray& xml);
    void UpdateViews();
    void UpdateActions();
    void FillInspector();
    void FillTrees();
    void InspectorEdited(int row, int column);
    void Fail(const char* key, const QString& detail, QString* error);
    TRptPage* Page();
    TRptBand* BandOf(const QString& objectName, int* index = nullptr);
    QList<TRptObject*> SelectedObjects();
    QString NewName(TRptObjectKind kind) const;

    void OpenClick();
    void SaveClick();
    void SaveAsClick();
    void PageSettingsClick();
    void ReportDataClick();
    void VariablesClick();
    void ReportOptionsClick();
    void OptionsClick();
    void FindClick();
    void ReplaceClick();
    void InsertPictureClick();
    void InsertBandClick();
    void EditClick();

    TReportTemplate m_report;
    QList<QByteArray> m_undo;
    QList<QByteArray> m_redo;
    QByteArray m_pending;
    int m_changeDepth = 0;
    bool m_modified = false;
    QString m_folder;
    int m_page = 0;
    QStringList m_selection;
    QString m_band;
    QByteArray m_clipboard;
    QString m_find;
    double m_zoom = 1.0;
    double m_gridMM = 1.0;
    bool m_snap = true;
    bool m_showGuides = true;
    QList<double> m_guides;
    bool m_filling = false;
    QHash<QString, QAction*> m_actions;
    QStringList m_actionOrder;
};

// The designer in a window of its own (Tov_Rix's design buttons).
class TReportDesignerDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TReportDesignerDialog(QWidget* parent = nullptr);
    TReportDesigner* Designer = nullptr;

    void reject() override;
};
