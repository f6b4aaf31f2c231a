#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;

namespace Ui {
class back01;
}

namespace brex::shop {

// The drive, folder and file lists of the backup windows: a drive choice shows that drive's root, a folder
// opened (double click or Enter; ".." goes up) shows its subfolders and its files matching the pattern, and
// a file clicked is handed on as a full Windows path.
class PathBrowser : public QObject {
    Q_OBJECT
public:
    PathBrowser(QComboBox *drives, QLabel *folderLabel, QListWidget *folders, QListWidget *files, QString pattern,
                QObject *parent = nullptr);

    // Shows a folder ("C:\Brex"); its drive becomes the chosen drive.
    void setFolder(const QString &windowsFolder);
    QString folder() const { return m_folder; }

signals:
    void filePicked(const QString &windowsPath);

private:
    void driveChosen(int index);
    void folderOpened(QListWidgetItem *item);
    void fileClicked(QListWidgetItem *item);

    QComboBox *m_drives;
    QLabel *m_folderLabel;
    QListWidget *m_folders;
    QListWidget *m_files;
    QString m_pattern;
    QString m_folder;
};

// The window `back01` "Creazione copia di Backup": copies the main database to a path the user types or picks.
// It stays open after a copy, so the user can copy again elsewhere.
class Back01 : public QWidget {
    Q_OBJECT
public:
    explicit Back01(QWidget *parent = nullptr);
    ~Back01() override;

    PathBrowser *browser() const { return m_browser; }

    void Command1_Click(); // "Modifica Path"
    void cmdok_Click();    // "OK"
    void Command2_Click(); // "Annulla"

private:
    std::unique_ptr<Ui::back01> ui;
    PathBrowser *m_browser = nullptr;
};

} // namespace brex::shop
