#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class back02;
}

namespace brex::shop {

class PathBrowser;

// The window `back02` "Sfoglia risorse": picks a file path with drive, folder and file lists and hands it on
// in `persfo` (see backup.h). No window of the program opens it.
class Back02 : public QWidget {
    Q_OBJECT
public:
    explicit Back02(QWidget *parent = nullptr);
    ~Back02() override;

    PathBrowser *browser() const { return m_browser; }

    void cmdok_Click();    // "OK"
    void Command2_Click(); // "Annulla"

private:
    std::unique_ptr<Ui::back02> ui;
    PathBrowser *m_browser = nullptr;
};

} // namespace brex::shop
