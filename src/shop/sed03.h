#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class sed03;
}

namespace brex::shop {

// The site search `sed03` ("Ricerca Sedi di Consegna"): the sites of the store `codcli`, searched by code or
// description; Enter on a row makes that site current and closes the window. No window of the program opens
// it. Button: Command1 exit.
class sed03 : public QWidget {
    Q_OBJECT
public:
    // Builds and loads the window; nullptr when the database cannot be read (the reason has been shown).
    static QWidget *create();

    explicit sed03(QWidget *parent = nullptr);
    ~sed03() override;

    void ricsedw_Change(); // search from a code
    void ricdesw_Change(); // search from a description
    void ricdesw_Enter();  // search for a description containing the text
    void flex2_Enter();    // choose the row, read the store name again (anagr), close

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();
    void showSites(const QString &sql);
    void vedo2();
    void chiaro();

    std::unique_ptr<Ui::sed03> ui;
};

} // namespace brex::shop
