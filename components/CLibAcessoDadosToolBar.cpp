/*
 * Keeps the hooks through which the program gives the toolbar its server access, rights,
 * authorisation and component security. Each hook is a file-level variable set by a Define
 * function and consulted by its counterpart, so it must be installed before a form depends on it.
 * A missing hook gives a fixed answer: null access, no rights, nobody named or no action.
 */
#include "components/CLibAcessoDadosToolBar.h"

namespace {
TCvAcessoDados* g_acesso = nullptr;
TLeDireitosForm g_leDireitos;
TExibeUsuarioSemDireito g_usuarioSemDireito;
TAplicaSegurancaForm g_seguranca;
TAutorizaOperacao g_autoriza;
TEncerraAutorizacao g_encerra;
} // namespace

void DefineAcessoDadosPadrao(TCvAcessoDados* Acesso) {
    g_acesso = Acesso;
}
TCvAcessoDados* AcessoDadosPadrao() {
    return g_acesso;
}

void DefineLeDireitosForm(TLeDireitosForm Leitor) {
    g_leDireitos = std::move(Leitor);
}

bool LeDireitosForm(const QString& NomeForm, int PkUsuario, TDireitosToolBar& Direitos) {
    // Cleared before the reader runs, so a reader that fills nothing leaves every right refused
    // instead of values from an earlier call.
    Direitos = TDireitosToolBar{};
    if (!g_leDireitos) return false;
    return g_leDireitos(NomeForm, PkUsuario, Direitos);
}

void DefineExibeUsuarioSemDireito(TExibeUsuarioSemDireito Pergunta) {
    g_usuarioSemDireito = std::move(Pergunta);
}

int ExibeUsuarioSemDireito(const QString& NomeForm, int Operacao) {
    return g_usuarioSemDireito ? g_usuarioSemDireito(NomeForm, Operacao) : 0;
}

bool AutorizacaoDisponivel() {
    return bool(g_usuarioSemDireito) || bool(g_autoriza);
}

bool DireitoDaOperacao(const TDireitosToolBar& d, int Operacao) {
    switch (Operacao) {
    case 0:
        return d.Acesso;
    case 1:
        return d.Inclue;
    case 2:
        return d.Altera;
    case 3:
        return d.Exclue;
    case 5:
        return d.Imprime;
    default:
        return true;
    }
}

void DefineAutorizaOperacao(TAutorizaOperacao Autoriza) {
    g_autoriza = std::move(Autoriza);
}

void DefineEncerraAutorizacao(TEncerraAutorizacao Encerra) {
    g_encerra = std::move(Encerra);
}

void EncerraAutorizacaoForm() {
    if (g_encerra) g_encerra();
}

bool AutorizaOperacaoForm(const QString& NomeForm, int Operacao) {
    for (;;) {
        // The program's own check takes precedence; without it the named user's rights are read
        // here. Answers of -1 and then 1 ask twice and return true.
        if (g_autoriza) {
            const int r = g_autoriza(NomeForm, Operacao);
            if (r == 0) return false;
            if (r > 0) return true;
            continue;
        }
        const int usuario = ExibeUsuarioSemDireito(NomeForm, Operacao);
        if (usuario == 0) return false;
        TDireitosToolBar outro;
        LeDireitosForm(NomeForm, usuario, outro);
        if (DireitoDaOperacao(outro, Operacao)) return true;
    }
}

void DefineAplicaSegurancaForm(TAplicaSegurancaForm Aplica) {
    g_seguranca = std::move(Aplica);
}

void AplicaSegurancaForm(QWidget* Form, bool lHabilitacao) {
    if (g_seguranca && Form) g_seguranca(Form, lHabilitacao);
}
