#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class Ord07;
}

namespace brex::inventory {

// "Ricezione Inventario": starts the terminal's stock-taking transfer once per opening. Esc presses "OK".
class Ord07 : public QWidget {
    Q_OBJECT
public:
    explicit Ord07(QWidget *parent = nullptr);
    ~Ord07() override;

    void OKButton_Click();
    void CancelButton_Click();

private:
    std::unique_ptr<Ui::Ord07> ui;
};

} // namespace brex::inventory
