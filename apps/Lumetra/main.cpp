// Lumetra: the financial control client. Before any window: this program's environment, the
// single-instance guard, the update check and the server settings of Lumetra.ini (beside the
// program). Then the main form, whose first show runs the splash, the connection to the server
// and the login.
#include "apps/Lumetra/AberturasLumetra.h"
#include "client/FMenuPrincipalFinan.h"
#include "client/LibInicializacao.h"
#include "framework/LibTratamentoEventos.h"
#include "framework/LibDMLumetra.h"
#include "framework/LibFuncoesSistema.h"
#include "masterdata/LibServicosToolBar.h"
#include "platform/core/HeapTuning.h"

#include <QApplication>
#include <QPointer>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    AjustaAlocadorParaGrandesDados();
    TCvAplicacao app(argc, argv);
    QApplication::setApplicationName(u"Lumetra"_s);
    DefineAmbienteLumetra();
    if (!InicializaUnidades()) return 0;
    PreparaDialogosPadrao();
    RegistraAberturasLumetra();
    InstalaServicosToolBar();
    QApplication::setApplicationDisplayName(QString());
    TFMenuPrincipalLumetra menu;
    // The application data module, right after the main form; the application owns it.
    DMLumetra = new TDMLumetra(&app);
    PreparaMenuPrincipal(menu);
    // A second start asks this copy to come to the front.
    QPointer<TFMenuPrincipalLumetra> janela(&menu);
    DefineAcaoAtivacaoInstancia([janela] {
        if (!janela) return;
        janela->setWindowState((janela->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        janela->show();
        janela->raise();
        janela->activateWindow();
    });
    menu.show();
    return app.exec();
}
