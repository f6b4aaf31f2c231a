#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class Ord01A;
}

namespace brex::shop {

// The window `Ord01A` "Gestione Inventario / Ricerca Articoli TRAV": finds an article of the external article
// table and hands its code and description to the stock-taking window that opened it (artsel.codsel2 and
// dessel2; the opener clears them first). Closes on either button.
class Ord01A : public QWidget {
    Q_OBJECT
public:
    explicit Ord01A(QWidget *parent = nullptr);
    ~Ord01A() override;

    void DBCombo1_Click(int index);
    void OKButton_Click();
    void CancelButton_Click();

private:
    std::unique_ptr<Ui::Ord01A> ui;
};

} // namespace brex::shop
