#pragma once

#include "pictures/UnitPictures.h"

#include <QImage>
#include <QRect>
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
    // The skip switch's caption after a run that found skipped pictures on
    // disk already.
    static QString SkipCaption(int skipped);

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
    // During Copy Sel.: the list shows the row being fetched, the bar how
    // many of the selected pictures are done.
    void FollowRun();
    void ShowRunCount();

    ImageFit *m_image1 = nullptr;
    PictureDataLabels *m_labels = nullptr;
    ColumnFit *m_columns = nullptr;
    QImage m_splash;
    bool m_mirroring = false;
    // The rows Copy Sel. set out to fetch, in the order it visits them, and
    // how far it has come: the index of the row being fetched.
    QList<int> m_runRows;
    // All, Prot, Open, Close and Taxi, in that order.
    QList<QPushButton *> m_selectButtons;
    int m_runAt = -1;
    int m_runDone = 0;
    bool m_running = false;
    // STOP's own place, left while it stands where Copy Sel. stood.
    QRect m_stopHome;
};
