/*
 * Runs the backup window. PathBrowser keeps one current folder and redraws the drive box, folder
 * label, folder list and file list from it on every setFolder. Back01 routes a clicked file into
 * the path box Text1 and, on OK, copies the database named by mod().perfil.perdat to that path
 * through backupDatabase. After each OK it refreshes the lists, whatever the outcome.
 */
#include "shop/back01.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "shop/backup.h"
#include "core/platform/messages.h"
#include "core/platform/paths.h"
#include "core/state/modulo1.h"
#include "ui_back01.h"

namespace brex::shop {

using platform::MsgIcon;

namespace {
// The same text marks the up entry in the folder list and is tested in folderOpened.
const QString kUp = QStringLiteral("..");
}

PathBrowser::PathBrowser(QComboBox *drives, QLabel *folderLabel, QListWidget *folders, QListWidget *files,
                         QString pattern, QObject *parent)
    : QObject(parent), m_drives(drives), m_folderLabel(folderLabel), m_folders(folders), m_files(files),
      m_pattern(std::move(pattern))
{
    m_drives->addItems(driveNames());
    connect(m_drives, &QComboBox::activated, this, &PathBrowser::driveChosen);
    connect(m_folders, &QListWidget::itemActivated, this, &PathBrowser::folderOpened);
    connect(m_files, &QListWidget::itemClicked, this, &PathBrowser::fileClicked);
    // The lists start where the program works, as the old lists started in the current folder.
    setFolder(platform::installFolder());
}

void PathBrowser::setFolder(const QString &windowsFolder)
{
    m_folder = normalFolder(windowsFolder);
    // The first two characters, lowercased, match the "c:" form that driveNames fills the box
    // with; a drive not in the box leaves its choice unchanged.
    const QString drive = m_folder.left(2).toLower();
    const int driveIndex = m_drives->findText(drive);
    if (driveIndex >= 0)
        m_drives->setCurrentIndex(driveIndex);
    m_folderLabel->setText(m_folder);

    m_folders->clear();
    // A normalised folder longer than 3 characters is not a drive's root, so it gets the up entry:
    // "C:\" has none, "C:\Brex" has one.
    if (m_folder.size() > 3)
        m_folders->addItem(kUp);
    m_folders->addItems(platform::listFolders(m_folder));

    m_files->clear();
    m_files->addItems(platform::listFiles(m_folder, m_pattern));
}

void PathBrowser::driveChosen(int index)
{
    if (index >= 0)
        setFolder(driveRoot(m_drives->itemText(index)));
}

void PathBrowser::folderOpened(QListWidgetItem *item)
{
    if (!item)
        return;
    setFolder(item->text() == kUp ? parentFolder(m_folder) : childFolder(m_folder, item->text()));
}

void PathBrowser::fileClicked(QListWidgetItem *item)
{
    // m_folder is normalised, so pickedFilePath adds a backslash everywhere except at a drive's
    // root.
    if (item)
        emit filePicked(pickedFilePath(m_folder, item->text()));
}

Back01::Back01(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::back01>())
{
    ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    // Parented to the window, the browser is deleted with it when the window is deleted on close;
    // only files matching *.mdb are listed.
    m_browser = new PathBrowser(ui->Drive1, ui->Dir1Path, ui->Dir1, ui->File1, QStringLiteral("*.mdb"), this);
    connect(m_browser, &PathBrowser::filePicked, ui->Text1, &QLineEdit::setText);
    connect(ui->Command1, &QPushButton::clicked, this, &Back01::Command1_Click);
    connect(ui->cmdok, &QPushButton::clicked, this, &Back01::cmdok_Click);
    connect(ui->Command2, &QPushButton::clicked, this, &Back01::Command2_Click);
    ui->Text1->setReadOnly(true);
}

Back01::~Back01() = default;

void Back01::Command1_Click()
{
    for (QWidget *w : {static_cast<QWidget *>(ui->Drive1), static_cast<QWidget *>(ui->Dir1Path),
                       static_cast<QWidget *>(ui->Dir1), static_cast<QWidget *>(ui->File1)})
        w->setVisible(true);
    // Until this click the path can only be filled by clicking a file.
    ui->Text1->setReadOnly(false);
    ui->Text1->setFocus();
}

void Back01::cmdok_Click()
{
    const QString target = ui->Text1->text();
    const BackupResult result = backupDatabase(mod().perfil.perdat, target);
    if (result.ok)
        platform::msgBox(backupDoneText(target), MsgIcon::Information);
    else
        platform::msgBox(backupFailedText(result.error), MsgIcon::Critical);
    // The list shows the new file at once.
    m_browser->setFolder(m_browser->folder());
}

void Back01::Command2_Click()
{
    close();
}

} // namespace brex::shop
