#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class Ord09;
}

namespace brex::inventory {

// "Selezione invenatario": the year and month of the inventory to edit; "OK" opens the grid editor ord08b.
class Ord09 : public QWidget {
    Q_OBJECT
public:
    explicit Ord09(QWidget *parent = nullptr);
    ~Ord09() override;

    void OKButton_Click();
    void CancelButton_Click();

private:
    std::unique_ptr<Ui::Ord09> ui;
};

} // namespace brex::inventory
