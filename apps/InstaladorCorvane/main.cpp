// InstaladorCorvane [BANCOCORVANE | <system>]: installs the database server's side, or the
// client and middleware of a system, from the files of its own folder.
#include "apps/InstaladorCorvane/UFundoInstalador.h"

#include <QApplication>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"Instalador dos Sistemas - Corvane"_s);
    TFundoInstalador fundo(QApplication::arguments().value(1),
                           TAmbienteInstalacao::DoSistema(QApplication::applicationDirPath()));
    fundo.show();
    return app.exec();
}
