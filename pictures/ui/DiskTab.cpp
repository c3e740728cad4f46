#include "pictures/ui/DiskTab.h"

#include "resources/FormKit.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStorageInfo>

using FormKit::Make;

DiskTab::DiskTab(DeviceLink &link, QWidget *parent)
    : QWidget(parent)
    , m_link(link)
{
    Drive1 = Make<QComboBox>(this, QStringLiteral("Drive1"), 120, 270, 3255, 315);
    Dir1 = Make<QListWidget>(this, QStringLiteral("Dir1"), 120, 660, 3255, 1395);
    File1 = Make<QListWidget>(this, QStringLiteral("File1"), 120, 2130, 3255, 3660);
    CmdBrPrint = Make<QPushButton>(this, QStringLiteral("CmdBrPrint"), 120, 5400, 1000, 375);
    CmdBrPrint->setText(QStringLiteral("&Print"));
    CmdBrPrint->setEnabled(false);
    Make<QPushButton>(this, QStringLiteral("CmdBrCopy"), 1200, 5400, 1050, 375)->setText(QStringLiteral("Copy ALL"));
    Make<QPushButton>(this, QStringLiteral("CmdBrCopySpecial"), 2325, 5400, 1050, 375)->setText(QStringLiteral("Copy Select"));

    Image2 = Make<QLabel>(this, QStringLiteral("Image2"), 3450, 240, 7170, 5535);
    Image2->setScaledContents(true);

    struct Field { const char *name; double left, top; };
    const Field fields[] = {
        {"TxtBrDate", 3570, 360}, {"TxtBrTime", 5070, 360}, {"TxtBrNumber", 6570, 360},
        {"txtBrTrigType", 3570, 4800}, {"txtBRTaxiNumber", 3570, 5040},
        {"txtBRUserString", 6570, 5040}, {"txtBRSerialNumber", 3570, 5280},
    };
    for (const Field &f : fields) {
        auto *label = Make<QLabel>(this, QString::fromLatin1(f.name), f.left, f.top, 2900, 240);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    connect(Dir1, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        const QString path = item->data(Qt::UserRole).toString();
        if (SetDirPath(path))
            SetFilePath(path);
    });
    connect(File1, &QListWidget::itemClicked, this, [this] { FileClick(); });
}

void DiskTab::ShowSplash(const QImage &splash)
{
    Image2->setPixmap(QPixmap::fromImage(splash));
}

bool DiskTab::SetDirPath(const QString &folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir())
        return false;
    m_dirPath = QDir::cleanPath(info.absoluteFilePath());
    Dir1->clear();
    QDir dir(m_dirPath);
    auto add = [this](const QString &text, const QString &path) {
        auto *item = new QListWidgetItem(text, Dir1);
        item->setData(Qt::UserRole, path);
    };
    add(m_dirPath, m_dirPath);
    if (!dir.isRoot())
        add(QStringLiteral(".."), QDir::cleanPath(m_dirPath + QStringLiteral("/..")));
    for (const QString &sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        add(sub, dir.filePath(sub));
    Dir1->setCurrentRow(0);
    return true;
}

bool DiskTab::SetDrive(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    const QString root = QStorageInfo(folder).rootPath();
    if (Drive1->findText(root) < 0)
        Drive1->addItem(root);
    Drive1->setCurrentText(root);
    return true;
}

bool DiskTab::SetFilePath(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    m_filePath = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    RefreshFiles();
    return true;
}

void DiskTab::SetFilePattern(const QString &pattern)
{
    m_pattern = pattern;
    RefreshFiles();
}

void DiskTab::RefreshFiles()
{
    File1->clear();
    if (m_filePath.isEmpty())
        return;
    const QDir dir(m_filePath);
    File1->addItems(dir.entryList({m_pattern}, QDir::Files, QDir::Name));
}
