#pragma once

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QChartView;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TPanel;
class TStringGrid;

// The chart of a grid's selected cells: one series per selected row ("Col x
// Row") or per selected column ("Row x Col"), one point per cell. Created on
// first use into FormChart and kept; the grid last charted is kept so that the
// chart can be drawn again the other way round.
class TFormChart : public QWidget
{
    Q_OBJECT
public:
    explicit TFormChart(QWidget* parent = nullptr);
    ~TFormChart() override;

    // One series of the chart as drawn from the grid: its name ("A" + row or
    // "B" + column), its title and its points with their labels.
    struct TSeries
    {
        QString name;
        QString title;
        QList<QPointF> points;
        QStringList labels;
    };
    // The selected range of cells a chart is drawn from (columns left..right,
    // rows top..bottom) and how to read a cell.
    struct TRange
    {
        int left = 0;
        int top = 0;
        int right = -1;
        int bottom = -1;
        std::function<QString(int col, int row)> cell;
    };
    // Series types by their place in EditSeriesType.
    enum TSeriesType { stLine, stFastLine, stBar, stHorizBar, stArea, stPoint, stPie };

    // A given grid becomes the source grid; the chart is drawn anew from the
    // source grid's current selection.
    void DrawChart(TStringGrid* pGrid);
    // The chart drawn from a range of cells (what DrawChart does with the grid).
    void DrawChartRange(const TRange& range);
    const QList<TSeries>& Series() const { return m_series; }
    TSeriesType SeriesType() const;

    // Controls.
    TPanel* PanelTop = nullptr;
    QToolButton* BtnStayOnTop = nullptr;
    QComboBox* EditSeriesType = nullptr;
    QRadioButton* RadioXY = nullptr;
    QRadioButton* RadioYX = nullptr;
    QCheckBox* Chk3DBox = nullptr;
    QPushButton* BtnClose = nullptr;
    TPanel* PanelBottom = nullptr;
    QPushButton* BtnCopy = nullptr;
    QPushButton* BtnReportPrint = nullptr;
    QLineEdit* EditTitle = nullptr;
    QPushButton* BtnRefresh = nullptr;
    QChartView* Chart1 = nullptr;

    // The grid last charted (forgotten when that grid goes away).
    QPointer<TStringGrid> sGrid;

    // Handlers.
    void BtnStayOnTopClick();
    void EditSeriesTypeSelect();
    void RadioXYClick();
    void Chk3DBoxClick();
    void BtnRefreshClick();
    void BtnCopyClick();
    void BtnReportPrintClick();
    void BtnCloseClick() { close(); }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void BuildControls();
    void FormCreate();
    void FormShow();
    void FormClose();
    // Puts the kept series onto the chart as the chosen type.
    void BuildChart();
    void BuildXYChart(TSeriesType type);
    void BuildBarChart(bool horizontal);
    void BuildPieChart();
    static QString LegendName(const TSeries& s);

    QList<TSeries> m_series;
    bool m_reshowing = false;
};

// The chart window, created on first use.
extern TFormChart* FormChart;
