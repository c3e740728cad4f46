#pragma once

#include "pictures/UnitPictures.h"

#include <QImage>
#include <QWidget>
#include <memory>

class ColumnFit;
class UnitSession;
class ImageFit;
class PictureDataLabels;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class UnitInfo;

// The Unit tab: the unit's picture list with its selection buttons, the
// download progress and the picture shown with its data. The list, the
// download and the panel live in the pictures core; the widgets mirror it.
class UnitTab : public QWidget
{
    Q_OBJECT
    // The core comes first: the shared flags below refer into it.
    UnitSession &m_session;
    UnitPictures m_core;

public:
    UnitTab(UnitSession &session, UnitInfo &info, QWidget *parent = nullptr);
    ~UnitTab() override;

    UnitSession &session() const { return m_session; }
    PictureList &list() { return m_core.list; }
    PictureDisplay &display() { return m_core.display; }
    PictureFetch &fetch() { return m_core.fetch; }
    PictureDownload &download() { return m_core.download; }
    PictureDirectory &directory() { return m_core.directory; }

    // Operations the main window calls at its load and on a tab change.
    void InitListView();
    void ReadPictureDirectory();
    // A running Copy Sel. ends before its next picture; why is told to the
    // operator with what was saved (STOP when not given).
    void RequestStop(const QString &why = QString()) { m_core.download.RequestStop(why); }

    // Shown in every picture area before a picture is chosen.
    void ShowSplash(const QImage &splash);
    // What Image1 shows now (the picture or the default one).
    QImage ShownImage() const;
    bool ListReady() const { return m_core.list.ListReady(); }
    // A fetched picture is on show (not the default one): Print has a page.
    bool PictureShown() const { return !m_core.display.ShowsDefault(); }

    // State shared with the main window, kept by the pictures core.
    bool &AnimateDownload;
    bool &StopRequest;
    bool &PictureBusy;

    QTreeWidget *ListView1 = nullptr;
    QLabel *Image1 = nullptr;
    QLineEdit *TxtFileNumFiles = nullptr;
    QLineEdit *TxtFileNumProtFiles = nullptr;
    QPushButton *CmdCopy = nullptr;
    QPushButton *CmdPrint = nullptr;
    QPushButton *CmdAnimate = nullptr;
    QPushButton *CmdGetPicStop = nullptr;
    QProgressBar *ProgPicDwnld = nullptr;
    QCheckBox *ChkSkipExisting = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildForm();
    void Bind();
    void ShowRows();
    void AppendRows(int first, int count);
    void ShowSelection();
    void TakeSelection();
    void ShowCounters();
    void ShowLabels();
    void ShowPicture();
    void ListClicked();
    // Fetches and shows the picture of a row.
    void ShowRow(int row);
    void RunningChanged(bool running);
    // Each row's tooltip says why it cannot be chosen or why its picture
    // could not be fetched; closed rows are shown greyed.
    void ShowRowStates();

    ImageFit *m_image1 = nullptr;
    PictureDataLabels *m_labels = nullptr;
    ColumnFit *m_columns = nullptr;
    QImage m_splash;
    bool m_mirroring = false;
};
