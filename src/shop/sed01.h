#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class sed01;
}

namespace brex::shop {

// The delivery-site editor `sed01` ("Visualizza/Modifica  Sedi di Consegna"): the site `sedatt` of the store
// `codcli`, or a new one numbered when it opens (sedatt 0). Only the list `sed02` opens it, and closing it
// opens the list again. Buttons: Command1 save ("Registra dati inseriti"), Command2 exit.
class sed01 : public QWidget {
    Q_OBJECT
public:
    // Builds and loads the editor; nullptr when the database cannot be read (the reason has been shown).
    static QWidget *create();

    explicit sed01(QWidget *parent = nullptr);
    ~sed01() override;

    void Command1_Click(); // save, then back to the list
    void Command2_Click(); // exit
    // Checks and saves the site; false (message shown, box to correct painted) when a check fails.
    bool creo();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void load();
    void chiaro();
    void edited(QWidget *box);

    std::unique_ptr<Ui::sed01> ui;
    // The site the editor was opened on: the save writes this one even if another window changes the current
    // store or site meanwhile (the list stays usable beside the editor after a double click).
    qint32 m_codcli = 0;
    qint16 m_sedatt = 0;
};

} // namespace brex::shop
