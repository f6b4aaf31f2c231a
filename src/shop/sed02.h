#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class sed02;
}

namespace brex::shop {

// The list of delivery sites `sed02` ("Sedi di Consegna") of the current store code `codcli`: a click on a
// row makes that site current, "Inserimento" and "Visualizza/Modifica" open the site editor `sed01` in place
// of the list, a double click opens it beside the list, "Elimina" (also Esc) deletes the current site.
// Buttons: Command1 "Inserimento", Command2 "Visualizza/Modifica", Command3 "Elimina", Command4 exit.
class sed02 : public QWidget {
    Q_OBJECT
public:
    // Builds and loads the list; nullptr when the database cannot be read (the reason has been shown).
    static QWidget *create();

    explicit sed02(QWidget *parent = nullptr);
    ~sed02() override;

    void Command1_Click(); // "Inserimento"
    void Command2_Click(); // "Visualizza/Modifica"
    void Command3_Click(); // "Elimina"
    void Command4_Click(); // exit
    void flex1_Click(int row);
    void flex1_DblClick(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void load();
    void requery();
    void vedo();
    void openEditor();

    std::unique_ptr<Ui::sed02> ui;
};

} // namespace brex::shop
