#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setObjectName(QStringLiteral("Main"));
    w.setWindowTitle(QStringLiteral("Gestione Ordini "));
    w.show();
    return app.exec();
}
