#pragma once

#include <QString>
#include <QWidget>
#include <memory>

namespace Ui {
class arc04;
}

namespace brex::orders {

// `arc04` ("Acquisizione Ordini da altri Punti Vendita"): the order files another point of sale left in
// \programmi\vaku\ of the program drive; the chosen one becomes a new order of this shop, the file is deleted
// and the order editor opens on the new order.
class Arc04 : public QWidget {
    Q_OBJECT
public:
    // Builds the window and proposes year and number; nullptr when the database cannot be read (the user
    // was told).
    static QWidget *create();
    ~Arc04() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    explicit Arc04(QWidget *parent = nullptr);
    void load();
    void fillList();
    void chooseFile();
    void acquisisci(); // Command1

    std::unique_ptr<Ui::arc04> ui;
    QString m_chosen; // Windows path of the file chosen in the list
};

} // namespace brex::orders
