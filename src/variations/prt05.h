#pragma once

#include <QStringList>
#include <QWidget>
#include <memory>

namespace Ui {
class Prt05;
}

namespace brex::variations {

// The variations file listing `Prt05` ("Stampa Variazioni Articoli"): the file named by the settings key
// files/variazioni_articoli is read when the window opens; "Stampa" lists it on the current printer and
// closes the window, "Annulla" (also Esc) closes it. A key or file that is missing is said at opening, and
// "Stampa" then prints nothing.
class Prt05 : public QWidget {
    Q_OBJECT
public:
    static QWidget *create();
    ~Prt05() override;

    void Command1_Click(); // "Stampa"

private:
    explicit Prt05(QWidget *parent = nullptr);
    void load();

    std::unique_ptr<Ui::Prt05> ui;
    bool m_loaded = false;
    QStringList m_records;
};

} // namespace brex::variations
