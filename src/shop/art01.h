#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class art01;
}

namespace brex::shop {

// The window `art01` "Ricerca articoli": finds an article by code or description and opens the article card
// `art03` on it (through artsel.codsel). It stays open for the next search until "Annulla".
class Art01 : public QWidget {
    Q_OBJECT
public:
    explicit Art01(QWidget *parent = nullptr);
    ~Art01() override;

    void DBCombo1_Click(int index); // a row chosen in the list: its code into the code box
    void OKButton_Click();
    void CancelButton_Click();

private:
    std::unique_ptr<Ui::art01> ui;
};

} // namespace brex::shop
