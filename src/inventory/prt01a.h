#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class prt01a;
}

namespace brex::inventory {

// "Stampanti": prints the inventory of the year and month typed (the current ones at first), by description,
// on the current printer, then closes. The month also goes into annsel/messel, at load and when printing.
class Prt01a : public QWidget {
    Q_OBJECT
public:
    explicit Prt01a(QWidget *parent = nullptr);
    ~Prt01a() override;

    void Command1_Click();

private:
    void takeMonth();
    std::unique_ptr<Ui::prt01a> ui;
};

} // namespace brex::inventory
