#include "masterdata/LibServicosToolBar.h"

#include "client/LibDadosSeguranca.h"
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
    // An operation authorised and then cancelled ends on the server as well (it would otherwise
    // stay allowed until its time is over); a link that fails here leaves that time to end it.
    DefineEncerraAutorizacao([] {
        if (!DadosSeguranca().EncerraAutorizacao) return;
        try {
            DadosSeguranca().EncerraAutorizacao();
        } catch (const std::exception&) {
        }
    });
    // The server checks the authorising user's right and allows the one operation.
    DefineAutorizaOperacao([](const QString& NomeForm, int Operacao) {
        int tipo = tdAcesso;
        switch (Operacao) {
        case 1:
            tipo = tdInclue;
            break;
        case 2:
            tipo = tdAltera;
            break;
        case 3:
            tipo = tdExclue;
            break;
        case 5:
            tipo = tdImprime;
            break;
        default:
            break;
        }
        switch (SolicitaAutorizacaoOperacao(NomeForm, tipo)) {
        case TResultadoAutorizacao::Ninguem:
            return 0;
        case TResultadoAutorizacao::Concedida:
            return 1;
        case TResultadoAutorizacao::Recusada:
            break;
        }
        return -1;
    });
}
