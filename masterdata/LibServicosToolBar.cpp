#include "masterdata/LibServicosToolBar.h"

#include "client/LibFuncoesSeguranca.h"
#include "components/CLibAcessoDadosRemoto.h"
#include "framework/LibAmbiente.h"

void InstalaServicosToolBar() {
    DefineAcessoDadosPadrao(&AcessoDadosRemoto());
    DefineArmazemConfiguracaoPadrao(&ArmazemConfiguracaoRemoto());
    DefineLeDireitosForm([](const QString& NomeForm, int PkUsuario, TDireitosToolBar& d) {
        const int usuario = PkUsuario != 0 ? PkUsuario : (Ambiente ? Ambiente->PkUsuario : 0);
        return LeDireitosForm(Ambiente ? Ambiente->PkSistema : 0, usuario, NomeForm, d.Acesso, d.Inclue,
                              d.Altera, d.Exclue, d.Imprime);
    });
    // component rights: a short-lived reader on the form, as each mode switch reads them afresh
    DefineAplicaSegurancaForm([](QWidget* Form, bool lHabilitacao) {
        TCvSeguranca seguranca(Form);
        if (lHabilitacao)
            seguranca.AplicaHabilitacao();
        else
            seguranca.AplicaVisibilidade();
    });
    DefineExibeUsuarioSemDireito([](const QString&, int) {
        int autorizante = 0;
        ExibeUsuarioSemDireito(autorizante);
        return autorizante;
    });
}
