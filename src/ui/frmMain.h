#pragma once

#include "TErrorGuard.h"
#include "TSettingControls.h"
#include "TUiContext.h"
#include "model/TPointRemovals.h"
#include "model/TProjectSnapshot.h"

#include <QMainWindow>

#include <memory>
#include <string>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class TColumnControls;
class TEdgeControls;
class TFitBoxRules;
class TNumberFieldRules;
class TPlotSession;
class TSourceForm;
class TUpDown;
class TXasObject;
class TXasObjList;
struct TFileDrop;

// The program's main window: the menu commands that fill, empty, save and load the list of
// spectra and start the plot, and the settings panel that shows one spectrum's settings at a
// time. The panel is a view: GetOptions copies a spectrum into the controls and SetOptions copies
// them back, at fixed points of the commands.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    // Dialogs, message boxes and the desktop come from the context.
    explicit TMainForm(const TUiContext &context, QWidget *parent = nullptr);
    ~TMainForm() override;

    // Shows the spectrum's settings in the controls, or resets them for nullptr.
    void GetOptions(const TXasObject *xas);
    // Stores the controls into the spectrum; raises the conversion error at the first field
    // that holds no number, after storing everything before it.
    void SetOptions(TXasObject &xas) const;
    // Replaces the list by the project in the file and shows its first spectrum; a project that
    // cannot be read whole changes nothing.
    void LoadProject(const std::string &fileName);
    // Whether the list or the settings in the controls differ from the project last loaded or
    // saved (an empty one after "Neu"); the shown spectrum keeps its settings.
    bool ProjectModified() const;
    // Appends the spectrum of the measurement file (one per chosen scan of a file of several)
    // and shows the last, after the controls have gone into the spectrum they showed.
    void LoadMeasurement(const std::string &fileName);
    void BuildColumnControls(int n);
    // Opens the files the program was started with (a double-click in the file manager) as a
    // drop of them: a project alone, or measurement files. Posted, so that errors reach the
    // error box once the window is shown.
    void OpenStartFiles(const QStringList &fileNames);

    // The commands. The menu runs them after it has closed, as posted events, so that their
    // dialogs and the error box do not open inside the menu's own event handling.
    void NeuMenuClick();
    void LadenMenuClick();
    void SpeichernMenuClick();
    void SpeichernUnterMenuClick();
    void CloseMenuClick();
    void MessLadenMenuClick();
    void MessSourceMenuClick();
    void EntfernenMenuClick();
    // "Mitteln": a new entry, the merge of the spectra with "Plotten" set, in list order.
    void MittelnMenuClick();
    // "Ausrichten": the spectra with "Plotten" set get the shift that aligns them to the
    // spectrum shown, which keeps its own.
    void AusrichtenMenuClick();
    // "Kalibrieren...": asks for an energy, moves the shown spectrum's E0 there and the spectra
    // with "Plotten" set by the same amount.
    void KalibrierenMenuClick();
    void PlottMenuClick();
    // "Punkte entfernen" in the plot window: the point of the spectrum shown nearest to a pixel
    // of the picture, the last removal undone, every point of the spectrum shown back.
    void RemovePointAt(int x, int y, int height);
    void UndoPointRemoval();
    void RestorePoints();
    void AbleitungMenuClick();
    void BedienungMenuClick();
    void InfoMenuClick();
    // The user picked an entry of the selection box.
    void ObjectComboBoxSelect();

    std::unique_ptr<TXasObjList> XasList;
    // The plot of XasList: its window, zoom and range marker.
    std::unique_ptr<TPlotSession> PlotSession;
    // The list index of the spectrum the controls show.
    int ShownIndex = 0;
    TSourceForm *SourceForm = nullptr;
    // The project the list was last loaded from or saved to: relative measurement names are
    // found beside it.
    std::string ProjectFileName;
    // The column boxes of "Werte", built for the file shown.
    std::unique_ptr<TColumnControls> Columns;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void CreatePanel();
    void CreateValueGroupBox();
    void CreateAlignGroupBox();
    void CreatePictureGroupBox();
    void CreateMenus();
    QAction *AddCommand(QMenu *menu, const char *name, const QString &text,
                        const QKeySequence &shortcut, void (TMainForm::*command)());
    void AddSeparator(QMenu *menu, const char *name);
    void SetTabOrder();
    void AcceptFileDrops();
    // Loads files dropped on the window as the menu commands load a chosen file.
    void LoadDroppedFiles(const TFileDrop &drop);
    void FormCreate();
    void FormDestroy();

    // Asks "Änderungen am Projekt speichern?" when the project was changed and saves on "Ja":
    // true when the command that would discard the project may go on.
    bool MayDiscardProject();
    // Writes the project to its own file, or asks for a name first when askName is set or it has
    // none: true when the project was written.
    bool SaveProject(bool askName);
    // After spectra left the list: the plot window shows only those still in it.
    void RefreshPlotWindow();

    void FillObjectComboBox();
    void ShowFirstSpectrum();
    void ResetOptions();
    void BindSettingControls();
    TXasObject *SelectedXas() const;
    std::vector<TXasObject *> PlottedSpectra() const;
    void ShowLastSpectrum();
    // The last count spectra of the list, just loaded from one file, merged into a new entry.
    void MergeLoadedScans(size_t count, const TXasObject *shown);
    // Stores the controls, shows the spectrum at index and draws the plot again.
    void ShowAndPlot(int index);

    // Each control and menu command carries its member's name as object name: tests find it by
    // that name.
    QGroupBox *OptionsGroupBox;
    QComboBox *ObjectComboBox;
    QCheckBox *PlotChkBox;
    QGroupBox *ValueGroupBox;
    QFrame *Line1Bevel;
    QFrame *Line2Bevel;
    QCheckBox *NegateChkBox;
    QCheckBox *LnChkBox;
    QGroupBox *GroupBox1;
    QCheckBox *PreChkBox;
    QCheckBox *PlotPreChkBox;
    QLabel *PreRangeLabel;
    QLabel *PreALabel;
    QLineEdit *PreAEdit;
    TUpDown *PreAUpDown;
    QLabel *PreBLabel;
    QLineEdit *PreBEdit;
    TUpDown *PreBUpDown;
    QGroupBox *GroupBox2;
    QCheckBox *PostChkBox;
    QCheckBox *PlotPostChkBox;
    QLabel *PostRangeLabel;
    QLabel *PostALabel;
    QLineEdit *PostAEdit;
    TUpDown *PostAUpDown;
    QLabel *PostBLabel;
    QLineEdit *PostBEdit;
    TUpDown *PostBUpDown;
    QGroupBox *GroupBox3;
    QLabel *Label1;
    QLineEdit *ShiftEdit;
    TUpDown *ShiftUpDown;
    TUpDown *ShiftUpDown2;
    QGroupBox *GroupBox4;
    QLabel *Image;
    std::unique_ptr<TEdgeControls> m_edgeControls;

    QMenu *ProjektMenu;
    QAction *NeuMenu;
    QAction *LadenMenu;
    QAction *SpeichernMenu;
    QAction *SpeichernUnterMenu;
    QAction *CloseMenu;
    QMenu *MessdatenMenu;
    QAction *MessLadenMenu;
    QAction *MessSourceMenu;
    QAction *EntfernenMenu;
    QAction *MittelnMenu;
    QAction *AusrichtenMenu;
    QAction *KalibrierenMenu;
    QMenu *PlottenMenu;
    QAction *PlotMenu;
    QAction *AbleitungMenu;
    QMenu *HilfeMenu;
    QAction *BedienungMenu;
    QAction *InfoMenu;

    TUiContext m_context;
    TErrorGuard m_errorGuard;
    TProjectSnapshot m_savedProject;
    TPointRemovals m_pointRemovals;
    TSettingControls m_settingControls;
    std::unique_ptr<TNumberFieldRules> m_numberFieldRules;
    std::unique_ptr<TFitBoxRules> m_fitBoxRules;
};
