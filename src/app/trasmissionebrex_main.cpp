#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel w(QStringLiteral("La trasmissione degli ordini non è ancora disponibile in questa versione."));
    w.setWindowTitle(QStringLiteral("Trasmissione Ordini"));
    w.setMargin(24);
    w.show();
    return app.exec();
}
