#pragma once

#include "TErrorGuard.h"
#include "model/IPlotView.h"
#include "model/TPlotTransform.h"
#include "platform/TBitmap.h"

#include <QWidget>

#include <functional>
#include <string>
#include <utility>

class IDialogs;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QScrollArea;
class QSplitter;
class TLegendModel;
class TPlotImage;
class TUpDown;
enum class UpDownDirection;

// The plot window: the picture in a scroll area, the legend, the zoom control, the mouse
// read-out of energy and value, and saving the picture as BMP, PNG, SVG or PDF. The plot session
// creates it through Factory() at its first render and owns it; closing it only hides it.
class TPlotForm : public QWidget, public IPlotView
{
    Q_OBJECT

public:
    // "Punkte entfernen", carried out by the window that knows the spectrum shown: Ctrl+click
    // removes the point nearest to the pixel (x, y) of a picture of that height, the buttons
    // undo the last removal and bring back all points. Unset, the window offers none.
    struct TPointCommands
    {
        std::function<void(int x, int y, int height)> Remove;
        std::function<void()> UndoLast;
        std::function<void()> RestoreAll;
    };

    // The whole path of a spectrum's file for the legend's tool tips; unset, the name as it
    // stands.
    using FilePathText = std::function<QString(const std::string &fileName)>;

    // The save dialog and the error box go through the dialogs.
    TPlotForm(ZoomRequest onZoom, IDialogs &dialogs, QWidget *parent = nullptr,
              TPointCommands pointCommands = {}, FilePathText filePathText = {});
    ~TPlotForm() override;

    // Makes plot windows for TPlotSession::SetPlotViewFactory.
    static PlotViewFactory Factory(IDialogs &dialogs, TPointCommands pointCommands = {},
                                   FilePathText filePathText = {});

    TBitmap &Bitmap() override { return m_bitmap; }
    void SetImageSize(int width, int height) override;
    void PictureChanged() override;
    void ClearLegend() override;
    // The whole name and the file's path show as the entry's tool tip; a long name is shortened
    // in the middle in the list.
    void AddLegendEntry(TColor color, const std::string &name,
                        const std::string &fileName) override;
    void SetReadOut(const TPlotTransform &transform) override { m_readOut = transform; }
    void ShowAndRaise() override;
    bool IsShown() const override { return isVisible(); }
    void Hide() override { hide(); }
    void SetPainter(PlotPainter painter) override { m_painter = std::move(painter); }

    // The transform of the last successful render that the read-out inverts; zero before it.
    const TPlotTransform &ReadOut() const { return m_readOut; }

    // The handlers of the controls, public so that they can be driven directly.
    void ImageMouseMove(int x, int y);
    void ZoomUpDownChangingEx(TUpDown *sender, bool &allowChange, int newValue,
                              UpDownDirection direction);
    void SaveBtnClick();
    void ImagePointClicked(int x, int y);
    void ListViewEnter();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *CreatePanel();
    QWidget *CreatePanel1();
    QScrollArea *CreateScrollBox();
    void CreatePointButtons();
    QLineEdit *CreateReadOutEdit(const char *name, int y, QWidget *parent);
    void SetTabOrder();
    QSize FittingSize() const;
    void ZoomEditExit();
    void ShowZoom();
    void RequestZoom(int percent);

    IDialogs &m_dialogs;
    TErrorGuard m_errorGuard;
    ZoomRequest m_onZoom;
    TPointCommands m_pointCommands;
    FilePathText m_filePathText;
    PlotPainter m_painter;
    TBitmap m_bitmap;
    TPlotTransform m_readOut;

    QScrollArea *ScrollBox = nullptr;
    QWidget *ScrollContent = nullptr;
    TPlotImage *Image = nullptr;
    QListView *ListView = nullptr;
    TLegendModel *Legend = nullptr;
    QSplitter *Splitter1 = nullptr;
    QWidget *Panel = nullptr;
    QWidget *Panel1 = nullptr;
    QLineEdit *ZoomEdit = nullptr;
    QLabel *Label1 = nullptr;
    TUpDown *ZoomUpDown = nullptr;
    QPushButton *SaveBtn = nullptr;
    QPushButton *UndoPointBtn = nullptr;
    QPushButton *RestorePointsBtn = nullptr;
    QLineEdit *EnergieEdit = nullptr;
    QLineEdit *ValueEdit = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
};
