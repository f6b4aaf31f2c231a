#pragma once

#include <QWidget>

#include <functional>
#include <memory>

namespace Ui {
class arc03;
}

namespace brex::transmission {

// The window `arc03` "Controllo ordini": the order files waiting in the program drive's "\programmi\vaku\"
// folder, and "Elimina tutti", which deletes them after the user's Yes.
class Arc03 : public QWidget {
    Q_OBJECT
public:
    static QWidget *create();

    explicit Arc03(QWidget *parent = nullptr);
    ~Arc03() override;

    void load();
    void Command1_Click(); // "Elimina tutti"
    void Command2_Click(); // "Uscita"

    // How a file is deleted (a test makes one deletion fail); true when it is gone.
    void setRemoveFile(std::function<bool(const QString &windowsPath)> remove) { m_remove = std::move(remove); }

private:
    void refresh();

    std::unique_ptr<Ui::arc03> ui;
    std::function<bool(const QString &)> m_remove;
};

} // namespace brex::transmission
